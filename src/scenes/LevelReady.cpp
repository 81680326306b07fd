#include "scenes/LevelReady.h"

#include <algorithm>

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
}

void LevelReady::FitCamera() {
    GameObject* walls = GameObject::Find(Constants::OBJ_PATH_WALLS);
    if (!camera || !walls) return;
    bool any = false;
    Bounds box;
    for (Collider* c : walls->GetComponentsInChildren<Collider>()) {
        if (c->isTrigger) continue;
        if (any) {
            box.Encapsulate(c->bounds());
        } else {
            box = c->bounds();
            any = true;
        }
    }
    if (!any) return;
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

void DirectLevelStart::Awake() {
    if (GameManager* gm = GameManager::Instance(); gm && level >= 1 && level <= GameManager::MAX_LEVEL)
        gm->currLevel = level;
}

}  // namespace mt
