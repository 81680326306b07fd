#include "ambient/ButterflyMap.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtx/quaternion.hpp>

#include "core/HashIDs.h"
#include "core/Tags.h"
#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace mt {

namespace {
float WallCoord(const char* tag, bool useX, const glm::vec3& fallback) {
    if (GameObject* wall = GameObject::FindWithTag(tag)) {
        glm::vec3 p = wall->transform().position();
        return useX ? p.x : p.y;
    }
    Log::Warning(std::string("ButterflyMap: no wall marker tagged ") + tag);
    return useX ? fallback.x : fallback.y;
}
}  // namespace

void ButterflyMap::Awake() {
    rigid = GetComponent<Rigidbody>();
    if (withPlayer) player = GameObject::FindWithTag(Tags::player);
    const glm::vec3 here = transform().position();
    minX = WallCoord(Tags::wallLeft, true, here);
    maxX = WallCoord(Tags::wallRight, true, here);
    minY = WallCoord(Tags::wallDown, false, here);
    maxY = WallCoord(Tags::wallUp, false, here);
    anim = GetComponent<Animator>();
    if (GameObject* gc = GameObject::FindWithTag(Tags::gameController)) hash = gc->GetComponent<HashIDs>();
}

void ButterflyMap::Start() {
    isMoving = true;
    SetVelocity();
}

bool ButterflyMap::NearRight() const { return std::fabs(transform().position().x - maxX) <= minDiffX; }
bool ButterflyMap::NearLeft() const { return std::fabs(transform().position().x - minX) <= minDiffX; }
bool ButterflyMap::NearUp() const { return std::fabs(transform().position().y - maxY) <= minDiffY; }
bool ButterflyMap::NearDown() const { return std::fabs(transform().position().y - minY) <= minDiffY; }

void ButterflyMap::SetVelocity() {
    if (Random::value() > 0.5f && !NearRight()) velocity.x = velocityMultiplier * Random::value();
    else if (!NearLeft()) velocity.x = -velocityMultiplier * Random::value();
    if (Random::value() > 0.5f && !NearUp()) velocity.y = velocityMultiplier * Random::value();
    else if (!NearDown()) velocity.y = -velocityMultiplier * Random::value();
}

void ButterflyMap::Update() {
    if (!isMoving) {
        if (Now() - startIdleTime > double(idleWaitTime)) {
            isMoving = true;
            if (anim && hash) anim->SetBool(hash->idleBool, false);
            changeDirection = true;
        }
        return;
    }
    if (changeDirection && ClearOfWalls()) {
        changeDirection = false;
        velocity.x = -velocity.x;
        velocity.y = -velocity.y;
    }
    if ((NearRight() && velocity.x > 0.0f) || (NearLeft() && velocity.x < 0.0f)) velocity.x = -velocity.x;
    if ((NearUp() && velocity.y > 0.0f) || (NearDown() && velocity.y < 0.0f)) velocity.y = -velocity.y;

    if (curTime < switchDirection) {
        curTime += Time::deltaTime();
    } else {
        SetVelocity();
        float r1 = Random::value();
        float r2 = Random::value();
        switchDirection += r1 > 0.5f ? r2 : -r2;
        if (switchDirection < 1.0f) switchDirection = 1.0f + Random::value();
        curTime = 0.0f;
    }
}

void ButterflyMap::FixedUpdate() {
    if (!rigid) return;
    if (!isMoving) {
        rigid->SetVelocity(zeroVector3);
        return;
    }
    rigid->SetVelocity(velocity);
    if (glm::dot(velocity, velocity) <= 0.0f) return;
    // Right axis against the flight, then the picture-plane pose: pitched by 270 degrees, with
    // the turn's y and z quaternion parts (each within -1..1) read as degrees of yaw and roll.
    glm::quat q = glm::rotation(glm::vec3(1.0f, 0.0f, 0.0f), glm::normalize(-velocity));
    transform().SetEulerAngles(glm::vec3(270.0f, q.y, q.z));
}

void ButterflyMap::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if ((player && &o == player.get()) || o.CompareTag(Tags::butterFly)) return;
    isMoving = false;
    if (anim && hash) anim->SetBool(hash->idleBool, true);
    startIdleTime = Now();
    idleWaitTime = 1.0f + Random::value() * maxIdleSeconds;
}

double ButterflyMap::Now() const { return wallClock ? wallClock() : Time::WallClockSeconds(); }

}  // namespace mt
