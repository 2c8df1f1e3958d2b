"""Who plays a scenario. Every end-to-end scenario is written once, against
the methods a player's session has (start, click, double_click, key, move,
shot, progress, wait_exit, alive, ...), and played by the driver that
LASTCHERRY_DRIVER names:

    linux      the Linux build in its own Xvfb, through xdotool (harness.py)
    wine       the Windows build under Wine, the same way (harness.py)
    chromium   the browser build in headless Chromium, DevTools (tests/web/session.py)
    firefox    in headless Firefox ESR, WebDriver BiDi (tests/web/firefox.py)
    webkit     in WebKitGTK's MiniBrowser, W3C WebDriver (tests/web/webkit.py)

Without it, the Linux build plays, or the Windows build where
LASTCHERRY_WINEPREFIX is set, as before."""
import importlib
import os
import sys

BROWSERS = {"chromium": ("session", "WebSession"), "firefox": ("firefox", "FirefoxSession"),
            "webkit": ("webkit", "WebKitSession")}
DESKTOPS = ("linux", "wine")
DRIVERS = DESKTOPS + tuple(BROWSERS)


def driver():
    name = os.environ.get("LASTCHERRY_DRIVER") or ("wine" if os.environ.get("LASTCHERRY_WINEPREFIX") else "linux")
    if name not in DRIVERS:
        raise ValueError("LASTCHERRY_DRIVER=%s: not one of %s" % (name, ", ".join(DRIVERS)))
    return name


def in_browser():
    return driver() in BROWSERS


def session_class():
    name = driver()
    if name in DESKTOPS:
        from harness import Session
        return Session
    web = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web")
    if web not in sys.path:
        sys.path.insert(0, web)
    module, cls = BROWSERS[name]
    return getattr(importlib.import_module(module), cls)


def Player(**options):
    """A session of the driver's: options are those every driver takes
    (progress: the stored progress text before the game starts)."""
    return session_class()(**options)
