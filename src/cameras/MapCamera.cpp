/*
 * Finds the map camera's height and pan limits by trial: it steps the camera up, left and right
 * until the bounds of each wall enter the view frustum. OnEnable runs the height search first,
 * because the side searches test the view from the height it leaves, and then centres on the
 * player within the limits found. From then on Update moves x between minX and maxX, with keys or
 * stick taking precedence over the touch pad.
 */
#include "cameras/MapCamera.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "cameras/SimpleTouchPad.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"

namespace mt {

void MapCamera::Awake() {
    if (!mapCamera) mapCamera = GetComponent<Camera>();
}

void MapCamera::OnEnable() {
    if (!mapCamera) {
        Log::Warning("MapCamera: no camera to test the view with");
        return;
    }
    CalcY();
    CalcLeftX();
    CalcRightX();
    AdjustCameraPosition();
}

// The planes are rebuilt from the camera's present matrix on each call, so a search sees the step
// it has just made. mapCamera must be set; OnEnable returns before the searches when it is not.
bool MapCamera::InView(const Collider* collider) {
    planes = GeometryUtility::CalculateFrustumPlanes(mapCamera->viewProjectionMatrix());
    return GeometryUtility::TestPlanesAABB(planes, collider->bounds());
}

void MapCamera::SetCameraX(float x) {
    glm::vec3 p = transform().position();
    p.x = x;
    transform().SetPosition(p);
}

// Gives up after maxIterations steps: 500 steps of 0.5 climb 250 units. The flag then stays false,
// so the next enabling searches on from the height reached.
void MapCamera::CalcY() {
    if (yCalculated || !wallDownCollider) return;
    currY = transform().position().y;
    for (int i = 0; i < maxIterations; ++i) {
        if (InView(wallDownCollider)) {
            yCalculated = true;
            return;
        }
        currY += deltaY;
        glm::vec3 p = transform().position();
        p.y = currY;
        transform().SetPosition(p);
    }
}

// minX is the first tried x with the wall in view, so it can lie up to one step past the exact
// edge. From x = 3, with the wall coming into view at 1.2, the tries are 3, 2.5, 2, 1.5 and 1, and
// minX becomes 1.
void MapCamera::CalcLeftX() {
    if (leftXCalculated || !wallLeftCollider) return;
    currX = transform().position().x;
    for (int i = 0; i < maxIterations; ++i) {
        if (InView(wallLeftCollider)) {
            minX = transform().position().x;
            leftXCalculated = true;
            return;
        }
        currX -= deltaX;
        SetCameraX(currX);
    }
}

void MapCamera::CalcRightX() {
    if (rightXCalculated || !wallRightCollider) return;
    // The search begins wherever the left search left the camera.
    currX = transform().position().x;
    for (int i = 0; i < maxIterations; ++i) {
        if (InView(wallRightCollider)) {
            maxX = transform().position().x;
            rightXCalculated = true;
            return;
        }
        currX += deltaX;
        SetCameraX(currX);
    }
}

void MapCamera::AdjustCameraPosition() {
    if (!player) return;
    const float px = player->transform().position().x;
    SetCameraX(px < minX ? minX : (px > maxX ? maxX : px));
}

void MapCamera::Update() {
    // The arrow keys, WASD or the stick pan at a steady speed, in real time (the game is paused).
    if (const float keys = Input::keyDirection().x; keys != 0.0f) {
        const float x = transform().position().x;
        // std::clamp needs a lower bound no greater than the upper one, hence the max around maxX.
        SetCameraX(std::clamp(x + keys * keyPanSpeed * Time::unscaledDeltaTime(), minX, std::max(minX, maxX)));
        return;
    }
    if (!touchPad) return;
    // Read ahead of the threshold test, since each read also advances the pad's smoothing.
    const float swipe = touchPad->GetDirection().x;
    // The sign is turned so that the map follows the finger: a swipe to the right moves the camera
    // left.
    moveHorizontal = -swipe;
    if (std::abs(swipe) < threshold) return;
    const float x = transform().position().x;
    float targetX;
    if (moveHorizontal > 0.0f) {
        if (x >= maxX) return;
        targetX = std::min(maxX, x + moveHorizontal);
    } else {
        if (x <= minX) return;
        targetX = std::max(minX, x + moveHorizontal);
    }
    // Real time: the game is paused while the map is open.
    const float k = std::clamp(smooth * Time::unscaledDeltaTime(), 0.0f, 1.0f);
    // k is the share of the remaining distance covered in this frame: smooth 20 and a frame of
    // 0.02 s give 0.4. Its upper limit of 1 keeps a long frame from overshooting the target.
    SetCameraX(x + (targetX - x) * k);
}

}  // namespace mt
