/*
 * Hands a character that enters the river to its controller's SwimInRiver.
 */
#include "player/RiverCollision.h"

#include "player/PlayerController.h"

namespace mt {

void RiverCollision::Swim(PlayerController& pc) { pc.SwimInRiver(); }

}  // namespace mt
