"""Plays the browser build in Firefox ESR, headless, over WebDriver BiDi
(bidi.py), with the methods of session.WebSession, so that the scenarios
play here as they are."""
import os

from w3c import W3CSession  # first: it puts tests/e2e on the path

from bidi import Firefox  # noqa: E402
from phone import SIDEWAYS, Phone  # noqa: E402
from session import VIEWPORT  # noqa: E402

# A player's setting that blocks every site's storage (cookies and site data).
BLOCK_STORAGE = 'user_pref("network.cookie.cookieBehavior", 2);\n'


class FirefoxSession(W3CSession):
    driver = "firefox"
    prefs = ()  # the session's own settings, user.js lines

    def __init__(self, progress=None, files=None, prepare=None, touch=False, block_storage=False, may_throw=False):
        super().__init__(progress=progress, files=files, prepare=prepare, touch=touch, block_storage=block_storage,
                         may_throw=may_throw)

    def new_browser(self):
        prefs = list(self.prefs) + ([BLOCK_STORAGE] if self.block_storage else [])
        if prefs:
            os.makedirs(self.profile, exist_ok=True)
            with open(os.path.join(self.profile, "user.js"), "w") as f:
                f.write("".join(prefs))
        return Firefox(self.profile, width=VIEWPORT[0], height=VIEWPORT[1])

    def hide_page(self):
        other = self.page.send("browsingContext.create", type="tab")["context"]
        self.page.wait_for("document.hidden", 5)
        return other

    def show_page(self, other):
        self.page.close_tab(other)
        self.page.show()
        self.page.wait_for("!document.hidden", 5)

    def set_viewport(self, width, height, density=1):
        self.page.send("browsingContext.setViewport", context=self.page.context,
                       viewport={"width": width, "height": height}, devicePixelRatio=density)

    # What a screen reader gets: nodes found through Firefox's accessibility
    # tree (BiDi's accessibility locator), by role and name.
    def _by_role(self, role, name=None, within=None):
        value = {"role": role}
        if name is not None:
            value["name"] = name
        params = {"context": self.page.context, "locator": {"type": "accessibility", "value": value}}
        if within:
            params["startNodes"] = [{"sharedId": within}]
        return [n["sharedId"] for n in self.page.send("browsingContext.locateNodes", **params)["nodes"]]

    def _text(self, node):
        r = self.page.send("script.callFunction", functionDeclaration="function (n) { return n.textContent; }",
                           arguments=[{"sharedId": node}], awaitPromise=False,
                           target={"context": self.page.context})
        return r["result"]["value"]

    def _element(self, node, selector):
        """Whether node is the page's element matched by selector."""
        r = self.page.send("script.callFunction",
                           functionDeclaration="function (n, s) { return n === document.querySelector(s); }",
                           arguments=[{"sharedId": node}, {"type": "string", "value": selector}],
                           awaitPromise=False, target={"context": self.page.context})
        return r["result"]["value"]

    def accessible(self, element_id):
        """(role, name) of an element, found by them in the accessibility tree."""
        for role in ("application", "img", "button", "status", "generic"):
            for node in self._by_role(role):
                if self._element(node, "#" + element_id):
                    name = self.page.eval("document.getElementById(%r).getAttribute('aria-label')" % element_id)
                    found = self._by_role(role, name) if name else []
                    return role, name if node in found else None
        return None, None

    def accessible_button(self, label):
        for node in self._by_role("button"):
            if self._text(node) == label:
                name = self.page.send("script.callFunction",
                                      functionDeclaration="function (n) { return n.getAttribute('aria-label'); }",
                                      arguments=[{"sharedId": node}], awaitPromise=False,
                                      target={"context": self.page.context})["result"].get("value")
                return "button", name if node in self._by_role("button", name) else None
        return None, None

    def told(self):
        """The lines of the polite live region, found in the accessibility
        tree as the status region's paragraphs."""
        regions = self._by_role("status")
        if len(regions) != 1:
            raise AssertionError("%d status regions in the accessibility tree" % len(regions))
        return [self._text(p) for p in self._by_role("paragraph", within=regions[0])]


class FirefoxPhoneSession(Phone, FirefoxSession):
    """A phone in Firefox: its size, 3 device pixels per CSS pixel,
    WebDriver's touch, and a coarse pointer without hover as a phone's
    primary one (the ui.primaryPointerCapabilities setting, which the media
    query pointer: coarse reads)."""
    prefs = ('user_pref("ui.primaryPointerCapabilities", 1);\n',)

    def __init__(self, size=SIDEWAYS, **kwargs):
        super().__init__(touch=True, **kwargs)
        self.size, self.scale = size, None

    def open_browser(self):
        page = super().open_browser()
        self.set_viewport(*self.size, density=3)
        return page
