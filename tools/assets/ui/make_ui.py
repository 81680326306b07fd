#!/usr/bin/python3
"""Draws the UI art as SVG (tools/assets/ui/src/*.svg) and renders it to assets/textures/ui/*.png.

/usr/bin/python3 tools/assets/ui/make_ui.py [REPO]
"""
import math
import os
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import svg as S  # noqa: E402
from svg import P, circle, ellipse, group, path, poly, rect  # noqa: E402

ICONS = {}


def icon(name, size=128):
    def reg(fn):
        ICONS[name] = (fn, size)
        return fn
    return reg


def round_button(glyph, colour=P.UI_BUTTON, dark=P.UI_BUTTON_DARK, light=P.UI_BUTTON_LIGHT):
    """A round wooden-rimmed green button, 128 px, with a white glyph drawn in a 0..128 box."""
    defs = S.linear_gradient("face", [(0, light), (0.55, colour), (1, dark)])
    body = [circle(64, 68, 58, P.UI_SHADOW, extra='opacity="0.35"'),
            circle(64, 64, 58, P.UI_PANEL_EDGE),
            circle(64, 62, 52, "url(#face)"),
            ellipse(64, 38, 34, 14, "#ffffff", extra='opacity="0.22"'),
            group(glyph)]
    return S.doc(128, 128, body, defs)


W = P.UI_ICON
SW = 9


def cloud_shape(fill):
    """A puffy cloud across the middle of a 128 px button."""
    return [circle(50, 70, 18, fill), circle(66, 56, 22, fill), circle(84, 68, 17, fill),
            rect(36, 66, 62, 22, fill, rx=11)]


@icon("button_pause")
def button_pause():
    return round_button([rect(44, 38, 14, 48, W, rx=4), rect(70, 38, 14, 48, W, rx=4)])


@icon("button_play")
def button_play():
    return round_button([poly([(50, 36), (92, 62), (50, 88)], W, stroke=W, sw=6)])


@icon("button_back")
def button_back():
    return round_button([path("M 80 40 L 52 62 L 80 84", stroke=W, sw=12)])


@icon("button_close")
def button_close():
    return round_button([path("M 44 42 L 84 82 M 84 42 L 44 82", stroke=W, sw=12)],
                        colour=P.AMANITA_RED, dark=P.AMANITA_DEEP, light=P.APPLE_BLUSH)


@icon("button_map")
def button_map():
    return round_button([poly([(34, 44), (52, 38), (76, 46), (94, 40), (94, 82), (76, 88), (52, 80), (34, 86)], W),
                         path("M 52 38 L 52 80 M 76 46 L 76 88", stroke=P.UI_BUTTON_DARK, sw=3),
                         path("M 40 72 Q 56 50 66 66 T 88 52", stroke=P.AMANITA_RED, sw=4, extra='stroke-dasharray="5 5"'),
                         circle(88, 52, 5, P.AMANITA_RED)])


@icon("button_photo")
def button_photo():
    return round_button([rect(32, 44, 64, 44, W, rx=8), rect(48, 36, 22, 12, W, rx=3),
                         circle(64, 66, 15, P.UI_BUTTON_DARK), circle(64, 66, 9, W), circle(86, 52, 4, P.UI_BUTTON_DARK)])


@icon("button_settings")
def button_settings():
    teeth = []
    for i in range(8):
        a = i * 45
        teeth.append(rect(58, 26, 12, 16, W, rx=3, extra='transform="rotate(%d 64 62)"' % a))
    return round_button(teeth + [circle(64, 62, 24, W), circle(64, 62, 10, P.UI_BUTTON_DARK)])


@icon("button_share")
def button_share():
    return round_button([path("M 48 64 L 80 44 M 48 64 L 80 84", stroke=W, sw=7),
                         circle(46, 64, 11, W), circle(82, 42, 11, W), circle(82, 86, 11, W)])


@icon("star_full")
def star_full():
    defs = S.linear_gradient("g", [(0, "#fff1a8"), (0.5, P.UI_STAR), (1, P.UI_STAR_EDGE)])
    return S.doc(128, 128, [poly(S.star_points(64, 70, 58, 26), P.UI_SHADOW, extra='opacity="0.3"'),
                            poly(S.star_points(64, 66, 58, 26), "url(#g)", stroke=P.UI_STAR_EDGE, sw=6),
                            poly(S.star_points(56, 52, 16, 7), "#ffffff", extra='opacity="0.6"')], defs)


