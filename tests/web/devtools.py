"""What the page tests share: the page folder served on 127.0.0.1, headless Chromium (WebGL 2 on
SwiftShader) driven over the DevTools protocol, the page's console and errors collected, the
game's state read through its live scripts, fingers and screenshots."""
import base64
import functools
import http.server
import json
import os
import select
import shutil
import struct
import subprocess
import sys
import threading
import time
import zlib


def find_chromium():
    return shutil.which("chromium") or shutil.which("chromium-browser")


def serve(page):
    """Serves the page folder; returns the server and its address."""
    class Quiet(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *args):
            pass

    handler = functools.partial(Quiet, directory=page)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, "http://127.0.0.1:%d/" % server.server_address[1]



def start_page_test(argv):
    """From `TEST PAGE_DIR OUT_DIR`: Chromium's path, a fresh OUT_DIR, and the page served (the
    server and its address). Where Chromium is missing the test is skipped here."""
    page, out = argv[1], argv[2]
    chromium = find_chromium()
    if not chromium:
        print("page test skipped: chromium is not installed")
        sys.exit(0)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    server, url = serve(page)
    return chromium, out, server, url

class Browser:
    """Chromium with --remote-debugging-pipe: JSON messages, each ended by a NUL byte, on the
    child's descriptors 3 (to it) and 4 (from it). `console` holds the page's console lines,
    `errors` every console error, uncaught exception and failed request."""

    def __init__(self, chromium, profile, size=(1280, 720)):
        to_child, self.to_browser = os.pipe()
        self.from_browser, from_child = os.pipe()

        def descriptors():
            os.dup2(to_child, 3)
            os.dup2(from_child, 4)

        self.process = subprocess.Popen(
            [chromium, "--headless=new", "--no-sandbox", "--remote-debugging-pipe",
             "--user-data-dir=" + profile, "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
             "--autoplay-policy=user-gesture-required", "--window-size=%d,%d" % size, "about:blank"],
            # Kept open by number: the descriptors are closed after preexec_fn has run.
            pass_fds=(3, 4), preexec_fn=descriptors,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_child)
        os.close(from_child)
        self.buffer = b""
        self.next_id = 0
        self.console = []
        self.errors = []
        target = self.call("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        for domain in ("Runtime", "Page", "Log", "Network"):
            self.call(domain + ".enable", session=True)
        self.view(*size, 1)

    def read(self, deadline):
        while b"\0" not in self.buffer:
            left = deadline - time.time()
            if left <= 0 or not select.select([self.from_browser], [], [], left)[0]:
                raise TimeoutError
            chunk = os.read(self.from_browser, 65536)
            if not chunk:
                raise EOFError("chromium closed its pipe")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        message = json.loads(message)
        self.note(message.get("method"), message.get("params", {}))
        return message

    def note(self, method, params):
        if method == "Runtime.consoleAPICalled":
            text = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
            self.console.append(text)
            if params["type"] in ("error", "assert"):
                self.errors.append("console error: " + text)
        elif method == "Runtime.exceptionThrown":
            details = params["exceptionDetails"]
            self.errors.append("uncaught: %s %s" % (details.get("text", ""),
                                                    details.get("exception", {}).get("description", "")))
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            self.errors.append("browser error: %s (%s)" % (params["entry"]["text"], params["entry"].get("url", "")))
        elif method == "Network.loadingFailed" and not params.get("canceled"):
            self.errors.append("request failed: %s" % params.get("errorText", ""))
        elif method == "Network.responseReceived" and params["response"]["status"] >= 400:
            self.errors.append("request failed: %s %d" % (params["response"]["url"], params["response"]["status"]))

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

    def evaluate(self, expression):
        """The value of a page expression (promises awaited)."""
        result = self.call("Runtime.evaluate", session=True, expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("page: %s" % result["exceptionDetails"].get("exception", {}).get("description"))
        return result["result"].get("value")

    def script(self, text):
        """Runs scenario lines against the playing game (LiveScripts); returns the exit status
        and the lines the game wrote meanwhile."""
        reply = self.evaluate(
            "(() => { const lines = [], log = console.log, warn = console.warn;"
            " console.log = console.warn = (t) => lines.push(String(t));"
            " try { return { status: Module.ccall('trailbreak_script', 'number', ['string'], [%s]), lines }; }"
            " finally { console.log = log; console.warn = warn; } })()" % json.dumps(text))
        return reply["status"], reply["lines"]

    def holds(self, text):
        return self.script(text)[0] == 0

    def read_target(self, target):
        """A target's value as `print` writes it."""
        status, lines = self.script("print " + target)
        prefix = target + " = "
        for line in lines:
            if line.startswith(prefix):
                return line[len(prefix):]
        raise RuntimeError("print %s: %s" % (target, lines))

    def wait_until(self, text, seconds):
        """Polls scenario conditions (an `expect` line or several) until they hold."""
        deadline = time.time() + seconds
        while time.time() < deadline:
            try:
                if self.holds(text):
                    return True
            except RuntimeError:
                pass  # the game is still loading: Module has no ccall yet
            self.pump(0.2)
        return False

    def wait_saved(self, seconds=30):
        """Waits until the game's stores have reached IndexedDB."""
        deadline = time.time() + seconds
        while not self.evaluate("Module.tbFilesSaved()"):
            if time.time() > deadline:
                raise TimeoutError("the saved game never reached IndexedDB")
            self.pump(0.1)

    def mark_page(self):
        """Marks the page now open, so that wait_new_page can tell the next one from it."""
        self.evaluate("window.tbOldPage = true")

    def wait_new_page(self, seconds):
        """Waits until the marked page has given way to another (until then every script,
        `expect` lines too, still reaches the old one)."""
        deadline = time.time() + seconds
        while True:
            try:
                if not self.evaluate("window.tbOldPage === true"):
                    return True
            except RuntimeError:
                pass  # between the two pages
            if time.time() > deadline:
                return False
            self.pump(0.05)

    def reload(self):
        self.mark_page()
        self.call("Page.reload", session=True)
        if not self.wait_new_page(60):
            raise TimeoutError("the page did not reload")

    def lose_context(self, restore_after_ms=500):
        """Loses the canvas's WebGL context, and has the browser give it back a moment later."""
        self.evaluate(
            "(() => { const lose = document.getElementById('canvas').getContext('webgl2')"
            ".getExtension('WEBGL_lose_context');"
            " lose.loseContext(); setTimeout(() => lose.restoreContext(), %d); })()" % restore_after_ms)

    def pump(self, seconds):
        """Reads the browser's messages for a while (console lines keep coming)."""
        deadline = time.time() + seconds
        try:
            while True:
                self.read(deadline)
        except TimeoutError:
            pass

    def wait_for_console(self, text, seconds):
        deadline = time.time() + seconds
        while not any(text in line for line in self.console):
            try:
                self.read(deadline)
            except TimeoutError:
                return False
        return True

    def view(self, width, height, ratio):
        """The page's viewport in CSS pixels and its device pixel ratio, touch on as a phone's."""
        # The screen the size of the viewport: full screen keeps the page's size.
        self.call("Emulation.setDeviceMetricsOverride", session=True, width=width, height=height,
                  deviceScaleFactor=ratio, mobile=ratio > 1, screenWidth=width, screenHeight=height,
                  screenOrientation={"type": "landscapePrimary", "angle": 90 if ratio > 1 else 0})
        self.call("Emulation.setTouchEmulationEnabled", session=True, enabled=True, maxTouchPoints=5)

    def tap(self, x, y):
        self.touch_down(x, y)
        self.touch_up()

    def touch_down(self, x, y):
        self.call("Input.dispatchTouchEvent", session=True, type="touchStart", touchPoints=[{"x": x, "y": y}])

    def touch_up(self):
        self.call("Input.dispatchTouchEvent", session=True, type="touchEnd", touchPoints=[])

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


def ui_point(anchor, pos, css):
    """Where a UI element's centre is on the page, in CSS pixels: `anchor` and `pos` as the
    scene writes them (anchor on the screen, offset in reference pixels, y up), for the game's
    canvases (1920x1080 reference, matched to the height)."""
    scale = css[1] / 1080.0
    width = css[0] / scale
    x = anchor[0] * width + pos[0]
    y = anchor[1] * 1080 + pos[1]
    return x * scale, css[1] - y * scale


def varied(png, least=12):
    """Whether a screenshot shows a picture rather than a flat fill: `least` colours or more on
    a grid over it."""
    width, height = png_size(png)
    colours = {pixel(png, (width - 1) * i // 7, (height - 1) * j // 5) for i in range(8) for j in range(6)}
    return len(colours) >= least


def png_size(png):
    with open(png, "rb") as f:
        return struct.unpack(">II", f.read(24)[16:24])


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
