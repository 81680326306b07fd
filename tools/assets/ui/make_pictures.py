#!/usr/bin/python3
"""The wide map picture with its 50 level places, the end-of-map picture, and the nine comic pages
that tell the story before level 1. SVG sources go to tools/assets/ui/src/, pictures to
assets/textures/map/ and assets/comics/.

/usr/bin/python3 tools/assets/ui/make_pictures.py [REPO]

assets/textures/map/markers.xml lists the 50 level places on the map picture: pixel x, y from the
top-left corner and u, v in 0..1 (v from the top).
"""
import math
import os
import random
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import svg as S  # noqa: E402
from svg import P, circle, ellipse, group, path, poly, rect  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
MAP_W, MAP_H = 4096, 1024
LEVELS = 50


# Map ---------------------------------------------------------------------------------------------

def trail(t):
    """The winding trail across the map, t in 0..1 -> (x, y) in pixels."""
    x = 170 + t * (MAP_W - 420)
    y = MAP_H * 0.56 + 230 * math.sin(t * math.pi * 7.0) * (0.75 + 0.25 * math.sin(t * 9.1)) + 60 * math.sin(t * 23.0)
    return x, y


def trail_points(n=2000):
    return [trail(i / (n - 1)) for i in range(n)]


def level_places(pts):
    """Fifty places at equal distances along the trail."""
    acc = [0.0]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        acc.append(acc[-1] + math.hypot(x1 - x0, y1 - y0))
    total = acc[-1]
    places, j = [], 0
    for k in range(LEVELS):
        want = total * (0.01 + 0.98 * k / (LEVELS - 1))
        while acc[j + 1] < want:
            j += 1
        t = (want - acc[j]) / (acc[j + 1] - acc[j])
        places.append((pts[j][0] + (pts[j + 1][0] - pts[j][0]) * t, pts[j][1] + (pts[j + 1][1] - pts[j][1]) * t))
    return places


