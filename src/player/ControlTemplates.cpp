/*
 * Builds the steering controls and the panel that chooses between them in code, as objects under a
 * given canvas. BuildLevelControls makes a stick, a pad and a touch line with its spots, and
 * returns pointers to them; AttachControls then copies four of those into the player.
 * BuildInitControlsPanel makes the modal choice with its toggles and wires its button to
 * InitControls. The controls and the panel start hidden, so other code has to show them.
 */
#include "player/ControlTemplates.h"

#include <memory>
#include <string>

#include "core/GameManager.h"
#include "core/Messages.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/services/Files.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LineRenderer.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/Buttons.h"
#include "player/DirectionController.h"
#include "player/InitControls.h"
#include "player/Joystick.h"
#include "player/PlayerController.h"

namespace mt {

namespace {

// The name comes without folder or extension. The border matters for sliced images, such as the
// panel with 48 on each side; the zero default suits sprites drawn whole.
std::shared_ptr<ui::Sprite> UiSprite(const char* name, glm::vec4 border = glm::vec4(0.0f)) {
    return ui::Sprite::Load(Files::PackagedDataPath() + "/textures/ui/" + name + ".png", border);
}


// Pass raycast = false for parts that only decorate: a raycast target on top would catch the press
// meant for the object beneath it. The returned reference lets callers tint or disable the image.
ui::Image& AddImage(GameObject& o, std::shared_ptr<ui::Sprite> sprite, bool raycast = true) {
    auto& img = o.AddComponent<ui::Image>();
    img.sprite = std::move(sprite);
    img.raycastTarget = raycast;
    return img;
}

ui::Text& Caption(GameObject& o, const std::string& text, int size, ui::TextAnchor alignment) {
    auto& t = o.AddComponent<ui::Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = alignment;
    t.color = {0.231f, 0.165f, 0.110f, 1.0f};   // dark on the beige panel
    return t;
}

// Each is used as both anchor and pivot, so an offset counts from the matching corner: {-20, 20}
// at the lower right moves a control 20 left and 20 up, into the canvas.
constexpr glm::vec2 kLowerLeft{0.0f, 0.0f};
constexpr glm::vec2 kLowerRight{1.0f, 0.0f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};

}  // namespace

// The stick and the pad occupy the same corner and drive the same axis names by default, so they
// are meant to be shown one at a time.
LevelControls BuildLevelControls(GameObject& canvas, GameObject* cameraButton) {
    LevelControls c;

    // Stick: a 360 base with a 180 knob, whose travel is a third of its own width.
    GameObject& stick = ui::CreateRectChild("Joystick", canvas, kLowerRight, kLowerRight, {-20, 20}, {360, 360});
    AddImage(stick, UiSprite("joystick_base"), false);
    // The knob takes the press, not the base, and its width sets the travel: AxisControl::Start
    // measures it on screen, so 180 gives 60 at canvas scale 1 and 120 at scale 2.
    GameObject& knob = ui::CreateRectChild("Knob", stick, kCentre, kCentre, {0, 0}, {180, 180});
    AddImage(knob, UiSprite("joystick_knob"));
    knob.AddComponent<Joystick>();
    stick.SetActive(false);
    c.joystickObject = &stick;

    // Pad: 300 wide, so the indicator travels up to 100 toward the pressed point.
    GameObject& pad = ui::CreateRectChild("Buttons", canvas, kLowerRight, kLowerRight, {-20, 20}, {300, 300});
    AddImage(pad, UiSprite("dpad"));
    GameObject& indicator = ui::CreateRectChild("Spot", pad, kCentre, kCentre, {0, 0}, {90, 90});
    // Not a raycast target, so a press on the indicator still reaches the pad below, which carries
    // Buttons.
    AddImage(indicator, UiSprite("touch_spot"), false);
    pad.AddComponent<Buttons>().spot = &indicator;
    pad.SetActive(false);
    c.buttonsObject = &pad;

    // Touch: the line lies on a full-screen element pivoted at the lower left, so its points are
    // the anchored positions of the spot and the marker, both anchored there.
    GameObject& line = ui::CreateRectChild("DirLine", canvas, kLowerLeft, kLowerLeft, {0, 0}, {0, 0});
    line.GetComponent<ui::RectTransform>()->Stretch();
    line.GetComponent<ui::RectTransform>()->pivot = kLowerLeft;
    auto& renderer = line.AddComponent<ui::LineRenderer>();
    renderer.width = 10.0f;
    renderer.color = {1.0f, 1.0f, 1.0f, 0.6f};
    // The renderer is disabled as well as its object, so activating the object alone draws no line
    // yet.
    renderer.SetEnabled(false);
    line.SetActive(false);
    c.dirLine = &line;

    // Unlike the other controls this object stays active; only its image is switched off.
    GameObject& marker = ui::CreateRectChild("PlayerSpot", canvas, kLowerLeft, kLowerLeft, {0, 0}, {100, 100});
    ui::Image& markerImage = AddImage(marker, UiSprite("touch_spot"), false);
    markerImage.color = {1.0f, 1.0f, 1.0f, 0.5f};
    // Hidden from the start: the touch control's own start hides it too, but that comes only
    // with play, and until then it would sit in the corner.
    markerImage.SetEnabled(false);
    c.playerSpot = &marker;

    GameObject& spot = ui::CreateRectChild("DirSpot", canvas, kLowerLeft, kLowerLeft, {0, 0}, {100, 100});
    AddImage(spot, UiSprite("touch_spot"), false).SetEnabled(false);
    spot.SetActive(false);
    auto& touch = spot.AddComponent<DirectionController>();
    touch.playerSpot = &marker;
    touch.line = &line;
    touch.cameraButton = cameraButton;
    c.dirSpot = &spot;
    return c;
}

// The player marker is not passed on: DirectionController already received it when the controls
// were built.
void AttachControls(PlayerController& player, const LevelControls& controls) {
    player.joystickObject = controls.joystickObject;
    player.buttonsObject = controls.buttonsObject;
    player.dirSpot = controls.dirSpot;
    player.dirLine = controls.dirLine;
}

// The root fills the canvas and carries InitControls, while the panel inside it is what gets shown
// and hidden. The returned root therefore stays active when the panel is not.
GameObject& BuildInitControlsPanel(GameObject& canvas, GameObject* mainUI, GameObject* pauseButton) {
    GameObject& root = ui::CreateRectChild("InitControls", canvas, kCentre, kCentre, {0, 0}, {0, 0});
    root.GetComponent<ui::RectTransform>()->Stretch();

    GameObject& panel = ui::CreateRectChild("InitControlsPanel", root, kCentre, kCentre, {0, 0}, {900, 720});
    panel.AddComponent<ui::Modal>();   // the level waits for this choice
    ui::Image& back = AddImage(panel, UiSprite("panel", glm::vec4(48.0f)));
    back.type = ui::Image::Type::Sliced;
    GameObject& title = ui::CreateRectChild("Caption", panel, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -40}, {800, 90});
    Caption(title, GameManager::Text(Messages::CHOOSE_CONTROL), 52, ui::TextAnchor::MiddleCenter);
    // Without a touch screen every choice is steered from the keyboard or a gamepad: say how.
    if (!Input::touchScreen()) {
        GameObject& keys = ui::CreateRectChild("KeysHint", panel, {0.5f, 1.0f}, {0.5f, 1.0f}, {0, -134}, {820, 44});
        Caption(keys, GameManager::Text(Messages::STEER_KEYS), 28, ui::TextAnchor::MiddleCenter);
    }

