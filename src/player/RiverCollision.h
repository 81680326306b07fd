#pragma once
#include "player/WaterVolume.h"

namespace mt {

// A river's water: like a swamp, and the character drifts downstream while it swims.
class RiverCollision : public WaterVolume {
    MT_COMPONENT(RiverCollision)
protected:
    void Swim(PlayerController& pc) override;
};

}  // namespace mt
