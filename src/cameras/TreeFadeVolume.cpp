#include "cameras/TreeFadeVolume.h"

#include <algorithm>
#include <array>

#include "platform/engine/Bounds.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

namespace mt {

Bounds TreeFadeVolume::HiddenGround(const Bounds& model, const glm::vec3& offset, float radius) {
    // A character at P is hidden when the segment from P to P + offset meets the model: P lies
    // in the model's box moved back along the offset by a fraction t. Only fractions that bring
    // some of the model down to the character's height count.
    const float centre = model.min().y + radius;
    float t0 = 0.0f, t1 = 1.0f;
    if (offset.y > 1e-4f) {
        t0 = std::clamp((model.min().y - centre) / offset.y, 0.0f, 1.0f);
        t1 = std::clamp((model.max().y - centre) / offset.y, 0.0f, 1.0f);
    }
    const glm::vec3 lo = glm::min(model.min() - offset * t0, model.min() - offset * t1) - glm::vec3(radius);
    const glm::vec3 hi = glm::max(model.max() - offset * t0, model.max() - offset * t1) + glm::vec3(radius);
    Bounds b;
    b.SetMinMax({lo.x, model.min().y, lo.z}, {hi.x, model.max().y, hi.z});
    return b;
}

void TreeFadeVolume::Fit() {
    BoxCollider* trigger = nullptr;
    for (BoxCollider* box : gameObject().GetComponents<BoxCollider>())
        if (box->isTrigger) trigger = box;
    if (!trigger) return;
    Bounds model;
    bool any = false;
    for (MeshRenderer* r : gameObject().GetComponentsInChildren<MeshRenderer>()) {
        if (any) {
            model.Encapsulate(r->bounds());
        } else {
            model = r->bounds();
            any = true;
        }
    }
    if (!any) return;
    const Bounds hidden = HiddenGround(model, viewOffset, characterRadius);
    // The collider is a box in the tree's own space: take the box there around the world box's corners.
    const glm::mat4 toLocal = transform().worldToLocalMatrix();
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner{i & 1 ? hidden.max().x : hidden.min().x, i & 2 ? hidden.max().y : hidden.min().y,
                               i & 4 ? hidden.max().z : hidden.min().z};
        const glm::vec3 p = glm::vec3(toLocal * glm::vec4(corner, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    trigger->center = (lo + hi) * 0.5f;
    trigger->size = hi - lo;
}

}  // namespace mt
