/*
 * Lowers one opacity value over time, once told to, and writes it to every material of the
 * renderers gathered on waking, as colour alpha or as a float property.
 */
#include "ambient/ObjectFadeOut.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/render/Renderer.h"

namespace mt {

namespace {
constexpr float kSettleSeconds = 3.0f;   // as for the fade in
}

void ObjectFadeOut::Awake() { renders = gameObject().GetComponentsInChildren<Renderer>(true); }

void ObjectFadeOut::Update() {
    if (!disappear || opacity < 0.0 || Time::time() <= kSettleSeconds) return;
    for (Renderer* r : renders) {
        for (Material* m : r->materials()) {
            if (hasColor) {
                c = m->color;
                m->color = glm::vec4(c.r, c.g, c.b, float(opacity));
            } else {
                m->SetFloat(alphaID, float(opacity));
            }
        }
    }
    // Stepping after the writes keeps negative values from reaching a material.
    opacity -= double(opacityStep) * Time::deltaTime();
}

}  // namespace mt
