#!/usr/bin/env python3
"""Writes the scenery lists that line each level's trail (assets/scenes/*/props/levelN.json).

Props stand on both sides of the trail lines of a level (the TrailPath components in its file),
kept clear of the driven line, of every object the level and the world place (checkpoints,
pickups, spawn points, buildings) and of water. The random stream is seeded per level, so the
lists are the same on every run; run again after moving a route:

    tools/props.py POINTS.json

POINTS.json maps each trail point's object path to its world position, as the game prints them
(`print /Path.position` in a scenario), so nested and templated objects need no guessing here.
"""
import json
import math
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SCENES = ROOT / "assets" / "scenes"


def strip_comments(text):
    out, i, n, in_str = [], 0, len(text), False
    while i < n:
        c = text[i]
        if in_str:
            out.append(c)
            if c == "\\":
                out.append(text[i + 1])
                i += 1
            elif c == '"':
                in_str = False
        elif c == '"':
            in_str = True
            out.append(c)
        elif text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        elif text.startswith("/*", i):
            i = text.index("*/", i) + 2
            continue
        else:
            out.append(c)
        i += 1
    return "".join(out)


def load(path):
    return json.loads(strip_comments(path.read_text()))


def positions(objects, base=(0.0, 0.0, 0.0), out=None):
    """World x, z of every object, parents' offsets summed (rotations ignored: a keep-clear guess)."""
    out = [] if out is None else out
    for o in objects:
        p = o.get("position")
        args = o.get("args", {})
        if p is None:
            p = args.get("pos")
        if isinstance(p, list) and len(p) == 3 and all(isinstance(v, (int, float)) for v in p):
            at = (base[0] + p[0], base[1] + p[1], base[2] + p[2])
            out.append((at[0], at[2], str(o.get("name", args.get("name", "")))))
        else:
            at = base
        positions(o.get("children", []), at, out)
    return out


def seg_distance(p, a, b):
    ax, az = a
    bx, bz = b
    dx, dz = bx - ax, bz - az
    l2 = dx * dx + dz * dz
    t = 0.0 if l2 == 0 else max(0.0, min(1.0, ((p[0] - ax) * dx + (p[1] - az) * dz) / l2))
    return math.hypot(p[0] - (ax + dx * t), p[1] - (az + dz * t))


def line_distance(p, lines):
    best = 1e9
    for pts, _ in lines:
        if len(pts) == 1:
            best = min(best, math.hypot(p[0] - pts[0][0], p[1] - pts[0][1]))
        for a, b in zip(pts, pts[1:]):
            best = min(best, seg_distance(p, a, b))
    return best


