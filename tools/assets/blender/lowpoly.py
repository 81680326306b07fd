"""Shared helpers for the model scripts: scene reset, vertex-coloured low-poly pieces, node
hierarchies, clips and the glTF export.

Scripts work in Blender's own frame (Z up, a character faces -Y). The exporter turns Blender
(x, y, z) into glTF (x, z, -y), so Blender -Y becomes the game's +Z (forward) and Blender +Z the
game's +Y (up).
"""

import math
import os
import random
import sys
import zlib

import bmesh
import bpy
from mathutils import Euler, Matrix, Vector

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import palette as P  # noqa: E402

FPS = 30


def out_dir():
    """The directory after '--' on the Blender command line (default: assets/models)."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    d = argv[0] if argv else os.path.join(os.path.dirname(__file__), "..", "..", "..", "assets", "models")
    os.makedirs(d, exist_ok=True)
    return d


def only():
    """Optional model names after the directory: build just those."""
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    return set(argv[1:])


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = FPS
    scene.frame_start = 0
    scene.frame_end = 1
    scene.frame_set(0)
    for a in list(bpy.data.actions):
        bpy.data.actions.remove(a)


def rad(v):
    return tuple(math.radians(a) for a in v)


def T(loc=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1)):
    """A transform matrix; rot in degrees (Blender XYZ Euler)."""
    if not isinstance(scale, (tuple, list)):
        scale = (scale, scale, scale)
    return (Matrix.Translation(Vector(loc)) @ Euler(rad(rot), "XYZ").to_matrix().to_4x4()
            @ Matrix.Diagonal(Vector((*scale, 1.0))))


# Materials -------------------------------------------------------------------------------------

def material(name, color="#ffffff", emission=None, strength=1.0, alpha=1.0, roughness=0.9,
             double=False):
    mat = bpy.data.materials.get(name)
    if mat:
        return mat
    mat = bpy.data.materials.new(name)
    mat.use_nodes = True
    bsdf = mat.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Base Color"].default_value = (*P.linear(color), 1.0)
    bsdf.inputs["Roughness"].default_value = roughness
    bsdf.inputs["Metallic"].default_value = 0.0
    bsdf.inputs["Specular"].default_value = 0.5
    mat.use_backface_culling = not double
    if emission:
        bsdf.inputs["Emission"].default_value = (*P.linear(emission), 1.0)
        bsdf.inputs["Emission Strength"].default_value = strength
    if alpha < 1.0:
        bsdf.inputs["Alpha"].default_value = alpha
        mat.blend_method = "BLEND"
        mat.shadow_method = "NONE"
    return mat


def lowpoly_mat():
    """The opaque vertex-coloured surface almost everything uses."""
    return material("Lowpoly")


def thin_mat():
    """For single sheets seen from both sides (petals, wings, leaves)."""
    return material("LowpolyTwoSided", double=True)


def part(name, build, parent=None, loc=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), mat=None):
    """Builds a mesh with build(mesh) and returns it as an object; seeded by the name."""
    m = Mesh(zlib.crc32(name.encode()))
    build(m)
    return m.to_object(name, parent, loc, rot, scale, mat)


# Meshes ----------------------------------------------------------------------------------------

class Mesh:
    """Collects primitives into one bmesh with a per-corner colour layer.

    Each face gets its colour with a small random brightness change, which gives the hand-painted
    flat-shaded look. The generator is seeded per mesh, so rebuilds are identical."""

    def __init__(self, seed=1):
        self.bm = bmesh.new()
        self.col = self.bm.loops.layers.color.new("Col")
        self.rng = random.Random(seed)

    def _finish(self, verts, m, color, jitter, shade):
        if jitter:
            for v in verts:
                v.co += Vector(tuple(self.rng.uniform(-jitter, jitter) for _ in range(3)))
        bmesh.ops.transform(self.bm, matrix=m, verts=verts)
        # Faces in a fixed order (not a set, whose order follows memory addresses), so that each
        # face draws the same shade on every run.
        faces, seen = [], set()
        for v in verts:
            for f in v.link_faces:
                if f not in seen:
                    seen.add(f)
                    faces.append(f)
        for f in faces:
            self.paint_face(f, color, shade)
        return faces

    def paint_face(self, f, color, shade=0.06):
        c = color(f.calc_center_median()) if callable(color) else color
        r, g, b = P.rgb(c)
        k = 1.0 + self.rng.uniform(-shade, shade)
        rgba = (min(1.0, r * k), min(1.0, g * k), min(1.0, b * k), 1.0)
        for loop in f.loops:
            loop[self.col] = rgba

    def ico(self, color, m, subdiv=1, jitter=0.0, shade=0.06):
        r = bmesh.ops.create_icosphere(self.bm, subdivisions=subdiv, radius=1.0)
        self.bm.faces.index_update()
        return self._finish(r["verts"], m, color, jitter, shade)

    def sphere(self, color, m, seg=8, rings=6, jitter=0.0, shade=0.06):
        # Built by hand: bmesh's own UV sphere comes out in a different face order on each run.
        bm = self.bm
        top = bm.verts.new((0, 0, 1))
        bottom = bm.verts.new((0, 0, -1))
        rows = []
        for j in range(1, rings):
            th = math.pi * j / rings
            rows.append([bm.verts.new((math.sin(th) * math.cos(2 * math.pi * i / seg),
                                       math.sin(th) * math.sin(2 * math.pi * i / seg), math.cos(th)))
                         for i in range(seg)])
        for i in range(seg):
            k = (i + 1) % seg
            bm.faces.new((top, rows[0][i], rows[0][k]))
            for j in range(len(rows) - 1):
                bm.faces.new((rows[j][i], rows[j + 1][i], rows[j + 1][k], rows[j][k]))
            bm.faces.new((rows[-1][i], bottom, rows[-1][k]))
        verts = [top] + [v for row in rows for v in row] + [bottom]
        return self._finish(verts, m, color, jitter, shade)

    def cone(self, color, m, seg=8, r1=1.0, r2=0.0, depth=1.0, cap=True, jitter=0.0, shade=0.06):
        """Along +Z from z = 0 to z = depth."""
        r = bmesh.ops.create_cone(self.bm, cap_ends=cap, cap_tris=False, segments=seg,
                                  radius1=r1, radius2=max(r2, 0.0), depth=depth,
                                  matrix=Matrix.Translation((0, 0, depth / 2)))
        verts = r["verts"]
        if r2 <= 0.0:
            bmesh.ops.remove_doubles(self.bm, verts=verts, dist=1e-5)
            verts = [v for v in verts if v.is_valid]
        return self._finish(verts, m, color, jitter, shade)

    def box(self, color, m, jitter=0.0, shade=0.06):
        """A unit cube centred on the origin."""
        r = bmesh.ops.create_cube(self.bm, size=1.0)
        return self._finish(r["verts"], m, color, jitter, shade)

    def grid(self, color, m, nx=8, ny=8, jitter=0.0, shade=0.04):
        """A flat grid of 2 x 2 units in the XY plane, nx by ny cells."""
        r = bmesh.ops.create_grid(self.bm, x_segments=nx, y_segments=ny, size=1.0)
        return self._finish(r["verts"], m, color, jitter, shade)

    def poly(self, color, points, shade=0.04):
        """One face through the given points."""
        verts = [self.bm.verts.new(p) for p in points]
        f = self.bm.faces.new(verts)
        self.paint_face(f, color, shade)
        return {f}

    def prism(self, color, outline, z0, z1, shade=0.06):
        """Extrudes a closed XY outline from z0 to z1 (caps included)."""
        bottom = [self.bm.verts.new((x, y, z0)) for x, y in outline]
        top = [self.bm.verts.new((x, y, z1)) for x, y in outline]
        faces = [self.bm.faces.new(list(reversed(bottom))), self.bm.faces.new(top)]
        n = len(outline)
        for i in range(n):
            j = (i + 1) % n
            faces.append(self.bm.faces.new((bottom[i], bottom[j], top[j], top[i])))
        for f in faces:
            self.paint_face(f, color, shade)
        return set(faces)

    def to_object(self, name, parent=None, loc=(0, 0, 0), rot=(0, 0, 0), scale=(1, 1, 1), mat=None,
                  recalc=True):
        if recalc:
            bmesh.ops.recalc_face_normals(self.bm, faces=self.bm.faces[:])
        # Every face gets its own vertices and the colours move to the point domain: Blender
        # 3.4's exporter reads corner colours by vertex index, which scrambles them.
        bmesh.ops.split_edges(self.bm, edges=self.bm.edges[:])
        me = bpy.data.meshes.new(name)
        self.bm.to_mesh(me)
        self.bm.free()
        for p in me.polygons:
            p.use_smooth = False
        corner = me.color_attributes["Col"]
        colours = [None] * len(me.vertices)
        for loop in me.loops:
            colours[loop.vertex_index] = tuple(corner.data[loop.index].color)
        me.color_attributes.remove(corner)
        point = me.color_attributes.new("Col", "BYTE_COLOR", "POINT")
        for i, c in enumerate(colours):
            point.data[i].color = c or (1.0, 1.0, 1.0, 1.0)
        me.color_attributes.active_color_index = 0
        me.color_attributes.render_color_index = 0
        me.materials.append(mat or lowpoly_mat())
        ob = bpy.data.objects.new(name, me)
        bpy.context.scene.collection.objects.link(ob)
        place(ob, parent, loc, rot, scale)
        return ob


def place(ob, parent, loc, rot, scale=(1, 1, 1)):
    ob.parent = parent
    ob.location = loc
    ob.rotation_mode = "XYZ"
    ob.rotation_euler = rad(rot)
    ob.scale = scale if isinstance(scale, (tuple, list)) else (scale, scale, scale)
    return ob


def empty(name, parent=None, loc=(0, 0, 0), rot=(0, 0, 0), size=0.2):
    ob = bpy.data.objects.new(name, None)
    ob.empty_display_type = "PLAIN_AXES"
    ob.empty_display_size = size
    bpy.context.scene.collection.objects.link(ob)
    return place(ob, parent, loc, rot)


def lay_down(ob):
    """Turns the mesh data of an upright (Blender Z-up) part so that its up axis is the node's
    glTF +Z (Blender -Y). The node that carries the game's x = 270 rotation stands it up again."""
    ob.data.transform(Matrix.Rotation(math.radians(90), 4, "X"))


