#include "screens/MapViewAnimation.h"

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace mt {

namespace {
constexpr float kFade = 0.5f;   // seconds of game time each way

PropertyBinding Alpha() { return ComponentFloat<ui::CanvasGroup>("alpha", &ui::CanvasGroup::alpha); }
}  // namespace

MapViewAnimation AttachMapViewAnimation(GameObject& mapUI) {
    if (!mapUI.GetComponent<ui::CanvasGroup>()) mapUI.AddComponent<ui::CanvasGroup>();
    auto in = std::make_shared<AnimationClip>("MapIn");
    in->AddFloat("", Alpha(), {{0.0f, 0.0f}, {kFade, 1.0f}});
    in->AddScale("", 0.0f, glm::vec3(1.08f)).AddScale("", kFade, glm::vec3(1.0f));
    auto out = std::make_shared<AnimationClip>("MapOut");
    out->AddFloat("", Alpha(), {{0.0f, 1.0f}, {kFade, 0.0f}});
    out->AddScale("", 0.0f, glm::vec3(1.0f)).AddScale("", kFade, glm::vec3(1.08f));

    // Shown again, the animator starts over from the way in (it does not keep its state while
    // the overlay is hidden).
    auto c = std::make_shared<AnimatorController>("MapView");
    c->AddTrigger("MapOut");
    c->AddState("MapIn", in);
    c->AddState("MapOut", out);
    c->SetDefaultState("MapIn");
    c->AddTransition("MapIn", "MapOut").If("MapOut");

    MapViewAnimation a;
    a.mapAnim = &mapUI.AddComponent<Animator>(c);
    a.mapClip = in;
    return a;
}

}  // namespace mt
