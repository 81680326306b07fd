#pragma once
#include <functional>
#include <glm/vec3.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace mt {

class Animator;
class GameObject;
class HashIDs;
class Rigidbody;

// A level butterfly: wanders in the horizontal plane inside the four wall markers, turns back
// at the walls, changes course every few seconds and sometimes settles on what it touches.
// Rests are measured on the wall clock, so they run on while the game is paused.
class Butterfly : public Behaviour {
    MT_COMPONENT(Butterfly)
public:
    float maxIdleSeconds = 0.0f;       // set on the template
    float velocityMultiplier = 0.0f;   // set on the template
    bool withPlayer = true;
    glm::vec3 velocity{0.0f};
    float switchDirection = 3.0f;
    float curTime = 0.0f;
    Rigidbody* rigid = nullptr;
    Handle<GameObject> player;
    Animator* anim = nullptr;
    double startIdleTime = 0.0;        // wall clock, seconds
    float idleWaitTime = 0.0f;
    bool isMoving = false;
    float minX = 0.0f, maxX = 0.0f, minZ = 0.0f, maxZ = 0.0f;
    float minDiffX = 0.1f;
    float minDiffZ = 0.7f;
    bool changeDirection = false;
    glm::vec3 zeroVector3{0.0f};
    bool triggered = false;
    HashIDs* hash = nullptr;

    // The wall clock rests are timed on; tests replace it.
    std::function<double()> wallClock;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

    void SetVelocity();
    bool NearRight() const;
    bool NearLeft() const;
    bool NearUp() const;
    bool NearDown() const;
    bool ClearOfWalls() const { return !NearRight() && !NearLeft() && !NearUp() && !NearDown(); }

private:
    double Now() const;
    void Land();
};

}  // namespace mt