    // Measured from the top of the 720-high panel, the group spans 180 to 520: the key hint above
    // ends at 178 and the OK button below starts at 556.
    GameObject& groupObject = ui::CreateRectChild("Toggles", panel, kCentre, kCentre, {0, 10}, {760, 340});
    auto& group = groupObject.AddComponent<ui::ToggleGroup>();
    auto offSprite = UiSprite("toggle_off");
    auto onSprite = UiSprite("toggle_on");
    struct Choice {
        const char* name;
        int message;
    };
    // The order here is fixed by the toggles[0] to toggles[3] assignments to InitControls below;
    // reordering the rows means changing those too.
    const Choice choices[] = {{"Touch", Messages::TOUCHPAD},
                              {"Joystick", Messages::JOYSTICK},
                              {"Buttons", Messages::BUTTONS},
                              {"Gyro", Messages::GYROSCOPE}};
    ui::Toggle* toggles[4] = {};
    for (int i = 0; i < 4; ++i) {
        // Rows step down by 85 for a height of 80, leaving gaps of 5; the last one ends at 335,
        // inside the group's 340.
        GameObject& t = ui::CreateRectChild(choices[i].name, groupObject, {0.0f, 1.0f}, {0.0f, 1.0f}, {0, -85.0f * float(i)},
                                {760, 80});
        AddImage(t, offSprite).color = {1, 1, 1, 0};   // the row itself takes the press
        GameObject& box = ui::CreateRectChild("Background", t, {0.0f, 0.5f}, {0.0f, 0.5f}, {0, 0}, {72, 72});
        AddImage(box, offSprite, false);
        // The same size as the box and centred on it, so the checked sprite covers the unchecked
        // one, which is drawn all the time.
        GameObject& mark = ui::CreateRectChild("Checkmark", box, kCentre, kCentre, {0, 0}, {72, 72});
        ui::Image& markImage = AddImage(mark, onSprite, false);
        GameObject& label = ui::CreateRectChild("Label", t, {0.0f, 0.5f}, {0.0f, 0.5f}, {96, 0}, {660, 80});
        Caption(label, GameManager::Text(choices[i].message), 40, ui::TextAnchor::MiddleLeft);
        auto& toggle = t.AddComponent<ui::Toggle>();
        toggle.graphic = &markImage;
        // The first row, Touch, starts checked, so confirming at once is already a valid choice.
        toggle.SetIsOnWithoutNotify(i == 0);
        toggle.SetGroup(&group);
        toggles[i] = &toggle;
    }

    GameObject& ok = ui::CreateRectChild("OKButton", panel, {0.5f, 0.0f}, {0.5f, 0.0f}, {0, 36}, {128, 128});
    AddImage(ok, UiSprite("button_play"));
    auto& button = ok.AddComponent<ui::Button>();
    // The focus starts here when the panel opens, so Enter or the gamepad's A confirms the choice
    // without moving first.
    button.mainAction = true;

    auto& init = root.AddComponent<InitControls>();
    init.touchToggle = toggles[0];
    init.joystickToggle = toggles[1];
    init.buttonsToggle = toggles[2];
    init.gyroToggle = toggles[3];
    init.initControlsPanel = &panel;
    init.mainUI = mainUI;
    init.pauseButton = pauseButton;
    InitControls* handler = &init;
    button.onClick.AddListener([handler] { handler->OKButton(); });
    panel.SetActive(false);
    return root;
}

}  // namespace mt
