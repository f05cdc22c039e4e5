#!/usr/bin/env python3
"""The headless frame cost of a timed level in the browser build (under node) beside the
native build's, measured side by side: the same scenario (timed level 9 driven in circles)
run for one frame and for FRAMES more; the difference of the two run times over FRAMES is
one frame's cost, free of start-up and scene loading. Runs alternate between the builds and
each figure is a median.

usage: frame_cost.py NATIVE_BINARY WASM_JS [FRAMES] [RUNS]
  e.g. frame_cost.py build/release/src/trailbreak build/web-release/src/trailbreak.js 12000 5"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

native, wasm = sys.argv[1], sys.argv[2]
frames = int(sys.argv[3]) if len(sys.argv) > 3 else 12000
runs = int(sys.argv[4]) if len(sys.argv) > 4 else 5
node = shutil.which("node") or shutil.which("nodejs")
# The clock and the tank kept full, the throttle held and the wheel turned a little; every
# 600 frames the vehicle's RESET puts it back on the start before it can get stuck.
SETUP = ("pref int CurrentLevels 9\nstart Gameplay\nframes 2\nset GameManager.LevelsTimer[9] 1000000\n"
         "set GameManager.Fuel[9] 1000000\naxis Vertical 1\naxis Horizontal 0.4\n")


def script(count):
    lines = [SETUP]
    while count > 0:
        lines.append("frames %d\nkey R down\nframes 1\nkey R up\n" % min(count - 1, 599) if count > 1 else "frames 1\n")
        count -= min(count, 600)
    return "".join(lines) + "expect active /Canvas/Controls\n"


def run(command, count, work):
    file = os.path.join(work, "frames%d.scn" % count)
    with open(file, "w") as f:
        f.write(script(count))
    data = os.path.join(work, "data")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    start = time.perf_counter()
    subprocess.run(command + ["--headless", "--data-dir", data, "--script", file], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, ALSOFT_DRIVERS="null"))
    return time.perf_counter() - start


builds = {"native": [native], "wasm": [node, wasm]}
cost = {name: [] for name in builds}
with tempfile.TemporaryDirectory() as work:
    for _ in range(runs):
        for name, command in builds.items():
            cost[name].append((run(command, frames + 1, work) - run(command, 1, work)) / frames)
median = {name: statistics.median(values) for name, values in cost.items()}
for name in builds:
    print("%s: %.3f ms a frame (median of %d; runs %s)"
          % (name, median[name] * 1e3, runs, ", ".join("%.3f" % (v * 1e3) for v in cost[name])))
print("wasm / native: %.2f" % (median["wasm"] / median["native"]))
