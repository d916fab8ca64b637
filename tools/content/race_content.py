#!/usr/bin/env python3
"""Writes the race content: track pieces, start and goal zones, background tiles, coins, tyre
marks, vehicles 4 and up, the game scene and the two data tables (FieldData.json,
VehiclesData.json). Run from anywhere: python3 tools/content/race_content.py [--out DIR]

Everything is laid out by hand here and written as templates; the scenery uses a fixed seed so
the same files come out every time.

The road surface is at y = 0 on a raised causeway; the land lies 6 below. Each piece ends where
it began in height, so any order of pieces joins up. Each piece carries its opponents' waypoints
(AINode), its creation points (StartPoint) and the places a lucky box may lie (LuckyBoxPoint).
"""
import json
import math
import os
import random

from content_io import ASSETS, output_folder, physics_layers, write

ROAD = "#4d5058"
ROAD_DARK = "#43464d"
BASE = "#8a8174"
CURB_A, CURB_B = "#e8e8e8", "#d23c32"
RAMP_A, RAMP_B = "#f0a828", "#f7d046"
WALL_A, WALL_B = "#f2f2f2", "#e03a2f"
PAD = "#27d3f2"
GROUND_Y = -6.0

LAYERS = physics_layers()
GROUND_LAYER = LAYERS["Road"]
RAMP_LAYER = LAYERS["JumpRamp"]
TRACK_LAYER = LAYERS["CatchFloor"]  # counts as track, not as ground
WALL_LAYER = LAYERS["Wall"]


def r3(v):
    return [round(float(x), 3) for x in v]


def node(name, pos=(0, 0, 0), scale=None, rot=None, comps=None, children=None, layer=None, tag=None, active=None):
    n = {"name": name}
    if tag:
        n["tag"] = tag
    if layer is not None:
        n["layer"] = layer
    if active is not None:
        n["active"] = active
    n["position"] = r3(pos)
    if rot:
        n["rotation"] = r3(rot)
    if scale:
        n["scale"] = r3(scale)
    if comps:
        n["components"] = comps
    if children:
        n["children"] = children
    return n


def mesh(color, shape="box", lit=True, shadow=False):
    m = {"type": "MeshRenderer", "mesh": shape, "color": color}
    if not lit:
        m["lit"] = False
    if shadow:
        m["castShadow"] = True
    return m


def solid(name, pos, scale, color, layer=GROUND_LAYER, shape="box", rot=None, tag=None, friction=0.8, lit=True):
    coll = {"type": "ConvexCollider", "mesh": shape, "friction": friction} if shape == "wedge" else \
        {"type": "BoxCollider", "friction": friction}
    return node(name, pos, scale, rot, [coll, mesh(color, shape, lit)], layer=layer, tag=tag)


def visual(name, pos, scale, color, shape="box", rot=None, lit=True):
    return node(name, pos, scale, rot, [mesh(color, shape, lit)])


def solid_top(n, x, z):
    # Top of a box (turned about x only) or of a wedge (rising along +z) at (x, z); None off it.
    px, py, pz = n["position"]
    sx, sy, sz = n.get("scale", [1, 1, 1])
    rx, ry, rz = n.get("rotation", [0, 0, 0])
    assert ry == 0 and rz == 0, n["name"]
    if abs(x - px) > sx / 2:
        return None
    a = math.radians(rx)
    if any(c.get("mesh") == "wedge" for c in n.get("components", [])):
        assert rx == 0, n["name"]
        if abs(z - pz) > sz / 2:
            return None
        return py - sy / 2 + sy * ((z - pz) / sz + 0.5)
    # The top face: local y = sy / 2, local z solved from the world z.
    lz = (z - pz - sy / 2 * math.sin(a)) / math.cos(a)
    if abs(lz) > sz / 2:
        return None
    return py + sy / 2 * math.cos(a) - lz * math.sin(a)


# --- road pieces -----------------------------------------------------------------------------

