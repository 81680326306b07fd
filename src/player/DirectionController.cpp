#include "player/DirectionController.h"

#include "core/Tags.h"
#include "platform/engine/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LineRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"

namespace mt {

void DirectionController::Awake() {
    if (!player) player = GameObject::FindWithTag(Tags::player);
    spot = gameObject().GetComponentInChildren<ui::Image>(true);
    spotRect = GetComponent<ui::RectTransform>();
    if (GameObject* ps = playerSpot.get()) {
        playerImage = ps->GetComponentInChildren<ui::Image>(true);
        playerSpotRect = ps->GetComponent<ui::RectTransform>();
    }
    if (GameObject* l = line.get()) dirLine = l->GetComponentInChildren<ui::LineRenderer>(true);
    if (GameObject* cb = cameraButton.get()) cameraButtonRect = cb->GetComponent<ui::RectTransform>();
}

// The zone is taken once, where the photo button stands when touch control first comes on.
void DirectionController::OnEnable() {
    if (maxX >= 0.0f || minY >= 0.0f) return;
    ui::RectTransform* cb = cameraButtonRect.get();
    if (!cb) return;
    glm::vec2 p = cb->position();
    glm::vec2 size = cb->screenRect().size();
    maxX = p.x + 0.6f * size.x;
    minY = p.y - 0.6f * size.y;
    maxY = p.y + 0.6f * size.y;
}

// Hidden (photo, death, exit, another method chosen): it must not keep steering.
void DirectionController::OnDisable() {
    ShowSpot(false);
    keysSteering_ = false;
}

void DirectionController::Start() {
    if (ui::Image* img = playerImage.get()) img->SetEnabled(false);
}

void DirectionController::Update() {
    // A finger on a button (pause, map) is the button's. Any other finger or the mouse wins
    // over the keys.
    const bool steering = Input::GetPointer() && !ui::PointerTakenByUi();
    glm::vec2 keys = steering ? glm::vec2(0.0f) : Input::keyDirection();
    if (keys != glm::vec2(0.0f)) {
        DrawLine(keys);
        keysSteering_ = true;
        return;
    }
    if (keysSteering_) {
        ShowSpot(false);
        keysSteering_ = false;
    }

    glm::vec2 p = Input::pointerPosition();
    GameObject* cb = cameraButton.get();
    // A finger on or near the photo button neither steers nor stops steering.
    if (cb && cb->activeInHierarchy() && InCameraButtonZone(p)) return;

    if (steering) {
        ShowSpot(false);
        DrawLine();
    } else if (ui::Image* s = spot.get(); s && s->enabled()) {
        ShowSpot(false);
    }
}

// A finger on the character itself projects a hair away from it (rounding in the camera
// matrices); anything under a hundredth of a canvas unit counts as no direction.
static constexpr float kMinDirection = 0.01f;

float DirectionController::GetHorizontal() const {
    return glm::length(direction) < kMinDirection ? 0.0f : glm::normalize(direction).x;
}

float DirectionController::GetVertical() const {
    return glm::length(direction) < kMinDirection ? 0.0f : glm::normalize(direction).y;
}

void DirectionController::RemapReferences(const CloneMap& map) {
    playerSpot = map.Remap(playerSpot.get());
    player = map.Remap(player.get());
    line = map.Remap(line.get());
    cameraButton = map.Remap(cameraButton.get());
}

// Hiding clears the direction; showing leaves it to the caller.
void DirectionController::ShowSpot(bool val) {
    if (ui::Image* s = spot.get()) s->SetEnabled(val);
    if (ui::LineRenderer* l = dirLine.get()) l->SetEnabled(val);
    if (!val) direction = glm::vec2(0.0f);
}

// How far from the character the keys put the spot, as a share of the screen height.
static constexpr float kKeyLineLength = 0.2f;

void DirectionController::DrawLine(glm::vec2 keys) {
    ui::RectTransform* touchRect = spotRect.get();
    ui::RectTransform* markerRect = playerSpotRect.get();
    if (!touchRect || !markerRect) return;

    Camera* cam = Camera::main();
    // The character may be created after the UI (the level builds it from its template).
    if (!player) player = GameObject::FindWithTag(Tags::player);
    if (GameObject* pl = player.get(); pl && cam) {
        glm::vec3 screen = cam->WorldToScreenPoint(pl->transform().position());
        markerRect->SetPosition(glm::vec2(screen));
    }
    if (keys != glm::vec2(0.0f)) {
        float length = kKeyLineLength * float(Input::screenSize().y);
        touchRect->SetPosition(markerRect->position() + keys * length);
    } else {
        touchRect->SetPosition(Input::pointerPosition());
    }

    auto halfSize = [](const ui::Image* img) {
        const ui::RectTransform* r = img ? img->rectTransform() : nullptr;
        return r ? r->size() * 0.5f : glm::vec2(0.0f);
    };
    glm::vec2 end0 = markerRect->anchoredPosition + halfSize(playerImage.get());
    glm::vec2 end1 = touchRect->anchoredPosition + halfSize(spot.get());
    direction = end1 - end0;

    if (ui::LineRenderer* l = dirLine.get()) {
        // Kept clear of the marker and the spot drawn at either end.
        l->points = {end0 + 0.1f * direction, end1 - 0.1f * direction};
    }
    ShowSpot(true);
}

bool DirectionController::InCameraButtonZone(glm::vec2 p) const {
    return p.x <= maxX && p.y >= minY && p.y <= maxY;
}

}  // namespace mt
