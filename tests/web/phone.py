"""A phone in Chromium's mobile emulation: 3 device pixels per CSS pixel,
touch, held sideways (844 x 390 CSS px) or upright (390 x 844). The page
scales the picture to fit, so positions are the game's own, converted at the
picture's scale. (Firefox's phone, firefox.FirefoxPhoneSession, plays the
layout's storage notice: phone_session() gives the driver's.)"""
import os
import time

from session import WebSession

SIDEWAYS, UPRIGHT = (844, 390), (390, 844)


def emulate(page, size=SIDEWAYS, cpu_rate=None):
    """Chromium's phone emulation on a DevTools page: size in CSS px, 3
    device pixels each, touch; with cpu_rate, the page's main thread that
    many times slower (as page-speed tools emulate a mid-range phone)."""
    page.send("Emulation.setDeviceMetricsOverride", width=size[0], height=size[1], deviceScaleFactor=3, mobile=True)
    page.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    if cpu_rate:
        page.send("Emulation.setCPUThrottlingRate", rate=cpu_rate)


def phone_session(size=SIDEWAYS, **kwargs):
    """The phone of the scenario's driver: Chromium's, or Firefox's."""
    if os.environ.get("LASTCHERRY_DRIVER") == "firefox":
        from firefox import FirefoxPhoneSession
        return FirefoxPhoneSession(size, **kwargs)
    return PhoneSession(size, **kwargs)


class Phone:
    """What a phone adds to a browser's session: the picture where the page
    puts it, at the scale it gives it."""

    def place_picture(self):
        """At the scale the phone's page gives the picture."""
        left, top, width, height = self.rect("stage")
        self.origin, self.scale = (left, top), width / 800
        assert abs(height - 600 * self.scale) <= 1, "the picture is not at 4:3: %s" % [width, height]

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


class PhoneSession(Phone, WebSession):
    def __init__(self, size=SIDEWAYS, **kwargs):
        super().__init__(touch=True, **kwargs)
        self.size, self.scale = size, None

    def open_browser(self):
        page = super().open_browser()
        page.send("Emulation.setDeviceMetricsOverride", width=self.size[0], height=self.size[1],
                  deviceScaleFactor=3, mobile=True)
        return page
