"""Small SVG building blocks shared by the UI art, the map pictures and the comic pages, plus the
rsvg-convert step. Shapes are strings; a picture is a list of them."""
import math
import os
import random
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import palette as P  # noqa: E402,F401


def doc(w, h, body, defs=""):
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">\n'
            '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, defs, "\n".join(body)))


def save(svg_text, svg_path, png_path, width=None):
    os.makedirs(os.path.dirname(svg_path), exist_ok=True)
    os.makedirs(os.path.dirname(png_path), exist_ok=True)
    with open(svg_path, "w") as f:
        f.write(svg_text)
    cmd = ["rsvg-convert", "-f", "png", "-o", png_path]
    if width:
        cmd += ["-w", str(width)]
    subprocess.run(cmd + [svg_path], check=True)


def f(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


def circle(cx, cy, r, fill, stroke=None, sw=0, extra=""):
    s = ' stroke="%s" stroke-width="%s"' % (stroke, f(sw)) if stroke else ""
    return '<circle cx="%s" cy="%s" r="%s" fill="%s"%s %s/>' % (f(cx), f(cy), f(r), fill, s, extra)


def ellipse(cx, cy, rx, ry, fill, stroke=None, sw=0, rot=0, extra=""):
    s = ' stroke="%s" stroke-width="%s"' % (stroke, f(sw)) if stroke else ""
    t = ' transform="rotate(%s %s %s)"' % (f(rot), f(cx), f(cy)) if rot else ""
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s"%s%s %s/>' % (f(cx), f(cy), f(rx), f(ry), fill, s, t, extra)


def rect(x, y, w, h, fill, rx=0, stroke=None, sw=0, extra=""):
    s = ' stroke="%s" stroke-width="%s"' % (stroke, f(sw)) if stroke else ""
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="%s"%s %s/>' % (
        f(x), f(y), f(w), f(h), f(rx), fill, s, extra)


def poly(points, fill, stroke=None, sw=0, extra=""):
    s = ' stroke="%s" stroke-width="%s" stroke-linejoin="round"' % (stroke, f(sw)) if stroke else ""
    return '<polygon points="%s" fill="%s"%s %s/>' % (" ".join("%s,%s" % (f(x), f(y)) for x, y in points), fill, s, extra)


def path(d, fill="none", stroke=None, sw=0, extra=""):
    s = ' stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"' % (stroke, f(sw)) if stroke else ""
    return '<path d="%s" fill="%s"%s %s/>' % (d, fill, s, extra)


def group(items, transform=""):
    t = ' transform="%s"' % transform if transform else ""
    return "<g%s>%s</g>" % (t, "".join(items))


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def linear_gradient(gid, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join('<stop offset="%s" stop-color="%s"/>' % (f(o), c) for o, c in stops)
    return '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>' % (gid, f(x1), f(y1), f(x2), f(y2), s)


def radial_gradient(gid, stops, cx=0.5, cy=0.5, r=0.5):
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (f(o), c, f(a)) for o, c, a in stops)
    return '<radialGradient id="%s" cx="%s" cy="%s" r="%s">%s</radialGradient>' % (gid, f(cx), f(cy), f(r), s)


# Characters and scenery, drawn the same way everywhere ---------------------------------------------