def map_picture():
    rng = random.Random(2024)
    pts = trail_points()
    places = level_places(pts)
    defs = S.linear_gradient("sky", [(0, "#9fd3ee"), (0.35, P.SKY), (0.6, "#e7f1d2")])
    body = [rect(0, 0, MAP_W, MAP_H, "url(#sky)"),
            S.hills(MAP_W, MAP_H, 330, 120, P.mix(P.FIR_LIGHT, P.SKY, 0.5), 1, 14),
            S.hills(MAP_W, MAP_H, 400, 110, P.mix(P.MOSS, P.SKY, 0.35), 2, 18)]
    for i in range(10):
        body.append(S.cloud(200 + i * 410 + rng.uniform(-60, 60), 90 + rng.uniform(0, 90), rng.uniform(70, 120)))
    body.append(rect(0, 430, MAP_W, MAP_H - 430, P.MOSS_LIGHT))
    body.append(S.hills(MAP_W, MAP_H, 470, 60, P.MOSS_LIGHT, 3, 20))
    # A river crossing the trail twice, with a little bridge where it meets it.
    river = "M 1350 430 C 1450 560 1250 700 1420 820 S 1500 1000 1450 1024"
    body.append(path(river, stroke=P.WATER_DEEP, sw=70))
    body.append(path(river, stroke=P.WATER, sw=52))
    body.append(path(river, stroke=P.WATER_LIGHT, sw=10, extra='stroke-dasharray="30 60" opacity="0.7"'))
    # Swamp pools and meadow patches.
    for cx, cy, rx, ry in ((2500, 900, 160, 50), (3300, 330 + 160, 120, 40), (700, 930, 140, 45)):
        body.append(ellipse(cx, cy, rx, ry, P.SWAMP))
        body.append(ellipse(cx - rx * 0.3, cy - ry * 0.2, rx * 0.3, ry * 0.3, P.SWAMP_LIGHT))
    # The trail itself: a sandy band with a darker edge.
    d = "M " + " L ".join("%s %s" % (S.f(x), S.f(y)) for x, y in pts[::8])
    body.append(path(d, stroke=P.SAND_DARK, sw=78))
    body.append(path(d, stroke=P.SAND, sw=62))
    body.append(path(d, stroke="#f3e3b6", sw=8, extra='stroke-dasharray="18 26" opacity="0.8"'))
    # Scenery away from the trail, drawn back to front.
    scenery = []
    tries = 0
    while len(scenery) < 190 and tries < 6000:
        tries += 1
        x, y = rng.uniform(-40, MAP_W + 40), rng.uniform(440, MAP_H + 30)
        if min(math.hypot(x - px, y - py) for px, py in pts[::10]) < 110 or abs(x - 1400) < 90 and y > 430:
            continue
        if any(math.hypot(x - sx, y - sy) < 60 for _, sx, sy, _ in scenery):
            continue
        kind = rng.choice(["fir", "fir", "fir", "round", "round", "bush", "mushroom", "flower"])
        scenery.append((kind, x, y, rng.random()))
    for kind, x, y, r in sorted(scenery, key=lambda s: s[2]):
        size = 0.6 + 0.6 * (y - 430) / (MAP_H - 430)
        if kind == "fir":
            body.append(S.fir(x, y, 190 * size * (0.8 + 0.4 * r)))
        elif kind == "round":
            body.append(S.round_tree(x, y, 170 * size * (0.8 + 0.4 * r), fruit=P.APPLE_RED if r > 0.6 else None))
        elif kind == "bush":
            body.append(group([circle(x - 25 * size, y - 18 * size, 30 * size, P.MOSS), circle(x + 20 * size, y - 20 * size, 28 * size, P.MOSS_DARK),
                               circle(x, y - 35 * size, 30 * size, P.MOSS)]))
        elif kind == "mushroom":
            body.append(S.mushroom(x, y, 40 * size, red=r > 0.4))
        else:
            for k in range(3):
                body.append(circle(x + k * 14 - 14, y - 8 + (k % 2) * 6, 7 * size, (P.PETAL_PINK, P.PETAL_YELLOW, P.PETAL_WHITE)[k]))
    # A clearing stone under each level place, so the markers sit on something.
    for x, y in places:
        body.append(ellipse(x, y + 14, 58, 26, P.UI_SHADOW, extra='opacity="0.25"'))
        body.append(ellipse(x, y + 8, 54, 26, P.STONE_LIGHT))
        body.append(ellipse(x, y + 4, 48, 20, "#c9cbbf"))
    # The start at the left (where Vemly got lost) and home at the right.
    body.append(S.burrow(MAP_W - 110, places[-1][1] + 10, 150))
    body.append(S.vemly(places[0][0] - 100, places[0][1] - 20, 34, mood="happy"))
    for i in range(8):
        body.append(S.butterfly(rng.uniform(100, MAP_W - 100), rng.uniform(160, 420), 14, rng.uniform(-30, 30)))
    return S.doc(MAP_W, MAP_H, body, defs), places


def map_end_picture():
    """Shown past level 50: Vemly home again, the burrow lit, a signpost pointing on."""
    w, h = 1024, 1024
    defs = S.linear_gradient("sky", [(0, "#f5c98a"), (0.5, "#fbe6b8"), (1, "#e7f1d2")])
    body = [rect(0, 0, w, h, "url(#sky)"), circle(760, 300, 110, "#fff3c4"),
            S.hills(w, h, 560, 90, P.mix(P.MOSS, P.SKY_WARM, 0.4), 5, 5), rect(0, 620, w, h - 620, P.MOSS_LIGHT),
            S.hills(w, h, 640, 40, P.MOSS_LIGHT, 6, 6),
            S.fir(110, 720, 300), S.fir(930, 700, 260), S.round_tree(220, 760, 250, fruit=P.APPLE_RED),
            S.burrow(560, 720, 360),
            # A signpost whose board the game may write on ("more levels soon").
            rect(800, 640, 16, 190, P.BARK), poly([(730, 650), (900, 650), (930, 690), (900, 730), (730, 730)], P.WOOD_CUT, stroke=P.BARK, sw=6),
            S.vemly(380, 800, 90, mood="happy"), S.vemly(470, 830, 55, mood="happy"),
            S.butterfly(300, 420, 26, -15), S.butterfly(640, 380, 20, 20)]
    for x, y in ((120, 880), (300, 930), (700, 900), (900, 860)):
        body.append(S.mushroom(x, y, 50, red=x % 200 == 100))
    return S.doc(w, h, body, defs)


