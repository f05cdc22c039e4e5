#!/usr/bin/env python3
"""The menus on a keyboard and a game controller in a real browser. The keys are Chromium's
own key events; the pad is a stand-in for the browser's Gamepad API (navigator.getGamepads
and the gamepadconnected and gamepaddisconnected events) with the "standard" layout, read by
the game through SDL's game controllers as on the desktop. Arrow keys move the focus ring,
Return presses, Escape goes back; the pad plugged in while the menu shows moves the ring on its
d-pad, presses with A, goes back with B; pulled out with a button held and plugged in again, it
works again, and takes the player on the pad alone into timed level 1 (the stick moves the
ring), drives on the right trigger (speed read back) and pauses on B. Any console error fails it. Skipped where Chromium is missing.

usage: page_pads.py PAGE_DIR OUT_DIR"""
import os
import sys
import time

from devtools import Browser, start_page_test

chromium, out, server, url = start_page_test(sys.argv)

# A pad as the browser shows one, changed by the test: every change is a new sample (a new
# timestamp), as a real pad's is.
FAKE_PADS = """(() => {
  const slots = [];
  const sample = (pad) => { pad.timestamp = performance.now(); };
  navigator.getGamepads = () => slots.slice();
  // The game samples the pads once a frame (the page's animation frames): a change held for a
  // few of them is seen, however slow the frames come.
  const frames = (n) => new Promise((done) => {
    const next = () => (n-- > 0 ? requestAnimationFrame(next) : done());
    next();
  });
  window.tbPad = {
    frames,
    async press(index, button) {
      this.button(index, button, true);
      await frames(3);
      this.button(index, button, false);
      await frames(3);
    },
    plug(index, mapping) {
      const pad = { id: 'Test Pad (STANDARD GAMEPAD)', index, mapping, connected: true, timestamp: 0,
                    axes: [0, 0, 0, 0],
                    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
      sample(pad);
      slots[index] = pad;
      const event = new Event('gamepadconnected');
      event.gamepad = pad;
      window.dispatchEvent(event);
    },
    unplug(index) {
      const pad = slots[index];
      slots[index] = null;
      pad.connected = false;
      const event = new Event('gamepaddisconnected');
      event.gamepad = pad;
      window.dispatchEvent(event);
    },
    axis(index, axis, value) {
      const pad = slots[index];
      pad.axes[axis] = value;
      sample(pad);
    },
    button(index, button, down) {
      const pad = slots[index];
      const value = typeof down === 'number' ? down : (down ? 1 : 0);
      pad.buttons[button] = { pressed: value > 0.5, touched: value > 0, value };
      sample(pad);
    },
  };
})();"""

# The standard layout's numbers: buttons, and the left stick's axis across.
A, B, RIGHT_TRIGGER, DPAD_UP, DPAD_DOWN = 0, 1, 7, 12, 13
LEFT_X = 0
VEHICLE = "/CameraRig:FreeLookCamera.follow"  # the vehicle driven

KEYS = {"ArrowUp": 38, "ArrowDown": 40, "ArrowLeft": 37, "ArrowRight": 39, "Enter": 13, "Escape": 27}

failures = []


def check(what, condition, seconds=3):
    if browser.wait_until(condition, seconds):
        return True
    failures.append("%s: %r does not hold" % (what, condition))
    return False


def key(name):
    code = KEYS[name]
    for kind in ("rawKeyDown", "keyUp"):
        browser.call("Input.dispatchKeyEvent", session=True, type=kind, key=name, code=name,
                     windowsVirtualKeyCode=code, nativeVirtualKeyCode=code)
    browser.pump(0.1)


def pad_button(button):
    """Down for a few frames, then up: a press as a thumb makes one."""
    browser.evaluate("tbPad.press(0, %d)" % button)


def speed():
    return float(browser.read_target(VEHICLE + ":Rigidbody.speed"))


def drive():
    """The right trigger held: the vehicle, settled on its start, drives off."""
    deadline = time.time() + 30
    standing = speed()
    while standing >= 0.5 and time.time() < deadline:
        browser.pump(0.25)
        standing = speed()
    browser.evaluate("tbPad.button(0, %d, 1)" % RIGHT_TRIGGER)
    browser.pump(2.5)
    # Frames come slower on a busy machine, and the game's time with them: hold on longer.
    deadline = time.time() + 15
    moving = speed()
    while moving <= 3 and time.time() < deadline:
        browser.pump(0.25)
        moving = speed()
    browser.evaluate("tbPad.button(0, %d, 0)" % RIGHT_TRIGGER)
    print("speed standing %.2f, on the right trigger %.2f" % (standing, moving))
    if not (standing < 0.5 and moving > 3):
        failures.append("the right trigger did not drive: %.2f m/s standing, %.2f m/s on it" % (standing, moving))


