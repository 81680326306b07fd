"""The one palette of the game's art: every model, icon, page and sheet takes its colours here.

Colours are sRGB hex strings. Blender scripts turn them into linear floats (vertex colours are
stored in sRGB byte attributes and come out of the glTF exporter linear); SVG generators use the
strings as they are.
"""

# Greens of moss, grass and leaves, darkest first.
MOSS_DARK = "#3e6a2b"
MOSS = "#5e8f34"
MOSS_LIGHT = "#86b443"
MOSS_PALE = "#b7d36a"
FIR_DARK = "#25503a"
FIR = "#33694a"
FIR_LIGHT = "#4b8a58"

# Bark and wood.
BARK_DARK = "#4a2f1d"
BARK = "#6d4629"
BARK_LIGHT = "#946238"
WOOD_CUT = "#d6ad73"
WOOD_RING = "#b48650"

# Mushrooms, fruit, flowers.
AMANITA_RED = "#cf3a2c"
AMANITA_DEEP = "#a62a22"
CREAM = "#f4e8cc"
SPOT_WHITE = "#fbf6ea"
BOLETUS_CAP = "#8b5226"
BOLETUS_CAP_LIGHT = "#a86a34"
BOLETUS_STEM = "#e6d3a8"
APPLE_RED = "#d8402e"
APPLE_BLUSH = "#f0793c"
APPLE_GREEN = "#9cc63f"
PEAR = "#cfd14f"
PEAR_BLUSH = "#e0b548"
LEAF = "#5f9c35"
PETAL_PINK = "#f29bb5"
PETAL_YELLOW = "#f7d44a"
PETAL_WHITE = "#fbf4f0"
PETAL_BLUE = "#7fa6e8"

# Water and swamp.
WATER_DEEP = "#2f79ad"
WATER = "#4b9fd2"
WATER_LIGHT = "#86c8e8"
FOAM = "#d4eef7"
SWAMP_DARK = "#3f4a25"
SWAMP = "#5c6330"
SWAMP_LIGHT = "#7b7c3d"

# Ground and stone.
SOIL_DARK = "#4b3522"
SOIL = "#6e5033"
SAND = "#e2c88d"
SAND_DARK = "#c9ab6e"
STONE_DARK = "#62665f"
STONE = "#888c82"
STONE_LIGHT = "#aeb1a5"

# Vemly, the player character: warm chestnut fur, cream face.
FUR = "#b9652b"
FUR_DARK = "#8a4520"
FUR_LIGHT = "#d98a45"
FACE = "#f6dfb8"
NOSE = "#e5768a"
EYE = "#22191a"
EYE_SHINE = "#ffffff"
CHEEK = "#f2a08c"

# Enemies.
BEAR = "#6a4429"
BEAR_DARK = "#4b2e1b"
BEAR_MUZZLE = "#b38658"
CLAW = "#efe6d2"
WOLF = "#7d8088"
WOLF_DARK = "#52555d"
WOLF_LIGHT = "#c7c9cc"
TONGUE = "#d45a6a"

# Magic glows.
GLOW_DEFENCE = "#ffcf4a"
GLOW_WATER = "#5cc8ff"
GLOW_MAP = "#8be36a"
GLOW_HINT = "#fff3a0"

# Butterfly, angel, springboard.
WING_ORANGE = "#f39a2b"
WING_EDGE = "#3b2a22"
WING_SPOT = "#fff0c0"
ANGEL = "#fbfaf4"
HALO = "#ffd95a"
SPRING_RED = "#d9473a"
METAL = "#b9bcc2"

# UI.
UI_PANEL = "#f6ecd2"
UI_PANEL_EDGE = "#8a5a34"
UI_PANEL_SHADE = "#e2d1ad"
UI_BUTTON = "#6fa33c"
UI_BUTTON_DARK = "#4a7426"
UI_BUTTON_LIGHT = "#9fcc5c"
UI_ICON = "#fffaf0"
UI_TEXT_DARK = "#3b2a1c"
UI_STAR = "#ffcc33"
UI_STAR_EDGE = "#c88a12"
UI_STAR_EMPTY = "#c8bda4"
UI_STAR_EMPTY_EDGE = "#8f846c"
UI_HEALTH = "#e04a3c"
UI_SHADOW = "#2a1d12"
SKY = "#bfe3f2"
SKY_WARM = "#fbe6b8"


def srgb_to_linear(c):
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def rgb(hexstr):
    """(r, g, b) in 0..1, still sRGB."""
    h = hexstr.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def linear(hexstr):
    """(r, g, b) in 0..1, linear light (for material factors)."""
    return tuple(srgb_to_linear(c) for c in rgb(hexstr))


def mix(a, b, t):
    """Blend two hex colours, t = 0 gives a."""
    ra, rb = rgb(a), rgb(b)
    return "#" + "".join("%02x" % round(255 * (x + (y - x) * t)) for x, y in zip(ra, rb))
