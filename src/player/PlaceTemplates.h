#pragma once
#include "player/MagicPlace.h"

namespace mt {

class GameObject;
class Scene;

// What the water, magic, food and springboard kinds need on their object templates: the
// behaviour, its trigger volume and its sounds. The Add* functions fit them onto a template made
// elsewhere (the model's template); the Build* functions make the whole template from the
// committed model. A missing model or sound is logged and the template is built without it.

// Trigger boxes sized to the models: swamp 4 x 4, river 4 x 8 along z, shores 1.5 x 8 along z.
void AddSwampBehaviours(GameObject& tpl);
void AddRiverBehaviours(GameObject& tpl);
// shore1 is the left bank (pushes toward +x, `leftOrRight` true), shore2 the right bank.
void AddShoreBehaviours(GameObject& tpl, bool leftOrRight);
// Tag "Magic", a capsule trigger, the hum (off until play begins) and the glow child "<model>/Glow".
void AddMagicPlaceBehaviours(GameObject& tpl, MagicType type);
// A sphere trigger and FoodPickup with the kind's points (Constants::FOOD_TYPE_*).
void AddFoodBehaviours(GameObject& tpl, int foodType, int scorePoints);
// A box trigger over the board, its sound and SpringBoardJump with the throw's tuning.
void AddSpringBoardBehaviours(GameObject& tpl, float jumpSpeed, float minPlayerVelocity);

// Points per food kind and the springboards' tuning used by the Build* functions.
int DefaultFoodPoints(int foodType);
constexpr float kSpringBoardJumpSpeed = 450.0f;
constexpr float kSpringBoardMinPlayerVelocity = 1.0f;

GameObject& BuildSwampTemplate(Scene& scene);
GameObject& BuildRiverTemplate(Scene& scene);
GameObject& BuildShoreTemplate(Scene& scene, bool leftOrRight);   // "shore1" when true, else "shore2"
GameObject& BuildMagicPlaceTemplate(Scene& scene, MagicType type);
GameObject& BuildFoodTemplate(Scene& scene, int foodType);
GameObject& BuildSpringBoardTemplate(Scene& scene);

// The food effect of one kind (FoodEffect, its two eating sounds, three audio sources and a
// particle burst in the kind's colour): the character makes one instance of each on its first frame.
GameObject& BuildFoodEffectTemplate(Scene& scene, int foodType);
// The character's short-lived springboard puff (`jumpEffect`) and its splash (`waterEffect`, a
// child to be parented to the character, hidden until it enters water).
GameObject& BuildJumpEffectTemplate(Scene& scene);
GameObject& BuildWaterEffect(GameObject& player);
// The magic burst around the character (`magicEffect`, hidden) with its sound (`magicAudio`).
GameObject& BuildMagicEffect(GameObject& player);

}  // namespace mt
