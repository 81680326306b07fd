#pragma once
#include <string>
#include <vector>

#include "enemies/EnemyTarget.h"
#include "platform/engine/Component.h"

namespace mt::test {

// What the enemies asked of the player character, recorded in place of the character, so each
// hit is seen exactly as the enemy made it.
struct PlayerCall {
    std::string op;        // "TakeDamage", "HitByBear", "BiteByWolf"
    float amount = 0;      // damageAmount or power
    float health = 0;      // healthAmount
    float dirX = 0, dirZ = 0;
};

// Stands on the test's player object instead of the character's controller.
class PlayerSpy : public Behaviour, public EnemyTarget {
    MT_COMPONENT(PlayerSpy)
public:
    static std::vector<PlayerCall>& calls();
    static bool& dead();   // what isDead() answers
    static void Reset() {
        calls().clear();
        dead() = false;
    }

    bool isDead() const override { return dead(); }
    bool waitingForPlay() const override { return false; }
    void TakeDamage(float damageAmount, float healthAmount) override {
        calls().push_back({"TakeDamage", damageAmount, healthAmount, 0, 0});
    }
    void HitByBear(float power, float healthAmount, float dirX, float dirZ) override {
        calls().push_back({"HitByBear", power, healthAmount, dirX, dirZ});
    }
    void BiteByWolf(float damageAmount, float healthAmount, float dirX, float dirZ) override {
        calls().push_back({"BiteByWolf", damageAmount, healthAmount, dirX, dirZ});
    }
};

}  // namespace mt::test
