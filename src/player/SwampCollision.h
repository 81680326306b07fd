#pragma once
#include "player/WaterVolume.h"

namespace mt {

// A swamp's water: the character swims (and without protection sinks) where it rolls in.
class SwampCollision : public WaterVolume {
    MT_COMPONENT(SwampCollision)
protected:
    void Swim(PlayerController& pc) override;
};

}  // namespace mt
