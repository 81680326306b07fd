#pragma once
#include <glm/vec2.hpp>

#include "platform/engine/Component.h"

namespace mt {

// A full-screen swipe pad on a UI panel: follows one finger and reports the direction from
// where it went down to where it is now, smoothed.
class SimpleTouchPad : public Behaviour {
    MT_COMPONENT(SimpleTouchPad)
public:
    float smoothing = 0.0f;   // largest change of the reported direction per read; set on the scene object
    glm::vec2 origin{0.0f};
    glm::vec2 direction{0.0f};
    glm::vec2 smoothDirection{0.0f};
    bool touched = false;
    int pointerID = 0;

    void Awake() override;
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;

    // The smoothed swipe direction; read once per camera step.
    glm::vec2 GetDirection();
};

}  // namespace mt
