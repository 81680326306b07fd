#pragma once
#include "ambient/ButterflyFlight.h"

namespace mt {

class Collider;

// A level butterfly: wanders in the horizontal plane inside the four wall markers, turns back
// at the walls, changes course every few seconds and sometimes settles on what it touches.
// Rests are measured on the wall clock, so they run on while the game is paused.
class Butterfly : public ButterflyFlight<Butterfly> {
    MT_COMPONENT(Butterfly)
public:
    float minZ = 0.0f, maxZ = 0.0f;
    float minDiffZ = 0.7f;
    bool triggered = false;

    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

private:
    friend class ButterflyFlight<Butterfly>;
    static constexpr int kSecondAxis = 2;
    static constexpr const char* kLogName = "Butterfly";
    float& SecondMin() { return minZ; }
    float& SecondMax() { return maxZ; }
    float SecondMin() const { return minZ; }
    float SecondMax() const { return maxZ; }
    float SecondMargin() const { return minDiffZ; }
};

}  // namespace mt
