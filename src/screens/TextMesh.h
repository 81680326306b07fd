#pragma once
#include <glm/vec2.hpp>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace mt::ui {
class Text;
}

namespace mt {

// A caption that belongs to a world object (a map marker's number): the text lives here, and a
// screen caption on a canvas, when linked, is kept over the object's place as the main camera
// sees it, shifted by `screenOffset` reference units.
class TextMesh : public Behaviour {
    MT_COMPONENT(TextMesh)
public:
    std::string text;
    Handle<ui::Text> label;
    glm::vec2 screenOffset{0.0f};

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace mt
