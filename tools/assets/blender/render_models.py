"""Renders each given .glb into a PNG thumbnail with Blender's workbench engine (vertex colours,
studio light), imported back from the file so the sheet shows what the game loads.

blender -b --factory-startup --python render_models.py -- OUTDIR a.glb b.glb ...
Writes OUTDIR/<name>.png; a model with clips also gets OUTDIR/<name>@<clip>.png at mid-clip.
"""
import math
import os
import sys

import bpy
import numpy
from mathutils import Vector

# Blender 3.4's glTF importer still uses numpy.bool, which numpy 1.24 removed.
if not hasattr(numpy, "bool"):
    numpy.bool = bool

argv = sys.argv[sys.argv.index("--") + 1:]
out, files = argv[0], argv[1:]
os.makedirs(out, exist_ok=True)


def bounds(objs):
    lo = Vector((1e9, 1e9, 1e9))
    hi = -lo
    for ob in objs:
        if ob.type != "MESH":
            continue
        for c in ob.bound_box:
            w = ob.matrix_world @ Vector(c)
            lo = Vector(map(min, lo, w))
            hi = Vector(map(max, hi, w))
    return lo, hi


def setup_render(scene):
    scene.render.engine = "BLENDER_WORKBENCH"
    scene.display.shading.light = "STUDIO"
    scene.display.shading.studio_light = "outdoor.sl"
    scene.display.shading.color_type = "VERTEX"
    scene.display.shading.show_cavity = False
    scene.display.shading.show_object_outline = True
    scene.display.shading.show_shadows = False
    scene.render.resolution_x = 320
    scene.render.resolution_y = 320
    scene.render.film_transparent = False
    scene.view_settings.view_transform = "Standard"
    scene.world = bpy.data.worlds.new("w")
    scene.display.shading.background_type = "VIEWPORT"


def shoot(scene, cam, path):
    objs = [o for o in scene.objects if o.type == "MESH" and o.visible_get()]
    bpy.context.view_layer.update()
    lo, hi = bounds(objs)
    if lo.x > hi.x:
        lo, hi = Vector((-1, -1, -1)), Vector((1, 1, 1))
    centre = (lo + hi) / 2
    radius = max((hi - lo).length / 2, 0.05)
    # A three-quarter view from the front-right and a little above: the game's +Z forward is
    # Blender's -Y, so the camera sits on the -Y side.
    d = Vector((0.9, -1.6, 0.9)).normalized()
    cam.location = centre + d * radius * 2.6
    cam.rotation_euler = (-d).to_track_quat("-Z", "Y").to_euler()
    cam.data.lens = 50
    cam.data.clip_end = 1000
    scene.render.filepath = path
    bpy.ops.render.render(write_still=True)


for f in files:
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    bpy.ops.import_scene.gltf(filepath=f)
    setup_render(scene)
    cam = bpy.data.objects.new("cam", bpy.data.cameras.new("cam"))
    scene.collection.objects.link(cam)
    scene.camera = cam
    name = os.path.splitext(os.path.basename(f))[0]
    for ob in scene.objects:
        if ob.type == "MESH" and ob.data.color_attributes:
            ob.data.color_attributes.active_color = ob.data.color_attributes[0]
    scene.frame_set(0)
    for ob in scene.objects:
        if ob.animation_data:
            ob.animation_data.action = None
    shoot(scene, cam, os.path.join(out, name + ".png"))
    # One frame from the middle of every clip (the importer keeps clips as NLA tracks).
    clips = {}
    for ob in scene.objects:
        if ob.animation_data:
            for tr in ob.animation_data.nla_tracks:
                for st in tr.strips:
                    clips.setdefault(tr.name, []).append((ob, st.action))
    for cname, pairs in sorted(clips.items()):
        for ob in scene.objects:
            if ob.animation_data:
                ob.animation_data.action = None
                ob.animation_data.use_nla = False
        end = 0
        for ob, act in pairs:
            ob.animation_data.action = act
            end = max(end, act.frame_range[1])
        scene.frame_set(int(end * 0.4))
        shoot(scene, cam, os.path.join(out, "%s@%s.png" % (name, cname)))
