#pragma once
#include <array>
#include <vector>

#include "platform/engine/Component.h"

namespace mt {

struct Bounds;
class BoxCollider;
class CameraFly;
class Collider;
class FollowPlayer;
class ForestBackdrop;
class MapCamera;
class GameObject;
class LevelReady;
class LevelController;

// What the level scene does once the level controller has built the level (it hides the
// preload screen when the build is done): the navmesh the bears and wolves walk, built from the
// level's floors and blockers, and the level camera's bounds from the level's walls.
class LevelReady : public Behaviour {
    MT_COMPONENT(LevelReady)
public:
    // Its objects standing starts the work below while the preload screen is still up, so what
    // that work adds is made ready to draw behind it too.
    const LevelController* level = nullptr;
    FollowPlayer* camera = nullptr;
    // How far the camera may look past the walls.
    float sideMargin = 2.0f;
    float backMargin = 9.0f;
    // How far over the level's highest tree top the level-1 tour flies.
    float tourClearance = 4.5f;
    // Frames the navmesh has to build in the background before it is waited for.
    static constexpr int kNavMeshFrames = 30;
    // The butterflies' group. Its butterflies are built switched off: they read their flight
    // area from the wall markers when they wake, so they are switched on here once the markers
    // stand on the walls.
    GameObject* butterflies = nullptr;
    GameObject* wallLeft = nullptr;
    GameObject* wallRight = nullptr;
    GameObject* wallDown = nullptr;
    GameObject* wallUp = nullptr;
    // The forest around the clearing, grown once the walls stand.
    ForestBackdrop* backdrop = nullptr;
    // How far inside the walls the butterflies turn.
    float flightInset = 1.0f;
    // The map view's camera: given the level's near, left and right walls, and started above
    // the middle of the level, just over the walls (it only climbs from there).
    MapCamera* mapCamera = nullptr;
    float mapStartAbove = 1.0f;
    float mapMargin = 3.0f;   // how far outside the walls the map view reaches
    // Above the outer walls stands a fence nobody sees, this high: a springboard throws the
    // character higher than the walls and further than some boards stand from them.
    float fenceHeight = 40.0f;
    static constexpr int kFenceLayer = 2;   // a layer the playing view's sight line ignores

    bool built() const { return built_; }
    void MarkBuilt() { pending_ = true; }
    void LateUpdate() override;

private:
    void FitCamera();
    void FitTour(const Bounds& walls);
    void FitMapCamera();
    void ReleaseButterflies();
    void GrowForest();
    void LayShore();
    void RaiseFence();
    std::vector<Collider*> WallColliders() const;
    bool WallBox(Bounds& box) const;
    GameObject* mapBounds_ = nullptr;
    std::array<BoxCollider*, 3> mapStrips_{};   // near, left, right
    bool pending_ = false;
    bool built_ = false;
};

// On the preload screen: its hiding after it was shown is the end of the level's build.
class LevelReadyWatch : public Behaviour {
    MT_COMPONENT(LevelReadyWatch)
public:
    LevelReady* ready = nullptr;
    void OnEnable() override { shown_ = true; }
    void OnDisable() override;

private:
    bool shown_ = false;
};

// The follow keeps the playing view's offset from the character. The fly-over hands the follow
// the close-up's offset when play starts (and none after the level-1 tour); the close-up looks at
// the character from its side, so from there the follow would leave the character out of the
// playing view. Once play has started, the offset becomes the one from the character to the
// playing view the camera flies to.
class PlayingViewFollow : public Behaviour {
    MT_COMPONENT(PlayingViewFollow)
public:
    CameraFly* fly = nullptr;
    FollowPlayer* follow = nullptr;
    void LateUpdate() override;

private:
    bool done_ = false;
};

// A level opened straight from the command line builds this level instead of the stored one.
class DirectLevelStart : public Behaviour {
    MT_COMPONENT(DirectLevelStart)
public:
    int level = 0;
    void Awake() override;
};

}  // namespace mt
