#pragma once
#include <memory>

#include "player/MagicPlace.h"

namespace mt {

class AudioMixerGroup;
class AudioSource;
class GameObject;
class Scene;

// What the water, magic, food and springboard kinds need on their object templates: the
// behaviour, its trigger volume and its sounds. The Add* functions fit them onto a template made
// elsewhere (the model's template), keeping a trigger volume or a FoodPickup it already has; the
// Build* functions make the whole template from the committed model. A missing model or sound is
// logged and the template is built without it. `effects` is the mixer group the sounds play
// through (none: straight to the output).

// Trigger boxes sized to the models: swamp 4 x 4, river 4 x 8 along z, shores 1.5 x 8 along z.
void AddSwampBehaviours(GameObject& tpl, std::shared_ptr<AudioMixerGroup> effects = {});
void AddRiverBehaviours(GameObject& tpl, std::shared_ptr<AudioMixerGroup> effects = {});
// shore1 is the left bank (pushes toward +x, `leftOrRight` true), shore2 the right bank.
void AddShoreBehaviours(GameObject& tpl, bool leftOrRight);
// Tag "Magic", a capsule trigger, the hum (disabled until play begins) and the glow: the first
// object named "Glow" below the template.
void AddMagicPlaceBehaviours(GameObject& tpl, MagicType type, std::shared_ptr<AudioMixerGroup> effects = {});
// A sphere trigger and FoodPickup with the kind (Constants::FOOD_TYPE_*) and its points.
void AddFoodBehaviours(GameObject& tpl, int foodType, int scorePoints);
// A box trigger over the board, its sound and SpringBoardJump with the throw's tuning.
void AddSpringBoardBehaviours(GameObject& tpl, float jumpSpeed, float minPlayerVelocity,
                              std::shared_ptr<AudioMixerGroup> effects = {});

// Points per food kind, and the springboards' tuning, used by the Build* functions.
int DefaultFoodPoints(int foodType);
constexpr float kSpringBoardJumpSpeed = 450.0f;
constexpr float kSpringBoardMinPlayerVelocity = 1.0f;

GameObject& BuildSwampTemplate(Scene& scene, std::shared_ptr<AudioMixerGroup> effects = {});
GameObject& BuildRiverTemplate(Scene& scene, std::shared_ptr<AudioMixerGroup> effects = {});
GameObject& BuildShoreTemplate(Scene& scene, bool leftOrRight);   // "shore1" when true, else "shore2"
GameObject& BuildMagicPlaceTemplate(Scene& scene, MagicType type, std::shared_ptr<AudioMixerGroup> effects = {});
GameObject& BuildFoodTemplate(Scene& scene, int foodType);
GameObject& BuildSpringBoardTemplate(Scene& scene, std::shared_ptr<AudioMixerGroup> effects = {});

// The food effect of one kind: FoodEffect with the kind's two eating sounds, three audio sources
// so quick bites overlap, and a particle burst in the kind's colour. The character makes one
// instance of each on its first frame.
GameObject& BuildFoodEffectTemplate(Scene& scene, int foodType, std::shared_ptr<AudioMixerGroup> effects = {});
// The puff of a springboard throw (`jumpEffect`), destroyed by the character after a second.
GameObject& BuildJumpEffectTemplate(Scene& scene);
// The splash around the character (`waterEffect`): a hidden child of `player`, shown while it
// is in water.
GameObject& BuildWaterEffect(GameObject& player);
// The magic burst around the character (`magicEffect`, a hidden child of `player`) and, on a
// child of its own so it outlasts the burst, the granting sound (`magicAudio`, disabled).
struct MagicEffectParts {
    GameObject* effect = nullptr;
    AudioSource* audio = nullptr;
};
MagicEffectParts BuildMagicEffect(GameObject& player, std::shared_ptr<AudioMixerGroup> effects = {});

}  // namespace mt
