#!/usr/bin/env python3
"""The page in a real browser: serves the page folder on 127.0.0.1 and drives headless
Chromium (WebGL 2 on SwiftShader) over the DevTools protocol. The game must open its WebGL 2
canvas, reach the main menu and draw it; after a reload it must find the saved game of the
first start (IndexedDB): no first-run coins a second time; a finger on PLAY opens the mode
panel and the mouse on BACK closes it; a lost WebGL context that comes back brings the menu
back. Skipped where Chromium is missing.

usage: page_boots.py PAGE_DIR OUT_DIR"""
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import struct
import threading
import time
import zlib

page, out = sys.argv[1], sys.argv[2]
chromium = shutil.which("chromium") or shutil.which("chromium-browser")
if not chromium:
    print("page test skipped: chromium is not installed")
    sys.exit(0)
shutil.rmtree(out, ignore_errors=True)
os.makedirs(out)

handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=page)
handler.log_message = lambda *args: None
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
threading.Thread(target=server.serve_forever, daemon=True).start()
url = "http://127.0.0.1:%d/" % server.server_address[1]


class Browser:
    """Chromium with --remote-debugging-pipe: JSON messages, each ended by a NUL byte, on the
    child's descriptors 3 (to it) and 4 (from it)."""

    def __init__(self):
        to_child, self.to_browser = os.pipe()
        self.from_browser, from_child = os.pipe()

        def descriptors():
            os.dup2(to_child, 3)
            os.dup2(from_child, 4)

        self.process = subprocess.Popen(
            [chromium, "--headless=new", "--no-sandbox", "--remote-debugging-pipe",
             "--user-data-dir=" + os.path.join(out, "profile"), "--use-angle=swiftshader",
             "--enable-unsafe-swiftshader", "--window-size=1280,720", "about:blank"],
            # Kept open by number: the descriptors are closed after preexec_fn has run.
            pass_fds=(3, 4), preexec_fn=descriptors,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_child)
        os.close(from_child)
        self.buffer = b""
        self.next_id = 0
        self.console = []
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        self.call("Runtime.enable", session=True)
        self.call("Page.enable", session=True)

    def read(self, deadline):
        while b"\0" not in self.buffer:
            if time.time() > deadline:
                raise TimeoutError
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                raise EOFError("chromium closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        message = json.loads(message)
        if message.get("method") == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", "")) for a in message["params"]["args"])
            self.console.append(text)
        return message

    def call(self, method, session=False, **params):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.time() + 60
        while True:
            reply = self.read(deadline)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})

    def wait_for_console(self, text, seconds):
        deadline = time.time() + seconds
        while not any(text in line for line in self.console):
            try:
                self.read(deadline)
            except TimeoutError:
                return False
        return True

    def screenshot(self, file):
        data = self.call("Page.captureScreenshot", session=True, format="png")["data"]
        with open(file, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.call("Browser.close")
        except (EOFError, OSError, RuntimeError):
            pass
        self.process.wait(timeout=30)


def pixel(png, x, y):
    """The RGB of one pixel of an 8-bit RGB or RGBA PNG (what Chromium's screenshots are)."""
    with open(png, "rb") as f:
        data = f.read()
    at, idat, width = 8, b"", 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, _, depth, color = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and color in (2, 6), "not an 8-bit RGB(A) PNG"
            channels = 3 if color == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, stride = zlib.decompress(idat), width * channels
    previous = bytearray(stride)
    for row in range(y + 1):
        start = row * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = previous[i], previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        previous = line
    return tuple(previous[x * channels:x * channels + 3])


def orange(rgb):  # the story-mode card of the mode panel
    r, g, b = rgb
    return r > 180 and 80 < g < 160 and b < 60


failures = []
browser = Browser()
try:
    browser.call("Page.navigate", session=True, url=url)
    if not browser.wait_for_console("0 NewMode", 180):
        failures.append("first start: the main menu never came (console: %s)" % browser.console)
    time.sleep(1)  # a few frames of the menu drawn
    browser.screenshot(os.path.join(out, "menu1.png"))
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
    browser.call("Input.dispatchTouchEvent", session=True, type="touchStart", touchPoints=[{"x": 932, "y": 228}])
    browser.call("Input.dispatchTouchEvent", session=True, type="touchEnd", touchPoints=[])
    time.sleep(1)
    modes = os.path.join(out, "modes.png")
    browser.screenshot(modes)
    if not orange(pixel(modes, 420, 330)):
        failures.append("a tap on PLAY did not open the mode panel (see %s)" % modes)
    for kind in ("mousePressed", "mouseReleased"):
        browser.call("Input.dispatchMouseEvent", session=True, type=kind, x=80, y=47, button="left", clickCount=1)
    time.sleep(1)
    back = os.path.join(out, "back.png")
    browser.screenshot(back)
    if orange(pixel(back, 420, 330)):
        failures.append("a click on BACK did not close the mode panel (see %s)" % back)
    # A lost context that the browser gives back: the page starts over and comes back to the menu.
    browser.console.clear()
    browser.call("Runtime.evaluate", session=True, expression=(
        "const lose = document.getElementById('canvas').getContext('webgl2').getExtension('WEBGL_lose_context');"
        "lose.loseContext(); setTimeout(() => lose.restoreContext(), 500);"))
    if not browser.wait_for_console("0 NewMode", 180):
        failures.append("after a lost context: the main menu never came back (console: %s)" % browser.console)
    if not any("WebGL context was lost" in line for line in browser.console):
        failures.append("after a lost context: the loss was not noticed (console: %s)" % browser.console)
    print("first start:\n  " + "\n  ".join(first))
    print("after a reload:\n  " + "\n  ".join(reloaded))
    print("after a lost context:\n  " + "\n  ".join(browser.console))
finally:
    browser.close()
    server.shutdown()
if failures:
    sys.exit("\n".join(failures))
print("the page boots to the menu and keeps its saved game across a reload")
