#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace mt {
class GameObject;
class Scene;
class Transform;
}  // namespace mt

namespace mt::ui {
class Button;
class Slider;
class Sprite;
class Text;
class Toggle;
class ToggleGroup;
}  // namespace mt::ui

// Small builders for the menus' canvases, panels and widgets, laid out in the 1920 x 1080
// reference units; positions are of the element's centre relative to its parent's centre.
namespace mt::menu_ui {

// Text standing on the dark boards set into the panels.
inline constexpr glm::vec4 kTextOnBoard{0.96f, 0.92f, 0.80f, 1.0f};

// A UI picture from the packaged textures/ui folder ("panel.png"); cached per run.
std::shared_ptr<ui::Sprite> Art(const std::string& file);

GameObject& Canvas(Scene& scene, const std::string& name, int sortingOrder = 0);
// A full-size picture or colour over the parent (backgrounds, blur layers).
GameObject& Backdrop(Transform& parent, const std::string& name, glm::vec4 colour,
                     const std::string& art = "");
GameObject& Panel(Transform& parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                  const std::string& art = "panel.png");
ui::Text& Label(Transform& parent, const std::string& name, glm::vec2 pos, glm::vec2 size, int fontSize = 40);
// A button with a picture and, when `caption` is given, a caption over it.
ui::Button& Button(Transform& parent, const std::string& name, glm::vec2 pos, glm::vec2 size,
                   const std::string& art = "button_wide.png", ui::Text** caption = nullptr);
ui::Toggle& Toggle(Transform& parent, const std::string& name, glm::vec2 pos, ui::ToggleGroup* group,
                   ui::Text** caption = nullptr);
ui::Slider& Slider(Transform& parent, const std::string& name, glm::vec2 pos, float width);

// The layouts are drawn for a 16:9 screen, as offsets from the middle. On a screen of another
// shape the canvas is wider or taller than that, and an element near an edge would stand off it
// (a 20:9 phone cuts the top row, a 4:3 tablet the corners). This ties each element of
// `container` (a full-screen parent) that lies in an outer quarter to that edge, at the distance
// it has from it on a 16:9 screen; elements nearer the middle, and ones already tied, stay.
void PinToEdges(Transform& container, glm::vec2 reference = {1920.0f, 1080.0f});

}  // namespace mt::menu_ui
