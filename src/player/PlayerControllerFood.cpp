/*
 * Handles eaten food and jumps from a spring board. EatFruit adds the points, then picks the
 * effect of that food, which PlayFoodEffect moves to the character and plays. SpringBoardJump
 * plays its sound, pushes the body, resets the input and leaves a puff behind.
 */
#include "core/Constants.h"
#include "core/GameManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "player/CharacterHooks.h"
#include "player/FoodEffect.h"
#include "player/PlayerController.h"

namespace mt {

namespace {

// The pointer is taken by reference, so what is found stays in the controller's field and later
// fruits skip the search. An effect still null is looked for again at the next fruit.
void LookUp(FoodEffect*& effect, GameObject* effectObj) {
    if (!effect && effectObj) effect = effectObj->GetComponent<FoodEffect>();
}

}  // namespace

void PlayerController::EatFruit(int scorePoints, int foodType) {
    if (scoreManager) scoreManager->AddPoints(scorePoints);

    LookUp(amanitaFoodEffect, amanitaFoodEffectObj);
    LookUp(boletusFoodEffect, boletusFoodEffectObj);
    LookUp(appleFoodEffect, appleFoodEffectObj);
    LookUp(pearFoodEffect, pearFoodEffectObj);

    switch (foodType) {
    case Constants::FOOD_TYPE_AMANITA: PlayFoodEffect(amanitaFoodEffectObj, amanitaFoodEffect); break;
    case Constants::FOOD_TYPE_BOLETUS: PlayFoodEffect(boletusFoodEffectObj, boletusFoodEffect); break;
    case Constants::FOOD_TYPE_APPLE: PlayFoodEffect(appleFoodEffectObj, appleFoodEffect); break;
    case Constants::FOOD_TYPE_PEAR: PlayFoodEffect(pearFoodEffectObj, pearFoodEffect); break;
    default: break;   // unknown kinds still count their points
    }
}

void PlayerController::PlayFoodEffect(GameObject* foodEffectObj, FoodEffect* foodEffect) {
    if (!foodEffectObj || !foodEffect) return;
    foodEffectObj->transform().SetPosition(transform().position());
    foodEffect->PlayEffect();
}

void PlayerController::SpringBoardJump(float power, float dirX, float dirZ, glm::quat rotation) {
    if (audio && jump1) {
        audio->clip = jump1;
        audio->Play();
    }
    if (rigid) {
        rigid->AddForce(glm::vec3(power * dirX, power, power * dirZ), ForceMode::Force);
        rigid->AddTorque(transform().up() * 0.5f, ForceMode::Force);
    }
    ResetInput();
    if (jumpEffect) {
        const glm::vec3 at = transform().position() + glm::vec3(0.0f, 1.5f, 0.0f);
        // Only the board's heading is used, not its tilt. A heading of 90 gives the angles (340,
        // 90, 0), where 340 is the same pitch as -20 degrees.
        const float heading = QuatToEuler(rotation).y;
        GameObject& puff = Instantiate(*jumpEffect, at, EulerToQuat(glm::vec3(340.0f, heading, 0.0f)));
        // The puff is a copy made for this jump, so it has to be removed; the jumpEffect template
        // stays for the next one.
        Destroy(&puff, jumpEffectDelay);
    }
}

}  // namespace mt
