/*
 * Builds game objects and their components in code: trees that fade, the player's view point, the
 * map view's camera with its swipe pad, and the map scene's camera. For a tree, the paths of its
 * renderers become the tracks of two alpha clips, and an animator controller switches between
 * those clips on the bool "Visible". The paths are collected once, so a tree needs its renderers
 * in place before AddTreeTransparency is called on it.
 */
#include "cameras/CameraTemplates.h"

#include <string>

#include "cameras/CameraController.h"
#include "cameras/FogFreeView.h"
#include "cameras/MapCamera.h"
#include "cameras/SimpleTouchPad.h"
#include "cameras/TreeFadeVolume.h"
#include "cameras/TreeTransparency.h"
#include "core/Tags.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace mt {

namespace {

// "_Alpha" on every material of the object's renderers. A faded tree draws blended; at full
// alpha it goes back to opaque so it keeps writing depth like the rest of the forest.
PropertyBinding TreeAlphaProperty() {
    PropertyBinding b;
    b.name = "material._Alpha";
    // Reads the first renderer's shared material alone, as one value stands for the whole object;
    // without a renderer or material it reports false and leaves out untouched.
    b.get = [](GameObject& o, glm::vec4& out) {
        Renderer* r = o.GetComponent<Renderer>();
        if (!r || !r->sharedMaterial()) return false;
        out = glm::vec4(r->sharedMaterial()->GetFloat("_Alpha", 1.0f), 0.0f, 0.0f, 0.0f);
        return true;
    };
    b.set = [](GameObject& o, const glm::vec4& v) {
        for (Renderer* r : o.GetComponents<Renderer>())
            for (Material* m : r->materials()) {
                m->SetFloat("_Alpha", v.x);
                // The margin under 1 absorbs rounding in the interpolated value: 0.3 blends, while
                // 0.9995 already counts as opaque.
                m->blendMode = v.x < 0.999f ? BlendMode::AlphaBlend : BlendMode::Opaque;
            }
    };
    return b;
}

// Climbs from node to root, putting each name in front, and leaves root's own name out: a Leaf
// under Crown under the tree gives "Crown/Leaf", and root itself gives an empty path.
std::string PathBelow(const Transform& node, const Transform& root) {
    std::string path;
    for (const Transform* t = &node; t && t != &root; t = t->parent())
        path = path.empty() ? t->gameObject().name() : t->gameObject().name() + "/" + path;
    return path;
}

// Depth first and including root, so a renderer on the tree object itself is listed under the
// empty path.
void CollectRendererPaths(const Transform& node, const Transform& root, std::vector<std::string>& out) {
    if (node.gameObject().GetComponent<Renderer>()) out.push_back(PathBelow(node, root));
    for (const Transform* c : node.children()) CollectRendererPaths(*c, root, out);
}

// One alpha track per path. With a fade of 0.5 s the keys lie at 0, 0.5 and 0.6 s.
std::shared_ptr<AnimationClip> AlphaClip(const char* name, const std::vector<std::string>& paths, float from,
                                         float to) {
    auto clip = std::make_shared<AnimationClip>(name);
    // The end value is held a little so the last pose written before leaving the state is it.
    for (const std::string& p : paths)
        clip->AddFloat(p, TreeAlphaProperty(), {{0.0f, from}, {kTreeFadeSeconds, to}, {kTreeFadeSeconds * 1.2f, to}});
    return clip;
}

}  // namespace

// "TreeShown" has no clip; the two fades do the work. Losing "Visible" leads to "TreeFade" from
// rest and from a half-finished "TreeAppear" alike, while the way back to rest needs both the exit
// time and "Visible" still true.
std::shared_ptr<const AnimatorController> MakeTreeFadeController(const GameObject& tree) {
    std::vector<std::string> paths;
    CollectRendererPaths(tree.transform(), tree.transform(), paths);

    auto c = std::make_shared<AnimatorController>("Tree");
    c->AddBool("Visible", true);
    c->AddState("TreeShown");
    c->AddState("TreeFade", AlphaClip("TreeFade", paths, 1.0f, kTreeFadedAlpha));
    c->AddState("TreeAppear", AlphaClip("TreeAppear", paths, kTreeFadedAlpha, 1.0f));
    c->AddTransition("TreeShown", "TreeFade").IfNot("Visible");
    c->AddTransition("TreeAppear", "TreeFade").IfNot("Visible");
    c->AddTransition("TreeFade", "TreeAppear").If("Visible");
    c->AddTransition("TreeAppear", "TreeShown").ExitTime(1.0f).If("Visible");
    return c;
}

// The controller is made from the renderers the tree has at this moment; one added later gets no
// alpha track.
void AddTreeTransparency(GameObject& tree, const glm::vec3& triggerCenter, const glm::vec3& triggerSize) {
    BoxCollider& box = tree.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.center = triggerCenter;
    box.size = triggerSize;
    tree.AddComponent<Animator>(MakeTreeFadeController(tree));
    tree.AddComponent<TreeTransparency>();
    tree.AddComponent<TreeFadeVolume>();
}

// CameraFly::Awake finds this child by its name, so it must exist before then. As a child with a
// local position it moves and turns with the player.
GameObject& AddViewCam(GameObject& player, const glm::vec3& localPosition) {
    GameObject& vc = GameObject::Create(Tags::ViewCam, &player.transform());
    vc.transform().SetLocalPosition(localPosition);
    return vc;
}

GameObject& BuildLevelMapCamera(Scene& scene, GameObject* overlay) {
    GameObject& cam = scene.CreateObject("MapCamera");
    // Straight down, with screen up along the trail (+z) as in the playing view.
    cam.transform().SetEulerAngles(glm::vec3(90.0f, 0.0f, 0.0f));
    Camera& c = cam.AddComponent<Camera>();
    c.depth = 1.0f;   // over the level camera while the map is open
    MapCamera& map = cam.AddComponent<MapCamera>();
    map.mapCamera = &c;
    cam.AddComponent<FogFreeView>();
    if (overlay) {
        map.touchPad = &BuildSwipePad(*overlay, kMapSwipeSmoothing);
        // Under the overlay's buttons, so they still take their taps.
        map.touchPad->transform().SetSiblingIndex(0);
    }
    // Has to start switched off: at depth 1 this camera would cover the level camera, and
    // FogFreeView would keep the level's fog lifted.
    cam.SetActive(false);
    return cam;
}

GameObject& BuildMapSceneCamera(Scene& scene, float orthographicSize) {
    GameObject& cam = scene.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    Camera& c = cam.AddComponent<Camera>();
    c.orthographic = true;
    c.orthographicSize = orthographicSize;
    cam.AddComponent<CameraController>().camera = &c;
    return cam;
}

// Stretched over the whole canvas, so a caller whose canvas has buttons must move it beneath them,
// as BuildLevelMapCamera does.
SimpleTouchPad& BuildSwipePad(GameObject& canvas, float smoothing) {
    GameObject& pad = GameObject::Create("TouchPad", &canvas.transform());
    pad.AddComponent<ui::RectTransform>().Stretch();
    pad.AddComponent<ui::Image>().color = glm::vec4(0.0f);   // invisible, but takes the pointer
    SimpleTouchPad& touch = pad.AddComponent<SimpleTouchPad>();
    touch.smoothing = smoothing;
    return touch;
}

}  // namespace mt
