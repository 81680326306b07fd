// The PlayerController members the enemies reach, recording instead of acting; the life-cycle
// overrides do nothing, so the character stays where a test puts it.
#include "PlayerSpy.h"

#include "player/PlayerController.h"

namespace mt {

namespace test {
std::vector<PlayerCall>& PlayerSpy::calls() {
    static std::vector<PlayerCall> list;
    return list;
}
bool& PlayerSpy::dead() {
    static bool flag = false;
    return flag;
}
}  // namespace test

void PlayerController::RemapReferences(const CloneMap&) {}
void PlayerController::Awake() {}
void PlayerController::Start() {}
void PlayerController::Update() {}
void PlayerController::FixedUpdate() {}

bool PlayerController::isDead() const { return test::PlayerSpy::dead(); }

void PlayerController::TakeDamage(float damageAmount, float healthAmount) {
    test::PlayerSpy::calls().push_back({"TakeDamage", damageAmount, healthAmount, 0, 0});
}
void PlayerController::HitByBear(float power, float healthAmount, float dirX, float dirZ) {
    test::PlayerSpy::calls().push_back({"HitByBear", power, healthAmount, dirX, dirZ});
}
void PlayerController::BiteByWolf(float damageAmount, float healthAmount, float dirX, float dirZ) {
    test::PlayerSpy::calls().push_back({"BiteByWolf", damageAmount, healthAmount, dirX, dirZ});
}

}  // namespace mt
