/*
 * Moves the camera a little towards a target point on each fixed step. Follow tries five points
 * from the kept offset up to straight above the player, and ViewingPosCheck turns the first one
 * with a clear view into the target. SetRelativeCamPosition has to supply the offset first; until
 * then it is zero and the target is the player's own position within the bounds.
 */
#include "cameras/FollowPlayer.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "core/Tags.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace mt {

void FollowPlayer::Awake() {
    player = GameObject::FindWithTag(Tags::player);
    if (player) prevPlayerY = player->transform().position().y;
    // Becomes the camera height for a player on low ground, so the camera must stand at its
    // playing height when this runs.
    downCameraPosY = transform().position().y;
    // Until a candidate passes, the target is where the camera already is.
    newPos = transform().position();
}

void FollowPlayer::FixedUpdate() { Follow(); }

void FollowPlayer::SetRelativeCamPosition() {
    if (!player) return;
    relCameraPos = transform().position() - player->transform().position();
    // Half a unit short, so a ray from the standard point stops before the player's origin. An
    // offset of (0, 3, 4) has length 5 and gives 4.5, which is also the height of the topmost
    // candidate.
    relCameraPosMag = glm::length(relCameraPos) - 0.5f;
}

void FollowPlayer::Follow() {
    if (!player) return;
    const glm::vec3 playerPos = player->transform().position();
    const glm::vec3 standardPos = playerPos + relCameraPos;
    const glm::vec3 abovePos = playerPos + glm::vec3(0.0f, 1.0f, 0.0f) * relCameraPosMag;
    const glm::vec3 checkPoints[5] = {
        standardPos,
        glm::mix(standardPos, abovePos, 0.25f),
        glm::mix(standardPos, abovePos, 0.5f),
        glm::mix(standardPos, abovePos, 0.75f),
        abovePos,
    };
    // If every candidate is blocked, newPos keeps the last target that passed.
    for (const glm::vec3& p : checkPoints)
        if (ViewingPosCheck(p)) break;

    // A share of the remaining way: 1.5 * 0.02 s moves 3% per step. The clamp prevents
    // overshooting on long steps.
    const float t = std::clamp(smooth * Time::fixedDeltaTime(), 0.0f, 1.0f);
    transform().SetPosition(glm::mix(transform().position(), newPos, t));
}

bool FollowPlayer::ViewingPosCheck(const glm::vec3& checkPos) {
    const glm::vec3 playerPos = player->transform().position();
    const glm::vec3 toPlayer = playerPos - checkPos;
    // A candidate on the player itself (the zero offset) or a zero-length ray sees nothing in
    // the way.
    if (relCameraPosMag > 0.0f && glm::dot(toPlayer, toPlayer) > 0.0f) {
        RaycastHit hit;
        if (Physics::Raycast(checkPos, toPlayer, relCameraPosMag, hit, viewBlockingLayers)) {
            // The character's own colliders may sit on its children.
            if (!hit.gameObject || !hit.gameObject->transform().IsChildOf(player->transform())) return false;
        }
    }

    glm::vec3 target;
    // The inner max keeps the range valid for std::clamp; with maxX below minX it shrinks to minX.
    target.x = std::clamp(checkPos.x, minX, std::max(minX, maxX));
    target.z = std::clamp(checkPos.z, minZ, std::max(minZ, maxZ));
    // Reached by a passing candidate only, so the height is sampled at most once per Follow. Out
    // of the air, the candidate's own height is dropped for one of two fixed ones.
    if (checkPlayerFly())
        target.y = std::clamp(checkPos.y, minY, std::max(minY, maxY));
    else if (playerPos.y > upPlayerPos)
        target.y = upCameraPosY;
    else
        target.y = downCameraPosY;
    newPos = target;
    return true;
}

bool FollowPlayer::checkPlayerFly() {
    const float h = player->transform().position().y;
    const bool flying = std::abs(h - prevPlayerY) > deltaPlayerY;
    // Stored on every call, so a second call in the same step would compare the height with itself
    // and return false.
    prevPlayerY = h;
    return flying;
}

void FollowPlayer::Calibrate() {
    Camera* cam = GetComponent<Camera>();
    if (!cam || Screen::height() <= 0) return;
    // Screen shape relative to 16:9. A 4:3 screen gives 0.75: full width, 0.75 of the height, with
    // bars of 0.125 above and below.
    const float a = (float(Screen::width()) / float(Screen::height())) / 1.7777778f;
    if (a < 1.0f)
        cam->rect = glm::vec4(0.0f, (1.0f - a) * 0.5f, 1.0f, a);
    else
        cam->rect = glm::vec4((1.0f - 1.0f / a) * 0.5f, 0.0f, 1.0f / a, 1.0f);
}

}  // namespace mt
