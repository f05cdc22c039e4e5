#!/usr/bin/env python3
"""A timed level played in the page, with fingers, in headless Chromium: taps on PLAY, the
timed card, the first level and the garage's PLAY start a timed level; the first tap asks for
full screen and starts the sound (the AudioContext runs, and what OpenAL plays is not
silence); a finger held on GO moves the vehicle (its speed read back from the game); a lost
WebGL context that the browser gives back leaves the same page playing, its timer and vehicle
going on from where they were, and the level drawn again; the level won and NEXT tapped, the
coins and the opened level are still there after a reload made in the very task that stored
them. Any console error, uncaught exception or failed request fails it. Screenshots of the
menu and the level at 1280x720 and at a phone's 2400x1080 (800x360 CSS pixels at a device
pixel ratio of 3, and 2400x1080 at 1) land in OUT_DIR. Skipped where Chromium is missing.

usage: page_plays.py PAGE_DIR OUT_DIR"""
import os
import sys
import time

from devtools import Browser, png_size, start_page_test, ui_point, varied

chromium, out, server, url = start_page_test(sys.argv)

DESKTOP = (1280, 720)
# The phone's screen as a page sees it: 2400x1080 device pixels, CSS pixels at a ratio of 3;
# and the same pixels at a ratio of 1.
PHONES = [("2400x1080-dpr3", 800, 360, 3), ("2400x1080-dpr1", 2400, 1080, 1)]
# Centres of what the test taps (anchor and offset as the scenes place them).
PLAY = ((0.5, 0.5), (500, 150))
TIMED_CARD = ((0.5, 0.5), (370, -40))
FIRST_LEVEL = ((0.5, 0.5), (-560, 150))
GARAGE_PLAY = ((1, 0), (-320, 140))
THROTTLE = ((1, 0), (-160, 210))
NEXT = ((0.5, 0.5), (330, -210))
VEHICLE = "/CameraRig:FreeLookCamera.follow"
TIMER = "GameManager.LevelsTimer[0]"

# The analyser sits between OpenAL's output gain and the speakers and reports the loudest
# sample of a tenth of a second.
LOUDNESS = """new Promise((done) => {
  const ctx = AL.currentCtx, analyser = ctx.audioCtx.createAnalyser();
  analyser.fftSize = 2048;
  ctx.gain.connect(analyser);
  const samples = new Float32Array(analyser.fftSize);
  let loudest = 0, reads = 0;
  const timer = setInterval(() => {
    analyser.getFloatTimeDomainData(samples);
    for (const s of samples) loudest = Math.max(loudest, Math.abs(s));
    if (++reads === 10) { clearInterval(timer); ctx.gain.disconnect(analyser); done(loudest); }
  }, 10);
})"""

# The page leaves in the task where the game stores next: nothing of the copy to IndexedDB can
# have run on its own before the reload was asked for.
RELOAD_ON_STORE = """(() => {
  const save = Module.tbSaveFiles;
  Module.tbSaveFiles = () => { save(); Module.tbSaveFiles = save; location.reload(); };
})()"""

failures = []


def check(ok, what):
    if not ok:
        failures.append(what)
    return ok


def tap(browser, where, css=DESKTOP):
    x, y = ui_point(*where, css)
    browser.tap(x, y)
    browser.pump(0.4)


def shoot(browser, name):
    file = os.path.join(out, name + ".png")
    browser.pump(0.8)  # the new size drawn
    browser.screenshot(file)
    return file


def phone_shots(browser, what):
    for label, width, height, ratio in PHONES:
        browser.view(width, height, ratio)
        file = shoot(browser, "%s-%s" % (what, label))
        check(png_size(file) == (2400, 1080), "%s is %s, not 2400x1080" % (file, png_size(file)))
    browser.view(*DESKTOP, 1)
    browser.pump(0.8)


def position(browser, target):
    return [float(v) for v in browser.read_target(target + ".position").split()]


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b)) ** 0.5


def context_comes_back(browser, start):
    """A lost WebGL context that the browser gives back in the middle of the level: the same
    page plays on (no reload), its timer counting on from where it was and the vehicle where
    it was, and the level is drawn again."""
    timer = float(browser.read_target(TIMER))
    where = position(browser, VEHICLE)
    browser.mark_page()
    browser.console.clear()
    browser.lose_context()
    if not check(browser.wait_for_console("WebGL context came back", 30),
                 "the lost context did not come back (console: %s)" % browser.console[-10:]):
        return
    browser.pump(1.5)  # a few frames drawn on the new context
    check(browser.evaluate("window.tbOldPage === true"), "the page reloaded after the lost context")
    check(browser.holds('expect scene == "Gameplay"\nexpect inactive /Canvas/LoadingPanel'),
          "after the lost context the level is gone")
    later, now = float(browser.read_target(TIMER)), position(browser, VEHICLE)
    check(later < timer and later > timer - 20,
          "after the lost context the timer reads %s, not on from %s" % (later, timer))
    check(distance(now, start) > 0.5 * distance(where, start),
          "after the lost context the vehicle is back near its start %s: at %s, from %s" % (start, now, where))
    file = shoot(browser, "timed-after-lost-context")
    check(varied(file), "after the lost context the level is not drawn again (see %s; console: %s)"
          % (file, browser.console[-10:]))


