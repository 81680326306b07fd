#pragma once

namespace mt {

// The level screen's pause control as the gameplay sees it: the character and the exit hide the
// screen at the end, photo mode freezes the level and blurs the view. The level screen implements
// it and the scene hands it to whoever needs it.
class LevelPause {
public:
    virtual ~LevelPause() = default;
    // Shows or hides the level's on-screen UI.
    virtual void EnableAllUI(bool on) = 0;
    // Freezes or releases the level's objects and sounds.
    virtual void PauseAllInGame(bool paused) = 0;
    // Blurs or clears the main camera's view.
    virtual void SetCameraBlur(bool on) = 0;
};

}  // namespace mt