class Piece:
    def __init__(self, name, length, comment, kind=None):
        # kind: "slope" for a piece whose ramps stand on the road, "platform" for one with raised
        # decks to jump off and onto (the missions of those names count their jumps).
        self.name, self.length, self.comment, self.kind = name, length, comment, kind
        self.children = []
        self.coins = []  # (x, y, z), or a coin arc still to be laid (see flight)
        self.nodes = []   # (x, z, weight, error)
        self.luck = []
        self.starts = []

    def add(self, n):
        self.children.append(n)

    def road(self, z0, z1, y=0.0, x0=-10.0, x1=10.0, base=True, curbs=True, dashes=True):
        L = z1 - z0
        zc = (z0 + z1) / 2
        xc = (x0 + x1) / 2
        w = x1 - x0
        self.add(solid("Road", (xc, y - 0.5, zc), (w, 1, L), ROAD))
        if base and y - 1 > GROUND_Y:
            h = (y - 1) - GROUND_Y
            self.add(visual("Causeway", (xc, GROUND_Y + h / 2, zc), (w - 0.6, h, L), BASE))
        if curbs:
            n = max(1, int(round(L / 10)))
            step = L / n
            for side in (x0 - 0.25, x1 + 0.25):
                for i in range(n):
                    c = CURB_A if i % 2 == 0 else CURB_B
                    self.add(visual("Curb", (side, y + 0.05, z0 + step * (i + 0.5)), (0.5, 0.2, step), c))
        if dashes:
            z = z0 + 2.5
            while z + 3 <= z1:
                self.add(visual("Dash", (xc, y + 0.01, z + 1.5), (0.3, 0.02, 3), "#f1f1f1", lit=False))
                z += 20

    def ramp(self, z0, length, height, y=0.0, x0=-10.0, x1=10.0, name="Ramp"):
        w = x1 - x0
        self.add(solid(name, ((x0 + x1) / 2, y + height / 2, z0 + length / 2), (w, height, length), RAMP_A,
                       layer=RAMP_LAYER, shape="wedge"))
        # Chevrons painted on the slope.
        ang = math.degrees(math.atan2(height, length))
        for i in range(3):
            t = (i + 0.5) / 3
            self.add(visual("Chevron", ((x0 + x1) / 2, y + height * t + 0.03, z0 + length * t),
                            (w * 0.55, 0.04, 0.5), RAMP_B, rot=(-ang, 0, 0), lit=False))
        # Coins along the flight from the lip at a typical take-off speed, over the ramp's middle.
        self.flight(z0 + length, y + height, math.atan2(height, length), x=(x0 + x1) / 2)

    def down_slope(self, z0, length, height, y_top):
        # A slope down from y_top to y_top - height over `length`.
        ang = math.degrees(math.atan2(height, length))
        L = math.hypot(length, height)
        self.add(solid("Slope", (0, y_top - height / 2 - 0.5 * math.cos(math.radians(ang)), z0 + length / 2),
                       (20, 1, L), ROAD, rot=(ang, 0, 0)))

    def profile(self, pts, name="Rise", color=ROAD):
        # Short slabs whose tops run through the points (z, y): a bend between two is a few
        # degrees at most, so a car rides over a crest instead of being thrown off it.
        fine = [pts[0]]
        for (za, ya), (zb, yb) in zip(pts, pts[1:]):
            n = max(1, int(math.ceil(math.hypot(zb - za, yb - ya) / 4.0)))  # long boxes are poor ray targets
            fine += [(za + (zb - za) * i / n, ya + (yb - ya) * i / n) for i in range(1, n + 1)]
        for (za, ya), (zb, yb) in zip(fine, fine[1:]):
            a = math.atan2(yb - ya, zb - za)
            L = math.hypot(zb - za, yb - ya) + 0.06  # a little overlap: no crack at a bend
            zc, yc = (za + zb) / 2 + 0.5 * math.sin(a), (ya + yb) / 2 - 0.5 * math.cos(a)
            self.add(solid(name, (0, yc, zc), (20, 1, L), color, rot=(-math.degrees(a), 0, 0)))

    # A crest rounded this wide keeps a car at 40 m/s on the road: gravity bends its path
    # more tightly than the road bends away (v * v / g is 163 m).
    CREST_RADIUS = 180.0

    def arc(self, z0, y0, a0, a1, radius=CREST_RADIUS, step=1.5):
        # A convex bend from slope angle a0 down to a1 (radians, a1 < a0), starting at (z0, y0).
        n = max(2, int(math.ceil(radius * (a0 - a1) / step)))
        pts, z, y = [(z0, y0)], z0, y0
        for i in range(n):
            a = a0 - (a0 - a1) * (i + 0.5) / n
            z += radius * (a0 - a1) / n * math.cos(a)
            y += radius * (a0 - a1) / n * math.sin(a)
            pts.append((z, y))
        return pts

    def rise(self, z0, height, angle):
        # From level at z0 up a straight slope of `angle` and over a wide bend to level at
        # `height` higher; answers the points (the last is where it is level again).
        r = self.CREST_RADIUS
        dy_s = height - r * (1 - math.cos(angle))
        assert dy_s >= 0, "slope %.3f too steep to round over within %.2f" % (angle, height)
        z1 = z0 + dy_s / math.tan(angle)
        return [(z0, 0.0)] + self.arc(z1, dy_s, angle, 0.0)

    def wave(self, z0, height, angle, radius=CREST_RADIUS):
        # Up a straight slope, over a wide crest and down as steeply: answers the points.
        r = radius
        dy_s = height - r * (1 - math.cos(angle))
        assert dy_s >= 0, "wave %.2f too low for a slope of %.3f" % (height, angle)
        run = dy_s / math.tan(angle)
        top = self.arc(z0 + run, dy_s, angle, -angle, radius=r)
        z_end = top[-1][0] + run
        return [(z0, 0.0)] + top + [(z_end, 0.0)]

    def ease(self, z0, z1, y0, y1, step=2.0):
        # A half cosine from (z0, y0) to (z1, y1): level at both ends.
        n = max(2, int(math.ceil((z1 - z0) / step)))
        return [(z0 + (z1 - z0) * i / n, y0 + (y1 - y0) * (1 - math.cos(math.pi * i / n)) / 2) for i in range(n + 1)]

    def flight(self, z_lip, y_lip, angle, speed=30.0, x=0.0):
        # Laid when the piece is built, once every surface under the arc is known.
        self.coins.append(("flight", z_lip, y_lip, angle, speed, x))

    def lay_flight(self, z_lip, y_lip, angle, speed, x):
        # The arc ends where it comes within a coin's height of what lies under it (the road, a
        # deck, a slope; the road's level over a gap) or at the piece's end: a coin further on
        # would be buried in the surface or float over the next piece.
        vz, vy = speed * math.cos(angle), speed * math.sin(angle)
        out = []
        t = 0.18
        while t < 3:
            t += 0.16
            y = y_lip + vy * t - 4.9 * t * t
            z = z_lip + vz * t
            under = self.surface_top(x, z)
            if y < (0.0 if under is None else max(under, 0.0)) + 1.2 or z > self.length - 1:
                break
            out.append((x, y + 0.4, z))
        return out

    def surface_top(self, x, z):
        # The highest top of the piece's road, ramps and walls at (x, z); None when there is none.
        best = None
        for n in self.children:
            if n.get("layer") not in (GROUND_LAYER, RAMP_LAYER, WALL_LAYER):
                continue
            if not any(c["type"] in ("BoxCollider", "ConvexCollider") and not c.get("isTrigger")
                       for c in n.get("components", [])):
                continue
            top = solid_top(n, x, z)
            if top is not None and (best is None or top > best):
                best = top
        return best

    def coin_line(self, z0, z1, x=0.0, y=1.0, step=4.0):
        z = z0
        while z <= z1:
            self.coins.append((x, y, z))
            z += step

    def wall(self, x0, x1, z, h=2.5, t=1.5):
        w = x1 - x0
        n = max(1, int(round(w / 2)))
        self.add(node("Wall", ((x0 + x1) / 2, h / 2, z), (w, h, t),
                      comps=[{"type": "BoxCollider", "friction": 0.3}], layer=WALL_LAYER, tag="Wall"))
        for i in range(n):
            c = WALL_A if i % 2 == 0 else WALL_B
            self.add(visual("WallBlock", (x0 + w / n * (i + 0.5), h / 2, z), (w / n, h, t), c))

    def rail(self, x, z0, z1, y=0.0):
        self.add(node("Rail", (x, y + 0.45, (z0 + z1) / 2), (0.4, 0.9, z1 - z0),
                      comps=[{"type": "BoxCollider", "friction": 0.1}, mesh("#c9ccd1")], layer=WALL_LAYER))

    def catch_floor(self, z0=None, z1=None):
        z0 = -5 if z0 is None else z0
        z1 = self.length + 5 if z1 is None else z1
        self.add(node("CatchFloor", (0, GROUND_Y - 0.5, (z0 + z1) / 2), (90, 1, z1 - z0),
                      comps=[{"type": "BoxCollider", "friction": 0.8}], layer=TRACK_LAYER))

    def chasm(self, z0, z1):
        # What shows through a gap: the river far below the causeway.
        self.add(visual("River", (0, GROUND_Y + 0.05, (z0 + z1) / 2), (20, 0.1, z1 - z0), "#3f83c9", lit=False))

    def pad(self, z, x=0.0):
        self.add(node("AccelPad", (x, 0.6, z), (8, 1.2, 2.5), comps=[{"type": "BoxCollider", "isTrigger": True}],
                      tag="AccelBorder"))
        for i in range(3):
            for s in (-1, 1):
                self.add(visual("Arrow", (x + s * 1.1, 0.03, z - 1 + i * 1.0), (2.6, 0.03, 0.35), PAD,
                                rot=(0, s * 40, 0), lit=False))

    def build(self, ends_at_y=0.0):
        coins = []
        for c in self.coins:
            coins += self.lay_flight(*c[1:]) if c[0] == "flight" else [c]
        self.coins = coins
        ch = list(self.children)
        ch.append(node("EndPoint", (0, ends_at_y, self.length)))
        for i, (x, y, z) in enumerate(self.coins):
            ch.append({"template": "Prefabs/Field/Coin", "name": "Coin", "position": r3((x, y, z))})
        for (x, z, w, err) in self.nodes:
            ch.append(node("AINode_error" if err else "AINode", (x, 1, z),
                           comps=[{"type": "AINode", "isDraw": False, "weight": w, "isErrorNode": err}]))
        # The lucky box markers always carry their component: the box manager finds them by it
        # (each switches its object off as it wakes).
        for (x, z) in self.luck:
            ch.append(node("LuckyBoxPoint", (x, 1, z), comps=[{"type": "LuckyBoxPoint"}]))
        for (x, z) in self.starts:
            ch.append(node("StartPoint", (x, 1, z), comps=[{"type": "StartPoint"}]))
        out = {"name": self.name, "comment": self.comment}
        if self.kind:
            out["components"] = [{"type": "RacePart", "kind": self.kind}]
        out["children"] = ch
        return out

    def waypoints(self, z_list, error_x=None):
        for z in z_list:
            self.nodes.append((0.0, z, 3, False))
            self.nodes.append((-5.0, z, 1, False))
            self.nodes.append((5.0, z, 1, False))
            if error_x is not None:
                self.nodes.append((error_x, z, 1, True))


