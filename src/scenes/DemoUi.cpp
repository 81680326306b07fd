/*
 * Builds one panel of widgets under a canvas and keeps its texts and wave line in step with them.
 * The controller sits on the canvas object and holds handles to the widgets; clicks, toggle
 * changes and slider changes all end in its Refresh, which reads the current values and rewrites
 * both captions and the line. Building fills those handles first and calls Refresh once at the
 * end. The state query finds the canvas by its object name, so that name has to match in both
 * functions.
 */
#include "DemoUi.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LineRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace mt {

namespace {

using namespace mt::ui;

const glm::vec4 kPanel{0.06f, 0.12f, 0.08f, 0.82f};
const glm::vec4 kMoss{0.38f, 0.62f, 0.29f, 1.0f};
const glm::vec4 kLight{0.93f, 0.96f, 0.90f, 1.0f};
const glm::vec4 kDim{0.20f, 0.27f, 0.21f, 1.0f};

// Holds the panel's widgets and what the player did with them.
class DemoUiController : public Behaviour {
    MT_COMPONENT(DemoUiController)
public:
    Handle<Text> buttonLabel;
    Handle<Text> sliderLabel;
    Handle<LineRenderer> line;
    Handle<Slider> slider;
    std::vector<Handle<Toggle>> toggles;
    int clicks = 0;

    // Index of the first toggle that is on, or -1 when none is; empty handles are skipped.
    int activeToggle() const {
        for (std::size_t i = 0; i < toggles.size(); ++i)
            if (toggles[i] && toggles[i]->isOn()) return int(i);
        return -1;
    }

    void Refresh() {
        if (buttonLabel) buttonLabel->text = "Pressed " + std::to_string(clicks) + (clicks == 1 ? " time" : " times");
        const float v = slider ? slider->value() : 0.0f;
        char buf[48];
        std::snprintf(buf, sizeof buf, "Volume %.0f dB", double(v));
        if (sliderLabel) sliderLabel->text = buf;
        // Both captions are already written here, so a missing line costs only the wave.
        if (!line) return;
        // The wave grows with the slider; its colour shows the chosen toggle.
        const float amplitude = 10.0f + 50.0f * (v + 80.0f) / 80.0f;
        // -1 counts as the first toggle, giving one wave; index 2 gives three.
        const int waves = 1 + std::max(0, activeToggle());
        // Refresh runs on each change, so without this the new wave would be appended to the old
        // one.
        line->points.clear();
        // 49 points, both ends included. 48 steps divide evenly by 4, 8 and 12, so the peaks of
        // one, two or three waves fall exactly on a point.
        for (int i = 0; i <= 48; ++i) {
            const float t = float(i) / 48.0f;
            // At -20 dB the amplitude is 10 + 50 * 60 / 80 = 47.5, so y runs from 12.5 to 107.5;
            // at 0 dB it is 60 and the wave just fills the line's height of 120.
            line->points.push_back({20.0f + 540.0f * t, 60.0f + amplitude * std::sin(t * 6.2831853f * float(waves))});
        }
        static const glm::vec4 colours[] = {{0.95f, 0.75f, 0.25f, 1}, {0.45f, 0.80f, 0.95f, 1}, {0.95f, 0.45f, 0.55f, 1}};
        // The lower bound keeps -1 out of the index, and the remainder keeps a fourth toggle
        // inside the three colours.
        line->color = colours[std::max(0, activeToggle()) % 3];
    }
};

// A white rounded square, drawn nine-sliced so panels and buttons keep round corners at any size.
std::shared_ptr<Sprite> RoundedSprite() {
    constexpr int kSize = 32;
    constexpr float kRadius = 12.0f;
    // White and opaque throughout; the loop below rewrites only the alpha byte.
    std::vector<std::uint8_t> rgba(kSize * kSize * 4, 255);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The pixel centre is clamped into the inner square from 12 to 20, so d is the
            // distance to the corner's arc centre in a corner and to the inner square's side
            // elsewhere.
            const float cx = std::clamp(float(x) + 0.5f, kRadius, float(kSize) - kRadius);
            const float cy = std::clamp(float(y) + 0.5f, kRadius, float(kSize) - kRadius);
            const float d = std::hypot(float(x) + 0.5f - cx, float(y) + 0.5f - cy);
            // Alpha falls from 1 to 0 as d goes from 11.5 to 12.5, which softens the edge. The
            // corner pixel (0, 0) has d of about 16.3 and gets 0; (16, 0) has d = 11.5 and stays
            // 255.
            rgba[(y * kSize + x) * 4 + 3] = std::uint8_t(std::clamp(kRadius - d + 0.5f, 0.0f, 1.0f) * 255.0f);
        }
    auto texture = std::make_shared<Texture>(kSize, kSize, std::move(rgba));
    // Borders of 14 hold the whole corner with its soft edge and leave a middle of 4 pixels to
    // stretch.
    return Sprite::Create(texture, glm::vec4(kRadius + 2.0f));
}

