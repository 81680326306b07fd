/*
 * Hands a character that enters the swamp to its controller's SwimInSwamp.
 */
#include "player/SwampCollision.h"

#include "player/PlayerController.h"

namespace mt {

void SwampCollision::Swim(PlayerController& pc) { pc.SwimInSwamp(); }

}  // namespace mt
