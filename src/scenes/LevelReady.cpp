/*
 * Finishes a level once its objects stand: it starts the navmesh build and fits cameras,
 * butterflies, forest, shore and an unseen fence to the level. LateUpdate waits for the signal,
 * from the level controller or from the watch on the preload screen, and does the work once. Most
 * steps measure the same box around the solid wall colliders and do without it when there are
 * none. Two small behaviours beside it correct the follow camera's offset and choose the level to
 * build.
 */
#include "scenes/LevelReady.h"

#include <algorithm>
#include <vector>

#include "ambient/ForestBackdrop.h"
#include "ambient/WaterShore.h"
#include "cameras/CameraFly.h"
#include "cameras/FollowPlayer.h"
#include "cameras/MapCamera.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "level/LevelController.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

namespace mt {

void LevelReady::LateUpdate() {
    // Either signal will do, whichever comes first: the controller's objects standing or MarkBuilt
    // from the preload screen. built_ turns away those that come later.
    if (level && level->objectsBuilt()) pending_ = true;
    if (!pending_ || built_) return;
    pending_ = false;
    built_ = true;
    // Built on a worker while the opening frames play; the enemies' first request waits for it.
    if (Scene* scene = gameObject().scene())
        Engine::Current().Module<NavigationWorld>().BuildInBackground(*scene, kNavMeshFrames, [](bool built) {
            if (!built) Log::Warning("The level has no navmesh: its bears and wolves stand still");
        });
    FitCamera();
    FitMapCamera();
    ReleaseButterflies();
    GrowForest();
    LayShore();
    RaiseFence();
}

void LevelReady::RaiseFence() {
    Bounds box;
    if (!WallBox(box)) return;
    // A root object of its own, outside the walls' group, so WallBox never counts the fence as a
    // wall.
    GameObject& fence = GameObject::Create("LevelFence");
    fence.SetLayer(kFenceLayer);
    const glm::vec3 lo = box.min(), hi = box.max();
    const glm::vec3 mid = box.center;
    const glm::vec3 size = hi - lo;
    const float band = 1.0f;   // over the outer walls' footing, so nothing rests on their tops
    // Half the height above the wall tops puts the fence's foot exactly on them: with tops at 2
    // and a height of 40 it spans 2 to 42.
    const float y = hi.y + fenceHeight / 2.0f;
    const struct {
        glm::vec3 center, size;
    } sides[] = {
        {{mid.x, y, lo.z + band / 2.0f}, {size.x, fenceHeight, band}},
        {{mid.x, y, hi.z - band / 2.0f}, {size.x, fenceHeight, band}},
        {{lo.x + band / 2.0f, y, mid.z}, {band, fenceHeight, size.z}},
        {{hi.x - band / 2.0f, y, mid.z}, {band, fenceHeight, size.z}},
    };
    for (const auto& side : sides) {
        // Sized while switched off: a collider joins the physics world with its shape when it wakes.
        GameObject& part = GameObject::Create("Side");
        part.SetLayer(kFenceLayer);
        part.SetActive(false);
        part.transform().SetParent(&fence.transform(), false);
        auto& wall = part.AddComponent<BoxCollider>();
        wall.center = side.center;
        wall.size = side.size;
        part.SetActive(true);
    }
}

// Gathers the surfaces of all three kinds of water into one list, so the shore is laid in a single
// call; a kind whose group is not found is skipped.
void LevelReady::LayShore() {
    std::vector<glm::vec3> water;
    for (const char* path : {Constants::OBJ_PATH_RIVERS, Constants::OBJ_PATH_SWAMPS, Constants::OBJ_PATH_WATERS})
        if (GameObject* kind = GameObject::Find(path)) CollectWaterSurfaces(*kind, water);
    AddShore(water);
}

void LevelReady::GrowForest() {
    Bounds box;
    if (!backdrop || !WallBox(box)) return;
    const GameManager* gm = GameManager::Instance();
    // Without a game manager the forest is grown as for level 1.
    backdrop->Surround(box, gm ? gm->currLevel : 1);
}

std::vector<Collider*> LevelReady::WallColliders() const {
    std::vector<Collider*> out;
    GameObject* walls = GameObject::Find(Constants::OBJ_PATH_WALLS);
    if (!walls) return out;
    // Triggers are left out, so that only solid walls shape the box.
    for (Collider* c : walls->GetComponentsInChildren<Collider>())
        if (!c->isTrigger) out.push_back(c);
    return out;
}

// Returns false and leaves the box untouched when there are no solid walls, so callers must check
// the result before using it.
bool LevelReady::WallBox(Bounds& box) const {
    const std::vector<Collider*> walls = WallColliders();
    if (walls.empty()) return false;
    // Starts from a real wall, so nothing but walls can widen the box.
    box = walls.front()->bounds();
    for (const Collider* c : walls) box.Encapsulate(c->bounds());
    return true;
}

void LevelReady::FitMapCamera() {
    if (!mapCamera) return;
    Bounds box;
    if (!WallBox(box)) {
        Log::Warning("The level has no walls: the map view stays above the start");
        return;
    }
    // The map view's near, left and right boundaries: strips along the wall box, a margin
    // outside it, so the walls and what stands by them show clear of the map view's frame. The
    // object is never switched on: only the strips' bounds count, and they take no part in physics.
    if (!mapBounds_) {
        // Made on the first call and reused after that; later calls only move and resize the
        // strips.
        mapBounds_ = &GameObject::Create("MapBounds");
        mapBounds_->SetActive(false);
        for (BoxCollider*& strip : mapStrips_) strip = &mapBounds_->AddComponent<BoxCollider>();
    }
    // The margin widens x and z only; the strips keep the walls' height.
    const glm::vec3 lo = box.min() - glm::vec3(mapMargin, 0.0f, mapMargin);
    const glm::vec3 hi = box.max() + glm::vec3(mapMargin, 0.0f, mapMargin);
    const glm::vec3 mid = box.center;
    const glm::vec3 size = hi - lo;
    auto place = [](BoxCollider& strip, glm::vec3 center, glm::vec3 extent) {
        strip.center = center;
        strip.size = extent;
        return &strip;
    };
    // Each strip is 1 thick and centred half a unit further out, so its inner face lies on the
    // margin line. With walls from z = -10 and a margin of 3, the near strip runs from -14 to -13.
    mapCamera->wallDownCollider = place(*mapStrips_[0], {mid.x, mid.y, lo.z - 0.5f}, {size.x, size.y, 1.0f});
    mapCamera->wallLeftCollider = place(*mapStrips_[1], {lo.x - 0.5f, mid.y, mid.z}, {1.0f, size.y, size.z});
    mapCamera->wallRightCollider = place(*mapStrips_[2], {hi.x + 0.5f, mid.y, mid.z}, {1.0f, size.y, size.z});
    mapCamera->transform().SetPosition(glm::vec3(mid.x, hi.y + mapStartAbove, mid.z));
}

void LevelReady::ReleaseButterflies() {
    if (!butterflies) return;
    Bounds box;
    if (WallBox(box)) {
        // Walls from -10 to 10 with an inset of 1 put the markers at -9 and 9; the centre does not
        // move.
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
    // A copy of the list, so a butterfly that changes the group as it wakes cannot disturb the
    // loop. They are switched on even without walls, but only after any markers have moved.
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
    // Walls from -10 to 10 let the camera go from -12 to 12 in x, but from -19 to 10 in z with the
    // default margins.
    camera->minZ = box.min().z - backMargin;
    camera->maxZ = box.max().z;
    FitTour(box);
}

// Gives the fly-over the walls' extent in x and z and a height above the tallest tree; does
// nothing when the camera has no fly-over.
void LevelReady::FitTour(const Bounds& walls) {
    CameraFly* fly = camera ? camera->gameObject().GetComponent<CameraFly>() : nullptr;
    if (!fly) return;
    fly->tourMin = {walls.min().x, walls.min().z};
    fly->tourMax = {walls.max().x, walls.max().z};
    float treeTops = 0.0f;
    for (const char* path : {Constants::OBJ_PATH_FIRS, Constants::OBJ_PATH_FIR2S, Constants::OBJ_PATH_TREE1S,
                             Constants::OBJ_PATH_TREE2S})
        if (GameObject* trees = GameObject::Find(path))
            for (const MeshRenderer* r : trees->GetComponentsInChildren<MeshRenderer>())
                treeTops = std::max(treeTops, r->bounds().max().y);
    // Tree tops at 6 give 6 + 4.5 = 10.5. Zero means no tree reaches above ground level 0.
    fly->tourHeight = treeTops > 0.0f ? treeTops + tourClearance : 0.0f;
}

// shown_ is set only by OnEnable, so a screen that was never shown cannot report a finished build.
void LevelReadyWatch::OnDisable() {
    // Only the build hides the screen; a scene unloading leaves it switched on.
    if (shown_ && ready && !gameObject().activeSelf()) ready->MarkBuilt();
}

void PlayingViewFollow::LateUpdate() {
    // Tried again each frame until the fly-over has both its follow and its player, then done for
    // good, so later changes to the offset are left alone.
    if (done_ || !fly || !follow || !fly->follow || !fly->player) return;
    done_ = true;
    follow->relCameraPos = fly->initialPosition - fly->player->transform().position();
    // The stored length is half a unit shorter than the offset: an offset of length 5 gives 4.5.
    follow->relCameraPosMag = glm::length(follow->relCameraPos) - 0.5f;
}

// A level outside 1 to MAX_LEVEL, such as the default 0, leaves the manager's current level as it
// is.
void DirectLevelStart::Awake() {
    if (GameManager* gm = GameManager::Instance(); gm && level >= 1 && level <= GameManager::MAX_LEVEL)
        gm->currLevel = level;
}

}  // namespace mt
