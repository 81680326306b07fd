/*
 * Raises one opacity value over time and writes it to every material of the renderers found on
 * waking.
 */
#include "ambient/ObjectFadeIn.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/Renderer.h"

namespace mt {

void ObjectFadeIn::Awake() { renders = gameObject().GetComponentsInChildren<Renderer>(true); }

void ObjectFadeIn::Start() {
    for (Renderer* r : renders)
        for (Material* m : r->materials()) m->color.a = 0.0f;
}

void ObjectFadeIn::Update() {
    if (!appear || opacity > 1.0 || Time::time() <= kSettleSeconds) return;
    // Written before it is stepped, so the alpha set here never exceeds 1.
    for (Renderer* r : renders)
        for (Material* m : r->materials()) m->color.a = float(opacity);
    opacity += double(opacityStep) * Time::deltaTime();
}

}  // namespace mt
