#!/usr/bin/env python3
"""The page in a real browser: serves the page folder on 127.0.0.1 and drives headless
Chromium (WebGL 2 on SwiftShader) over the DevTools protocol. The loading bar must run to its
end and go; the game must open its WebGL 2 canvas, reach the main menu and draw it; after a reload it must find the saved game of the
first start (IndexedDB): no first-run coins a second time; a finger on PLAY opens the mode
panel and the mouse on BACK closes it; a lost WebGL context that comes back has the same page
draw its menu again. Any console error, uncaught exception or failed request fails it. Skipped where
Chromium is missing.

usage: page_boots.py PAGE_DIR OUT_DIR"""
import os
import sys

from devtools import Browser, pixel, start_page_test

chromium, out, server, url = start_page_test(sys.argv)


def orange(rgb):  # the story-mode card of the mode panel
    r, g, b = rgb
    return r > 180 and 80 < g < 160 and b < 60


# Every width the loading bar's fill takes, from the page's first moment: the bar must run.
WATCH_BAR = """document.addEventListener('DOMContentLoaded', () => {
  window.barSeen = [];
  const fill = document.getElementById('fill');
  new MutationObserver(() => window.barSeen.push(parseFloat(fill.style.width) || 0))
    .observe(fill, { attributes: true, attributeFilter: ['style'] });
});"""


def menu_drawn(png):
    """Whether the menu is on screen: PLAY's green where it sits, and a picture, not a flat fill."""
    r, g, b = pixel(png, 932, 228)
    colours = {pixel(png, 40 + 150 * i, 30 + 110 * j) for i in range(8) for j in range(6)}
    return g > 150 and g > r + 40 and g > b + 40 and len(colours) >= 12


failures = []
browser = Browser(chromium, os.path.join(out, "profile"))
try:
    browser.call("Page.addScriptToEvaluateOnNewDocument", session=True, source=WATCH_BAR)
    browser.call("Page.navigate", session=True, url=url)
    if not browser.wait_for_console("0 NewMode", 180):
        failures.append("first start: the main menu never came (console: %s)" % browser.console)
    browser.pump(1)  # a few frames of the menu drawn
    browser.screenshot(os.path.join(out, "menu1.png"))
    bar = browser.evaluate("window.barSeen") or []
    print("loading bar widths seen:", bar)
    if not bar or max(bar) < 100:
        failures.append("first start: the loading bar did not run to the end (widths seen: %s)" % bar)
    if not browser.evaluate("document.getElementById('loading').classList.contains('hidden')"):
        failures.append("first start: the loading panel is still over the menu")
    if not menu_drawn(os.path.join(out, "menu1.png")):
        failures.append("first start: menu1.png does not show the menu")
    first = list(browser.console)
    for want in ["window: ", "GLES 3.0", "COins YOLO"]:
        if not any(want in line for line in first):
            failures.append("first start: the console lacks %r" % want)
    browser.console.clear()
    browser.call("Page.reload", session=True)
    if not browser.wait_for_console("0 NewMode", 180):
        failures.append("after a reload: the main menu never came (console: %s)" % browser.console)
    browser.screenshot(os.path.join(out, "menu2.png"))
    if any("COins YOLO" in line for line in browser.console):
        failures.append("after a reload: the first-run coins were granted again (the saved game was lost)")
    reloaded = list(browser.console)
    # A finger on PLAY opens the mode panel; the mouse on its BACK closes it again.
    menu = os.path.join(out, "menu2.png")
    if orange(pixel(menu, 420, 330)):
        failures.append("the menu already shows the mode panel's colour where it is checked")
    browser.tap(932, 228)
    browser.pump(1)
    modes = os.path.join(out, "modes.png")
    browser.screenshot(modes)
    if not orange(pixel(modes, 420, 330)):
        failures.append("a tap on PLAY did not open the mode panel (see %s)" % modes)
    for kind in ("mousePressed", "mouseReleased"):
        browser.call("Input.dispatchMouseEvent", session=True, type=kind, x=80, y=47, button="left", clickCount=1)
    browser.pump(1)
    back = os.path.join(out, "back.png")
    browser.screenshot(back)
    if orange(pixel(back, 420, 330)):
        failures.append("a click on BACK did not close the mode panel (see %s)" % back)
    # A lost context that the browser gives back: the same page draws its menu again.
    browser.console.clear()
    browser.mark_page()
    browser.lose_context()
    if not browser.wait_for_console("WebGL context came back", 60):
        failures.append("after a lost context: it never came back (console: %s)" % browser.console)
    browser.pump(1)
    restored = os.path.join(out, "menu-after-lost-context.png")
    browser.screenshot(restored)
    if not browser.evaluate("window.tbOldPage === true"):
        failures.append("after a lost context: the page started over")
    if not menu_drawn(restored):
        failures.append("after a lost context: %s does not show the menu" % restored)
    if not any("WebGL context was lost" in line for line in browser.console):
        failures.append("after a lost context: the loss was not noticed (console: %s)" % browser.console)
    print("first start:\n  " + "\n  ".join(first))
    print("after a reload:\n  " + "\n  ".join(reloaded))
    print("after a lost context:\n  " + "\n  ".join(browser.console))
    browser.pump(0.5)
    failures += browser.errors
finally:
    browser.close()
    server.shutdown()
if failures:
    sys.exit("\n".join(failures))
print("the page boots to the menu and keeps its saved game across a reload")
