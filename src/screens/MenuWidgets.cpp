/*
 * Builds the menu's widgets in code, as small trees of objects with rects, images and texts. The
 * builders hang a new object under the given parent, put one rect on it through Place or Stretch,
 * dress it through Picture, and hand back a reference to what the caller will go on to set up.
 * Sprites come from Art, whose cache is shared by the whole program. PinToEdges is a later step:
 * it needs the children already in place, because it works from their positions.
 */
#include "screens/MenuWidgets.h"

#include <cmath>
#include <map>

#include "core/Constants.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/services/Files.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace mt::menu_ui {

namespace {
constexpr glm::vec4 kTextDark{0.231f, 0.165f, 0.110f, 1.0f};
}  // namespace

namespace {

// Leaves the anchors as they are; a caller that needs others, like Toggle, changes the returned
// rect afterwards.
ui::RectTransform& Place(GameObject& o, glm::vec2 pos, glm::vec2 size) {
    auto& r = o.AddComponent<ui::RectTransform>();
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
}

// With an empty name the image gets no sprite, just a plain surface for the caller to colour.
ui::Image& Picture(GameObject& o, const std::string& art) {
    auto& image = o.AddComponent<ui::Image>();
    if (!art.empty()) {
        image.sprite = Art(art);
        image.type = ui::Image::Type::Sliced;
    }
    return image;
}

}  // namespace

std::shared_ptr<ui::Sprite> Art(const std::string& file) {
    // Sliced borders suit the panels and wide buttons; square art ignores them at its size.
    static std::map<std::string, std::shared_ptr<ui::Sprite>> cache;
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    std::shared_ptr<ui::Sprite> sprite;
    if (std::optional<std::string> path = Files::PackagedPath("textures/ui/" + file))
        sprite = ui::Sprite::Load(*path, glm::vec4(24.0f));
    // A file that was not found is stored as null too, so it is looked up once and later calls
    // return null straight away. The cache holds its sprites until the program ends.
    cache.emplace(file, sprite);
    return sprite;
}

GameObject& Canvas(Scene& scene, const std::string& name, int sortingOrder) {
    GameObject& root = scene.CreateObject(name);
    root.AddComponent<ui::Canvas>().sortingOrder = sortingOrder;
    root.AddComponent<ui::GraphicRaycaster>();
    return root;
}

GameObject& Backdrop(Transform& parent, const std::string& name, glm::vec4 colour, const std::string& art) {
    GameObject& o = GameObject::Create(name, &parent);
    // Fills the parent, which is why the function takes no position or size.
    o.AddComponent<ui::RectTransform>().Stretch();
    Picture(o, art).color = colour;
    return o;
}

GameObject& Panel(Transform& parent, const std::string& name, glm::vec2 pos, glm::vec2 size, const std::string& art) {
    GameObject& o = GameObject::Create(name, &parent);
    Place(o, pos, size);
    Picture(o, art);
    return o;
}

ui::Text& Label(Transform& parent, const std::string& name, glm::vec2 pos, glm::vec2 size, int fontSize) {
    GameObject& o = GameObject::Create(name, &parent);
    Place(o, pos, size);
    auto& t = o.AddComponent<ui::Text>();
    t.fontSize = fontSize;
    t.alignment = ui::TextAnchor::MiddleCenter;
    // Dark bark brown: the labels mostly stand on the beige panels.
    t.color = kTextDark;
    return t;
}

ui::Button& Button(Transform& parent, const std::string& name, glm::vec2 pos, glm::vec2 size, const std::string& art,
                   ui::Text** caption) {
    GameObject& o = GameObject::Create(name, &parent);
    Place(o, pos, size);
    Picture(o, art);
    auto& b = o.AddComponent<ui::Button>();
    // The caption is optional: with a null pointer no text object is made. Otherwise the caller
    // receives a plain pointer to a text that belongs to the new child object.
    if (caption) {
        GameObject& c = GameObject::Create("Caption", &o.transform());
        c.AddComponent<ui::RectTransform>().Stretch();
        auto& t = c.AddComponent<ui::Text>();
        t.fontSize = 40;
        t.alignment = ui::TextAnchor::MiddleCenter;
        t.color = glm::vec4(1.0f);
        *caption = &t;
    }
    return b;
}

