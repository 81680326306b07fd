"""The demo's animated model: a pinwheel on a post, four vertex-coloured blades on a hub.

blender -b --factory-startup --python tools/demo/pinwheel.py -- assets/demo

Nodes (glTF): Pinwheel > Post > Hub > Blade1..Blade4. Clips: "Spin" (the hub turns once in
2 s, looping) and "Nod" (the post leans forward and back once in 1 s).
"""
import math
import os
import sys

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "assets", "blender"))
import lowpoly as L  # noqa: E402

BLADE_COLOURS = ["#e4572e", "#f3a712", "#29335c", "#669bbc"]


def build():
    root = L.empty("Pinwheel")
    post = L.part("Post", lambda m: m.box("#8c6a4f", L.T((0, 0, 0.6), scale=(0.08, 0.08, 1.2))), root)
    hub = L.part("Hub", lambda m: m.sphere("#f4f1de", L.T(scale=0.12), seg=8, rings=5), post,
                 loc=(0, -0.1, 1.2))
    for i, colour in enumerate(BLADE_COLOURS):
        # Each blade: a flat triangle in the hub's XZ plane (facing -Y, the game's +Z towards the
        # camera), turned a quarter further than the last.
        L.part("Blade%d" % (i + 1),
               lambda m, c=colour: m.poly(c, [(0, 0, 0), (0.5, 0, 0.08), (0.42, 0, 0.42)]),
               hub, rot=(0, 90 * i, 0), mat=L.thin_mat())
    frames = 2 * L.FPS
    L.clip("Spin", frames, {hub: [(f, L.pose(hub, drot=(0, 360 * f / frames, 0))) for f in range(0, frames + 1, 5)]})
    L.clip("Nod", L.FPS, {post: [(0, L.pose(post)), (L.FPS // 2, L.pose(post, drot=(-15, 0, 0))),
                                 (L.FPS, L.pose(post))]})


L.build({"pinwheel": build})
