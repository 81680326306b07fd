#include "core/Constants.h"
#include "core/GameManager.h"
#include "outcome/ScoreManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "player/FoodEffect.h"
#include "player/PlayerController.h"

namespace mt {

namespace {

void LookUp(FoodEffect*& effect, GameObject* effectObj) {
    if (!effect && effectObj) effect = effectObj->GetComponent<FoodEffect>();
}

}  // namespace

void PlayerController::EatFruit(int scorePoints, int foodType) {
    if (scoreManager) {
        ScoreManager& sm = *scoreManager;
        sm.score += scorePoints;
        if (GM) {
            // Independent tests with strict upper bounds: one big food may skip a star, and
            // the third star needs every point of the level.
            const int first = GM->getFirstStarPoints();
            const int second = GM->getSecondStarPoints();
            const int total = GM->getTotalLevelScore();
            if (!sm.star1 && first <= sm.score && sm.score < second) sm.EnableStar(1);
            if (!sm.star2 && second <= sm.score && sm.score < total) sm.EnableStar(2);
            if (!sm.star3 && sm.score == total) sm.EnableStar(3);
        }
        sm.setCurrentScore();
    }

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
        const float heading = QuatToEuler(rotation).y;
        GameObject& puff = Instantiate(*jumpEffect, at, EulerToQuat(glm::vec3(340.0f, heading, 0.0f)));
        Destroy(&puff, jumpEffectDelay);
    }
}

}  // namespace mt