def pieces():
    out = []

    p = Piece("Straight_Start", 40, "a plain straight with a centre line of coins; every track starts with it")
    p.road(0, 40); p.catch_floor(); p.coin_line(8, 36)
    p.waypoints([10, 30]); p.luck += [(0, 20)]; p.starts += [(0, 15), (-5, 30), (5, 30)]
    out.append(p)

    p = Piece("Straight_Coins", 50, "straight with two coin lines that swap sides")
    p.road(0, 50); p.catch_floor(); p.coin_line(4, 22, x=-4); p.coin_line(28, 46, x=4)
    p.waypoints([12, 38], error_x=8); p.luck += [(-4, 25)]; p.starts += [(-5, 15), (0, 40)]
    out.append(p)

    p = Piece("Straight_Zigzag", 60, "straight with a weaving coin line")
    p.road(0, 60); p.catch_floor()
    for i in range(14):
        p.coins.append((5 * math.sin(i * 0.6), 1.0, 4 + i * 4))
    p.waypoints([15, 45]); p.luck += [(5, 30)]; p.starts += [(5, 20), (-6, 50)]
    out.append(p)

    p = Piece("Straight_Long", 80, "a long straight with three lanes of coins")
    p.road(0, 80); p.catch_floor()
    for x in (-5, 0, 5):
        p.coin_line(10 + abs(x), 70, x=x, step=6)
    p.waypoints([20, 60], error_x=-8); p.luck += [(0, 40)]; p.starts += [(0, 30), (-5, 70), (5, 70)]
    out.append(p)

    p = Piece("Ramp_Small", 70, "a small kicker across the road; one flip if held", "slope")
    p.road(0, 70); p.catch_floor(); p.ramp(14, 8, 1.8)
    p.coin_line(3, 11)
    p.waypoints([8, 50]); p.luck += [(0, 60)]; p.starts += [(-4, 40), (4, 60)]
    out.append(p)

    p = Piece("Ramp_Medium", 90, "a medium ramp with a long landing", "slope")
    p.road(0, 90); p.catch_floor(); p.ramp(14, 11, 2.8)
    p.waypoints([8, 70]); p.luck += [(-3, 80)]; p.starts += [(4, 50), (-4, 80)]
    out.append(p)

    p = Piece("Ramp_Large", 110, "a big ramp: two flips for a held finger", "slope")
    p.road(0, 110); p.catch_floor(); p.ramp(14, 15, 4.2)
    p.coin_line(2, 12, step=3)
    p.waypoints([8, 90]); p.luck += [(0, 100)]; p.starts += [(-5, 60), (5, 100)]
    out.append(p)

    p = Piece("Ramp_Double", 130, "two kickers one after the other", "slope")
    p.road(0, 130); p.catch_floor(); p.ramp(10, 8, 2.0); p.ramp(72, 10, 2.6)
    p.waypoints([6, 60, 110]); p.luck += [(0, 120)]; p.starts += [(4, 45), (-5, 120)]
    out.append(p)

    p = Piece("Ramp_Gap", 100, "a kicker at the end of the causeway, a gap over the river, then road again", "slope")
    p.road(0, 30); p.ramp(18, 12, 2.8); p.road(46, 100); p.chasm(30, 46); p.catch_floor()
    p.waypoints([10, 70]); p.luck += [(0, 90)]; p.starts += [(-4, 65), (0, 90)]
    out.append(p)

    p = Piece("Ramp_Gap_Large", 120, "a big ramp over a wide gap", "slope")
    p.road(0, 32); p.ramp(16, 16, 4.2); p.road(56, 120); p.chasm(32, 56); p.catch_floor()
    p.waypoints([10, 90]); p.luck += [(0, 110)]; p.starts += [(-4, 80), (4, 110)]
    out.append(p)

    p = Piece("Hill_Hump", 90, "a hump: up one side, off the top", "slope")
    p.road(0, 90); p.catch_floor()
    p.ramp(12, 12, 3.0)
    p.down_slope(24, 14, 3.0, 3.0)
    p.waypoints([6, 70]); p.luck += [(0, 80)]; p.starts += [(4, 55), (-4, 80)]
    out.append(p)

    # Long, low swells: their crests bend gently enough that a car at boost speed (57 m/s, for
    # which v * v / g is 330 m) stays pressed to the road with room to spare; the least lift off a
    # sharper crest starts the take-off spin of that speed, and the car turns over in a hop.
    p = Piece("Rolling_Waves", 160, "three low waves in a row, with coins on the crests")
    p.road(0, 160); p.catch_floor()
    z = 4.0
    for h in (0.45, 0.5, 0.55):
        pts = p.wave(z, h, math.radians(2), radius=600.0)
        p.profile(pts, name="Wave")
        mid = (pts[0][0] + pts[-1][0]) / 2
        p.coin_line(mid - 4, mid + 4, y=h + 1.0)
        z = pts[-1][0] + 1
    assert z <= 160, z
    p.waypoints([8, 56, 106, 152]); p.luck += [(0, 157)]; p.starts += [(-4, 56), (5, 155)]
    out.append(p)

    # The deck ends in a long rounded slope, not an edge: a 4 m drop off a sheer end is a hop
    # too short to turn over in and too long to ride out.
    p = Piece("Climb_Drop", 120, "climb onto a raised deck and drop off its end back down a long slope to the road", "platform")
    p.road(0, 120); p.catch_floor()
    p.ramp(10, 16, 4.0, name="Climb")
    p.add(solid("Deck", (0, 2.0, 38), (20, 4, 24), ROAD_DARK))
    drop = p.arc(50, 4.0, 0.0, -math.radians(6))
    z, y = drop[-1]
    drop.append((z + y / math.tan(math.radians(6)), 0.0))
    assert drop[-1][0] < 105, drop[-1]
    p.profile(drop, name="Drop")
    # The box is set 1 above the road's level, so it lies on the flat after the drop.
    p.waypoints([6, 40, 75, 110]); p.luck += [(0, 111)]; p.starts += [(4, 108), (-4, 115)]
    out.append(p)

    # The climb rounds over onto the first platform, so the car rides up rather than being thrown
    # into a hop too short to land; the lips at the platform ends throw it over the gaps for a
    # flight of a second or more. What follows the last gap is long enough for a boosted one.
    p = Piece("Platform_Steps", 180, "raised platforms stepping down with gaps between them", "platform")
    climb = p.rise(2, 3.0, math.radians(4))
    z_top = climb[-1][0]
    assert z_top < 60, z_top
    p.road(0, z_top)
    p.profile(climb, name="Climb")
    p.add(solid("Platform1", (0, 1.5, (z_top + 70) / 2), (20, 3.0, 70 - z_top), ROAD_DARK))
    p.ramp(58, 12, 3.2, y=3.0, name="Lip1")
    p.add(solid("Platform2", (0, 0.75, 110), (20, 1.5, 60), ROAD_DARK))
    p.ramp(128, 12, 3.0, y=1.5, name="Lip2")
    p.road(146, 180)
    p.chasm(70, 80); p.chasm(140, 146); p.catch_floor()
    # The box is set 1 above the road's level: on the road before the climb, which every car drives.
    p.waypoints([10, 45, 110, 165]); p.luck += [(0, 4)]; p.starts += [(-4, 155), (5, 170)]
    out.append(p)

    p = Piece("Platform_Gap", 130, "up onto a long high deck, a kicker at its end, a gap, then the road", "platform")
    p.road(0, 20)
    p.ramp(6, 14, 3.0, name="Climb")
    p.add(solid("HighDeck", (0, 1.5, 45), (20, 3.0, 50), ROAD_DARK))
    p.ramp(62, 8, 1.2, y=3.0, name="Kicker")
    p.road(86, 130)
    p.chasm(70, 86); p.catch_floor()
    p.waypoints([8, 40, 110]); p.luck += [(0, 110)]; p.starts += [(-4, 100), (0, 120)]
    out.append(p)

    p = Piece("Wall_Chicane", 120, "walls from either side: weave left and right")
    p.road(0, 120); p.catch_floor()
    p.wall(-10, -1.5, 40); p.wall(1.5, 10, 80)
    p.coin_line(28, 36, x=5, step=4); p.coin_line(68, 76, x=-5, step=4)
    p.nodes += [(5, 40, 3, False), (-5, 80, 3, False), (-5, 40, 1, True), (5, 80, 1, True)]
    p.luck += [(0, 105)]; p.starts += [(0, 60), (-5, 110)]
    out.append(p)

    p = Piece("Wall_Slalom", 140, "a slalom of short barriers in the middle and at the sides")
    p.road(0, 140); p.catch_floor()
    p.wall(-3.5, 3.5, 40); p.wall(-10, -4, 80); p.wall(4, 10, 80); p.wall(-3.5, 3.5, 120)
    p.coin_line(30, 46, x=-6.5); p.coin_line(74, 86, x=0); p.coin_line(112, 126, x=6.5)
    p.nodes += [(-6.5, 40, 2, False), (6.5, 40, 2, False), (0, 80, 3, False), (6.5, 120, 3, False),
                (0, 40, 1, True), (0, 120, 1, True)]
    p.luck += [(0, 60)]; p.starts += [(0, 60), (5, 135)]
    out.append(p)

    p = Piece("Bridge_Narrow", 100, "the causeway narrows to a railed bridge over the river")
    p.road(0, 20)
    p.road(20, 80, x0=-7, x1=7, base=False)
    for z in (30, 50, 70):
        p.add(visual("Pillar", (0, (GROUND_Y - 1) / 2, z), (3, -GROUND_Y - 1, 3), BASE))
    p.rail(-7.3, 20, 80); p.rail(7.3, 20, 80)
    p.road(80, 100)
    p.chasm(20, 80); p.catch_floor()
    p.coin_line(24, 76, x=0, step=5)
    p.waypoints([10, 50, 90]); p.luck += [(0, 50)]; p.starts += [(0, 50), (0, 95)]
    out.append(p)

    p = Piece("Bridge_Ramp", 130, "a narrow bridge that ends in a kicker", "slope")
    p.road(0, 15)
    p.road(15, 60, x0=-7, x1=7, base=False)
    p.rail(-7.3, 15, 50); p.rail(7.3, 15, 50)
    p.ramp(48, 12, 3.0, x0=-7, x1=7)
    p.road(60, 130)
    p.chasm(15, 60); p.catch_floor()
    for z in (25, 40):
        p.add(visual("Pillar", (0, (GROUND_Y - 1) / 2, z), (3, -GROUND_Y - 1, 3), BASE))
    p.waypoints([8, 40, 110]); p.luck += [(0, 120)]; p.starts += [(-4, 95), (4, 120)]
    out.append(p)

    p = Piece("Accel_Pads", 90, "boost pads that throw the car to its top speed")
    p.road(0, 90); p.catch_floor()
    p.pad(20, x=-4); p.pad(50, x=4)
    p.coin_line(24, 44, x=-4); p.coin_line(54, 80, x=4)
    p.nodes += [(-4, 20, 3, False), (4, 50, 3, False), (4, 20, 1, True)]
    p.luck += [(0, 70)]; p.starts += [(0, 35), (-5, 80)]
    out.append(p)

    p = Piece("Accel_Ramp", 130, "a boost pad right before a big ramp", "slope")
    p.road(0, 130); p.catch_floor()
    p.pad(10, x=0)
    p.ramp(24, 15, 4.0)
    p.waypoints([5, 100]); p.luck += [(0, 120)]; p.starts += [(4, 80), (-4, 120)]
    out.append(p)

    p = Piece("Chicane_Ramp", 150, "a wall to steer round, then a ramp", "slope")
    p.road(0, 150); p.catch_floor()
    p.wall(-10, 0.5, 40)
    p.coin_line(30, 46, x=5)
    p.ramp(70, 12, 3.0)
    p.nodes += [(5, 40, 3, False), (-5, 40, 1, True), (0, 65, 3, False)]
    p.luck += [(0, 140)]; p.starts += [(-4, 110), (5, 140)]
    out.append(p)

    p = Piece("Twin_Kickers", 110, "two kickers side by side with a coin arc over each", "slope")
    p.road(0, 110); p.catch_floor()
    p.wall(-1, 1, 21, t=18)
    p.ramp(20, 9, 2.4, x0=-10, x1=-1, name="KickerL")
    p.ramp(20, 9, 2.4, x0=1, x1=10, name="KickerR")
    p.waypoints([10, 90]); p.luck += [(0, 100)]; p.starts += [(4, 60), (-4, 100)]
    out.append(p)

    # A long run-up: a car that comes flying in from the piece before touches down before the
    # pad, not on the kicker's top, from where it would drop into the gap without being thrown.
    p = Piece("Pad_Gap", 142, "a boost pad, a kicker and the widest gap", "slope")
    p.road(0, 56); p.pad(30); p.ramp(42, 14, 3.2); p.road(84, 142); p.chasm(56, 84); p.catch_floor()
    p.waypoints([6, 28, 112]); p.luck += [(0, 132)]; p.starts += [(-4, 107), (0, 132)]
    out.append(p)

    return out