def write_markers(places, path_out):
    os.makedirs(os.path.dirname(path_out), exist_ok=True)
    with open(path_out, "w") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n')
        f.write('<!-- Level places on map.png: pixels from the top-left corner, u and v in 0..1 (v from the top). -->\n')
        f.write('<markers picture="map.png" width="%d" height="%d">\n' % (MAP_W, MAP_H))
        for i, (x, y) in enumerate(places, 1):
            f.write('  <marker level="%d" x="%.0f" y="%.0f" u="%.4f" v="%.4f"/>\n' % (i, x, y, x / MAP_W, y / MAP_H))
        f.write("</markers>\n")


# Comics ------------------------------------------------------------------------------------------

CW, CH = 1280, 720


def page(sky, ground, items, defs_extra="", night=False):
    defs = S.linear_gradient("sky", sky) + defs_extra
    body = [rect(0, 0, CW, CH, "url(#sky)")] + items
    # The comic frame: a cream border with rounded inner corners.
    body.append(path("M 0 0 H %d V %d H 0 Z M 28 52 Q 28 28 52 28 H %d Q %d 28 %d 52 V %d Q %d %d %d %d H 52 Q 28 %d 28 %d Z" % (
        CW, CH, CW - 52, CW - 28, CW - 28, CH - 52, CW - 28, CH - 28, CW - 52, CH - 28, CH - 28, CH - 52),
        fill=P.UI_PANEL, extra='fill-rule="evenodd"'))
    body.append(rect(28, 28, CW - 56, CH - 56, "none", rx=24, stroke=P.UI_PANEL_EDGE, sw=6))
    return S.doc(CW, CH, body, defs)


def ground_band(y, colour, seed, amp=30):
    return S.hills(CW, CH, y, amp, colour, seed, 6)


def sparkle(x, y, s, colour="#fff7c2"):
    return poly(S.star_points(x, y, s, s * 0.3, 4, -90), colour)