STAND_UP = (-90, 0, 0)  # Blender rotation that exports as glTF Euler x = 270


# Clips -----------------------------------------------------------------------------------------

def clip(name, frames, keys):
    """One glTF animation named `name`.

    keys: {object: [(frame, {"loc": (..), "rot": (deg..), "scale": (..)}), ...]}. Each object gets
    an action pushed onto an NLA track called `name`; the exporter merges tracks by name."""
    for ob, poses in keys.items():
        rest = (tuple(ob.location), tuple(ob.rotation_euler), tuple(ob.scale))
        ad = ob.animation_data or ob.animation_data_create()
        act = bpy.data.actions.new("%s|%s" % (name, ob.name))
        ad.action = act
        for frame, pose in poses:
            ob.location = pose.get("loc", rest[0])
            ob.rotation_euler = rad(pose["rot"]) if "rot" in pose else rest[1]
            ob.scale = pose.get("scale", rest[2])
            ob.keyframe_insert("location", frame=frame)
            ob.keyframe_insert("rotation_euler", frame=frame)
            ob.keyframe_insert("scale", frame=frame)
        for fc in act.fcurves:
            for kp in fc.keyframe_points:
                kp.interpolation = "BEZIER"
        act.frame_range = (0, frames)
        ad.action = None
        track = ad.nla_tracks.new()
        track.name = name
        track.strips.new(name, 0, act)
        ad.use_nla = False
        ob.location, ob.rotation_euler, ob.scale = rest


