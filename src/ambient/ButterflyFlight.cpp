/*
 * Moves both kinds of butterfly. Awake looks up components and wall positions, Start picks a first
 * velocity, and Update then edits that velocity or waits out a rest. The derived class's physics
 * step hands it to the rigid body through ApplyVelocity. Contacts come in through the derived
 * class too, which calls Land or leaves changeDirection for a later Update to carry out.
 */
#include "ambient/ButterflyFlight.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "ambient/Butterfly.h"
#include "ambient/ButterflyMap.h"
#include "core/HashIDs.h"
#include "core/Tags.h"
#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"

namespace mt {

namespace {
// One coordinate of a wall marker; a scene without the marker keeps the butterfly's own place.
float WallCoord(const char* who, const char* tag, int axis, const glm::vec3& fallback) {
    if (GameObject* wall = GameObject::FindWithTag(tag)) return wall->transform().position()[axis];
    Log::Warning(std::string(who) + ": no wall marker tagged " + tag);
    return fallback[axis];
}
}  // namespace

template <class Self>
void ButterflyFlight<Self>::Awake() {
    rigid = GetComponent<Rigidbody>();
    if (withPlayer) player = GameObject::FindWithTag(Tags::player);
    const glm::vec3 here = transform().position();
    // With both markers of an axis missing, min and max are the starting place, so the butterfly
    // counts as near both walls and SetVelocity gives it no speed on that axis.
    minX = WallCoord(Self::kLogName, Tags::wallLeft, 0, here);
    maxX = WallCoord(Self::kLogName, Tags::wallRight, 0, here);
    self().SecondMin() = WallCoord(Self::kLogName, Tags::wallDown, Self::kSecondAxis, here);
    self().SecondMax() = WallCoord(Self::kLogName, Tags::wallUp, Self::kSecondAxis, here);
    anim = GetComponent<Animator>();
    if (GameObject* gc = GameObject::FindWithTag(Tags::gameController)) hash = gc->GetComponent<HashIDs>();
}

template <class Self>
void ButterflyFlight<Self>::Start() {
    isMoving = true;
    SetVelocity();
}

template <class Self>
bool ButterflyFlight<Self>::NearRight() const {
    return std::fabs(transform().position().x - maxX) <= minDiffX;
}
template <class Self>
bool ButterflyFlight<Self>::NearLeft() const {
    return std::fabs(transform().position().x - minX) <= minDiffX;
}
template <class Self>
bool ButterflyFlight<Self>::NearUp() const {
    return std::fabs(Second(transform().position()) - self().SecondMax()) <= self().SecondMargin();
}
template <class Self>
bool ButterflyFlight<Self>::NearDown() const {
    return std::fabs(Second(transform().position()) - self().SecondMin()) <= self().SecondMargin();
}

template <class Self>
void ButterflyFlight<Self>::SetVelocity() {
    // Near the right wall the positive choice is ruled out, near the left wall the negative one.
    // If neither branch applies, the old component stays.
    if (Random::value() > 0.5f && !NearRight()) velocity.x = velocityMultiplier * Random::value();
    else if (!NearLeft()) velocity.x = -velocityMultiplier * Random::value();
    if (Random::value() > 0.5f && !NearUp()) Second(velocity) = velocityMultiplier * Random::value();
    else if (!NearDown()) Second(velocity) = -velocityMultiplier * Random::value();
}

template <class Self>
void ButterflyFlight<Self>::Update() {
    if (!isMoving) {
        if (Now() - startIdleTime > double(idleWaitTime)) {
            isMoving = true;
            if (anim && hash) anim->SetBool(hash->idleBool, false);
            // Land leaves the velocity as it was, so this turn sends the butterfly back the way it
            // came.
            changeDirection = true;
        }
        return;
    }
    float& second = Second(velocity);
    if (changeDirection && ClearOfWalls()) {
        changeDirection = false;
        velocity.x = -velocity.x;
        second = -second;
    }
    // Only a component heading for the near wall flips. Flipping it on each frame spent inside the
    // margin would hold the butterfly there.
    if ((NearRight() && velocity.x > 0.0f) || (NearLeft() && velocity.x < 0.0f)) velocity.x = -velocity.x;
    if ((NearUp() && second > 0.0f) || (NearDown() && second < 0.0f)) second = -second;

    if (curTime < switchDirection) {
        curTime += Time::deltaTime();
    } else {
        SetVelocity();
        float r1 = Random::value();
        float r2 = Random::value();
        // The interval drifts by up to a second: 3.0 with r2 = 0.4 becomes 3.4 or 2.6. Below 1 it
        // is redrawn as 1 plus a random part.
        switchDirection += r1 > 0.5f ? r2 : -r2;
        if (switchDirection < 1.0f) switchDirection = 1.0f + Random::value();
        curTime = 0.0f;
    }
}

template <class Self>
bool ButterflyFlight<Self>::ApplyVelocity() {
    if (!rigid) return false;
    if (!isMoving) {
        rigid->SetVelocity(zeroVector3);
        return false;
    }
    rigid->SetVelocity(velocity);
    // A zero velocity has no direction, so callers must not turn the model by it.
    return glm::dot(velocity, velocity) > 0.0f;
}

template <class Self>
bool ButterflyFlight<Self>::Reacts(GameObject& other) const {
    return !(player && &other == player.get()) && !other.CompareTag(Tags::butterFly);
}

template <class Self>
void ButterflyFlight<Self>::Land() {
    isMoving = false;
    if (anim && hash) anim->SetBool(hash->idleBool, true);
    startIdleTime = Now();
    // With maxIdleSeconds at 4, a draw of 0.5 gives a rest of 3 seconds.
    idleWaitTime = 1.0f + Random::value() * maxIdleSeconds;
}

template <class Self>
double ButterflyFlight<Self>::Now() const {
    return wallClock ? wallClock() : Time::WallClockSeconds();
}

// The member bodies live in this file, so each flight class needs its instantiation here to link.
template class ButterflyFlight<Butterfly>;
template class ButterflyFlight<ButterflyMap>;

}  // namespace mt
