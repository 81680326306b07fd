#pragma once
#include "level/PlacedParts.h"
#include "platform/engine/Component.h"

namespace mt {

class Collider;
class GameObject;
class MeshRenderer;
class PlayerController;

// A food the player character can eat. The level builder reads scorePoints of the first food of
// each food group to count the level's total, so every food of a kind carries the same points.
class FoodPickup : public Behaviour, public LevelScoreItem {
    MT_COMPONENT(FoodPickup)
public:
    int scorePoints = 0;          // set on each food kind's template
    int levelScorePoints() const override { return scorePoints; }
    bool childRenderer = false;   // the visible mesh sits on a child; set on the template
    int foodType = 0;             // Constants::FOOD_TYPE_*; set on the template
    GameObject* player = nullptr;
    PlayerController* playerCtrl = nullptr;
    MeshRenderer* render = nullptr;
    bool triggered = false;       // eaten

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace mt