def vemly(cx, cy, r, mood="happy", look=0.0, rolling=False):
    """The player character seen from the front: a round chestnut ball with a cream face."""
    items = []
    # Spines round the back rim.
    for i in range(14):
        a = math.radians(-170 + i * 160 / 13)
        x0, y0 = cx + r * 0.9 * math.cos(a), cy + r * 0.9 * math.sin(a)
        x1, y1 = cx + r * 1.22 * math.cos(a), cy + r * 1.22 * math.sin(a)
        w = r * 0.16
        nx, ny = -math.sin(a) * w, math.cos(a) * w
        items.append(poly([(x0 + nx, y0 + ny), (x1, y1), (x0 - nx, y0 - ny)], P.FUR_DARK if i % 2 else P.FUR))
    for sx in (-1, 1):
        items.append(ellipse(cx + sx * r * 0.55, cy - r * 0.78, r * 0.22, r * 0.26, P.FUR, rot=sx * 20))
        items.append(ellipse(cx + sx * r * 0.55, cy - r * 0.76, r * 0.12, r * 0.15, P.CHEEK, rot=sx * 20))
    items.append(circle(cx, cy, r, P.FUR, stroke=P.FUR_DARK, sw=r * 0.04))
    fx = cx + look * r * 0.25
    items.append(ellipse(fx, cy + r * 0.18, r * 0.78, r * 0.7, P.FACE))
    if rolling:
        items.append(path("M %s %s a %s %s 0 1 1 %s 0" % (f(cx - r * 0.5), f(cy), f(r * 0.5), f(r * 0.5), f(r)),
                          stroke=P.FUR_DARK, sw=r * 0.08))
        return group(items)
    for sx in (-1, 1):
        ex, ey = fx + sx * r * 0.32, cy + r * 0.02
        if mood == "sleep" or mood == "sad":
            d = "M %s %s q %s %s %s 0" % (f(ex - r * 0.13), f(ey), f(r * 0.13), f(r * (0.1 if mood == "sleep" else -0.08)), f(r * 0.26))
            items.append(path(d, stroke=P.EYE, sw=r * 0.06))
        else:
            items.append(ellipse(ex, ey, r * 0.13, r * 0.17, P.EYE))
            items.append(circle(ex + r * 0.05, ey - r * 0.06, r * 0.05, P.EYE_SHINE))
        items.append(ellipse(fx + sx * r * 0.55, cy + r * 0.32, r * 0.12, r * 0.07, P.CHEEK))
    items.append(ellipse(fx, cy + r * 0.28, r * 0.1, r * 0.07, P.NOSE))
    if mood in ("happy", "sleep"):
        items.append(path("M %s %s q %s %s %s 0" % (f(fx - r * 0.15), f(cy + r * 0.42), f(r * 0.15), f(r * 0.14), f(r * 0.3)),
                          stroke=P.EYE, sw=r * 0.05))
    elif mood == "scared":
        items.append(ellipse(fx, cy + r * 0.48, r * 0.09, r * 0.11, P.EYE))
    else:
        items.append(path("M %s %s q %s %s %s 0" % (f(fx - r * 0.13), f(cy + r * 0.48), f(r * 0.13), f(-r * 0.1), f(r * 0.26)),
                          stroke=P.EYE, sw=r * 0.05))
    for sx in (-1, 1):
        items.append(ellipse(cx + sx * r * 0.45, cy + r * 0.95, r * 0.22, r * 0.12, P.FUR_DARK))
    return group(items)


def fir(x, base, h, colours=(P.FIR_DARK, P.FIR, P.FIR_LIGHT)):
    items = [rect(x - h * 0.04, base - h * 0.18, h * 0.08, h * 0.2, P.BARK_DARK)]
    for i in range(4):
        w = h * (0.34 - i * 0.07)
        top = base - h * (0.15 + i * 0.2) - h * 0.3
        bottom = base - h * (0.1 + i * 0.2)
        items.append(poly([(x - w, bottom), (x, top), (x + w, bottom)], colours[i % len(colours)]))
    return group(items)


def round_tree(x, base, h, leaf=P.MOSS, leaf2=P.MOSS_LIGHT, fruit=None):
    items = [rect(x - h * 0.05, base - h * 0.55, h * 0.1, h * 0.55, P.BARK)]
    for dx, dy, r, c in ((0, -0.72, 0.3, leaf), (-0.22, -0.58, 0.22, leaf2), (0.22, -0.6, 0.22, leaf), (0.05, -0.9, 0.2, leaf2)):
        items.append(circle(x + dx * h, base + dy * h, r * h, c))
    if fruit:
        for dx, dy in ((-0.15, -0.55), (0.18, -0.7), (0.02, -0.82)):
            items.append(circle(x + dx * h, base + dy * h, h * 0.035, fruit))
    return group(items)


def mushroom(x, base, s, red=True):
    cap = P.AMANITA_RED if red else P.BOLETUS_CAP
    items = [rect(x - s * 0.12, base - s * 0.5, s * 0.24, s * 0.5, P.CREAM, rx=s * 0.08),
             path("M %s %s a %s %s 0 0 1 %s 0 z" % (f(x - s * 0.45), f(base - s * 0.45), f(s * 0.45), f(s * 0.4), f(s * 0.9)), fill=cap)]
    if red:
        for dx, dy in ((-0.2, -0.6), (0.12, -0.7), (0.25, -0.52), (-0.02, -0.8)):
            items.append(circle(x + dx * s, base + dy * s, s * 0.06, P.SPOT_WHITE))
    return group(items)


def apple(x, y, r):
    return group([circle(x, y, r, P.APPLE_RED), circle(x - r * 0.35, y - r * 0.3, r * 0.25, P.APPLE_BLUSH),
                  path("M %s %s l %s %s" % (f(x), f(y - r * 0.9), f(r * 0.1), f(-r * 0.4)), stroke=P.BARK, sw=r * 0.15),
                  ellipse(x + r * 0.35, y - r * 1.1, r * 0.3, r * 0.14, P.LEAF, rot=-25)])


