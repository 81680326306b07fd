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

// What the level and the map butterflies share: wandering on x and one more axis inside the
// four wall markers, turning back at the walls, changing course every few seconds and resting
// on the wall clock after a landing. `Self` gives its second axis (`kSecondAxis`: 1 for y, 2
// for z), the bounds on it (`SecondMin()`, `SecondMax()`, `SecondMargin()`) and a name for its
// log lines (`kLogName`).
template <class Self>
class ButterflyFlight : public Behaviour {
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
    float minX = 0.0f, maxX = 0.0f;
    float minDiffX = 0.1f;
    bool changeDirection = false;
    glm::vec3 zeroVector3{0.0f};
    HashIDs* hash = nullptr;

    // The wall clock rests are timed on; tests replace it.
    std::function<double()> wallClock;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetVelocity();
    bool NearRight() const;
    bool NearLeft() const;
    bool NearUp() const;
    bool NearDown() const;
    bool ClearOfWalls() const { return !NearRight() && !NearLeft() && !NearUp() && !NearDown(); }

protected:
    // The velocity for this physics step; false while resting or standing still.
    bool ApplyVelocity();
    // Whether a contact with this object is one to react to (not the player, not a butterfly).
    bool Reacts(GameObject& other) const;
    void Land();
    double Now() const;

private:
    Self& self() { return static_cast<Self&>(*this); }
    const Self& self() const { return static_cast<const Self&>(*this); }
    float Second(const glm::vec3& v) const { return v[Self::kSecondAxis]; }
    float& Second(glm::vec3& v) { return v[Self::kSecondAxis]; }
};

}  // namespace mt
