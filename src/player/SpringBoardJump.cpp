#include "player/SpringBoardJump.h"

#include <cmath>
#include <glm/glm.hpp>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "player/PlayerTrigger.h"

namespace mt {

namespace {

// Nearest integer, halves to the even one (the default rounding mode).
float RoundEven(float a) { return std::nearbyint(a); }
int Sign(float a) { return a < 0.0f ? -1 : 1; }

// Only a clear movement toward + on this axis is checked; then a board facing back on that
// axis refuses the throw.
bool WrongWay(float velocity, float boardForward) {
    if (RoundEven(velocity) <= 1.0f) return false;
    return Sign(RoundEven(10.0f * boardForward) / 10.0f) != Sign(RoundEven(10.0f * velocity) / 10.0f);
}

}  // namespace

void SpringBoardJump::Awake() {
    player_trigger::FindPlayer(player, playerControl);
    audio = GetComponent<AudioSource>();
}

void SpringBoardJump::OnTriggerEnter(Collider& other) {
    PlayerController* pc = player_trigger::Touching(other, player, playerControl);
    if (!pc) return;
    if (pc->getVelocityValue() < minPlayerVelocity || triggered) return;
    triggered = true;
    const glm::vec3 velocity = pc->getVelocity();
    const glm::vec3 forward = transform().forward();
    if (WrongWay(velocity.x, forward.x) || WrongWay(velocity.z, forward.z)) {
        Log::Info("WRONG DIRECTION!!!");
        return;
    }
    if (audio) audio->Play();
    pc->SpringBoardJump(jumpSpeed, forward.x, forward.z, transform().rotation());
}

void SpringBoardJump::OnTriggerExit(Collider& other) {
    if (player_trigger::Touching(other, player, playerControl)) triggered = false;
}

}  // namespace mt
