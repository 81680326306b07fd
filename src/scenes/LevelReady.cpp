#include "scenes/LevelReady.h"

#include <algorithm>
#include <vector>

#include "cameras/CameraFly.h"
#include "cameras/FollowPlayer.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"

namespace mt {

void LevelReady::LateUpdate() {
    if (!pending_ || built_) return;
    pending_ = false;
    built_ = true;
    if (Scene* scene = gameObject().scene()) {
        if (!Engine::Current().Module<NavigationWorld>().Build(*scene))
            Log::Warning("The level has no navmesh: its bears and wolves stand still");
    }
    FitCamera();
    ReleaseButterflies();
}

bool LevelReady::WallBox(Bounds& box) const {
    GameObject* walls = GameObject::Find(Constants::OBJ_PATH_WALLS);
    if (!walls) return false;
    bool any = false;
    for (Collider* c : walls->GetComponentsInChildren<Collider>()) {
        if (c->isTrigger) continue;
        if (any) {
            box.Encapsulate(c->bounds());
        } else {
            box = c->bounds();
            any = true;
        }
    }
    return any;
}

void LevelReady::ReleaseButterflies() {
    if (!butterflies) return;
    Bounds box;
    if (WallBox(box)) {
        const glm::vec3 lo = box.min() + glm::vec3(flightInset);
        const glm::vec3 hi = box.max() - glm::vec3(flightInset);
        const glm::vec3 mid = box.center;
        auto place = [](GameObject* marker, glm::vec3 p) {
            if (marker) marker->transform().SetPosition(p);
        };
        place(wallLeft, {lo.x, mid.y, mid.z});
        place(wallRight, {hi.x, mid.y, mid.z});
        place(wallDown, {mid.x, mid.y, lo.z});
        place(wallUp, {mid.x, mid.y, hi.z});
    } else {
        Log::Warning("The level has no walls: its butterflies keep to where they start");
    }
    std::vector<Transform*> flies = butterflies->transform().children();
    for (Transform* fly : flies) fly->gameObject().SetActive(true);
}

void LevelReady::FitCamera() {
    Bounds box;
    if (!camera || !WallBox(box)) return;
    // The camera stays behind the character (towards -z), so it may reach further back than
    // the walls, and never past the far wall.
    camera->minX = box.min().x - sideMargin;
    camera->maxX = box.max().x + sideMargin;
    camera->minZ = box.min().z - backMargin;
    camera->maxZ = box.max().z;
}

void LevelReadyWatch::OnDisable() {
    // Only the build hides the screen; a scene unloading leaves it switched on.
    if (shown_ && ready && !gameObject().activeSelf()) ready->MarkBuilt();
}

void PlayingViewFollow::LateUpdate() {
    if (done_ || !fly || !follow || !fly->follow || !fly->player) return;
    done_ = true;
    follow->relCameraPos = fly->initialPosition - fly->player->transform().position();
    follow->relCameraPosMag = glm::length(follow->relCameraPos) - 0.5f;
}

void DirectLevelStart::Awake() {
    if (GameManager* gm = GameManager::Instance(); gm && level >= 1 && level <= GameManager::MAX_LEVEL)
        gm->currLevel = level;
}

}  // namespace mt
