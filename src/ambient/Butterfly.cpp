#include "ambient/Butterfly.h"

#include <cmath>
#include <glm/geometric.hpp>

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
// The x (or z) of a wall marker; a scene without it keeps the butterfly's own place there.
float WallCoord(const char* tag, bool useX, const glm::vec3& fallback) {
    if (GameObject* wall = GameObject::FindWithTag(tag)) {
        glm::vec3 p = wall->transform().position();
        return useX ? p.x : p.z;
    }
    Log::Warning(std::string("Butterfly: no wall marker tagged ") + tag);
    return useX ? fallback.x : fallback.z;
}
}  // namespace

void Butterfly::Awake() {
    rigid = GetComponent<Rigidbody>();
    if (withPlayer) player = GameObject::FindWithTag(Tags::player);
    const glm::vec3 here = transform().position();
    minX = WallCoord(Tags::wallLeft, true, here);
    maxX = WallCoord(Tags::wallRight, true, here);
    minZ = WallCoord(Tags::wallDown, false, here);
    maxZ = WallCoord(Tags::wallUp, false, here);
    anim = GetComponent<Animator>();
    if (GameObject* gc = GameObject::FindWithTag(Tags::gameController)) hash = gc->GetComponent<HashIDs>();
}

void Butterfly::Start() {
    isMoving = true;
    SetVelocity();
}

bool Butterfly::NearRight() const { return std::fabs(transform().position().x - maxX) <= minDiffX; }
bool Butterfly::NearLeft() const { return std::fabs(transform().position().x - minX) <= minDiffX; }
bool Butterfly::NearUp() const { return std::fabs(transform().position().z - maxZ) <= minDiffZ; }
bool Butterfly::NearDown() const { return std::fabs(transform().position().z - minZ) <= minDiffZ; }

void Butterfly::SetVelocity() {
    if (Random::value() > 0.5f && !NearRight()) velocity.x = velocityMultiplier * Random::value();
    else if (!NearLeft()) velocity.x = -velocityMultiplier * Random::value();
    if (Random::value() > 0.5f && !NearUp()) velocity.z = velocityMultiplier * Random::value();
    else if (!NearDown()) velocity.z = -velocityMultiplier * Random::value();
}

void Butterfly::Update() {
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
        velocity.z = -velocity.z;
    }
    if ((NearRight() && velocity.x > 0.0f) || (NearLeft() && velocity.x < 0.0f)) velocity.x = -velocity.x;
    if ((NearUp() && velocity.z > 0.0f) || (NearDown() && velocity.z < 0.0f)) velocity.z = -velocity.z;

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

void Butterfly::FixedUpdate() {
    if (!rigid) return;
    if (!isMoving) {
        rigid->SetVelocity(zeroVector3);
        return;
    }
    rigid->SetVelocity(velocity);
    // The model's head points down its -Z.
    if (glm::dot(velocity, velocity) > 0.0f) transform().SetForward(-velocity);
}

void Butterfly::OnTriggerEnter(Collider& other) {
    GameObject& o = other.gameObject();
    if ((player && &o == player.get()) || o.CompareTag(Tags::butterFly) || triggered) return;
    triggered = true;
    if (Random::Range(0.0f, 100.0f) > 50.0f) changeDirection = true;
    else Land();
    triggered = false;
}

void Butterfly::Land() {
    isMoving = false;
    if (anim && hash) anim->SetBool(hash->idleBool, true);
    startIdleTime = Now();
    idleWaitTime = 1.0f + Random::value() * maxIdleSeconds;
}

double Butterfly::Now() const { return wallClock ? wallClock() : Time::WallClockSeconds(); }

}  // namespace mt