def rest_pose(ob):
    """The object's current transform as a pose dict (degrees)."""
    return {"loc": tuple(ob.location), "rot": tuple(math.degrees(a) for a in ob.rotation_euler),
            "scale": tuple(ob.scale)}


def pose(ob, dloc=(0, 0, 0), drot=(0, 0, 0), scale=None):
    """A pose relative to the rest transform: offsets added to location and rotation (degrees)."""
    r = rest_pose(ob)
    p = {"loc": tuple(a + b for a, b in zip(r["loc"], dloc)),
         "rot": tuple(a + b for a, b in zip(r["rot"], drot))}
    p["scale"] = scale if scale is not None else r["scale"]
    if not isinstance(p["scale"], (tuple, list)):
        p["scale"] = (p["scale"],) * 3
    return p


# Export ----------------------------------------------------------------------------------------

def export(path):
    for ob in bpy.data.objects:
        if ob.animation_data:
            ob.animation_data.use_nla = False
    bpy.context.scene.frame_set(0)
    bpy.ops.export_scene.gltf(
        filepath=path, export_format="GLB", export_yup=True, export_apply=False,
        export_colors=True, export_normals=True, export_texcoords=False, export_materials="EXPORT",
        export_cameras=False, export_lights=False, export_extras=False,
        export_animations=True, export_frame_range=False, export_force_sampling=True,
        export_nla_strips=True, export_optimize_animation_size=True, export_current_frame=False,
        export_skins=False, export_morph=False, use_selection=False, use_visible=False)
    print("wrote", path)


def build(models):
    """Runs each builder into out_dir()/<name>.glb; `models` maps name to a function."""
    d, pick = out_dir(), only()
    for name, fn in models.items():
        if pick and name not in pick:
            continue
        reset()
        fn()
        export(os.path.join(d, name + ".glb"))