# --- zones -----------------------------------------------------------------------------------

def start_zone():
    p = Piece("StartZone", 25, "the start grid: thirty slots in rows of five, the player's alone at the back")
    p.road(-50, 25)
    p.catch_floor(-50, 25)
    ch = list(p.children)
    # Start gantry between the player and the grid.
    for s in (-1, 1):
        ch.append(visual("GantryPost", (s * 11, 4.4, -8), (0.6, 8.8, 0.6), "#30333a"))
    ch.append(visual("GantryBeam", (0, 8.8, -8), (23, 0.8, 0.8), "#30333a"))
    for i in range(10):
        ch.append(visual("GantryLight", (-4.5 + i, 8.1, -8.45), (0.5, 0.5, 0.1), "#ff3a2a" if i % 2 else "#ffd23a",
                         lit=False))
    for i in range(20):
        for row in range(2):
            c = "#f4f4f4" if (i + row) % 2 == 0 else "#202020"
            ch.append(visual("Checker", (-9.5 + i, 0.012, -7.25 - 0.5 * row), (1, 0.02, 0.5), c, lit=False))
    rows = [20, 15, 10, 5, 0, -5]
    for z in rows:
        for x in (-8, -4, 0, 4, 8):
            ch.append(node("StartPoint", (x, 1, z), comps=[{"type": "StartPoint"}]))
            ch.append(visual("Slot", (x, 0.012, z - 1.8), (2.6, 0.02, 0.25), "#e8e8e8", lit=False))
    ch.append(node("StartPoint", (0, 1, -14), comps=[{"type": "StartPoint", "isPlayer": True}]))
    return {"name": "StartZone", "comment": p.comment, "children": ch}


def goal_zone():
    p = Piece("GoalZone", 0, "the finish: the goal trigger on the line, and road beyond for the finished cars")
    p.road(-25, 170)
    p.catch_floor(-25, 170)
    ch = list(p.children)
    goal = node("GoalLine", (0, 0, 0), children=[
        # As tall as a car can fly (it is held at 30): one flying over the arch has still finished.
        node("GoalTrigger", (0, 15, 0), (22, 32, 2), comps=[{"type": "BoxCollider", "isTrigger": True}], tag="Goal"),
        visual("PostL", (-11, 4, 0), (0.8, 8, 0.8), "#20232a"),
        visual("PostR", (11, 4, 0), (0.8, 8, 0.8), "#20232a"),
        visual("Banner", (0, 7.6, 0), (22.8, 1.4, 0.5), "#e03030"),
        visual("BannerStripe", (0, 7.6, -0.27), (18, 0.35, 0.05), "#ffffff", lit=False),
    ])
    for i in range(20):
        for row in range(3):
            c = "#f4f4f4" if (i + row) % 2 == 0 else "#202020"
            goal["children"].append(visual("Checker", (-9.5 + i, 0.012, -0.5 + 0.5 * row), (1, 0.02, 0.5), c, lit=False))
    ch.append(goal)
    # Flags along the run-out.
    for z in range(20, 170, 25):
        for s in (-1, 1):
            ch.append(visual("FlagPole", (s * 11.5, 2, z), (0.15, 4, 0.15), "#dddddd"))
            ch.append(visual("Flag", (s * 11.5 - s * 0.6, 3.5, z), (1.2, 0.8, 0.05), "#ffcf33" if z % 50 else "#37a0ff"))
    return {"name": "GoalZone", "comment": p.comment, "children": ch}


# The tutorial's one field: a straight to learn holding, two walls to dodge (open on the left,
# then on the right), a kicker to flip off, and a last stretch where the three other cars wait to
# be caught before the goal. Each phase object sits where its phase ends; the markers give the
# stretches where a hint may stop the race; "reStart_" objects are the revive points, one a phase.
GUIDE = {
    "start": -14, "move_end": 60,
    "tip_left": 100, "wall_left": 130, "tip_right": 165, "wall_right": 195, "side_end": 215,
    "ramp": 300, "ramp_length": 9, "ramp_height": 2.2, "jump_end": 380,
    "waiting": [(-7.5, 410), (7.5, 418), (-7.5, 426)], "end": 660,
    "revive": [-14, 66, 222, 386],
}