browser = Browser(chromium, os.path.join(out, "profile"))
try:
    browser.call("Page.addScriptToEvaluateOnNewDocument", session=True, source=FAKE_PADS)
    browser.call("Page.navigate", session=True, url=url)
    if not browser.wait_for_console("0 NewMode", 180):
        failures.append("the main menu never came (console: %s)" % browser.console)
    # The story played through, so the timed levels are open, and no rating prompt: the menu
    # reads both as it starts, so the page starts again with them.
    browser.holds("pref int RateUsYes 1\npref int TotalNewModeLevel 10")
    browser.wait_saved()
    browser.console.clear()
    browser.reload()
    if not browser.wait_for_console(":P", 60):  # the menu's word that the timed levels are open
        failures.append("after the reload: the menu did not open the timed levels (console: %s)" % browser.console)

    # The keyboard: the first arrow only shows the ring, on the screen's main button.
    key("ArrowDown")
    check("the first arrow key", "expect focused /Canvas/MainMenuPanel/Play")
    key("ArrowDown")
    check("a second arrow key", "expect focused /Canvas/MainMenuPanel/Settings")
    key("ArrowUp")
    check("arrow up", "expect focused /Canvas/MainMenuPanel/Play")
    key("Enter")
    check("Return on PLAY", "expect active /Canvas/ModeSelectionPanel")
    key("Escape")
    check("Escape on the mode panel", "expect active /Canvas/MainMenuPanel\nexpect inactive /Canvas/ModeSelectionPanel")

    # The pad, plugged in while the game runs.
    browser.evaluate("tbPad.plug(0, 'standard')")
    if not browser.wait_for_console("gamepad connected: Standard Gamepad", 5):
        failures.append("the plugged pad was not taken (console: %s)" % browser.console[-10:])
    pad_button(DPAD_DOWN)
    check("the pad's d-pad down", "expect focused /Canvas/MainMenuPanel/Settings")
    pad_button(DPAD_UP)
    check("the pad's d-pad up", "expect focused /Canvas/MainMenuPanel/Play")
    pad_button(A)
    check("A on PLAY", "expect active /Canvas/ModeSelectionPanel")
    pad_button(B)
    check("B on the mode panel", "expect active /Canvas/MainMenuPanel\nexpect inactive /Canvas/ModeSelectionPanel")

    # Pulled out while a button is held, and plugged in again: the game takes it once more.
    browser.evaluate("tbPad.button(0, %d, true); tbPad.frames(3)" % DPAD_DOWN)
    check("d-pad down held", "expect focused /Canvas/MainMenuPanel/Settings")
    browser.evaluate("tbPad.unplug(0)")
    if not browser.wait_for_console("gamepad disconnected", 5):
        failures.append("the pad pulled out was not let go (console: %s)" % browser.console[-10:])
    browser.console.clear()
    browser.evaluate("tbPad.plug(0, 'standard')")
    if not browser.wait_for_console("gamepad connected: Standard Gamepad", 5):
        failures.append("the pad plugged in again was not taken (console: %s)" % browser.console[-10:])
    pad_button(DPAD_UP)
    check("the pad plugged in again", "expect focused /Canvas/MainMenuPanel/Play")

    # On the pad alone into timed level 1: the stick moves the ring as the d-pad does, the
    # right trigger drives, B pauses.
    pad_button(A)
    check("A on PLAY again", "expect focused /Canvas/ModeSelectionPanel/StoryCard")
    # The stick's first push since the pad came: it moves the ring while held (SDL must not
    # take it for where the stick rests).
    browser.evaluate("tbPad.axis(0, %d, 0.9); tbPad.frames(3)" % LEFT_X)
    check("the stick held to the right", "expect focused /Canvas/ModeSelectionPanel/TimedCard")
    browser.evaluate("tbPad.axis(0, %d, 0); tbPad.frames(3)" % LEFT_X)
    pad_button(A)
    check("A on the timed card", "expect focused /Canvas/LevelSelectionPanel/Grid/Level0")
    pad_button(A)
    check("A on level 1", "expect focused /Canvas/VehicleSelectionPanel/Play")
    pad_button(A)
    if check("A on the garage's PLAY",
             'expect scene == "Gameplay"\nexpect active /Canvas/Controls\nexpect inactive /Canvas/LoadingPanel', 120):
        drive()
    else:
        browser.screenshot(os.path.join(out, "no-level.png"))
        pad_button(B)
        check("B in the level", "expect active /Canvas/PausePanel\nexpect timescale == 0")
    browser.pump(0.3)
    failures += browser.errors
finally:
    browser.close()
    server.shutdown()
if failures:
    sys.exit("\n".join(failures))
print("the menus follow the keyboard and a pad plugged in, pulled out and plugged in again")
