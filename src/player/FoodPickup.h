#pragma once
#include "platform/engine/Component.h"

namespace mt {

// A food the player character can eat. The level builder reads scorePoints of the first food of
// each food group to count the level's total; play (eating, effects) is added beside it.
class FoodPickup : public Behaviour {
    MT_COMPONENT(FoodPickup)
public:
    int scorePoints = 0;   // set on each food kind's template
};

}  // namespace mt