@icon("star_empty")
def star_empty():
    return S.doc(128, 128, [poly(S.star_points(64, 66, 58, 26), P.UI_STAR_EMPTY, stroke=P.UI_STAR_EMPTY_EDGE, sw=6,
                                 extra='opacity="0.9"')])


@icon("lock")
def lock():
    return S.doc(128, 128, [path("M 40 60 L 40 42 A 24 24 0 0 1 88 42 L 88 60", stroke=P.METAL, sw=12),
                            rect(28, 56, 72, 58, P.UI_STAR_EDGE, rx=12, stroke=P.BARK_DARK, sw=5),
                            rect(34, 62, 60, 14, "#ffffff", rx=6, extra='opacity="0.25"'),
                            circle(64, 82, 9, P.BARK_DARK), rect(60, 84, 8, 18, P.BARK_DARK, rx=3)])


@icon("cursor")
def cursor():
    # The map cursor: a small Vemly head above a pointer, bobbing over the current level.
    return S.doc(128, 160, [poly([(48, 112), (80, 112), (64, 150)], P.UI_PANEL_EDGE),
                            S.vemly(64, 62, 42)], "")


@icon("level_marker")
def level_marker():
    defs = S.linear_gradient("g", [(0, P.WOOD_CUT), (1, P.WOOD_RING)])
    return S.doc(128, 128, [ellipse(64, 74, 56, 50, P.UI_SHADOW, extra='opacity="0.35"'),
                            circle(64, 64, 54, P.BARK), circle(64, 62, 46, "url(#g)"),
                            circle(64, 62, 32, "none", stroke=P.WOOD_RING, sw=3, extra='opacity="0.6"'),
                            ellipse(50, 40, 20, 8, "#ffffff", extra='opacity="0.3"')], defs)


@icon("joystick_base", 256)
def joystick_base():
    defs = S.radial_gradient("g", [(0, "#ffffff", 0.1), (0.85, "#ffffff", 0.3), (1, "#ffffff", 0.5)])
    arrows = []
    for a in (0, 90, 180, 270):
        arrows.append(poly([(128, 22), (114, 40), (142, 40)], "#ffffff", extra='opacity="0.7" transform="rotate(%d 128 128)"' % a))
    return S.doc(256, 256, [circle(128, 128, 120, "url(#g)", stroke="#ffffff", sw=6, extra='stroke-opacity="0.7"')] + arrows, defs)


@icon("joystick_knob")
def joystick_knob():
    defs = S.linear_gradient("g", [(0, P.UI_BUTTON_LIGHT), (1, P.UI_BUTTON_DARK)])
    return S.doc(128, 128, [circle(64, 68, 54, P.UI_SHADOW, extra='opacity="0.3"'),
                            circle(64, 64, 54, "url(#g)", stroke=P.UI_PANEL, sw=6),
                            ellipse(56, 44, 26, 12, "#ffffff", extra='opacity="0.3"')], defs)


def dpad_arrow_shape():
    return [rect(96, 8, 64, 84, P.UI_PANEL, rx=14, stroke=P.UI_PANEL_EDGE, sw=6),
            poly([(128, 24), (106, 62), (150, 62)], P.UI_BUTTON_DARK)]


@icon("dpad", 256)
def dpad():
    parts = [circle(128, 128, 40, P.UI_PANEL_SHADE, stroke=P.UI_PANEL_EDGE, sw=6)]
    for a in (0, 90, 180, 270):
        parts.append(group(dpad_arrow_shape(), "rotate(%d 128 128)" % a))
    return S.doc(256, 256, parts)


@icon("dpad_arrow", 256)
def dpad_arrow():
    # One arrow key (pointing up), for layouts that place the four keys separately.
    return S.doc(256, 256, dpad_arrow_shape())


@icon("toggle_off", 96)
def toggle_off():
    return S.doc(96, 96, [rect(8, 8, 80, 80, P.UI_PANEL, rx=16, stroke=P.UI_PANEL_EDGE, sw=7)])


