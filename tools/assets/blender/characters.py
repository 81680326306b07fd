"""The animals: Vemly (the player character), the bear and the wolf.

blender -b --factory-startup --python characters.py -- OUTDIR [vemly|bear|wolf ...]

All three face the game's +Z (Blender -Y); their left side is at -X, as the game's convention
puts the right hand at +X. Parts are plain objects in a hierarchy, animated per node.
"""
import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lowpoly as L  # noqa: E402
from lowpoly import P, T  # noqa: E402


def golden_points(n):
    """n roughly even directions on the unit sphere."""
    pts = []
    ga = math.pi * (3 - math.sqrt(5))
    for i in range(n):
        z = 1 - 2 * (i + 0.5) / n
        r = math.sqrt(1 - z * z)
        pts.append((r * math.cos(ga * i), r * math.sin(ga * i), z))
    return pts


def aim(d):
    """Euler (deg) that turns +Z towards direction d."""
    from mathutils import Vector
    q = Vector(d).to_track_quat("Z", "Y")
    return tuple(math.degrees(a) for a in q.to_euler())


# Vemly -----------------------------------------------------------------------------------------

def vemly():
    R = 0.5
    root = L.empty("Vemly")

    def body(m):
        def fur(c):
            return P.FUR_DARK if c.y > 0.25 and c.z > 0.05 else P.FUR
        m.ico(fur, T(scale=R), subdiv=2, jitter=0.012, shade=0.05)
        # The cream face mask sits a little proud of the fur so its edge reads at a distance.
        m.sphere(P.FACE, T((0, -0.24, -0.06), scale=(0.4, 0.34, 0.36)), seg=12, rings=8, shade=0.03)
        # Soft spines over the back: they make the roll readable from above.
        for d in golden_points(64):
            x, y, z = d
            if y < 0.15 or z < -0.45:
                continue
            base = (x * R * 0.92, y * R * 0.92, z * R * 0.92)
            col = P.FUR_DARK if (int((x + 1) * 7) + int((z + 1) * 5)) % 2 else P.FUR_LIGHT
            m.cone(col, T(base, aim(d)), seg=4, r1=0.065, r2=0.0, depth=0.13, shade=0.08)
        # Muzzle, nose, mouth and cheeks.
        m.sphere(P.FACE, T((0, -0.5, -0.08), scale=(0.15, 0.09, 0.1)), seg=8, rings=5)
        m.sphere(P.NOSE, T((0, -0.585, -0.04), scale=(0.06, 0.04, 0.045)), seg=6, rings=4)
        m.sphere(P.EYE, T((0, -0.575, -0.135), scale=(0.045, 0.02, 0.015)), seg=6, rings=3)
        for sx in (-1, 1):
            m.sphere(P.CHEEK, T((sx * 0.25, -0.47, -0.1), scale=(0.075, 0.03, 0.05)), seg=6, rings=4)
    b = L.part("Body", body, root)

    def eyes(m):
        for sx in (-1, 1):
            m.sphere(P.EYE, T((sx * 0.16, 0, 0), scale=(0.075, 0.05, 0.095)), seg=8, rings=6)
            m.sphere(P.EYE_SHINE, T((sx * 0.16 + 0.025, -0.045, 0.035), scale=0.024), seg=6, rings=4)
    eyes_ob = L.part("Eyes", eyes, b, loc=(0, -0.5, 0.08))

    ears = {}
    for side, sx in (("L", -1), ("R", 1)):
        def ear(m, sx=sx):
            m.sphere(P.FUR, T((0, 0, 0.08), scale=(0.1, 0.05, 0.12)), seg=7, rings=5)
            m.sphere(P.CHEEK, T((0, -0.03, 0.08), scale=(0.06, 0.025, 0.08)), seg=6, rings=4)
        ears[side] = L.part("Ear_" + side, ear, b, loc=(sx * 0.26, -0.05, 0.38), rot=(0, sx * 25, 0))
    hands, feet = {}, {}
    for side, sx in (("L", -1), ("R", 1)):
        hands[side] = L.part("Hand_" + side, lambda m: m.sphere(
            P.FUR_LIGHT, T((0, 0, -0.05), scale=(0.08, 0.08, 0.1)), seg=6, rings=4),
            b, loc=(sx * 0.34, -0.28, -0.12), rot=(0, sx * -20, 0))
        feet[side] = L.part("Foot_" + side, lambda m: m.sphere(
            P.FUR_DARK, T((0, -0.04, -0.03), scale=(0.11, 0.14, 0.06)), seg=7, rings=4),
            b, loc=(sx * 0.2, -0.12, -0.44))
    tail = L.part("Tail", lambda m: m.ico(P.FUR_LIGHT, T(scale=0.1), subdiv=1, jitter=0.01),
                  b, loc=(0, 0.47, -0.18))
    L.empty("ViewCam", None, loc=(0, -1.3, 0.35))

    parts = [b, eyes_ob, ears["L"], ears["R"], hands["L"], hands["R"], feet["L"], feet["R"], tail]

    def keys(frames_poses):
        """frames_poses: {obj: [(frame, pose)]}; objects not listed hold their rest pose."""
        out = {}
        last = max(f for poses in frames_poses.values() for f, _ in poses)
        for ob in parts:
            out[ob] = frames_poses.get(ob, [(0, L.pose(ob)), (last, L.pose(ob))])
        return out

    E, HL, HR, FL, FR = eyes_ob, hands["L"], hands["R"], feet["L"], feet["R"]
    EL, ER = ears["L"], ears["R"]

    # Idle: breathing, a slow ear twitch.
    L.clip("Idle", 60, keys({
        b: [(0, L.pose(b)), (30, L.pose(b, (0, 0, 0.01), scale=(1.02, 1.02, 0.97))), (60, L.pose(b))],
        EL: [(0, L.pose(EL)), (30, L.pose(EL, drot=(0, -6, 0))), (60, L.pose(EL))],
        ER: [(0, L.pose(ER)), (30, L.pose(ER, drot=(0, 6, 0))), (60, L.pose(ER))],
        E: [(0, L.pose(E)), (40, L.pose(E)), (44, L.pose(E, scale=(1, 1, 0.1))), (48, L.pose(E)),
            (60, L.pose(E))],
    }))
    # Idle2: looks left and right, blinks, a little hop.
    L.clip("Idle2", 90, keys({
        b: [(0, L.pose(b)), (20, L.pose(b, drot=(0, 0, 30))), (40, L.pose(b, drot=(0, 0, 30))),
            (55, L.pose(b, drot=(0, 0, -30))), (70, L.pose(b, drot=(0, 0, -30))),
            (78, L.pose(b, (0, 0, 0.12))), (84, L.pose(b, scale=(1.05, 1.05, 0.93))), (90, L.pose(b))],
        E: [(0, L.pose(E)), (46, L.pose(E)), (49, L.pose(E, scale=(1, 1, 0.1))), (52, L.pose(E)),
            (90, L.pose(E))],
        EL: [(0, L.pose(EL)), (20, L.pose(EL, drot=(-15, 0, 0))), (55, L.pose(EL, drot=(10, 0, 0))),
             (90, L.pose(EL))],
        ER: [(0, L.pose(ER)), (20, L.pose(ER, drot=(10, 0, 0))), (55, L.pose(ER, drot=(-15, 0, 0))),
             (90, L.pose(ER))],
    }))
    # Rolling: curled into a ball, limbs tucked, a quick wobble while the body itself rolls.
    tuck = {ob: L.pose(ob, scale=0.35) for ob in (HL, HR, FL, FR)}
    L.clip("Rolling", 16, keys({
        b: [(0, L.pose(b, scale=(1.03, 1.03, 0.97))), (8, L.pose(b, scale=(0.97, 0.97, 1.03))),
            (16, L.pose(b, scale=(1.03, 1.03, 0.97)))],
        HL: [(0, tuck[HL]), (16, tuck[HL])], HR: [(0, tuck[HR]), (16, tuck[HR])],
        FL: [(0, tuck[FL]), (16, tuck[FL])], FR: [(0, tuck[FR]), (16, tuck[FR])],
        EL: [(0, L.pose(EL, drot=(50, 0, 0), scale=0.8)), (16, L.pose(EL, drot=(50, 0, 0), scale=0.8))],
        ER: [(0, L.pose(ER, drot=(50, 0, 0), scale=0.8)), (16, L.pose(ER, drot=(50, 0, 0), scale=0.8))],
        E: [(0, L.pose(E, scale=(1, 1, 0.55))), (16, L.pose(E, scale=(1, 1, 0.55)))],
    }))
    # Damage: a flinch backwards with squeezed eyes.
    L.clip("Damage", 18, keys({
        b: [(0, L.pose(b)), (4, L.pose(b, (0, 0.08, 0), (-18, 0, 0), (1.1, 1.1, 0.85))),
            (10, L.pose(b, (0, 0.04, 0), (-8, 0, 0))), (18, L.pose(b))],
        E: [(0, L.pose(E)), (3, L.pose(E, scale=(1.1, 1, 0.15))), (14, L.pose(E, scale=(1.1, 1, 0.15))),
            (18, L.pose(E))],
        EL: [(0, L.pose(EL)), (4, L.pose(EL, drot=(40, 0, 0))), (18, L.pose(EL))],
        ER: [(0, L.pose(ER)), (4, L.pose(ER, drot=(40, 0, 0))), (18, L.pose(ER))],
        HL: [(0, L.pose(HL)), (4, L.pose(HL, drot=(0, -40, 0))), (18, L.pose(HL))],
        HR: [(0, L.pose(HR)), (4, L.pose(HR, drot=(0, 40, 0))), (18, L.pose(HR))],
    }))
    # Death: topples onto its back, eyes shut, feet up; the last pose is held.
    down = L.pose(b, (0, 0.12, -0.08), (-95, 0, 0), (1.05, 1.05, 0.92))
    L.clip("Death", 45, keys({
        b: [(0, L.pose(b)), (8, L.pose(b, (0, -0.05, 0.05), (15, 0, 0))), (26, down), (34, L.pose(
            b, (0, 0.12, -0.06), (-88, 0, 0), (1.05, 1.05, 0.92))), (45, down)],
        E: [(0, L.pose(E)), (10, L.pose(E, scale=(1, 1, 0.08))), (45, L.pose(E, scale=(1, 1, 0.08)))],
        FL: [(0, L.pose(FL)), (26, L.pose(FL, drot=(-40, 0, 0))), (45, L.pose(FL, drot=(-40, 0, 0)))],
        FR: [(0, L.pose(FR)), (26, L.pose(FR, drot=(-40, 0, 0))), (45, L.pose(FR, drot=(-40, 0, 0)))],
        HL: [(0, L.pose(HL)), (26, L.pose(HL, drot=(0, -60, 0))), (45, L.pose(HL, drot=(0, -60, 0)))],
        HR: [(0, L.pose(HR)), (26, L.pose(HR, drot=(0, 60, 0))), (45, L.pose(HR, drot=(0, 60, 0)))],
    }))
    # Swimming: a short paddle, head up, body bobbing.
    L.clip("Swimming", 24, keys({
        b: [(0, L.pose(b, drot=(12, 0, 0))), (12, L.pose(b, (0, 0, 0.04), (8, 0, 0))),
            (24, L.pose(b, drot=(12, 0, 0)))],
        HL: [(0, L.pose(HL, (0, -0.06, 0), (-50, 0, 0))), (12, L.pose(HL, (0, 0.06, 0), (40, 0, 0))),
             (24, L.pose(HL, (0, -0.06, 0), (-50, 0, 0)))],
        HR: [(0, L.pose(HR, (0, 0.06, 0), (40, 0, 0))), (12, L.pose(HR, (0, -0.06, 0), (-50, 0, 0))),
             (24, L.pose(HR, (0, 0.06, 0), (40, 0, 0)))],
        FL: [(0, L.pose(FL, drot=(30, 0, 0))), (12, L.pose(FL, drot=(-30, 0, 0))),
             (24, L.pose(FL, drot=(30, 0, 0)))],
        FR: [(0, L.pose(FR, drot=(-30, 0, 0))), (12, L.pose(FR, drot=(30, 0, 0))),
             (24, L.pose(FR, drot=(-30, 0, 0)))],
    }))
    # Victory: a happy jump with a full turn and raised hands.
    L.clip("Victory", 45, keys({
        b: [(0, L.pose(b)), (6, L.pose(b, scale=(1.1, 1.1, 0.85))), (16, L.pose(b, (0, 0, 0.5), (0, 0, 180))),
            (26, L.pose(b, (0, 0, 0.02), (0, 0, 360), (1.1, 1.1, 0.85))), (34, L.pose(b, (0, 0, 0), (0, 0, 360))),
            (45, L.pose(b, drot=(0, 0, 360)))],
        HL: [(0, L.pose(HL)), (10, L.pose(HL, (0, 0, 0.3), (0, -100, 0))), (34, L.pose(HL, (0, 0, 0.3), (0, -100, 0))),
             (45, L.pose(HL))],
        HR: [(0, L.pose(HR)), (10, L.pose(HR, (0, 0, 0.3), (0, 100, 0))), (34, L.pose(HR, (0, 0, 0.3), (0, 100, 0))),
             (45, L.pose(HR))],
        E: [(0, L.pose(E)), (8, L.pose(E, scale=(1.1, 1, 0.35))), (38, L.pose(E, scale=(1.1, 1, 0.35))),
            (45, L.pose(E))],
    }))


