/*
 * Runs a level marker on the map: it turns a press and release over the marker into a selection,
 * moves the visible cursor there, writes the level number and draws the stars. The markers share a
 * tagged virtual cursor object whose parent is the selected marker, so a newly tapped marker finds
 * the previous one through that parent. Set-up that depends on `available` waits in FirstFrame
 * until the map controller reports its levels drawn.
 */
#include "screens/LevelClicker.h"

#include <glm/geometric.hpp>
#include <string>

#include "core/GameManager.h"
#include "core/HashIDs.h"
#include "core/Tags.h"
#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiModule.h"
#include "screens/MapController.h"
#include "screens/TextMesh.h"

namespace mt {

namespace {
// Null when the tagged object or its component is missing. Start and Update take null to mean
// there is nothing to wait for, and Awake then leaves the star pictures as they are.
MapController* MapControllerOfScene() {
    GameObject* gc = GameObject::FindWithTag(Tags::gameController);
    return gc ? gc->GetComponent<MapController>() : nullptr;
}

// Without a HashIDs component the id is computed from the parameter's name, so selection still
// reaches the animator.
int SelectedId() {
    GameObject* gc = GameObject::FindWithTag(Tags::gameController);
    HashIDs* hash = gc ? gc->GetComponent<HashIDs>() : nullptr;
    return hash ? hash->selectedBool : Animator::StringToHash("Selected");
}
}  // namespace

void LevelClicker::Awake() {
    GM = GameManager::Instance();
    anim = GetComponent<Animator>();
    renderer = GetComponent<Renderer>();
    // Child order matters: the first text found becomes the number and the second its shadow.
    std::vector<TextMesh*> texts = gameObject().GetComponentsInChildren<TextMesh>(true);
    if (!texts.empty()) textMesh = texts[0];
    if (texts.size() > 1) textMeshShadow = texts[1];
    cursor = GameObject::FindWithTag(Tags::Cursor);
    if (cursor) cursorRenderer = cursor->GetComponent<Renderer>();
    if (MapController* map = MapControllerOfScene()) {
        fullStar = map->fullStar;
        emptyStar = map->emptyStar;
    }
    // The star's width is the unit DrawStars uses for spacing. If no renderer is found it stays 0
    // and the three stars land on one point.
    if (fullStar)
        if (auto* r = fullStar->GetComponentInChildren<Renderer>(true)) starSize = r->bounds().size().x;
}

void LevelClicker::Start() {
    // The map controller's first frame decides `available`; wait for it when it comes later.
    MapController* map = MapControllerOfScene();
    if (!map || map->levelsDrawn()) FirstFrame();
}

void LevelClicker::Update() {
    // Tried again each frame until the map is ready; FirstFrame sets the flag, so this stops after
    // it has run.
    if (!firstFrameDone_) {
        MapController* map = MapControllerOfScene();
        if (!map || map->levelsDrawn()) FirstFrame();
    }

    // A tap is a press released close to where it went down; a longer travel pans the map.
    // A press the UI took (Play, Back) is not a tap on the marker under it.
    if (Input::GetPointerDown()) {
        pressed_ = !ui::PointerTakenByUi();
        pressPosition_ = Input::pointerPosition();
    }
    if (!Input::GetPointerUp() || !pressed_) return;
    // Cleared before the early returns below, so a swipe does not leave a press pending for a
    // later release.
    pressed_ = false;
    glm::vec2 at = Input::pointerPosition();
    // A press at (100, 100) released at (112, 116) has travelled exactly 20 and still counts as a
    // tap.
    if (glm::distance(at, pressPosition_) > kTapSlop) return;
    Camera* cam = Camera::main();
    if (!cam) return;
    Ray ray = cam->ScreenPointToRay(at);
    RaycastHit hit;
    // Every marker with a pending press casts this same ray; the hierarchy test lets only the one
    // that was hit respond.
    if (Physics::Raycast(ray.origin, ray.direction, Physics::kInfinity, hit, Physics::kAllLayers, true) &&
        hit.gameObject && hit.gameObject->transform().IsChildOf(transform()))
        Tapped();
}

void LevelClicker::FirstFrame() {
    firstFrameDone_ = true;
    // Only the marker of the current level creates the virtual cursor, and it must do so before
    // Select, which takes the cursor as a child.
    if (GM && GM->currLevel == levelNumber) {
        SetCursorPosition();
        virtCursor = &GameObject::Create(Tags::VirtCursor);
        virtCursor->SetTag(Tags::VirtCursor);
        Select(true);
    }
    if (available) {
        if (mapLock) mapLock->SetActive(false);
        const std::string number = std::to_string(levelNumber);
        if (textMesh) textMesh->text = number;
        if (textMeshShadow) textMeshShadow->text = number;
    }
}

// Shifts the cursor left by a tenth of its width and up by 0.4 of its height, keeping its depth. A
// cursor of size 2 by 1 at a marker on (5, 3) goes to (4.8, 3.4).
void LevelClicker::SetCursorPosition() {
    if (!cursor) return;
    glm::vec3 size = cursorRenderer ? cursorRenderer->bounds().size() : glm::vec3(0.0f);
    glm::vec3 p = transform().position();
    glm::vec3 c = cursor->transform().position();
    cursor->transform().SetPosition(glm::vec3(p.x - 0.1f * size.x, p.y + 0.4f * size.y, c.z));
}

// Deselecting leaves the virtual cursor where it is; it moves only when another marker selects
// itself and takes it over.
void LevelClicker::Select(bool value) {
    if (value && virtCursor) virtCursor->transform().SetParent(&transform());
    if (anim) anim->SetBool(SelectedId(), value);
    selected = value;
}

void LevelClicker::Tapped() {
    if (!available || selected) return;
    if (!cursor) {
        cursor = GameObject::FindWithTag(Tags::Cursor);
        if (cursor) cursorRenderer = cursor->GetComponent<Renderer>();
    }
    // Only the marker that created the virtual cursor starts with a pointer to it; the others look
    // it up by tag on their first tap and keep it.
    if (!virtCursor) virtCursor = GameObject::FindWithTag(Tags::VirtCursor);
    if (!virtCursor) {
        // No marker held the current level: start the cursor here rather than lose the tap.
        Log::Warning("LevelClicker: no virtual cursor on the map; starting one at level " +
                     std::to_string(levelNumber));
        virtCursor = &GameObject::Create(Tags::VirtCursor);
        virtCursor->SetTag(Tags::VirtCursor);
    }
    // The old owner must be read and deselected before Select(true) below, which changes the
    // parent and with it the only record of who was selected.
    Transform* owner = virtCursor->transform().parent();
    cursorOwner = owner ? owner->gameObject().GetComponent<LevelClicker>() : nullptr;
    if (cursorOwner) cursorOwner->Select(false);
    SetCursorPosition();
    Select(true);
    if (GM) GM->currLevel = levelNumber;
}

// A count outside 0 to 3 is logged and clamped. Each call adds three new star objects and removes
// none, so call it once per marker.
void LevelClicker::DrawStars(int starsCount) {
    if (starsCount < 0 || starsCount > 3) {
        Log::Error("LevelClicker: " + std::to_string(starsCount) + " stars for level " + std::to_string(levelNumber));
        starsCount = starsCount < 0 ? 0 : 3;
    }
    if (!fullStar || !emptyStar) return;
    const glm::vec3 p = transform().position();
    const float s = starSize;
    // With s = 1 and the marker at the origin the stars sit at (-1, -0.7), (-0.2, -1) and (0.6,
    // -0.7): 0.8 apart, with the middle one lower.
    const glm::vec3 places[3] = {{p.x - s, p.y - 0.7f * s, -0.05f},
                                 {p.x - 0.2f * s, p.y - s, -0.05f},
                                 {p.x + 0.6f * s, p.y - 0.7f * s, -0.05f}};
    for (int i = 0; i < 3; ++i) {
        // A count of 2 gives full, full, empty.
        const GameObject* pick = starsCount > i ? fullStar : emptyStar;
        GameObject& star = Instantiate(*pick, places[i], glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        star.transform().SetParent(&transform(), true);
    }
}

}  // namespace mt