def menu(browser, when):
    return check(browser.wait_until('expect scene == "Main_menu"\nexpect active /Canvas/MainMenuPanel', 120),
                 "%s: the main menu never came (console: %s)" % (when, browser.console[-20:]))


browser = Browser(chromium, os.path.join(out, "profile"))
try:
    browser.view(*DESKTOP, 1)
    browser.call("Page.navigate", session=True, url=url)
    if menu(browser, "first start"):
        # Set-up through the saved game: the timed mode open, known coins, music and sound
        # audible (a fresh install has both at 0). Then a reload, which must find them.
        check(browser.holds("pref int TotalNewModeLevel 11\npref int Coins 250\npref float SetMusic 0.8\n"
                            "pref float Sound 0.8"), "the saved game took no set-up")
        browser.pump(0.2)
        browser.wait_saved()
        browser.reload()
    if menu(browser, "after the set-up's reload"):
        check(browser.holds("expect pref Coins == 250"), "the coins set before the reload are gone")
        shoot(browser, "menu-1280x720")
        phone_shots(browser, "menu")
        # Headless Chromium lets an AudioContext run without a gesture, so only what follows
        # the tap is checked; a phone's browser holds it suspended until then.
        audio = "AL.currentCtx.audioCtx.state"
        tap(browser, PLAY)
        check(browser.holds("expect active /Canvas/ModeSelectionPanel"), "a tap on PLAY did not open the modes")
        check(browser.evaluate("document.fullscreenElement !== null"), "the first tap did not go full screen")
        check(browser.evaluate(audio) == "running", "the first tap did not start the sound: %s" % browser.evaluate(audio))
        loudest = browser.evaluate(LOUDNESS)
        check(loudest > 0.001, "the menu's music is silent in the page (loudest sample %s)" % loudest)
        browser.evaluate("document.exitFullscreen()")
        browser.view(*DESKTOP, 1)
        browser.pump(0.5)
        tap(browser, TIMED_CARD)
        check(browser.holds("expect active /Canvas/LevelSelectionPanel"), "a tap on the timed card did not open its levels")
        tap(browser, FIRST_LEVEL)
        check(browser.holds("expect active /Canvas/VehicleSelectionPanel\nexpect pref CurrentLevels == 0"),
              "a tap on the first level did not open the garage for it")
        tap(browser, GARAGE_PLAY)
    if check(browser.wait_until('expect scene == "Gameplay"\nexpect active /Canvas/Controls\n'
                                'expect inactive /Canvas/LoadingPanel', 120),
             "the garage's PLAY did not start the timed level (console: %s)" % browser.console[-20:]):
        # The vehicle is dropped onto its start and settles there; on a slow machine that takes
        # more of the page's time, so wait for it (a vehicle that drives off alone never settles).
        deadline = time.time() + 30
        standing = float(browser.read_target(VEHICLE + ":Rigidbody.speed"))
        while standing >= 0.5 and time.time() < deadline:
            browser.pump(0.25)
            standing = float(browser.read_target(VEHICLE + ":Rigidbody.speed"))
        check(standing < 0.5, "the vehicle moves before any finger is on GO: %s m/s" % standing)
        start = position(browser, VEHICLE)
        x, y = ui_point(*THROTTLE, DESKTOP)
        browser.touch_down(x, y)
        browser.pump(3)
        moving = float(browser.read_target(VEHICLE + ":Rigidbody.speed"))
        # Frames come slower on a busy machine, and the game's time with them: hold on longer.
        deadline = time.time() + 15
        while moving <= 3 and time.time() < deadline:
            browser.pump(0.25)
            moving = float(browser.read_target(VEHICLE + ":Rigidbody.speed"))
        engine = browser.evaluate(LOUDNESS)
        shoot(browser, "timed-1280x720")
        browser.touch_up()
        check(moving > 3, "a finger held on GO left the vehicle at %s m/s" % moving)
        check(engine > 0.001, "the level is silent in the page (loudest sample %s)" % engine)
        context_comes_back(browser, start)
        phone_shots(browser, "timed")
        # The finish's own path wins the level with three coins picked up; NEXT opens the next.
        check(browser.holds("set GameManager.CoinsInLevel 3\ncall UI_Manager.WinPanelFunc\n"
                            "expect active /Canvas/WinPanel"), "the level could not be won")
        browser.pump(0.5)
        check(browser.holds("expect pref Coins == 253"), "winning did not store the level's coins")
        browser.mark_page()
        browser.evaluate(RELOAD_ON_STORE)
        tap(browser, NEXT)
        if check(browser.wait_new_page(30), "NEXT stored nothing: the page never reloaded") and \
                menu(browser, "after the reload on NEXT's store"):
            status, lines = browser.script("expect pref Coins == 253\nexpect pref TotalLevel == 1\n"
                                           "expect pref CurrentLevels == 1")
            check(status == 0, "a reload right after NEXT lost the coins or the opened level: %s" % lines)
    browser.pump(0.5)
    failures += browser.errors
finally:
    browser.close()
    server.shutdown()
if failures:
    sys.exit("\n".join(failures))
print("a timed level is played with fingers in the page, and its coins and the next level are kept")