# Shared quadruped pieces -----------------------------------------------------------------------

def leg_segment(color, length, r_top, r_bottom, seg=7):
    """A limb piece hanging down from its joint (joint at the origin)."""
    def build(m):
        m.cone(color, T((0, 0, -length), scale=1), seg=seg, r1=r_bottom, r2=r_top, depth=length, jitter=0.01)
        m.sphere(color, T(scale=r_top * 1.05), seg=seg, rings=5)
    return build


def cycle(ob, frames, amp_rot=(0, 0, 0), phase=0.0, amp_loc=(0, 0, 0), steps=4, scale_amp=None):
    """A looping sine pose track around the rest pose."""
    out = []
    for i in range(steps + 1):
        f = frames * i / steps
        s = math.sin(2 * math.pi * (i / steps + phase))
        p = L.pose(ob, tuple(a * s for a in amp_loc), tuple(a * s for a in amp_rot))
        out.append((round(f), p))
    return out


def hold(ob, frames, **kw):
    p = L.pose(ob, **kw)
    return [(0, p), (frames, p)]


# Bear ------------------------------------------------------------------------------------------

def bear():
    root = L.empty("CTRL_bear_root")
    hips = L.part("Bn_bear_root", lambda m: m.ico(P.BEAR, T((0, 0.05, 0), scale=(0.55, 0.5, 0.5)), subdiv=1, jitter=0.03),
                  root, loc=(0, 0.65, 1.05))
    spine = L.part("Bn_bear_spine", lambda m: m.ico(P.BEAR, T((0, -0.2, 0.02), scale=(0.58, 0.55, 0.52)), subdiv=1, jitter=0.03),
                   hips, loc=(0, -0.45, 0.05))

    def chest_build(m):
        m.ico(P.BEAR, T((0, -0.15, 0.1), scale=(0.62, 0.5, 0.6)), subdiv=1, jitter=0.03)
        m.ico(P.BEAR_DARK, T((0, 0.05, 0.45), scale=(0.4, 0.35, 0.2)), subdiv=1, jitter=0.02)  # shoulder hump
    chest = L.part("Bn_bear_chest", chest_build, spine, loc=(0, -0.45, 0.05))
    neck = L.part("Bn_bear_neck", lambda m: m.ico(P.BEAR, T((0, -0.15, 0), scale=(0.34, 0.3, 0.32)), subdiv=1, jitter=0.02),
                  chest, loc=(0, -0.45, 0.25))

    def head_build(m):
        m.ico(P.BEAR, T((0, -0.1, 0.05), scale=(0.36, 0.34, 0.32)), subdiv=1, jitter=0.02)
        m.cone(P.BEAR_MUZZLE, T((0, -0.3, -0.02), (90, 0, 0)), seg=7, r1=0.17, r2=0.12, depth=0.22, jitter=0.01)
        m.sphere(P.EYE, T((0, -0.53, 0.04), scale=(0.07, 0.05, 0.05)), seg=6, rings=4)
        for sx in (-1, 1):
            m.sphere(P.BEAR_DARK, T((sx * 0.24, 0.0, 0.32), scale=(0.1, 0.06, 0.1)), seg=6, rings=4)
            m.sphere(P.BEAR_MUZZLE, T((sx * 0.24, -0.04, 0.32), scale=(0.06, 0.03, 0.06)), seg=6, rings=4)
            m.sphere(P.EYE, T((sx * 0.14, -0.36, 0.16), scale=0.045), seg=6, rings=4)
            m.sphere(P.EYE_SHINE, T((sx * 0.14 + 0.015, -0.395, 0.18), scale=0.013), seg=4, rings=3)
    head = L.part("Bn_bear_head", head_build, neck, loc=(0, -0.2, 0.05))
    L.part("Bn_bear_jaw", lambda m: m.cone(P.BEAR_MUZZLE, T((0, 0, 0), (90, 0, 0), (1, 0.6, 1)), seg=6, r1=0.13, r2=0.08, depth=0.24),
           head, loc=(0, -0.3, -0.12))

    arm = {}
    for side, sx in (("L", -1), ("R", 1)):
        clav = L.empty("Bn_bear_%s_clavicle" % side, chest, loc=(sx * 0.38, -0.2, -0.05))
        shoulder = L.part("Bn_bear_%s_shoulder" % side, leg_segment(P.BEAR, 0.45, 0.22, 0.17), clav, loc=(0, 0, 0))
        elbow = L.part("Bn_bear_%s_ellbow" % side, leg_segment(P.BEAR, 0.35, 0.16, 0.14), shoulder, loc=(0, 0, -0.45))

        def paw(m):
            m.sphere(P.BEAR_DARK, T((0, -0.06, -0.04), scale=(0.16, 0.2, 0.09)), seg=7, rings=4)
        wrist = L.part("Bn_bear_%s_wrist" % side, paw, elbow, loc=(0, 0, -0.35))

        def claws(m):
            for i in (-1, 0, 1):
                m.cone(P.CLAW, T((i * 0.07, 0, 0), (100, 0, 0)), seg=4, r1=0.025, r2=0.0, depth=0.1)
        fin = L.part("Bn_bear_%s_fin2" % side, claws, wrist, loc=(0, -0.22, -0.05))
        arm[side] = (clav, shoulder, elbow, wrist, fin)

    legs = {}
    for side, sx in (("L", -1), ("R", 1)):
        thigh = L.part("Bn_bear_%s_thigh" % side, leg_segment(P.BEAR, 0.45, 0.26, 0.18), hips, loc=(sx * 0.34, 0.05, -0.05))
        shin = L.part("Bn_bear_%s_shin" % side, leg_segment(P.BEAR, 0.38, 0.17, 0.15), thigh, loc=(0, 0, -0.45))
        foot = L.part("Bn_bear_%s_foot" % side, lambda m: m.sphere(P.BEAR_DARK, T((0, -0.08, 0), scale=(0.16, 0.24, 0.08)), seg=7, rings=4),
                      shin, loc=(0, 0, -0.4))
        legs[side] = (thigh, shin, foot)
    tail = L.part("Bn_bear_tail", lambda m: m.ico(P.BEAR_DARK, T(scale=0.12), subdiv=1), hips, loc=(0, 0.55, 0.15))

    animated = [hips, spine, chest, neck, head, tail] + [o for side in "LR" for o in arm[side][1:4]] + \
        [o for side in "LR" for o in legs[side]]

    def keys(d, frames):
        return {ob: d.get(ob, hold(ob, frames)) for ob in animated}

    # Walking: a four-beat amble; diagonal limbs swing together.
    W = 36
    d = {
        hips: cycle(hips, W, amp_loc=(0, 0, 0.03), amp_rot=(0, 3, 0), steps=8, phase=0.25),
        chest: cycle(chest, W, amp_rot=(0, -3, 2), steps=8),
        head: cycle(head, W, amp_rot=(4, 0, -3), steps=8, phase=0.1),
        tail: cycle(tail, W, amp_rot=(0, 0, 20), steps=8),
    }
    for side, ph in (("L", 0.0), ("R", 0.5)):
        d[arm[side][1]] = cycle(arm[side][1], W, amp_rot=(28, 0, 0), phase=ph, steps=8)
        d[arm[side][2]] = cycle(arm[side][2], W, amp_rot=(-15, 0, 0), phase=ph + 0.2, steps=8)
        d[legs[side][0]] = cycle(legs[side][0], W, amp_rot=(26, 0, 0), phase=ph + 0.5, steps=8)
        d[legs[side][1]] = cycle(legs[side][1], W, amp_rot=(18, 0, 0), phase=ph + 0.7, steps=8)
    L.clip("Walking", W, keys(d, W))

    # Strikes: rear up on the hind legs, swing the paw down and across in front of the snout.
    S = 30
    for side, sx, clip_name in (("L", -1, "Strike_Left"), ("R", 1, "Strike_Right")):
        sh, el = arm[side][1], arm[side][2]
        other = arm["R" if side == "L" else "L"][1]
        d = {
            hips: [(0, L.pose(hips)), (8, L.pose(hips, (0, 0.1, 0.15), (-35, 0, 0))),
                   (14, L.pose(hips, (0, 0.05, 0.1), (-25, 0, 0))), (22, L.pose(hips, (0, 0, 0.02), (-5, 0, 0))),
                   (S, L.pose(hips))],
            spine: [(0, L.pose(spine)), (8, L.pose(spine, drot=(-10, 0, -sx * 10))), (14, L.pose(spine, drot=(5, 0, sx * 15))),
                    (S, L.pose(spine))],
            head: [(0, L.pose(head)), (8, L.pose(head, drot=(30, 0, 0))), (14, L.pose(head, drot=(10, 0, 0))),
                   (S, L.pose(head))],
            # The paw goes up and out, then sweeps forward and inward across the front.
            sh: [(0, L.pose(sh)), (8, L.pose(sh, drot=(-150, sx * 30, 0))), (12, L.pose(sh, drot=(-110, -sx * 10, -sx * 20))),
                 (16, L.pose(sh, drot=(-60, -sx * 35, -sx * 35))), (22, L.pose(sh, drot=(-30, 0, 0))), (S, L.pose(sh))],
            el: [(0, L.pose(el)), (8, L.pose(el, drot=(-40, 0, 0))), (16, L.pose(el, drot=(-10, 0, 0))), (S, L.pose(el))],
            other: [(0, L.pose(other)), (8, L.pose(other, drot=(-50, 0, 0))), (16, L.pose(other, drot=(-30, 0, 0))), (S, L.pose(other))],
        }
        for s2 in "LR":
            d[legs[s2][0]] = [(0, L.pose(legs[s2][0])), (8, L.pose(legs[s2][0], drot=(35, 0, 0))),
                              (22, L.pose(legs[s2][0], drot=(5, 0, 0))), (S, L.pose(legs[s2][0]))]
        L.clip(clip_name, S, keys(d, S))

    # Idle2: after a strike, stands and looks around, puzzled.
    I = 45
    L.clip("Idle2", I, keys({
        head: [(0, L.pose(head)), (12, L.pose(head, drot=(0, 15, 25))), (28, L.pose(head, drot=(0, -15, -25))), (I, L.pose(head))],
        neck: [(0, L.pose(neck)), (20, L.pose(neck, drot=(-8, 0, 0))), (I, L.pose(neck))],
        spine: cycle(spine, I, amp_loc=(0, 0, 0.015), steps=4),
        tail: cycle(tail, I, amp_rot=(0, 0, 15), steps=4),
    }, I))