@icon("toggle_on", 96)
def toggle_on():
    return S.doc(96, 96, [rect(8, 8, 80, 80, P.UI_PANEL, rx=16, stroke=P.UI_PANEL_EDGE, sw=7),
                          path("M 24 50 L 42 68 L 74 28", stroke=P.UI_BUTTON, sw=13)])


@icon("slider_track", 256)
def slider_track():
    return S.doc(256, 48, [rect(6, 12, 244, 24, P.UI_PANEL_SHADE, rx=12, stroke=P.UI_PANEL_EDGE, sw=5)])


@icon("slider_fill", 256)
def slider_fill():
    defs = S.linear_gradient("g", [(0, P.UI_BUTTON_LIGHT), (1, P.UI_BUTTON_DARK)])
    return S.doc(256, 48, [rect(6, 12, 244, 24, "url(#g)", rx=12)], defs)


@icon("slider_knob", 96)
def slider_knob():
    defs = S.linear_gradient("g", [(0, "#fff6dc"), (1, P.WOOD_RING)])
    return S.doc(96, 96, [circle(48, 52, 38, P.UI_SHADOW, extra='opacity="0.3"'),
                          circle(48, 48, 38, "url(#g)", stroke=P.UI_PANEL_EDGE, sw=6)], defs)


@icon("panel", 256)
def panel():
    # A parchment panel meant for nine-slice scaling: keep the corners (48 px) unscaled.
    defs = S.linear_gradient("g", [(0, P.UI_PANEL), (1, P.UI_PANEL_SHADE)])
    return S.doc(256, 256, [rect(6, 10, 244, 240, P.UI_SHADOW, rx=40, extra='opacity="0.35"'),
                            rect(6, 6, 244, 240, P.UI_PANEL_EDGE, rx=40),
                            rect(16, 16, 224, 220, "url(#g)", rx=30),
                            rect(24, 24, 208, 204, "none", rx=24, stroke=P.WOOD_RING, sw=3, extra='stroke-dasharray="10 8" opacity="0.6"')],
                 defs)


@icon("panel_dark", 256)
def panel_dark():
    return S.doc(256, 256, [rect(6, 6, 244, 244, "#1f2a1c", rx=40, extra='opacity="0.78"'),
                            rect(16, 16, 224, 224, "none", rx=30, stroke=P.MOSS_PALE, sw=3, extra='opacity="0.5"')])


@icon("panel_inset", 256)
def panel_inset():
    # A dark board set into a parchment panel, under labels in the light label colour.
    return S.doc(256, 256, [rect(6, 6, 244, 244, "#0e150d", rx=40),
                            rect(16, 16, 224, 224, "none", rx=30, stroke=P.MOSS_PALE, sw=3, extra='opacity="0.45"')])


@icon("cloud_on", 128)
def cloud_on():
    # The cloud sign-in switch: a white cloud on the green button, signed in.
    return round_button(cloud_shape(W))


@icon("cloud_off", 128)
def cloud_off():
    # Signed out: the same button greyed, the cloud struck through.
    return round_button(cloud_shape("#e8e2d0") + [path("M 34 92 L 94 36", stroke="#7a3b2a", sw=10)],
                        colour="#8c9486", dark="#60685c", light="#b4baa8")


@icon("button_wide", 256)
def button_wide():
    # A long text button (caption drawn by the game); nine-slice with 48 px ends. Dark from a
    # third of the way down, where the white caption stands, so it reads at 4.5:1 or more.
    defs = S.linear_gradient("g", [(0, P.UI_BUTTON), (0.35, P.UI_BUTTON_DARK), (1, "#3a5c1e")])
    return S.doc(256, 96, [rect(4, 10, 248, 82, P.UI_SHADOW, rx=38, extra='opacity="0.35"'),
                           rect(4, 4, 248, 82, P.UI_PANEL_EDGE, rx=38), rect(10, 9, 236, 72, "url(#g)", rx=32),
                           rect(26, 14, 204, 20, "#ffffff", rx=10, extra='opacity="0.2"')], defs)


@icon("icon_health")
def icon_health():
    return S.doc(128, 128, [path("M 64 112 C 20 80 10 56 22 36 C 34 16 56 22 64 40 C 72 22 94 16 106 36 C 118 56 108 80 64 112 Z",
                                 fill=P.UI_HEALTH, stroke=P.AMANITA_DEEP, sw=6),
                            ellipse(42, 44, 12, 8, "#ffffff", rot=-30, extra='opacity="0.5"')])


