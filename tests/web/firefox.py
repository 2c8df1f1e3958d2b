"""Plays the browser build in Firefox ESR, headless, over WebDriver BiDi
(bidi.py), with the methods of session.WebSession, so that the scenarios
play here as they are."""
import os

from w3c import W3CSession  # first: it puts tests/e2e on the path

from bidi import Firefox  # noqa: E402
from session import VIEWPORT  # noqa: E402

# A player's setting that blocks every site's storage (cookies and site data).
BLOCK_STORAGE = 'user_pref("network.cookie.cookieBehavior", 2);\n'


class FirefoxSession(W3CSession):
    driver = "firefox"

    def __init__(self, progress=None, files=None, prepare=None, touch=False, block_storage=False, may_throw=False):
        super().__init__(progress=progress, files=files, prepare=prepare, touch=touch, block_storage=block_storage,
                         may_throw=may_throw)

    def new_browser(self):
        if self.block_storage:
            os.makedirs(self.profile, exist_ok=True)
            with open(os.path.join(self.profile, "user.js"), "w") as f:
                f.write(BLOCK_STORAGE)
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