# Wolf ------------------------------------------------------------------------------------------

def wolf():
    root = L.empty("CTRL_wolf_root")
    hips = L.part("Bn_wolf_root", lambda m: m.ico(P.WOLF, T((0, 0.05, 0), scale=(0.26, 0.32, 0.27)), subdiv=1, jitter=0.02),
                  root, loc=(0, 0.45, 0.72))
    spine = L.part("Bn_wolf_spine", lambda m: m.ico(P.WOLF, T((0, -0.15, 0.0), scale=(0.27, 0.34, 0.27)), subdiv=1, jitter=0.02),
                   hips, loc=(0, -0.3, 0.02))

    def chest_build(m):
        m.ico(P.WOLF, T((0, -0.1, 0.03), scale=(0.3, 0.32, 0.33)), subdiv=1, jitter=0.02)
        m.ico(P.WOLF_LIGHT, T((0, -0.25, -0.12), scale=(0.2, 0.16, 0.2)), subdiv=1, jitter=0.015)  # pale chest ruff
    chest = L.part("Bn_wolf_chest", chest_build, spine, loc=(0, -0.35, 0.02))
    neck = L.part("Bn_wolf_neck", lambda m: m.cone(P.WOLF, T((0, 0, 0), (35, 0, 0)), seg=7, r1=0.19, r2=0.15, depth=0.28, jitter=0.015),
                  chest, loc=(0, -0.25, 0.12))

    def head_build(m):
        m.ico(P.WOLF, T((0, 0, 0.02), scale=(0.2, 0.2, 0.18)), subdiv=1, jitter=0.015)
        m.cone(P.WOLF_LIGHT, T((0, -0.12, -0.02), (90, 0, 0), (1, 0.8, 1)), seg=7, r1=0.11, r2=0.06, depth=0.26, jitter=0.008)
        m.sphere(P.EYE, T((0, -0.39, 0.0), scale=(0.04, 0.03, 0.03)), seg=6, rings=4)
        for sx in (-1, 1):
            m.cone(P.WOLF_DARK, T((sx * 0.1, 0.03, 0.12), (0, sx * 12, 0)), seg=4, r1=0.07, r2=0.0, depth=0.17)
            m.sphere("#f2c14e", T((sx * 0.085, -0.15, 0.07), scale=0.03), seg=6, rings=4)
            m.sphere(P.EYE, T((sx * 0.085, -0.17, 0.075), scale=0.016), seg=4, rings=3)
    head = L.part("Bn_wolf_head", head_build, neck, loc=(0, -0.16, 0.23))

    def jaw_build(m):
        m.cone(P.WOLF_LIGHT, T((0, 0, 0), (90, 0, 0), (1, 0.5, 1)), seg=6, r1=0.08, r2=0.045, depth=0.24)
        m.sphere(P.TONGUE, T((0, -0.12, 0.02), scale=(0.04, 0.08, 0.015)), seg=5, rings=3)
        for sx in (-1, 1):
            m.cone(P.CLAW, T((sx * 0.04, -0.2, 0.01), (0, 0, 0)), seg=3, r1=0.012, r2=0.0, depth=0.04)
    L.part("Bn_wolf_jaw", jaw_build, head, loc=(0, -0.1, -0.08))

    legs = {}
    for side, sx in (("L", -1), ("R", 1)):
        fu = L.part("Bn_wolf_%s_foreleg" % side, leg_segment(P.WOLF, 0.32, 0.09, 0.06), chest, loc=(sx * 0.17, -0.12, -0.12))
        fl = L.part("Bn_wolf_%s_forepaw" % side, leg_segment(P.WOLF_LIGHT, 0.3, 0.06, 0.05), fu, loc=(0, 0, -0.32))
        hu = L.part("Bn_wolf_%s_hindleg" % side, leg_segment(P.WOLF, 0.32, 0.11, 0.07), hips, loc=(sx * 0.16, 0.08, -0.08))
        hl = L.part("Bn_wolf_%s_hindpaw" % side, leg_segment(P.WOLF_LIGHT, 0.3, 0.065, 0.05), hu, loc=(0, 0, -0.32))
        legs[side] = (fu, fl, hu, hl)
    tail = L.part("Bn_wolf_tail", lambda m: (
        m.cone(P.WOLF, T((0, 0, 0), (-120, 0, 0)), seg=6, r1=0.08, r2=0.1, depth=0.3, jitter=0.01),
        m.cone(P.WOLF_DARK, T((0, 0.26, -0.15), (-120, 0, 0)), seg=6, r1=0.1, r2=0.0, depth=0.16)),
        hips, loc=(0, 0.3, 0.08))

    animated = [hips, spine, chest, neck, head, tail, head.children[0]] + [o for s in "LR" for o in legs[s]]
    jaw = head.children[0]

    def keys(d, frames):
        return {ob: d.get(ob, hold(ob, frames)) for ob in animated}

    W = 24
    d = {
        hips: cycle(hips, W, amp_loc=(0, 0, 0.02), steps=8, phase=0.25),
        chest: cycle(chest, W, amp_rot=(0, 0, 3), steps=8),
        head: cycle(head, W, amp_rot=(3, 0, 0), steps=8, phase=0.3),
        tail: cycle(tail, W, amp_rot=(0, 0, 18), steps=8),
    }
    for side, ph in (("L", 0.0), ("R", 0.5)):
        fu, fl, hu, hl = legs[side]
        d[fu] = cycle(fu, W, amp_rot=(30, 0, 0), phase=ph, steps=8)
        d[fl] = cycle(fl, W, amp_rot=(-20, 0, 0), phase=ph + 0.25, steps=8)
        d[hu] = cycle(hu, W, amp_rot=(28, 0, 0), phase=ph + 0.5, steps=8)
        d[hl] = cycle(hl, W, amp_rot=(20, 0, 0), phase=ph + 0.75, steps=8)
    L.clip("Walking", W, keys(d, W))

    B = 24
    L.clip("Bite", B, keys({
        hips: [(0, L.pose(hips)), (6, L.pose(hips, (0, 0.08, -0.05), (5, 0, 0))), (11, L.pose(hips, (0, -0.15, -0.02))), (B, L.pose(hips))],
        neck: [(0, L.pose(neck)), (6, L.pose(neck, drot=(-15, 0, 0))), (11, L.pose(neck, drot=(30, 0, 0))), (16, L.pose(neck, drot=(25, 0, 0))), (B, L.pose(neck))],
        head: [(0, L.pose(head)), (6, L.pose(head, drot=(-15, 0, 0))), (11, L.pose(head, drot=(10, 0, 0))), (B, L.pose(head))],
        jaw: [(0, L.pose(jaw)), (6, L.pose(jaw, drot=(40, 0, 0))), (11, L.pose(jaw)), (14, L.pose(jaw, drot=(15, 0, 0))), (16, L.pose(jaw)), (B, L.pose(jaw))],
        tail: [(0, L.pose(tail)), (6, L.pose(tail, drot=(-25, 0, 0))), (B, L.pose(tail))],
        legs["L"][0]: [(0, L.pose(legs["L"][0])), (11, L.pose(legs["L"][0], drot=(-25, 0, 0))), (B, L.pose(legs["L"][0]))],
        legs["R"][0]: [(0, L.pose(legs["R"][0])), (11, L.pose(legs["R"][0], drot=(-25, 0, 0))), (B, L.pose(legs["R"][0]))],
    }, B))


if __name__ == "__main__":
    L.build({"vemly": vemly, "bear": bear, "wolf": wolf})
