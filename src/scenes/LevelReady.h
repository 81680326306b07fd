#pragma once
#include "platform/engine/Component.h"

namespace mt {

class FollowPlayer;
class LevelReady;

// What the level scene does once the level controller has built the level (it hides the
// preload screen when the build is done): the navmesh the bears and wolves walk, built from the
// level's floors and blockers, and the level camera's bounds from the level's walls.
class LevelReady : public Behaviour {
    MT_COMPONENT(LevelReady)
public:
    FollowPlayer* camera = nullptr;
    // How far the camera may look past the walls.
    float sideMargin = 2.0f;
    float backMargin = 9.0f;

    bool built() const { return built_; }
    void MarkBuilt() { pending_ = true; }
    void LateUpdate() override;

private:
    void FitCamera();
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

// A level opened straight from the command line builds this level instead of the stored one.
class DirectLevelStart : public Behaviour {
    MT_COMPONENT(DirectLevelStart)
public:
    int level = 0;
    void Awake() override;
};

}  // namespace mt
