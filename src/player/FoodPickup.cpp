/*
 * Gives the food's points and type to the player character on first contact, then hides and
 * destroys the food.
 */
#include "player/FoodPickup.h"

#include "platform/render/Renderer.h"
#include "player/PlayerTrigger.h"

namespace mt {

void FoodPickup::Awake() {
    render = childRenderer ? gameObject().GetComponentInChildren<MeshRenderer>(true) : GetComponent<MeshRenderer>();
    player_trigger::FindPlayer(player, playerCtrl);
}

void FoodPickup::OnTriggerEnter(Collider& other) {
    PlayerController* pc = player_trigger::Touching(other, player, playerCtrl);
    if (!pc || triggered) return;
    // Set before EatFruit, so a further contact while the object still exists scores nothing.
    triggered = true;
    pc->EatFruit(scorePoints, foodType);
    if (render) render->SetEnabled(false);
    Destroy(&gameObject());
}

}  // namespace mt