def comic_pages():
    rng = random.Random(9)
    pages = []
    day = [(0, "#8fcbea"), (1, "#e8f4dc")]
    # 1. Home: a sunny morning by the burrow; a butterfly passes.
    pages.append(page(day, None, [
        circle(1080, 150, 70, "#fff3b0"), S.cloud(300, 140, 90), S.cloud(800, 110, 70),
        S.hills(CW, CH, 430, 80, P.mix(P.MOSS, P.SKY, 0.4), 11, 5), ground_band(520, P.MOSS_LIGHT, 12),
        S.burrow(300, 560, 330), S.fir(90, 600, 300), S.round_tree(1150, 620, 300, fruit=P.APPLE_RED),
        S.vemly(560, 560, 80, "happy", look=0.6), S.butterfly(780, 420, 30, 20),
        path("M 640 470 Q 700 400 760 430", stroke="#ffffff", sw=4, extra='stroke-dasharray="8 10"')]))
    # 2. The chase: Vemly rolls after the butterfly, out of the meadow and into the trees.
    pages.append(page(day, None, [
        S.cloud(200, 120, 80), S.hills(CW, CH, 420, 60, P.mix(P.MOSS, P.SKY, 0.4), 21, 5), ground_band(540, P.MOSS_LIGHT, 22, 20),
        S.fir(900, 640, 380), S.fir(1040, 620, 420), S.fir(1180, 650, 360),
        path("M 140 600 Q 300 560 420 590", stroke="#ffffff", sw=6, extra='opacity="0.7"'),
        path("M 160 640 Q 320 610 430 630", stroke="#ffffff", sw=6, extra='opacity="0.7"'),
        S.vemly(520, 590, 70, rolling=True), S.butterfly(760, 460, 30, -10), S.butterfly(880, 380, 20, 25)]))
    # 3. Lost: evening in the deep forest, far from home.
    dusk = [(0, "#3b4d6b"), (1, "#8a7a8f")]
    trees = [S.fir(x, 700 - (i % 2) * 30, 520 + (i % 3) * 60, (P.FIR_DARK, "#244636", P.FIR)) for i, x in enumerate(range(60, 1300, 150))]
    pages.append(page(dusk, None, trees[:4] + [ground_band(600, "#2f4a33", 31, 15)] + trees[4:] + [
        S.vemly(640, 590, 70, "sad"), path("M 700 470 q 10 -40 40 -30 q 20 10 0 40 q -15 10 -12 28", stroke=P.UI_PANEL, sw=8),
        circle(728, 528, 6, P.UI_PANEL)]))
    # 4. The night: asleep against a stump under the moon, fireflies about.
    night = [(0, "#14213a"), (1, "#33415e")]
    items = [circle(1050, 140, 60, "#f4f0d0"), circle(1072, 128, 52, "#14213a")]
    for _ in range(40):
        items.append(circle(rng.uniform(50, 1230), rng.uniform(40, 360), rng.uniform(1.5, 3.5), "#ffffff"))
    items += [S.hills(CW, CH, 470, 70, "#22324a", 41, 5), ground_band(560, "#2c4432", 42, 15),
              S.fir(150, 620, 380, ("#1b3328", "#21402f", "#2a4d38")), S.fir(1150, 640, 340, ("#1b3328", "#21402f", "#2a4d38")),
              rect(520, 470, 170, 140, P.BARK_DARK, rx=20), ellipse(605, 470, 85, 22, P.WOOD_RING),
              S.vemly(700, 590, 65, "sleep")]
    for _ in range(12):
        items.append(circle(rng.uniform(300, 1000), rng.uniform(380, 620), 5, P.GLOW_HINT, extra='opacity="0.9"'))
    pages.append(page(night, None, items))
    # 5. The bear: a big shadow in the morning mist; Vemly rolls away.
    mist = [(0, "#b9c9c2"), (1, "#e3e8d6")]
    pages.append(page(mist, None, [
        S.fir(120, 640, 400), S.fir(1180, 660, 380), ground_band(580, P.MOSS, 51, 20),
        S.bear(760, 640, 420), S.vemly(330, 600, 60, "scared", look=0.8),
        path("M 420 560 l 40 -20 M 420 600 l 50 0 M 420 640 l 40 20", stroke=P.EYE, sw=6)]))
    # 6. The magic place: a glowing spring of light.
    glow = S.radial_gradient("glow", [(0, "#fff6c0", 0.95), (0.5, P.GLOW_DEFENCE, 0.5), (1, P.GLOW_DEFENCE, 0.0)])
    items = [S.hills(CW, CH, 460, 60, P.mix(P.FIR, P.SKY, 0.3), 61, 5), ground_band(560, P.MOSS, 62, 15),
             S.fir(120, 640, 380), S.fir(1160, 650, 360),
             ellipse(640, 420, 260, 330, "url(#glow)")]
    for k in range(7):
        a = k * 2 * math.pi / 7
        items.append(ellipse(640 + 200 * math.cos(a), 600 + 50 * math.sin(a), 30, 18, P.STONE_LIGHT))
    for _ in range(14):
        items.append(sparkle(rng.uniform(420, 860), rng.uniform(160, 560), rng.uniform(8, 18)))
    items.append(S.vemly(640, 540, 70, "happy"))
    pages.append(page([(0, "#6aa8c8"), (1, "#d6ecd0")], None, items, glow))
    # 7. Food: apples and mushrooms to gather strength.
    pages.append(page(day, None, [
        S.cloud(900, 120, 80), S.hills(CW, CH, 440, 60, P.mix(P.MOSS, P.SKY, 0.4), 71, 5), ground_band(540, P.MOSS_LIGHT, 72, 20),
        S.round_tree(1020, 640, 460, fruit=P.APPLE_RED), S.mushroom(300, 630, 110), S.mushroom(420, 650, 80, red=False),
        S.mushroom(220, 660, 60, red=False), S.apple(640, 650, 34), S.apple(720, 660, 30),
        S.vemly(540, 590, 70, "happy", look=0.4), sparkle(470, 480, 16), sparkle(610, 470, 12)]))
    # 8. Far away: from a hilltop at sunset, home can be seen across the forest.
    sunset = [(0, "#f2a65e"), (0.6, "#fbd8a0"), (1, "#f7e7c0")]
    pages.append(page(sunset, None, [
        circle(960, 330, 90, "#ffe7a8"),
        S.hills(CW, CH, 380, 50, P.mix(P.FIR_LIGHT, "#f2a65e", 0.45), 81, 8),
        S.burrow(1000, 380, 90),
        S.hills(CW, CH, 470, 60, P.mix(P.FIR, "#f2a65e", 0.3), 82, 8),
        path("M 330 640 C 520 560 620 560 760 500 S 930 420 1000 390", stroke=P.SAND, sw=14, extra='stroke-dasharray="4 18" opacity="0.9"'),
        path("M 0 720 L 0 600 Q 200 520 460 610 L 560 720 Z", fill=P.MOSS_DARK),
        S.vemly(280, 560, 60, "happy", look=0.9)]))
    # 9. The way back: at sunrise the trail leads off into the trees.
    sunrise = [(0, "#9fd3ee"), (0.7, "#fde6b5"), (1, "#f6f0d8")]
    items = [circle(640, 300, 80, "#fff1b8"), S.hills(CW, CH, 420, 60, P.mix(P.MOSS, P.SKY, 0.4), 91, 6),
             ground_band(500, P.MOSS_LIGHT, 92, 20),
             path("M 640 720 C 600 620 760 580 700 520 S 560 470 640 430", stroke=P.SAND, sw=60),
             path("M 640 720 C 600 620 760 580 700 520 S 560 470 640 430", stroke="#f3e3b6", sw=6, extra='stroke-dasharray="14 20"')]
    for x, base, h in ((200, 600, 380), (340, 560, 300), (980, 580, 340), (1120, 620, 400), (480, 470, 160), (820, 470, 170)):
        items.append(S.fir(x, base, h))
    items += [S.vemly(610, 640, 60, "happy", look=-0.2), S.butterfly(700, 430, 18, 10)]
    pages.append(page(sunrise, None, items))
    return pages


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "..")
    src = os.path.join(HERE, "src")
    m, places = map_picture()
    S.save(m, os.path.join(src, "map.svg"), os.path.join(repo, "assets", "textures", "map", "map.png"))
    write_markers(places, os.path.join(repo, "assets", "textures", "map", "markers.xml"))
    S.save(map_end_picture(), os.path.join(src, "map_end.svg"), os.path.join(repo, "assets", "textures", "map", "map_end.png"))
    for i, svg_text in enumerate(comic_pages(), 1):
        S.save(svg_text, os.path.join(src, "comic%d.svg" % i), os.path.join(repo, "assets", "comics", "page%d.png" % i))
    print("wrote map, map end and comic pages")


if __name__ == "__main__":
    main()
