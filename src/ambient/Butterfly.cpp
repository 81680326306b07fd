/*
 * Turns the level butterfly along the velocity its base class keeps, and answers an accepted
 * contact with an even chance of turning back or landing.
 */
#include "ambient/Butterfly.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/physics/Collider.h"

namespace mt {

void Butterfly::FixedUpdate() {
    // The model's head points down its -Z.
    if (ApplyVelocity()) transform().SetForward(-velocity);
}

void Butterfly::OnTriggerEnter(Collider& other) {
    if (!Reacts(other.gameObject()) || triggered) return;
    triggered = true;
    if (Random::Range(0.0f, 100.0f) > 50.0f) changeDirection = true;
    else Land();
    triggered = false;
}

}  // namespace mt