class Rng:
    """splitmix64: the same stream on every machine."""

    def __init__(self, seed):
        self.s = seed & 0xFFFFFFFFFFFFFFFF

    def next(self):
        self.s = (self.s + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.s
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        return ((z ^ (z >> 31)) >> 11) / float(1 << 53)

    def uniform(self, lo, hi):
        return lo + (hi - lo) * self.next()

    def pick(self, weighted):
        total = sum(w for _, w in weighted)
        r = self.next() * total
        for item, w in weighted:
            r -= w
            if r < 0:
                return item
        return weighted[-1][0]


# Kind, weight, footprint radius (m), scale range; fences and signs stand square to the trail.
KINDS = [("PropPine", 5, 2.0, (0.8, 1.35)), ("PropOak", 3, 2.6, (0.8, 1.25)), ("PropRock", 3, 1.6, (0.6, 1.6)),
         ("PropLog", 2, 2.3, (0.8, 1.1)), ("PropBush", 3, 1.1, (0.7, 1.4)), ("PropPuddle", 2, 2.2, (0.8, 2.4)),
         ("PropFence", 2, 3.2, (1, 1)), ("PropSign", 1, 0.6, (1, 1))]
LIFT = {"PropPuddle": -0.12}


def scatter(level, lines, clear, avoid, bounds, seed, margin):
    rng = Rng(seed)
    placed = []
    drive = [l for l in lines if l[1] >= 5]
    count = {}
    for pts, width in drive:
        for a, b in zip(pts, pts[1:]):
            length = math.hypot(b[0] - a[0], b[1] - a[1])
            if length < 1:
                continue
            ux, uz = (b[0] - a[0]) / length, (b[1] - a[1]) / length
            along = rng.uniform(0, 6)
            while along < length:
                kind, _, radius, scales = rng.pick([((k, w, r, s), w) for k, w, r, s in KINDS])
                side = 1 if rng.next() < 0.5 else -1
                near = kind in ("PropFence", "PropSign")
                out = rng.uniform(margin + radius, margin + radius + 4) if near else \
                    rng.uniform(margin + radius, margin + radius + 22)
                x = a[0] + ux * along - uz * out * side
                z = a[1] + uz * along + ux * out * side
                along += rng.uniform(10, 17)
                p = (x, z)
                if not (bounds[0] <= x <= bounds[1] and bounds[2] <= z <= bounds[3]):
                    continue
                if line_distance(p, lines) < margin + radius:
                    continue
                if any(math.hypot(x - cx, z - cz) < cr + radius for cx, cz, cr in clear):
                    continue
                if any(x0 - radius <= x <= x1 + radius and z0 - radius <= z <= z1 + radius for x0, x1, z0, z1 in avoid):
                    continue
                if any(math.hypot(x - px, z - pz) < pr + radius + 1 for px, pz, pr, *_ in placed):
                    continue
                s = rng.uniform(*scales)
                if kind == "PropFence":  # its rails (local x) along the trail
                    yaw = math.degrees(math.atan2(-uz, ux))
                elif kind == "PropSign":  # its board (local +z) towards the trail
                    yaw = math.degrees(math.atan2(uz * side, -ux * side))
                else:
                    yaw = rng.uniform(0, 360)
                placed.append((x, z, radius * s, kind, yaw, s))
    out = []
    for x, z, _, kind, yaw, s in placed:
        count[kind] = count.get(kind, 0) + 1
        name = f"{kind[4:]}{count[kind] - 1}"
        args = {"name": name, "pos": [round(x, 2), LIFT.get(kind, 0.0), round(z, 2)], "yaw": round(yaw % 360, 1)}
        if kind == "PropPuddle":
            args["scale"] = [round(s, 2), 1, round(s * rng.uniform(0.6, 1.0), 2)]
        elif kind not in ("PropFence", "PropSign"):
            args["scale"] = [round(s, 2)] * 3
        out.append(args | {"template": kind})
    return out


def write(path, level, ground, props, seed):
    lines = [f"{{", f"  // Scenery along level {level}'s trail, written by tools/props.py (seed {seed}); the",
             "  // trail's own lines, checkpoints, pickups and spawn points are kept clear. Built when",
             "  // the level is first switched on.",
             '  "objects": [',
             f'    {{"name": "Props", "deferChildren": true, "components": [{{"type": "GroundPlacement", "ground": "{ground}"}}], "children": [']
    rows = []
    for p in props:
        kind = p.pop("template")
        rows.append(f'      {{"template": "{kind}", "args": {json.dumps(p)}}}')
    lines.append(",\n".join(rows))
    lines += ["    ]}", "  ]", "}", ""]
    path.parent.mkdir(exist_ok=True)
    path.write_text("\n".join(lines))


def trail_lines(level_file, points, prefix):
    text = level_file.read_text()
    lines = []
    for m in re.finditer(r'"type": "TrailPath", "points": (\[[^\]]*\])(?:, "ground": "[^"]*")?(?:, "width": ([\d.]+))?', text):
        paths = json.loads(m.group(1))
        width = float(m.group(2)) if m.group(2) else 7.0
        pts = []
        for p in paths:
            full = p if p.startswith("/") else prefix + "/" + p.replace("../", "").replace("./", "Route/")
            if full not in points:
                sys.exit(f"{level_file}: no position for {full} in the points file")
            x, _, z = points[full]
            pts.append((x, z))
        lines.append((pts, width))
    return lines


def main():
    points = json.loads(Path(sys.argv[1]).read_text())
    timed_world = positions(load(SCENES / "timed" / "world.json")["objects"])
    # The timed ground's wet and sunken places: the lake, the ravine under both bridges, the mesa.
    timed_avoid = [(-150, -30, 95, 245), (-165, 165, 312, 348), (150, 190, 40, 260)]
    for n in range(10):
        f = SCENES / "timed" / f"level{n}.json"
        level = load(f)["objects"]
        lines = trail_lines(f, points, f"/Levels/Level{n}")
        clear = [(x, z, 9.0) for x, z, _ in positions(level)] + [(x, z, 5.0) for x, z, _ in timed_world]
        clear.append((0.0, 0.0, 14.0))  # the start
        props = scatter(n, lines, clear, timed_avoid, (-425, 425, -425, 425), 1000 + n, 8.0)
        write(SCENES / "timed" / "props" / f"level{n}.json", n, "/Ground", props, 1000 + n)
        print(f"timed {n}: {len(props)} props")
    story_world = []
    for name in ("world.json", "east.json"):
        story_world += positions(load(SCENES / "story" / name)["objects"])
    for g in sorted((SCENES / "story" / "ground").glob("level*.json")):
        # Terrain places are local to the ground at (-700, 0, -700).
        story_world += [(x - 700, z - 700, nm) for x, z, nm in positions(load(g)["objects"])]
    story_avoid = [(250, 310, -700, 700)]  # the river
    for x, z, nm in story_world:
        if re.search(r"Water|Lake|Pond|Ford|Hole|Pit|Cliff|Drop", nm):
            story_avoid.append((x - 35, x + 35, z - 35, z + 35))
    for n in range(11):
        f = SCENES / "story" / f"level{n}.json"
        level = load(f)["objects"]
        own = positions(level)
        for x, z, nm in own:
            if re.search(r"Water|Lake|Pond|Fail|Drop|Crest|Hole|Summit|Hill|Ramp", nm):
                story_avoid.append((x - 25, x + 25, z - 25, z + 25))
        lines = trail_lines(f, points, f"/Levels/Level{n}")
        clear = [(x, z, 10.0) for x, z, _ in own] + [(x, z, 11.0) for x, z, _ in story_world]
        props = scatter(n, lines, clear, story_avoid, (-620, 620, -620, 620), 2000 + n, 8.0)
        write(SCENES / "story" / "props" / f"level{n}.json", n, "/World/Ground", props, 2000 + n)
        print(f"story {n}: {len(props)} props")


if __name__ == "__main__":
    main()
