/*
 * Scatters copies of a template at random spots and tests each spot with a vertical ray.
 * PlaceObjects makes a copy through InstantiateObject, then moves it about until the ray meets the
 * floor tag or the tries run out. Start must have run first if the group is to be found by its
 * path.
 */
#include "level/PlaceRandomObjects.h"

#include "core/Constants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/physics/Physics.h"

namespace mt {

// With an empty path, a parent assigned beforehand is kept.
void PlaceRandomObjects::Start() {
    if (!objectsPath.empty()) parent = GameObject::Find(objectsPath);
}

int PlaceRandomObjects::PlaceObjects() {
    int placed = 0;
    for (int i = 0; i < maxObjects; ++i) {
        GameObject* copy = InstantiateObject(objectTemplate, parent);
        if (!copy) continue;
        for (int attempt = 0; attempt < maxTries; ++attempt) {
            const glm::vec3 pos = copy->transform().position();
            // The ray starts at the copy's x and z but at the set height. With y 0 and height 7
            // the direction is (0, -7, 0); when the two are equal it would have no length, so
            // straight down is used.
            virtCamPos = {pos.x, height, pos.z};
            glm::vec3 dir = pos - virtCamPos;
            if (glm::length(dir) < 1e-6f) dir = {0.0f, -1.0f, 0.0f};
            // The copy's own colliders are not ground it stands on.
            const RaycastHit* hit = nullptr;
            const std::vector<RaycastHit> hits = Physics::RaycastAll(virtCamPos, dir, kRayLength);
            for (const RaycastHit& h : hits) {
                if (h.gameObject->transform().IsChildOf(copy->transform())) continue;
                hit = &h;
                break;
            }
            if (!hit) continue;
            if (hit->gameObject->CompareTag(kFloorTag)) {
                ++placed;
                break;
            }
            // Something other than floor was hit: draw a new spot in the rectangle and keep the
            // copy's own height.
            copy->transform().SetPosition({Random::Range(minX, maxX), pos.y, Random::Range(minZ, maxZ)});
        }
    }
    Log::Info("OBJECTS PLACED: " + std::to_string(placed));
    return placed;
}

// Returns null without a template. The scale is applied only when there is a group.
GameObject* PlaceRandomObjects::InstantiateObject(GameObject* objTemplate, GameObject* group) {
    if (!objTemplate) return nullptr;
    const float x = Random::Range(minX, maxX);
    const float z = Random::Range(minZ, maxZ);
    const float scale = Random::Range(scaleMin, scaleMax);
    const float yaw = Random::Range(0.0f, 359.0f);
    const glm::vec3 pos(x, y, z);
    const glm::quat rot = EulerToQuat({rotX, yaw, rotZ});
    GameObject* copy = nullptr;
    if (RotationNameExists(rotationName)) {
        // The copy itself stays unrotated and only the named part turns; in the other branch the
        // whole copy does.
        copy = &Instantiate(*objTemplate, pos, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (Transform* part = copy->transform().Find(rotationName))
            part->SetLocalRotation(rot);
        else
            Log::Warning("No part " + rotationName + " in " + copy->name());
    } else {
        copy = &Instantiate(*objTemplate, pos, rot);
    }
    if (group) {
        copy->transform().SetParent(&group->transform(), true);
        // Set after the parent, so the scale counts within the group.
        copy->transform().SetLocalScale(glm::vec3(scale));
    }
    return copy;
}

bool PlaceRandomObjects::RotationNameExists(const std::string& name) {
    return !name.empty() && name != Constants::self;
}

}  // namespace mt