def guide_race():
    g = GUIDE
    p = Piece("GuideRace", g["end"], "the tutorial field: hold, dodge two walls, flip off a kicker, catch the others")
    p.road(-50, g["end"])
    p.catch_floor(-55, g["end"] + 5)
    p.ramp(g["ramp"], g["ramp_length"], g["ramp_height"])
    p.coin_line(10, 50)
    # The walls: the first open on the left, the second on the right, with arrows painted before each.
    p.wall(-2.5, 10, g["wall_left"])
    p.wall(-10, 2.5, g["wall_right"])
    p.coin_line(g["wall_left"] - 14, g["wall_left"] + 10, x=-6, step=4)
    p.coin_line(g["wall_right"] - 14, g["wall_right"] + 10, x=6, step=4)
    for z_wall, side in ((g["wall_left"], -1), (g["wall_right"], 1)):
        for i in range(3):
            z = z_wall - 24 + i * 6
            for s in (-1, 1):
                p.add(visual("Arrow", (side * 4 + s * 0.9, 0.03, z), (0.35, 0.03, 2.6), PAD,
                             rot=(0, side * 90 + s * 40, 0), lit=False))
    p.coin_line(g["move_end"] + 10, g["tip_left"] - 10, step=6)
    p.coin_line(g["jump_end"] + 50, g["end"] - 10, step=6)
    p.luck += [(0, 470)]
    ch = p.build()["children"]
    # Start gantry and grid line, as on the race start.
    for s in (-1, 1):
        ch.append(visual("GantryPost", (s * 11, 4.4, -8), (0.6, 8.8, 0.6), "#30333a"))
    ch.append(visual("GantryBeam", (0, 8.8, -8), (23, 0.8, 0.8), "#30333a"))
    for i in range(20):
        for row in range(2):
            c = "#f4f4f4" if (i + row) % 2 == 0 else "#202020"
            ch.append(visual("Checker", (-9.5 + i, 0.012, -7.25 - 0.5 * row), (1, 0.02, 0.5), c, lit=False))
    ch.append(node("StartZone", (0, 0, 0), children=[
        node("StartPoint", (0, 1, g["start"]), comps=[{"type": "StartPoint", "isPlayer": True}])]))
    ch.append(node("StartZone_Waiting", (0, 0, 0), children=[
        node("StartPoint", (x, 1, z), comps=[{"type": "StartPoint"}]) for (x, z) in g["waiting"]]))
    for name, z in (("ShowLeftTip", g["tip_left"]), ("PassLeft", g["wall_left"] + 1.5),
                    ("ShowRightTip", g["tip_right"]), ("PassRight", g["wall_right"] + 1.5)):
        ch.append(node(name, (0, 1, z)))
    ch.append(node("GuidePhase_MoveGuide", (0, 1, g["move_end"]), active=False,
                   comps=[{"type": "GuidePhase_MoveGuide"}]))
    ch.append(node("GuidePhase_SideMoveGuide", (0, 1, g["side_end"]), active=False,
                   comps=[{"type": "GuidePhase_SideMoveGuide", "showLeftTip": "ShowLeftTip", "passLeft": "PassLeft",
                           "showRightTip": "ShowRightTip", "passRight": "PassRight"}]))
    ch.append(node("GuidePhase_JumingpingGuide", (0, 1, g["jump_end"]), active=False,
                   comps=[{"type": "GuidePhase_JumingpingGuide"}]))
    # The last phase ends on the goal line (25 beyond the field's end).
    ch.append(node("GuidePhase_GoalGuide", (0, 1, g["end"] + 25), active=False,
                   comps=[{"type": "GuidePhase_GoalGuide"}]))
    for i, z in enumerate(g["revive"]):
        ch.append(node("reStart_%d" % (i + 1), (0, 1, z)))
    return {"name": "GuideRace", "comment": p.comment, "children": ch}


def coin_template():
    return {"name": "Coin", "tag": "Gold",
            "comment": "a coin: spins, and a magnet vehicle pulls it in",
            "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 0.9}, {"type": "CoinComp"}],
            "children": [
                node("Face", (0, 0, 0), (0.9, 0.14, 0.9), (90, 0, 0), [mesh("#ffc81e", "cylinder")]),
                node("Rim", (0, 0, 0), (0.62, 0.18, 0.62), (90, 0, 0), [mesh("#ffe27a", "cylinder", lit=False)]),
            ]}


def tyre_marks():
    out = {}
    looks = {"": ("#1e1e1e", 0.55), "_2": ("#8a6a3e", 0.6), "_3": ("#7f8ea3", 0.6), "_6": ("#9a8460", 0.55)}
    for suffix, (c, a) in looks.items():
        out["IndentationComp" + suffix] = {
            "name": "IndentationComp" + suffix,
            "comment": "a tyre mark: a flat ribbon left on the road",
            "components": [
                {"type": "TireIndentation"},
                {"type": "TrailRenderer", "time": 6, "width": 0.32, "color": c, "alignment": "Flat",
                 "minVertexDistance": 0.3},
            ]}
        col = out["IndentationComp" + suffix]["components"][1]
        col["color"] = [int(c[1:3], 16) / 255, int(c[3:5], 16) / 255, int(c[5:7], 16) / 255, a]
        col["endColor"] = col["color"][:3] + [0.0]
    return out


# --- backgrounds -----------------------------------------------------------------------------

def tree(x, z, rng, trunk="#6b4a2f", leaf="#3f8f3a", scale=1.0):
    h = rng.uniform(3, 6) * scale
    return node("Tree", (x, GROUND_Y, z), children=[
        visual("Trunk", (0, h / 2, 0), (0.6 * scale, h, 0.6 * scale), trunk, "cylinder"),
        visual("Leaves", (0, h + 1.2 * scale, 0), (3.4 * scale, 3.0 * scale, 3.4 * scale), leaf, "sphere"),
    ])


def pine(x, z, rng, leaf="#2f6b45", snow=None):
    h = rng.uniform(5, 9)
    kids = [visual("Trunk", (0, 1, 0), (0.5, 2, 0.5), "#5a3d28", "cylinder")]
    for i in range(3):
        s = 3.2 - i * 0.9
        kids.append(visual("Tier", (0, 2 + i * h / 4, 0), (s, h / 3, s), leaf, "wedge", rot=(0, 45, 0)))
        kids.append(visual("Tier", (0, 2 + i * h / 4, 0), (s, h / 3, s), leaf, "wedge", rot=(0, 225, 0)))
    if snow:
        kids.append(visual("Cap", (0, 2 + 2 * h / 4 + h / 6, 0), (0.9, 0.5, 0.9), snow, "sphere"))
    return node("Pine", (x, GROUND_Y, z), children=kids)


def rock(x, z, rng, color):
    s = rng.uniform(1.5, 4.5)
    return visual("Rock", (x, GROUND_Y + s * 0.3, z), (s * 1.3, s * 0.8, s), color, "sphere",
                  rot=(0, rng.uniform(0, 180), 0))


def house(x, z, rng, wall, roof):
    w, d, h = rng.uniform(5, 8), rng.uniform(5, 8), rng.uniform(3, 5)
    side = 1 if x > 0 else -1
    return node("House", (x, GROUND_Y, z), rot=(0, 90 * side, 0), children=[
        visual("Walls", (0, h / 2, 0), (w, h, d), wall),
        visual("RoofA", (0, h + 1.0, -d / 4), (w + 0.4, 2.0, d / 2), roof, "wedge"),
        visual("RoofB", (0, h + 1.0, d / 4), (w + 0.4, 2.0, d / 2), roof, "wedge", rot=(0, 180, 0)),
        visual("Door", (0, 1.1, d / 2 + 0.02), (1.2, 2.2, 0.05), "#5b3a22"),
        visual("Window", (w / 3, h * 0.6, d / 2 + 0.02), (1.2, 1.0, 0.05), "#bfe3ff", lit=False),
    ])


