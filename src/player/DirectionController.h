#pragma once
#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace mt {

class GameObject;
namespace ui {
class Image;
class LineRenderer;
class RectTransform;
}  // namespace ui

// Touch control: a behaviour on the touch spot `dirSpot`, a UI element that follows the finger.
// While the finger is down a line runs from the character's screen position to the finger, and
// the direction is the line itself, whatever its length. On the desktop the arrow keys, WASD and
// a gamepad draw the same line from the character the way they point, unless a finger is down.
class DirectionController : public Behaviour {
    MT_COMPONENT(DirectionController)
public:
    // Set on the scene object.
    Handle<GameObject> playerSpot;     // marker at the character's screen position
    Handle<GameObject> player;         // the character; the object tagged "Player" if unset
    Handle<GameObject> line;           // carries the line renderer
    Handle<GameObject> cameraButton;   // the photo button; presses near it do not steer

    // Found when created.
    Handle<ui::Image> spot;            // first image in the touch spot's children
    Handle<ui::Image> playerImage;     // first image in playerSpot's children
    Handle<ui::LineRenderer> dirLine;  // points: [0] at the character, [1] at the finger
    Handle<ui::RectTransform> playerSpotRect;
    Handle<ui::RectTransform> spotRect;
    Handle<ui::RectTransform> cameraButtonRect;

    glm::vec2 direction{0.0f};            // finger minus character, canvas units; 0 while not touching
    // The photo button's exclusion zone in screen pixels; no left bound.
    float maxX = -1.0f;
    float minY = -1.0f;
    float maxY = 0.0f;

    // direction scaled to length 1, or 0 while it is zero.
    float GetHorizontal() const;
    float GetVertical() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void RemapReferences(const CloneMap& map) override;

private:
    void ShowSpot(bool val);
    // keys: the key direction to draw, or 0 to follow the finger.
    void DrawLine(glm::vec2 keys = glm::vec2(0.0f));
    bool InCameraButtonZone(glm::vec2 p) const;

    bool keysSteering_ = false;
};

}  // namespace mt
