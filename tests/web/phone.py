"""A phone in Chromium's mobile emulation: 3 device pixels per CSS pixel,
touch, held sideways (844 x 390 CSS px) or upright (390 x 844). The page
scales the picture to fit, so positions are the game's own, converted at the
picture's scale."""
import json
import time

from session import WebSession

SIDEWAYS, UPRIGHT = (844, 390), (390, 844)


class PhoneSession(WebSession):
    def __init__(self, size=SIDEWAYS, **kwargs):
        super().__init__(touch=True, **kwargs)
        self.size, self.scale = size, None

    def open_browser(self):
        page = super().open_browser()
        page.send("Emulation.setDeviceMetricsOverride", width=self.size[0], height=self.size[1],
                  deviceScaleFactor=3, mobile=True)
        return page

    def load(self, wait_card="start"):
        """As WebSession.load, at the scale the phone's page gives the picture."""
        if not self.browser:
            self.open_browser()
            if self.preset is not None:
                self.store_progress(self.preset)
        self.open_page(wait_card)
        left, top, width, height = self.rect("stage")
        self.origin, self.scale = (left, top), width / 800
        assert abs(height - 600 * self.scale) <= 1, "the picture is not at 4:3: %s" % [width, height]
        return self.page

    def rect(self, element_id):
        """An element's box on the page, CSS px: left, top, width, height."""
        return self.page.eval("(function(){var r=document.getElementById(%s).getBoundingClientRect();"
                              "return [r.left, r.top, r.width, r.height]})()" % json.dumps(element_id))

    def page_buttons(self):
        """The page's visible buttons: [(label, left, top, width, height)]."""
        return self.page.eval("Array.from(document.querySelectorAll('#controls button')).filter(function(b)"
                              "{return b.offsetParent}).map(function(b){var r=b.getBoundingClientRect();"
                              "return [b.textContent, r.left, r.top, r.width, r.height]})")

    def at(self, x, y):
        return self.origin[0] + (x + 0.5) * self.scale, self.origin[1] + (y + 0.5) * self.scale

    def tap_gap(self, first, second, gap):
        """Two taps, the second pressed gap seconds after the first's release."""
        self.page.tap(*self.at(*first), hold=0.05)
        time.sleep(gap)
        self.page.tap(*self.at(*second), hold=0.05)

    def mouse_click(self, x, y):
        self.page.press(*self.at(x, y), hold=0.05)