def building(x, z, rng, palette):
    w, d, h = rng.uniform(8, 16), rng.uniform(8, 16), rng.uniform(14, 55)
    c = rng.choice(palette)
    kids = [visual("Block", (0, h / 2, 0), (w, h, d), c)]
    side = -1 if x > 0 else 1
    for i in range(int(h // 6)):
        kids.append(visual("Windows", (side * (w / 2 + 0.02), 4 + i * 6, 0), (0.05, 2.2, d * 0.8), "#ffe9a8", lit=False))
    return node("Building", (x, GROUND_Y, z), children=kids)


def cactus(x, z, rng):
    h = rng.uniform(3, 6)
    return node("Cactus", (x, GROUND_Y, z), children=[
        visual("Stem", (0, h / 2, 0), (0.9, h, 0.9), "#3f8a45", "cylinder"),
        visual("ArmL", (-0.9, h * 0.55, 0), (0.5, h * 0.35, 0.5), "#3f8a45", "cylinder"),
        visual("ArmR", (0.9, h * 0.7, 0), (0.5, h * 0.3, 0.5), "#3f8a45", "cylinder"),
    ])


def palm(x, z, rng):
    h = rng.uniform(6, 9)
    kids = [visual("Trunk", (0, h / 2, 0), (0.5, h, 0.5), "#9b7b52", "cylinder", rot=(0, 0, rng.uniform(-6, 6)))]
    for a in range(0, 360, 60):
        kids.append(visual("Frond", (math.cos(math.radians(a)) * 1.6, h, math.sin(math.radians(a)) * 1.6),
                           (3.4, 0.15, 0.9), "#3c9b4a", rot=(0, -a, -15)))
    return node("Palm", (x, GROUND_Y, z), children=kids)


def mountain(x, z, s, color, cap=None):
    kids = [visual("Peak", (0, 0, 0), (s, s * 0.7, s), color, "wedge", rot=(0, 45, 0)),
            visual("Peak", (0, 0, 0), (s, s * 0.7, s), color, "wedge", rot=(0, 225, 0))]
    if cap:
        kids.append(visual("Cap", (0, s * 0.28, 0), (s * 0.25, s * 0.12, s * 0.25), cap, "sphere"))
    return node("Mountain", (x, GROUND_Y + s * 0.35, z), children=kids)


def background(kind, L):
    rng = random.Random(1000 + kind)
    kids = []
    looks = {
        1: ("meadow", "#6fae4a"), 2: ("desert", "#e2c27f"), 3: ("snow", "#eef3f8"), 4: ("city", "#8d9096"),
        5: ("autumn", "#b88c4a"), 6: ("seaside", "#e8d6a0"), 7: ("canyon", "#a8553a"),
    }
    name, ground = looks[kind]
    # In patches: fog is worked out at the corners, and one huge face would be all fog.
    nz = int(math.ceil(L / 60))
    for ix in range(12):
        for iz in range(nz):
            kids.append(visual("Ground", (-330 + ix * 60, GROUND_Y - 0.1, -L / 2 + (iz + 0.5) * L / nz),
                               (60.5, 0.2, L / nz + 0.5), ground))
    half = L / 2

    def sides(count, make, xmin=18, xmax=120):
        for _ in range(count):
            side = rng.choice((-1, 1))
            kids.append(make(side * rng.uniform(xmin, xmax), rng.uniform(-half, half)))

    if kind == 1:
        sides(26, lambda x, z: tree(x, z, rng, leaf=rng.choice(["#3f8f3a", "#4fa041", "#2e7a35"])))
        sides(4, lambda x, z: house(x, z, rng, "#f3ead8", "#b8433a"), 25, 70)
        sides(6, lambda x, z: rock(x, z, rng, "#9a9a90"))
        for s in (-1, 1):
            kids.append(mountain(s * 260, rng.uniform(-half, half), 120, "#6a8f5e"))
    elif kind == 2:
        sides(18, lambda x, z: cactus(x, z, rng))
        sides(10, lambda x, z: rock(x, z, rng, "#c99a5b"))
        for s in (-1, 1):
            for _ in range(2):
                w = rng.uniform(30, 60)
                kids.append(visual("Mesa", (s * rng.uniform(120, 220), GROUND_Y + 15, rng.uniform(-half, half)),
                                   (w, 30, w * 0.7), "#c4733f"))
    elif kind == 3:
        sides(30, lambda x, z: pine(x, z, rng, "#2e5e48", "#ffffff"))
        sides(6, lambda x, z: rock(x, z, rng, "#c9d2dc"))
        for s in (-1, 1):
            kids.append(mountain(s * 240, rng.uniform(-half, half), 150, "#a9b6c6", "#ffffff"))
    elif kind == 4:
        palette = ["#7d8da1", "#a3a7ae", "#5f6b7a", "#c2b8a3", "#6c7a89", "#93a4b8"]
        for s in (-1, 1):
            z = -half
            while z < half:
                kids.append(building(s * rng.uniform(24, 40), z, rng, palette))
                z += rng.uniform(16, 26)
        for s in (-1, 1):
            for z in range(int(-half), int(half), 30):
                kids.append(visual("Lamp", (s * 15, GROUND_Y + 4, z), (0.3, 8, 0.3), "#444a52"))
                kids.append(visual("LampHead", (s * 14, GROUND_Y + 8, z), (2, 0.3, 0.6), "#ffeeb0", lit=False))
    elif kind == 5:
        sides(28, lambda x, z: tree(x, z, rng, leaf=rng.choice(["#d9782c", "#c9452e", "#e6b13a", "#a3522a"])))
        sides(3, lambda x, z: house(x, z, rng, "#e9dcc3", "#5d4a3c"), 25, 70)
        for _ in range(4):
            side = rng.choice((-1, 1))
            x, z = side * rng.uniform(30, 90), rng.uniform(-half, half)
            kids.append(visual("HayBale", (x, GROUND_Y + 0.8, z), (1.6, 1.6, 2.4), "#e0c25a", "cylinder",
                               rot=(90, 0, 0)))
    elif kind == 6:
        for ix in range(6):
            for iz in range(int(math.ceil(L / 60))):
                nz = int(math.ceil(L / 60))
                kids.append(visual("Sea", (90 + ix * 60, GROUND_Y + 0.05, -L / 2 + (iz + 0.5) * L / nz),
                                   (60.5, 0.2, L / nz + 0.5), "#2f86c9", lit=False))
        for z in range(int(-half), int(half), 9):
            kids.append(visual("Surf", (58, GROUND_Y + 0.12, z + rng.uniform(0, 5)), (3, 0.05, 6), "#e8f6ff", lit=False))
        for _ in range(16):
            kids.append(palm(rng.uniform(16, 50) * rng.choice((-1, 1)), rng.uniform(-half, half), rng))
        for _ in range(6):
            x, z = -rng.uniform(20, 60), rng.uniform(-half, half)
            kids.append(visual("Parasol", (x, GROUND_Y + 2.2, z), (3, 0.3, 3), rng.choice(["#ff5a5a", "#ffd24a", "#4ac1ff"]),
                               "cylinder"))
            kids.append(visual("Pole", (x, GROUND_Y + 1.1, z), (0.12, 2.2, 0.12), "#ffffff", "cylinder"))
        kids.append(visual("Island", (300, GROUND_Y, rng.uniform(-half, half)), (80, 24, 60), "#3f8a45", "sphere"))
    elif kind == 7:
        for s in (-1, 1):
            z = -half
            while z < half:
                h = rng.uniform(25, 60)
                w = rng.uniform(25, 45)
                kids.append(visual("CliffWall", (s * rng.uniform(55, 90), GROUND_Y + h / 2, z), (w, h, rng.uniform(30, 50)),
                                   rng.choice(["#9c4b33", "#b5603d", "#87402d"])))
                z += rng.uniform(28, 40)
        sides(10, lambda x, z: rock(x, z, rng, "#6d3526"), 16, 45)
        sides(8, lambda x, z: cactus(x, z, rng), 16, 45)
    return {"name": "BackGround_" + str(kind), "comment": name + " scenery, one tile of " + str(L) + " along z",
            "children": kids}


# --- vehicles --------------------------------------------------------------------------------

def recolour(n, mapping, shape=None):
    for c in n.get("components", []):
        if c.get("type") == "MeshRenderer" and c.get("color") in mapping:
            c["color"] = mapping[c["color"]]
    if shape and n.get("name") in shape:
        n["scale"] = [a * b for a, b in zip(n.get("scale", [1, 1, 1]), shape[n["name"]])]
    for ch in n.get("children", []):
        recolour(ch, mapping, shape)


def vehicle(base, vid, name, mapping, shape=None, extras=None):
    with open(os.path.join(ASSETS, "prefabs", "Vehicles", "%d.json" % base)) as f:
        d = json.load(f)
    d["name"] = name
    # The spin decay is the family's tuned one (the table's for the base vehicle), not the base
    # template's: the air tests and the built-in driver are tuned to it.
    spin = float(vehicles_table()[base]["param"]["jumpingRoateSpeelDownRate"])
    for c in d.get("components", []):
        if "jumpingRoateSpeelDownRate" in c:
            c["jumpingRoateSpeelDownRate"] = spin
    recolour(d, mapping, shape)
    if extras:
        d["children"] += extras
    return d


def vehicles():
    out = {}
    out[4] = vehicle(0, 4, "Rally_4", {"#d8342c": "#f07a1a", "#f2f2f2": "#1f3f8f"}, {"Cabin": [1, 0.9, 0.9]},
                     [visual("Spoiler", (0, 0.75, -1.8), (1.7, 0.08, 0.45), "#1f3f8f"),
                      visual("Number", (0.92, 0.1, 0), (0.02, 0.5, 0.9), "#ffffff", lit=False)])
    out[5] = vehicle(0, 5, "Pickup_5", {"#d8342c": "#3a8f4e", "#f2f2f2": "#d9e4d0"}, {"Cabin": [1, 1.15, 0.8]},
                     [visual("Bed", (0, 0.4, -1.3), (1.7, 0.3, 1.2), "#2e6f3e"),
                      visual("Magnet", (0, 1.05, 0.3), (0.9, 0.25, 0.3), "#d63a3a")])
    out[6] = vehicle(0, 6, "Racer_6", {"#d8342c": "#f5cc1d", "#f2f2f2": "#222222"}, {"Cabin": [0.9, 0.7, 0.8]},
                     [visual("Wing", (0, 0.85, -1.85), (1.9, 0.06, 0.5), "#222222"),
                      visual("Stripe", (0, 0.31, 0), (0.4, 0.02, 3.7), "#222222", lit=False)])
    out[7] = vehicle(1, 7, "DirtBike_7", {"#2a62d8": "#e0342a", "#eeeeee": "#ffd23a"})
    out[8] = vehicle(2, 8, "Buggy_8", {"#36b04a": "#8e44d6", "#ffe14d": "#f2f2f2"}, {"Cabin": [0.85, 1.0, 0.9]},
                     [visual("RollBar", (0, 1.0, -0.6), (1.4, 0.12, 0.12), "#333333")])
    out[9] = vehicle(3, 9, "Chopper_9", {"#2a62d8": "#1d1d1d", "#eeeeee": "#f28a1e"})
    out[10] = vehicle(0, 10, "Patrol_10", {"#d8342c": "#f4f4f4", "#f2f2f2": "#1b2a4a"}, None,
                      [visual("LightBarR", (0.3, 0.85, -0.35), (0.5, 0.15, 0.3), "#ff2a2a", lit=False),
                       visual("LightBarB", (-0.3, 0.85, -0.35), (0.5, 0.15, 0.3), "#2a5aff", lit=False),
                       visual("Door", (0.91, 0.05, 0.2), (0.02, 0.4, 1.2), "#1b2a4a")])
    out[11] = vehicle(0, 11, "Cab_11", {"#d8342c": "#ffd21a", "#f2f2f2": "#262626"}, None,
                      [visual("Sign", (0, 0.85, -0.35), (0.7, 0.25, 0.3), "#ffffff", lit=False),
                       visual("Checks", (0.91, 0.05, 0), (0.02, 0.2, 3.0), "#262626", lit=False)])
    return out


def vehicles_table():
    def entry(vid, name, visible, robot, tryable, torque, speed, rate, accel, spin, mass, coins=0, diamonds=0,
              skill=None, just_ad=False, watch=None):
        e = {"id": vid, "name": name, "visiable": visible, "robotAble": robot, "tryAble": tryable}
        if just_ad:
            e["justAD"] = True
        if watch is not None:
            e["watchCount"] = watch
        e["param"] = {"motorTorque": str(torque), "normalMaxSpeed": str(speed), "stuntJumpRate": str(rate),
                      "stuntJumpAccelMax": str(accel), "jumpingRoateSpeelDownRate": str(spin), "mass": str(mass)}
        e["currency"] = {"coinCount": coins, "diamonCount": diamonds}
        if skill:
            e["skill"] = skill
        return e
    return [
        entry(0, "Red Runner", True, True, False, 2400, 32, 0.25, 52, 0.55, 800),
        entry(1, "Blue Bolt", True, True, True, 1800, 33, 0.25, 54, 0.6, 500, coins=1500),
        entry(2, "Green Bouncer", True, True, True, 2400, 32, 0.25, 52, 0.55, 800, coins=3000,
              skill={"isBounce": True, "description": "Bounces back onto its wheels after a bad landing"}),
        entry(3, "Springer", True, False, True, 1800, 33, 0.25, 54, 0.6, 500, diamonds=60,
              skill={"isBounce": True, "description": "A motorbike that lands on its wheels"}),
        entry(4, "Rally Star", True, True, True, 2600, 33, 0.27, 54, 0.55, 820, coins=5000),
        entry(5, "Magnet Pickup", True, True, True, 2700, 31, 0.25, 50, 0.5, 1000, coins=8000,
              skill={"isMagnetism": True, "description": "Pulls in the coins it passes"}),
        entry(6, "Lucky Racer", True, True, True, 2500, 34, 0.26, 55, 0.55, 760, diamonds=120,
              skill={"isLucky": True, "luckBoxProbability": 25, "description": "Finds lucky boxes more often"}),
        entry(7, "Dirt Flyer", True, True, True, 1900, 34, 0.27, 56, 0.6, 480, coins=6000),
        entry(8, "Bounce Buggy", True, True, False, 2400, 32, 0.25, 52, 0.55, 780, diamonds=80,
              skill={"isBounce": True, "description": "Springs back from a crash"}),
        entry(9, "Night Chopper", True, False, True, 1850, 33, 0.25, 55, 0.6, 520, diamonds=500, just_ad=True, watch=5,
              skill={"isBounce": True, "description": "A heavy motorbike that rights itself"}),
        entry(10, "Patrol", False, True, False, 2500, 32, 0.25, 52, 0.55, 850),
        entry(11, "City Cab", True, True, True, 2400, 32, 0.25, 52, 0.55, 800, coins=4000, watch=3),
    ]


def field_crowd(i):
    """How many times the base number of racers track i fields: 1 up to track 4, 2.35 from track
    10 on, in even steps between."""
    return 1 + 1.35 * min(max(i - 4, 0), 6) / 6


# Opponents created during the first races, where the track is too short for the rule above: the
# first two are for a new player to win now and then, the next two for one who drives well.
FIRST_TRACKS_RACERS = {0: 4, 1: 6, 2: 7, 3: 7, 4: 8}
# The first three tracks run longer than the rule's 5 + id pieces and field more racers: on a short
# one the race was decided by the first cars met, and a player with slow hands won as often as a
# quick one; the longer run lets pace tell.
FIRST_TRACKS_LENGTH = {0: 7, 1: 8, 2: 9}


# From track 11 on. Every piece there is a hazard to a first-day hand, so the run is shorter than
# the rule's 5 + id pieces, with fewer racers to keep the wins where they were; the pieces that
# threw drivers of every kind off (the big ramp, the platform gap, the kickers, the slalom, the
# ramped bridge) come less often.
LATE_TRACKS = 10
LATE_SHORTER = 2
LATE_FEWER_RACERS = {11: 3}  # 4 on the others: track 12 is the longer of two with the same field
LATE_WEIGHTS = {"Platform_Gap": 4, "Twin_Kickers": 4, "Wall_Slalom": 4, "Ramp_Large": 5, "Accel_Ramp": 6,
                "Bridge_Ramp": 6}


def field_table(piece_names):
    easy = ["Straight_Coins", "Straight_Zigzag", "Straight_Long", "Ramp_Small", "Ramp_Medium", "Hill_Hump",
            "Rolling_Waves", "Accel_Pads"]
    mid = easy + ["Ramp_Large", "Ramp_Double", "Ramp_Gap", "Climb_Drop", "Wall_Chicane", "Bridge_Narrow",
                  "Twin_Kickers", "Accel_Ramp"]
    hard = mid + ["Ramp_Gap_Large", "Platform_Steps", "Platform_Gap", "Wall_Slalom", "Bridge_Ramp",
                  "Chicane_Ramp", "Pad_Gap"]
    for n in hard:
        assert n in piece_names, n
    tracks = []
    for i in range(16):
        # The hard pieces come from track 6 on, at first as seldom as the big ramp: the tracks
        # between the first five and the last ones are where a player meets crashes past the
        # revive line, before the long tracks.
        pool = list(easy if i < 4 else mid if i < 5 else hard)
        weights = []
        for n in pool:
            w = 10
            if n.startswith("Straight"):
                w = max(2, 10 - i)
            if n in ("Ramp_Large", "Ramp_Gap_Large", "Platform_Steps", "Wall_Slalom", "Pad_Gap") or (
                    i < 9 and n not in mid):
                w = 4 + i // 2
            weights.append(w)
        # The first tracks' jumps forgive a late or shaky hand: the wall chicane is where such a
        # hand loses time, so it comes early and often and the first wins take a quick one.
        if i <= 4:
            if "Wall_Chicane" in pool:
                weights[pool.index("Wall_Chicane")] = 24
            else:
                pool.append("Wall_Chicane")
                weights.append(16)
        length = FIRST_TRACKS_LENGTH.get(i, 5 + i)
        order = ["Straight_Start", "-1", "Ramp_Small" if i < 6 else "Ramp_Medium"]
        if i >= 8:
            order += ["-1", "-1", "Ramp_Large"]
        racers = FIRST_TRACKS_RACERS.get(i, int(round((4 + i // 2) * field_crowd(i))))
        if i >= LATE_TRACKS:
            for n, w in LATE_WEIGHTS.items():
                weights[pool.index(n)] = w
            # The fixed jumps near the start are the smaller ones: the big ramp there turned over
            # even a driver without fault, before the revive line.
            order[2], order[5] = "Ramp_Small", "Ramp_Medium"
            length -= LATE_SHORTER
            racers -= LATE_FEWER_RACERS.get(i, 4)
        tracks.append({
            "length": length,
            "prefabNameArray": pool,
            "prefabWeightArray": weights,
            "partOrder": order,
            "rankReward": [300 + 40 * i, 200 + 25 * i, 150 + 15 * i, 100, 80, 60, 40, 20],
            # A tuning type of its own (AIData.json); later tracks field many more racers to pass,
            # which only a quick driver manages before the goal.
            "ai": 1 + i,
            "aiCount": racers,
            "background": 1 + i % 7,
            "startAICont": min(7, 3 + i // 3),
        })
    return tracks


def game_scene():
    return {
        "name": "Game",
        "comment": "the game scene: every race manager, the follow camera, light and sky",
        "children": [
            {"name": "GameManager", "components": [
                {"type": "GameManager", "AccelLine": "GameManager/AccelLine", "curvedWorldMgr": "CurvedWorld"}],
             "children": [node("AccelLine", (0, 0, 0), active=False)]},
            {"name": "AudioManager", "components": [{"type": "AudioManager", "BGMClip": ["CarDriving", "Accel"],
                                                     "soundClip": ["Throw", "Crash", "Rotate", "boomb", "PickCoin",
                                                                   "GetCoin", "levelup", "ClickBtn"]}]},
            {"template": "Prefabs/Effects/EffectManager", "name": "EffectManager"},
            # No web address of the legal pages yet: the game shows the texts it ships with
            # (assets/data); a settings key can name the pages once they are online.
            {"name": "GameADManager", "components": [
                {"type": "GameADManager"},
                {"type": "GameLogManager", "userAgreementLink": "", "privacyPolicyLink": ""}]},
            # Feedback that could not be sent last time gets its one more try as the game starts.
            {"name": "Feedback", "components": [{"type": "FeedbackRetry"}]},
            # Coins: 3 a pickup and 6 a flip beside the purse and the place's reward, against upgrade
            # costs from 100: a good race buys a level early on, later ones take a few races; the
            # free diamonds come every few hours. A lucky box lies on the track every three races or
            # so, often enough for a day's mission to pick one.
            {"name": "Progression", "components": [
                {"type": "CurrencyManager", "pickCoinBase": 3, "coinByJumpBase": 6, "adCoinMultiple": 3,
                 "adDiamon": 5, "freeDiamonCount": 20, "freeLittleDiamonCount": 5, "freeDiamonMin": 360,
                 "freeLittleDiamonMin": 240, "currencyPanel": "GameCanvas/CurrencyPanel"},
                {"type": "DevelopManager", "baseCurrency": 100},
                {"type": "MissionManager"},
                {"type": "LuckyBoxManager", "luckyBoxPrefab": "Prefabs/LuckyBox/LuckyBox", "ADCoinMultiple": 3,
                 "ADDiamonCount": 10, "baseProbability": 20, "probabilityAdd": 10}]},
            # The crash's vibration.
            {"name": "SettingManager", "components": [{"type": "SettingManager"}]},
            {"name": "RenderHideManager", "components": [
                {"type": "RenderHideManager", "defaultDistance": 320, "ignoreYDefault": True}]},
            {"name": "FieldManager", "components": [{"type": "FieldManager"}]},
            {"name": "VehiclesManager", "components": [{"type": "VehiclesManager"}]},
            # New opponents appear out of the fog (createMinDistance). They wait for the player only
            # once far ahead (stopDistanceFromPlayer): at 30 they waited within reach, and any driver
            # who finished caught them all. The race table's tuning type sets their pace per track.
            {"name": "AIManager", "components": [
                {"type": "AIManager", "beforePlayerCount": 4, "createMinDistance": 40,
                 "stopDistanceFromPlayer": 100.0, "NextDisMin": 5.0, "NextDisMax": 45.0, "NodeNearDistance": 3.0,
                 "currectNodeBaseProbability": 0.8, "rotateHight": 5.0, "speedLimit": 1.0,
                 "errorNodeCoefficient": 1.0},
                {"type": "RankingManager"}]},
            {"name": "SkidlarkGuideManager", "components": [
                {"type": "SkidlarkGuideManager", "guideField": "Prefabs/Field/GuideRace"}]},
            {"template": "UI/GameCanvas", "name": "GameCanvas"},
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 7.5, -51], "rotation": [21, 0, 0],
             "components": [
                 {"type": "Camera", "fieldOfView": 58, "farClipPlane": 700, "clearFlags": "Sky"},
                 {"type": "CameraMove", "follow_pos_base": [0, 7.0, -12.0], "heightMax": 12, "far": -16, "up": 9.5},
             ]},
            {"name": "Sun", "rotation": [48, -35, 0], "components": [{"type": "Light", "intensity": 0.8}]},
            {"name": "CurvedWorld", "active": False, "components": [{"type": "CurvedWorld", "bendAmount": 0.0004}]},
        ]}


def generate(out):
    ps = pieces()
    names = set()
    for p in ps:
        write(out, "prefabs/Field/RacePart/%s.json" % p.name, p.build())
        names.add(p.name)
    write(out, "prefabs/Field/StartZone.json", start_zone())
    write(out, "prefabs/Field/GoalZone.json", goal_zone())
    write(out, "prefabs/Field/GuideRace.json", guide_race())
    write(out, "prefabs/Field/Coin.json", coin_template())
    lengths = [180, 180, 180, 180, 180, 278.3, 278.3]
    for k in range(1, 8):
        write(out, "prefabs/Field/BackGround/%d.json" % k, background(k, lengths[k - 1]))
    for name, t in tyre_marks().items():
        write(out, "prefabs/Unit/IndentationComp/%s.json" % name, t)
    made = vehicles()
    for vid, v in made.items():
        write(out, "prefabs/Vehicles/%d.json" % vid, v)
    write(out, "data/VehiclesData.json", vehicles_table())
    write(out, "data/FieldData.json", field_table(names))
    write(out, "scenes/Game.json", game_scene())
    print("%d race pieces, 7 backgrounds, %d vehicles written under %s" % (len(ps), len(made), out))


if __name__ == "__main__":
    generate(output_folder(__doc__))