@icon("icon_shield")
def icon_shield():
    return S.doc(128, 128, [path("M 64 10 L 108 26 C 108 66 94 98 64 118 C 34 98 20 66 20 26 Z", fill=P.GLOW_DEFENCE,
                                 stroke=P.UI_STAR_EDGE, sw=6),
                            path("M 64 24 L 94 35 C 94 64 84 88 64 102 Z", fill="#ffffff", extra='opacity="0.35"'),
                            poly(S.star_points(64, 60, 20, 9), P.UI_STAR_EDGE)])


@icon("icon_water")
def icon_water():
    return S.doc(128, 128, [path("M 64 10 C 64 10 104 58 104 80 A 40 40 0 0 1 24 80 C 24 58 64 10 64 10 Z", fill=P.GLOW_WATER,
                                 stroke=P.WATER_DEEP, sw=6),
                            ellipse(48, 78, 9, 16, "#ffffff", rot=20, extra='opacity="0.55"')])


@icon("icon_map")
def icon_map():
    return S.doc(128, 128, [poly([(14, 30), (44, 20), (84, 32), (114, 22), (114, 98), (84, 108), (44, 96), (14, 106)], P.UI_PANEL,
                                 stroke=P.UI_PANEL_EDGE, sw=6),
                            path("M 44 20 L 44 96 M 84 32 L 84 108", stroke=P.UI_PANEL_EDGE, sw=3),
                            path("M 24 88 Q 44 50 64 72 T 100 40", stroke=P.AMANITA_RED, sw=5, extra='stroke-dasharray="7 6"'),
                            path("M 92 32 L 106 46 M 106 32 L 92 46", stroke=P.AMANITA_RED, sw=5)])


@icon("touch_spot")
def touch_spot():
    return S.doc(128, 128, [circle(64, 64, 52, "#ffffff", stroke="#ffffff", sw=6, extra='fill-opacity="0.25" stroke-opacity="0.8"'),
                            circle(64, 64, 16, "#ffffff", extra='opacity="0.8"')])


@icon("app_icon", 512)
def app_icon():
    defs = S.linear_gradient("sky", [(0, P.SKY), (1, P.SKY_WARM)])
    body = [rect(0, 0, 512, 512, "url(#sky)", rx=96),
            S.hills(512, 512, 380, 60, P.MOSS_LIGHT, 3, 4), S.hills(512, 512, 430, 40, P.MOSS, 4, 5),
            S.fir(70, 420, 200), S.fir(450, 430, 170),
            S.vemly(256, 300, 150),
            S.butterfly(400, 120, 30, 15)]
    return S.doc(512, 512, body, defs)


# The desktop's icon theme wants the application icon at fixed sizes and as SVG, named by the
# application's id; the packaging installs them from here.
APP_ID = "org.mossytrail.MossyTrail"
DESKTOP_ICON_SIZES = (48, 64, 128, 256, 512)


def desktop_icons(repo, svg_path):
    theme = os.path.join(repo, "packaging", "icons", "hicolor")
    for size in DESKTOP_ICON_SIZES:
        png = os.path.join(theme, "%dx%d" % (size, size), "apps", APP_ID + ".png")
        os.makedirs(os.path.dirname(png), exist_ok=True)
        subprocess.run(["rsvg-convert", "-f", "png", "-w", str(size), "-h", str(size), "-o", png, svg_path], check=True)
    scalable = os.path.join(theme, "scalable", "apps", APP_ID + ".svg")
    os.makedirs(os.path.dirname(scalable), exist_ok=True)
    shutil.copyfile(svg_path, scalable)


def main():
    repo = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "..")
    src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "src")
    out = os.path.join(repo, "assets", "textures", "ui")
    for name, (fn, size) in ICONS.items():
        S.save(fn(), os.path.join(src, name + ".svg"), os.path.join(out, name + ".png"))
        print("wrote", name)
    desktop_icons(repo, os.path.join(src, "app_icon.svg"))
    print("wrote the desktop icons")


if __name__ == "__main__":
    main()
