#!/usr/bin/env python3
"""Time from a page load to a main menu that takes a tap, in headless Chromium (WebGL 2 on
SwiftShader), a fresh browser profile each run (nothing cached, no saved game); the page is
served from 127.0.0.1, so the download itself costs next to nothing. The clock is the page's
own (performance.now() counts from the navigation's start); the menu counts from the first
moment the game answers that PLAY is there and interactable.

usage: page_to_menu.py PAGE_DIR [RUNS]    (median and every run, in seconds)"""
import json
import os
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
from devtools import Browser, find_chromium, serve  # noqa: E402

READY = ('expect scene == "Main_menu"\nexpect active /Canvas/MainMenuPanel\n'
         'expect interactable /Canvas/MainMenuPanel/Play')
POLL = """new Promise((done) => {
  const quiet = (f) => { const w = console.warn; console.warn = () => {}; try { return f(); } finally { console.warn = w; } };
  const timer = setInterval(() => {
    if (!(window.Module && Module.calledRun && Module.ccall)) return;
    if (quiet(() => Module.ccall("trailbreak_script", "number", ["string"], [%s])) === 0) {
      clearInterval(timer);
      done(performance.now() / 1000);
    }
  }, 10);
})""" % json.dumps(READY)

page = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
chromium = find_chromium()
if not chromium:
    sys.exit("chromium is not installed")
server, url = serve(page)
times = []
for _ in range(runs):
    with tempfile.TemporaryDirectory() as profile:
        browser = Browser(chromium, profile)
        try:
            browser.call("Page.navigate", session=True, url=url)
            times.append(browser.evaluate(POLL))
        finally:
            browser.close()
server.shutdown()
print("page load to an interactive menu: median %.2f s over %d runs (%s)"
      % (statistics.median(times), runs, ", ".join("%.2f" % t for t in times)))
