#pragma once

namespace mt {

class GameObject;
class PlayerController;

// The on-screen controls of the level UI, built below the level's canvas. All start hidden;
// setInputType shows the one the player chose and moves the stick and the pad to their corner.
struct LevelControls {
    GameObject* joystickObject = nullptr;   // the stick's base; its knob carries the Joystick
    GameObject* buttonsObject = nullptr;    // the pad, carrying Buttons, with its indicator
    GameObject* dirSpot = nullptr;          // the touch spot, carrying DirectionController
    GameObject* dirLine = nullptr;          // full-screen carrier of the touch line
    GameObject* playerSpot = nullptr;       // marker at the character's screen position
};

// cameraButton: the photo button, around which touches do not steer (may be null).
LevelControls BuildLevelControls(GameObject& canvas, GameObject* cameraButton);

// Hands the controls to the player character (its template or a copy before its Awake).
void AttachControls(PlayerController& player, const LevelControls& controls);

// The level-1 panel with the four control toggles and the OK button, carrying InitControls.
// mainUI and pauseButton are shown again when the choice is confirmed.
GameObject& BuildInitControlsPanel(GameObject& canvas, GameObject* mainUI, GameObject* pauseButton);

}  // namespace mt
