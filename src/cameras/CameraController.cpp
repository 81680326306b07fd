/*
 * Keeps the map camera between two limits along x. Start measures both: the right one from a level
 * marker, the left one by shifting the camera until the tagged border points just leave the view.
 * From then on FixedUpdate does the panning: a touch drag moves the view directly and cancels a
 * pan in progress, while Follow and Scroll only set a target that later steps ease towards. Each
 * step also updates the end-of-map text.
 */
#include "cameras/CameraController.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "cameras/SimpleTouchPad.h"
#include "core/GameManager.h"
#include "core/Tags.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

namespace mt {

namespace {

// How far past a marker the right limit reaches, in marker widths: further once the whole map
// is beaten, so the end picture comes into view.
constexpr float kMarkerWidthsToRight = 2.5f;
constexpr float kMarkerWidthsToMapEnd = 8.0f;

// A marker without a renderer counts as 0 wide, which puts the limit at the marker itself with no
// extra reach.
float RenderedWidth(const GameObject& marker) {
    const Renderer* r = marker.GetComponentInChildren<Renderer>(true);
    return r ? r->bounds().size().x : 0.0f;
}

}  // namespace

void CameraController::Start() {
    camera = Camera::main();
    if (!camera) camera = GetComponent<Camera>();
    GM = GameManager::Instance();
    if (GM) {
        currLevel = GM->currLevel;
        maxUnlockedLevel = GM->maxUnlockedLevel;
    }
    ShowMapEnd(false);
    // Has to come before PositionCamera, which reads both right-hand values.
    GetRightMaxCoordinates();
    PositionCamera();
}

void CameraController::GetRightMaxCoordinates() {
    // Early in the game the limit is still taken from the last marker of the first screen: with
    // level 3 unlocked and firstVisibleMaxLevel 10, marker 10 is measured.
    const int k = std::max(maxUnlockedLevel, firstVisibleMaxLevel);
    rightMaxPoint = GetRightX(k);
    if (currLevel > firstVisibleMaxLevel) rightCurrPoint = GetRightX(currLevel);
}

float CameraController::GetRightX(int levelNumber) const {
    if (!levelPoints || levelPoints->transform().childCount() == 0 || !camera) {
        Log::Warning("CameraController: no level markers to measure");
        // Returning the present limit leaves it unchanged when the caller assigns the result.
        return rightMaxPoint;
    }
    const std::size_t count = levelPoints->transform().childCount();
    // Turns the 1-based level into a child index and holds it in range: with 50 markers, level 0
    // gives index 0 and level 51 gives index 49.
    const std::size_t index = std::size_t(std::clamp(levelNumber, 1, int(count))) - 1;
    const GameObject& marker = levelPoints->transform().GetChild(index).gameObject();
    const bool mapEnd = GM && GM->mapEndReached;
    const float f = mapEnd ? kMarkerWidthsToMapEnd : kMarkerWidthsToRight;
    // For a marker at x 30 that is 1 wide and an orthographic size of 5 this gives 30 - 10 + 2.5 =
    // 22.5, or 28 at the map's end. In a view twice as wide as high the right edge then lies 2.5
    // marker widths past the marker.
    return marker.transform().position().x - 2.0f * camera->orthographicSize + RenderedWidth(marker) * f;
}

std::vector<glm::vec3> CameraController::InvisiblePoints() const {
    std::vector<glm::vec3> points;
    for (GameObject* o : GameObject::FindGameObjectsWithTag(Tags::CameraInvisible))
        points.push_back(o->transform().position());
    return points;
}

bool CameraController::AreVisible(const std::vector<glm::vec3>& points) const {
    if (!camera) return false;
    const float w = float(Screen::width()), h = float(Screen::height());
    for (const glm::vec3& p : points) {
        const glm::vec3 s = camera->WorldToScreenPoint(p);
        if (s.x >= 0.0f && s.x < w && s.y > 0.0f && s.y < h) return true;
    }
    return false;
}

void CameraController::PositionCamera() {
    const std::vector<glm::vec3> points = InvisiblePoints();
    // Leaving here keeps leftPosition as it was and also skips the jump to the current level.
    if (points.empty() || (!moveIfInvisible && !AreVisible(points))) return;

    // Homes in on the spot where the border points just leave the view on the left.
    float d = baseDistance;
    // With the defaults the steps are 1, 0.75, 0.5625 and so on. Together they stay below 4 units,
    // the furthest the search can get from its start, and the last is about 0.0001.
    for (int i = 0; i < iterations; ++i) {
        if (AreVisible(points))
            MoveSide(-d);
        else
            MoveSide(d);
        d *= distanceMultiplier;
    }
    leftPosition = transform().position().x;

    // Done after leftPosition is stored, or the left limit would end up at the current level.
    if (currLevel > firstVisibleMaxLevel) {
        glm::vec3 p = transform().position();
        p.x = rightCurrPoint;
        transform().SetPosition(p);
    }
    if (NearRightEnd()) ShowMapEnd(true);
}

void CameraController::FixedUpdate() {
    const float d = touchPad ? touchPad->GetDirection().x : 0.0f;
    if (std::abs(d) < threshold) {
        if (!following_) return;
        PanTo(followX_, Time::fixedDeltaTime());
        // Each step covers only a fraction of the way left, so the pan ends at a small distance
        // instead of waiting for an exact match.
        if (std::abs(transform().position().x - followX_) < 0.01f) following_ = false;
        UpdateMapEnd();
        return;
    }
    following_ = false;
    const float x = transform().position().x;
    // With x at 10 and d at -3 the target is 13, or rightMaxPoint if that is less.
    if (d < 0.0f) {
        // The finger moves left: the view travels right.
        if (x != rightMaxPoint) PanTo(std::min(rightMaxPoint, x - d), Time::fixedDeltaTime());
    } else {
        if (!(x <= leftPosition)) PanTo(std::max(leftPosition, x - d), Time::fixedDeltaTime());
    }
    UpdateMapEnd();
}

void CameraController::UpdateMapEnd() {
    if (NearRightEnd()) ShowMapEnd(true);
    else if (GM && GM->mapEndReached && std::abs(transform().position().x - rightMaxPoint) > maxEndDelta)
        ShowMapEnd(false);
}

void CameraController::Follow(float worldX) {
    if (!camera) return;
    // Measured on the screen, from where the view will be once the pan in progress ends: the
    // point stays a sixth of the screen inside either side.
    const float w = float(Screen::width()), h = float(std::max(1, Screen::height()));
    const float worldPerPixel = 2.0f * camera->orthographicSize / h;
    const float x = following_ ? followX_ : transform().position().x;
    // The projection uses the camera where it is now; the rest of the pending pan, turned into
    // pixels, is taken off to get the position after it.
    const float screenX = camera->WorldToScreenPoint(glm::vec3(worldX, 0.0f, 0.0f)).x -
                          (x - transform().position().x) / worldPerPixel;
    const float margin = w / 6.0f;
    float shift = 0.0f;
    // On a screen 1200 wide the margin is 200: a point at 1100 with 0.01 units per pixel shifts
    // the view by 1 unit.
    if (screenX > w - margin) shift = (screenX - (w - margin)) * worldPerPixel;
    else if (screenX < margin) shift = (screenX - margin) * worldPerPixel;
    followX_ = ClampX(x + shift);
    following_ = true;
}

void CameraController::Scroll(float worldDx) {
    // Starts from the pending target, so quick wheel steps add up: from x 4, two steps of 1 lead
    // to 6.
    const float x = following_ ? followX_ : transform().position().x;
    followX_ = ClampX(x + worldDx);
    following_ = true;
}

void CameraController::PanTo(float targetX, float dt) {
    const glm::vec3 from = transform().position();
    const glm::vec3 to(targetX, from.y, from.z);
    // The fraction is capped at 1, so a long step lands on the target and does not overshoot it.
    transform().SetPosition(glm::mix(from, to, std::clamp(smooth * dt, 0.0f, 1.0f)));
}

bool CameraController::NearRightEnd() const {
    return GM && GM->mapEndReached && std::abs(transform().position().x - rightMaxPoint) <= maxEndDelta;
}

void CameraController::ShowMapEnd(bool show) {
    // Calls SetActive only on a change, since this runs on nearly every fixed step at the map's
    // end.
    if (mapEndText && mapEndText->activeSelf() != show) mapEndText->SetActive(show);
}

void CameraController::MoveLeft(float distance) { transform().Translate(-transform().right() * distance, true); }
void CameraController::MoveRight(float distance) { transform().Translate(transform().right() * distance, true); }
void CameraController::MoveForward(float distance) {
    transform().Translate(transform().forward() * distance, true);
}
void CameraController::MoveBackward(float distance) {
    transform().Translate(-transform().forward() * distance, true);
}
void CameraController::MoveSide(float distance) { transform().Translate(-transform().right() * distance, true); }

}  // namespace mt