def bear(x, base, h, angry=True):
    """A standing bear seen from the front, h tall."""
    items = [ellipse(x, base - h * 0.38, h * 0.3, h * 0.36, P.BEAR),
             ellipse(x, base - h * 0.32, h * 0.18, h * 0.24, P.BEAR_MUZZLE)]
    for sx in (-1, 1):
        items.append(ellipse(x + sx * h * 0.16, base - h * 0.04, h * 0.1, h * 0.06, P.BEAR_DARK))
        items.append(ellipse(x + sx * h * 0.34, base - h * 0.55, h * 0.08, h * 0.2, P.BEAR, rot=sx * (-35 if angry else 10)))
        items.append(circle(x + sx * h * 0.44, base - h * 0.72, h * 0.07, P.BEAR_DARK))
        items.append(circle(x + sx * h * 0.14, base - h * 0.98, h * 0.07, P.BEAR))
    items.append(circle(x, base - h * 0.8, h * 0.2, P.BEAR))
    items.append(ellipse(x, base - h * 0.74, h * 0.1, h * 0.07, P.BEAR_MUZZLE))
    items.append(circle(x, base - h * 0.77, h * 0.03, P.EYE))
    for sx in (-1, 1):
        items.append(circle(x + sx * h * 0.08, base - h * 0.86, h * 0.025, P.EYE))
        if angry:
            items.append(path("M %s %s l %s %s" % (f(x + sx * h * 0.13), f(base - h * 0.92), f(-sx * h * 0.08), f(h * 0.03)),
                              stroke=P.EYE, sw=h * 0.015))
    if angry:
        items.append(path("M %s %s q %s %s %s 0" % (f(x - h * 0.05), f(base - h * 0.69), f(h * 0.05), f(-h * 0.03), f(h * 0.1)),
                          stroke=P.EYE, sw=h * 0.012))
    return group(items)


def butterfly(x, y, s, rot=0):
    items = []
    for sx in (-1, 1):
        items.append(ellipse(x + sx * s * 0.5, y - s * 0.2, s * 0.5, s * 0.38, P.WING_ORANGE, stroke=P.WING_EDGE, sw=s * 0.08, rot=sx * 20))
        items.append(ellipse(x + sx * s * 0.38, y + s * 0.35, s * 0.3, s * 0.25, P.WING_ORANGE, stroke=P.WING_EDGE, sw=s * 0.08, rot=sx * -20))
        items.append(circle(x + sx * s * 0.62, y - s * 0.28, s * 0.1, P.WING_SPOT))
    items.append(ellipse(x, y, s * 0.08, s * 0.45, P.WING_EDGE))
    return group(items, "rotate(%s %s %s)" % (f(rot), f(x), f(y)) if rot else "")


def burrow(x, base, w):
    return group([ellipse(x, base, w * 0.5, w * 0.42, P.MOSS),
                  ellipse(x - w * 0.1, base - w * 0.3, w * 0.2, w * 0.08, P.MOSS_LIGHT),
                  path("M %s %s a %s %s 0 0 1 %s 0 z" % (f(x - w * 0.2), f(base), f(w * 0.2), f(w * 0.22), f(w * 0.4)), fill=P.EYE,
                       stroke=P.BARK_LIGHT, sw=w * 0.05),
                  rect(x + w * 0.3, base - w * 0.45, w * 0.03, w * 0.45, P.BARK),
                  circle(x + w * 0.315, base - w * 0.47, w * 0.05, P.GLOW_HINT)])


def cloud(x, y, s, fill="#ffffff", opacity=0.9):
    return group([circle(x - s * 0.5, y, s * 0.35, fill), circle(x, y - s * 0.15, s * 0.45, fill), circle(x + s * 0.5, y, s * 0.32, fill),
                  rect(x - s * 0.85, y, s * 1.7, s * 0.3, fill, rx=s * 0.15)], "") .replace("<g>", '<g opacity="%s">' % f(opacity), 1)


def hills(w, h, y, amp, colour, seed, n=6):
    rng = random.Random(seed)
    pts = [(0, h)]
    for i in range(n + 1):
        pts.append((w * i / n, y - amp * rng.uniform(0.2, 1.0)))
    pts.append((w, h))
    d = "M %s %s " % (f(pts[0][0]), f(pts[0][1]))
    d += "L %s %s " % (f(pts[1][0]), f(pts[1][1]))
    for i in range(1, len(pts) - 2):
        x0, y0 = pts[i]
        x1, y1 = pts[i + 1]
        d += "Q %s %s %s %s " % (f(x0 + (x1 - x0) * 0.5), f(min(y0, y1) - amp * 0.3), f(x1), f(y1))
    d += "L %s %s Z" % (f(w), f(h))
    return path(d, fill=colour)