// Both anchors share one point, so the size delta is the actual size. Callers that want a
// stretching rect move anchorMax afterwards, and the size delta then becomes a difference from the
// parent's size.
GameObject& Child(const std::string& name, GameObject& parent, glm::vec2 anchor, glm::vec2 pivot, glm::vec2 pos,
                  glm::vec2 size) {
    GameObject& o = GameObject::Create(name, &parent.transform());
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.pivot = pivot;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return o;
}

Image& Rounded(GameObject& o, const std::shared_ptr<Sprite>& sprite, glm::vec4 colour) {
    auto& img = o.AddComponent<Image>();
    img.sprite = sprite;
    img.type = Image::Type::Sliced;
    img.color = colour;
    return img;
}

// The text gets a child object of its own, stretched over the parent, so the parent can carry an
// image as well.
Text& Label(GameObject& parent, const std::string& text, int size, TextAnchor alignment, glm::vec4 colour) {
    GameObject& o = GameObject::Create("Text", &parent.transform());
    o.AddComponent<RectTransform>().Stretch();
    auto& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = alignment;
    t.color = colour;
    return t;
}

}  // namespace

void BuildDemoUi(Scene& scene) {
    const auto sprite = RoundedSprite();

    GameObject& canvasObject = scene.CreateObject("DemoCanvas");
    canvasObject.AddComponent<RectTransform>();
    canvasObject.AddComponent<Canvas>();
    auto& controller = canvasObject.AddComponent<DemoUiController>();

    // Upper right, leaving the lower corners to the small camera and the 3D shapes to the left.
    GameObject& panel = Child("Panel", canvasObject, {1, 1}, {1, 1}, {-30, -30}, {660, 680});
    Rounded(panel, sprite, kPanel);
    const glm::vec2 top{0.5f, 1.0f};

    GameObject& title = Child("Title", panel, top, top, {0, -16}, {620, 80});
    Label(title, "Mossy Trail", 60, TextAnchor::MiddleCenter, kLight);

    GameObject& scripts = Child("Scripts", panel, top, top, {0, -98}, {630, 116});
    Label(scripts, "Лесная тропа · 林间小路 · 森の小道\n숲길 · Lesní stezka", 36, TextAnchor::MiddleCenter, kLight)
        .lineSpacing = 1.05f;

    GameObject& buttonObject = Child("Button", panel, top, top, {0, -230}, {380, 84});
    Rounded(buttonObject, sprite, kMoss);
    auto& button = buttonObject.AddComponent<Button>();
    // Left empty here; the Refresh at the end of the build writes the first text.
    controller.buttonLabel = &Label(buttonObject, "", 36, TextAnchor::MiddleCenter, kLight);

    GameObject& groupObject = Child("Toggles", panel, top, top, {0, -340}, {620, 70});
    auto& group = groupObject.AddComponent<ToggleGroup>();
    const char* names[] = {"Touch", "Joystick", "Tilt"};
    for (int i = 0; i < 3; ++i) {
        // Steps of 210 with a width of 200 put the last toggle at 420 to 620, exactly the group's
        // width.
        GameObject& t = Child(names[i], groupObject, {0, 0.5f}, {0, 0.5f}, {float(i) * 210.0f, 0}, {200, 64});
        Rounded(t, sprite, kDim);
        GameObject& box = Child("Background", t, {0, 0.5f}, {0, 0.5f}, {10, 0}, {44, 44});
        Rounded(box, sprite, kLight);
        GameObject& check = Child("Checkmark", box, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {26, 26});
        auto& mark = Rounded(check, sprite, kMoss);
        mark.raycastTarget = false;
        GameObject& label = Child("Label", t, {0, 0}, {0, 0}, {64, 0}, {136, 64});
        label.GetComponent<RectTransform>()->anchorMax = {1, 1};
        // With the anchors spread over the toggle, -64 means 200 - 64 = 136 wide at full height,
        // starting right of the box.
        label.GetComponent<RectTransform>()->sizeDelta = {-64, 0};
        Label(label, names[i], 30, TextAnchor::MiddleLeft, kLight);
        auto& toggle = t.AddComponent<Toggle>();
        toggle.graphic = &mark;
        // Set before the listener is added and without notifying: Refresh must not run while the
        // slider and the line are still unset.
        toggle.SetIsOnWithoutNotify(i == 0);
        toggle.SetGroup(&group);
        controller.toggles.emplace_back(&toggle);
        // Capturing the reference binds to the component itself, not to this function's local
        // name, so the listener outlives the build but needs the component to stay alive.
        toggle.onValueChanged.AddListener([&controller](bool) { controller.Refresh(); });
    }

    GameObject& sliderObject = Child("Slider", panel, top, top, {0, -440}, {560, 36});
    Rounded(sliderObject, sprite, kDim);
    GameObject& fillArea = Child("Fill Area", sliderObject, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    fillArea.GetComponent<RectTransform>()->Stretch();
    GameObject& fill = Child("Fill", fillArea, {0, 0}, {0, 0.5f}, {0, 0}, {0, 0});
    // Anchored to the left edge over the full height, with no width until its anchors change.
    fill.GetComponent<RectTransform>()->anchorMax = {0, 1};
    Rounded(fill, sprite, kMoss);
    GameObject& handleArea = Child("Handle Slide Area", sliderObject, {0, 0}, {0, 0}, {0, 0}, {0, 0});
    auto& handleAreaRect = *handleArea.GetComponent<RectTransform>();
    handleAreaRect.Stretch();
    // The anchors are stretched, so this leaves the handle 560 - 40 = 520 units to travel.
    handleAreaRect.sizeDelta = {-40, 0};
    GameObject& handle = Child("Handle", handleArea, {0, 0}, {0.5f, 0.5f}, {0, 0}, {48, 24});
    // The height is now the area's 36 plus 24, so the handle is 60 tall and stands 12 over the bar
    // above and below.
    handle.GetComponent<RectTransform>()->anchorMax = {0, 1};
    Rounded(handle, sprite, kLight);
    auto& slider = sliderObject.AddComponent<Slider>();
    slider.fillRect = fill.GetComponent<RectTransform>();
    slider.handleRect = handle.GetComponent<RectTransform>();
    // The range goes first, so that -20 already lies inside it when the value is set.
    slider.SetRange(-80.0f, 0.0f);
    slider.SetValueWithoutNotify(-20.0f);
    slider.onValueChanged.AddListener([&controller](float) { controller.Refresh(); });
    controller.slider = &slider;

    GameObject& sliderCaption = Child("Slider Caption", panel, top, top, {0, -478}, {560, 44});
    controller.sliderLabel = &Label(sliderCaption, "", 28, TextAnchor::MiddleCenter, kLight);

    // Pivoted at its lower left, so the points run from (0, 0) to (580, 120).
    GameObject& lineObject = Child("Line", panel, top, {0, 0}, {-290, -660}, {580, 120});
    // The box reaches from 660 to 540 below the panel's top: under the slider caption, which ends
    // at 522, and 20 above the panel's lower edge.
    auto& line = lineObject.AddComponent<LineRenderer>();
    line.width = 6.0f;
    controller.line = &line;

    button.onClick.AddListener([&controller] {
        ++controller.clicks;
        controller.Refresh();
    });
    // Needs the handles set above; it writes "Pressed 0 times" and "Volume -20 dB" and draws the
    // first wave.
    controller.Refresh();
}

// Gives an empty string when the canvas or its controller is not there. Right after the build the
// text is "clicks=0 toggle=0 slider=-20.000".
std::string DemoUiState() {
    GameObject* canvas = GameObject::Find("DemoCanvas");
    auto* c = canvas ? canvas->GetComponent<DemoUiController>() : nullptr;
    if (!c) return {};
    char buf[96];
    std::snprintf(buf, sizeof buf, "clicks=%d toggle=%d slider=%.3f", c->clicks, c->activeToggle(),
                  double(c->slider ? c->slider->value() : 0.0f));
    return buf;
}

}  // namespace mt
