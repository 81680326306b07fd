#pragma once
#include "ambient/ButterflyFlight.h"

namespace mt {

class Collider;

// A map-screen butterfly: the level butterfly's wandering in the picture plane (x and y), its
// right axis turned against the flight, and a landing on every contact.
class ButterflyMap : public ButterflyFlight<ButterflyMap> {
    MT_COMPONENT(ButterflyMap)
public:
    float minY = 0.0f, maxY = 0.0f;
    float minDiffY = 0.7f;

    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;

private:
    friend class ButterflyFlight<ButterflyMap>;
    static constexpr int kSecondAxis = 1;
    static constexpr const char* kLogName = "ButterflyMap";
    float& SecondMin() { return minY; }
    float& SecondMax() { return maxY; }
    float SecondMin() const { return minY; }
    float SecondMax() const { return maxY; }
    float SecondMargin() const { return minDiffY; }
};

}  // namespace mt