ui::Toggle& Toggle(Transform& parent, const std::string& name, glm::vec2 pos, ui::ToggleGroup* group, ui::Text** caption) {
    GameObject& o = GameObject::Create(name, &parent);
    Place(o, pos, {360, 80});
    // An invisible surface over box and label: a press on the caption flips the toggle too.
    o.AddComponent<ui::Image>().color = glm::vec4(0.0f);
    GameObject& box = GameObject::Create("Background", &o.transform());
    auto& boxRect = Place(box, {0, 0}, {72, 72});
    // Box and label both hang from the left edge's middle. The box covers 0 to 72, and the label
    // starts at 90 and is 270 wide, so it ends at 360, the full width of the toggle.
    boxRect.anchorMin = boxRect.anchorMax = {0.0f, 0.5f};
    boxRect.pivot = {0.0f, 0.5f};
    Picture(box, "toggle_off.png");
    GameObject& check = GameObject::Create("Checkmark", &box.transform());
    // Stretched inside the box, so the mark covers it exactly and follows if the box's size is
    // changed.
    check.AddComponent<ui::RectTransform>().Stretch();
    auto& mark = Picture(check, "toggle_on.png");
    auto& t = o.AddComponent<ui::Toggle>();
    t.targetGraphic = box.GetComponent<ui::Image>();
    t.graphic = &mark;
    if (group) t.SetGroup(group);
    GameObject& c = GameObject::Create("Label", &o.transform());
    auto& labelRect = Place(c, {90, 0}, {270, 80});
    labelRect.anchorMin = labelRect.anchorMax = {0.0f, 0.5f};
    labelRect.pivot = {0.0f, 0.5f};
    auto& label = c.AddComponent<ui::Text>();
    label.fontSize = 36;
    label.alignment = ui::TextAnchor::MiddleLeft;
    label.color = Constants::COLOR_FONT();
    if (caption) *caption = &label;
    return t;
}

ui::Slider& Slider(Transform& parent, const std::string& name, glm::vec2 pos, float width) {
    GameObject& o = GameObject::Create(name, &parent);
    Place(o, pos, {width, 60});
    Picture(o, "slider_track.png");
    GameObject& fillArea = GameObject::Create("Fill", &o.transform());
    auto& fill = fillArea.AddComponent<ui::RectTransform>();
    fill.Stretch();
    Picture(fillArea, "slider_fill.png");
    GameObject& knob = GameObject::Create("Handle", &o.transform());
    auto& handle = Place(knob, {0, 0}, {70, 70});
    Picture(knob, "slider_knob.png");
    auto& s = o.AddComponent<ui::Slider>();
    // The slider works on the rects of the two child objects, so they have to exist before this
    // point.
    s.fillRect = &fill;
    s.handleRect = &handle;
    return s;
}

// Ties children laid out around the centre to the nearest edge or corner, for containers whose
// size differs from `reference`. Only direct children with both anchors at the centre are touched,
// so a second call skips those already moved.
void PinToEdges(Transform& container, glm::vec2 reference) {
    for (Transform* child : container.children()) {
        auto* r = child->gameObject().GetComponent<ui::RectTransform>();
        if (!r || r->anchorMin != glm::vec2(0.5f) || r->anchorMax != glm::vec2(0.5f)) continue;
        glm::vec2 anchor(0.5f);
        for (int axis = 0; axis < 2; ++axis) {
            const float at = r->anchoredPosition[axis];
            // The axes are decided separately, and an offset of exactly a quarter stays centred.
            // With a reference of 1920 x 1080, (-800, 100) goes to the left edge, as 800 exceeds
            // 480, but stays centred in height, as 100 does not exceed 270.
            if (std::abs(at) > reference[axis] * 0.25f) anchor[axis] = at > 0.0f ? 1.0f : 0.0f;
        }
        // Takes the anchor's own shift out of the offset, so the child keeps its place at the
        // reference size. In the same example the shift is (-960, 0), and (-800, 100) becomes
        // (160, 100), that is 160 in from the left edge.
        r->anchoredPosition -= (anchor - glm::vec2(0.5f)) * reference;
        r->SetAnchors(anchor, anchor);
    }
}

}  // namespace mt::menu_ui
