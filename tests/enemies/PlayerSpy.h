#pragma once
#include <string>
#include <vector>

namespace mt::test {

// What the enemies asked of the player character. The enemy tests link PlayerSpy.cpp in place of
// the player's own code, so each hit is seen exactly as the enemy made it.
struct PlayerCall {
    std::string op;        // "TakeDamage", "HitByBear", "BiteByWolf"
    float amount = 0;      // damageAmount or power
    float health = 0;      // healthAmount
    float dirX = 0, dirZ = 0;
};

struct PlayerSpy {
    static std::vector<PlayerCall>& calls();
    static bool& dead();   // what isDead() answers
    static void Reset() {
        calls().clear();
        dead() = false;
    }
};

}  // namespace mt::test
