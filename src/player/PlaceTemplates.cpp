/*
 * Fits trigger volumes, sounds and behaviours onto the object templates for water, banks, magic
 * places, food and springboards, and sets up the particle effects that go with them. Each place's
 * Build function gets a template, normally from a packaged model, and hands it to the matching Add
 * function, so a template made elsewhere gets the same setup. The Add functions look for a trigger
 * before adding one, but apart from the food one they add their behaviour without checking for an
 * earlier copy, so run them once per template. The water splash and magic burst are not templates:
 * they are built directly as children of the player and switched off until needed.
 */
#include "player/PlaceTemplates.h"

#include <string>

#include "core/Constants.h"
#include "core/Tags.h"
#include "core/PackagedAssets.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/models/ModelImport.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/services/Files.h"
#include "player/FoodEffect.h"
#include "player/FoodPickup.h"
#include "player/RiverCollision.h"
#include "player/ShoreCollider.h"
#include "player/SpringBoardJump.h"
#include "player/SwampCollision.h"

namespace mt {

namespace {



// The template and its packaged model share one name. The handle from PackagedModel lives until
// the end of this statement, so the raw pointer holds for the length of the call.
GameObject& ModelTemplate(Scene& scene, const char* name) {
    return mt::ModelTemplate(scene, name, PackagedModel(name).get());
}

// The source stays silent until something plays it. The returned reference lets the caller go on
// to set the clip, loop or volume.
AudioSource& AddSource(GameObject& o, const std::shared_ptr<AudioMixerGroup>& effects) {
    AudioSource& source = o.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.outputGroup = effects;
    return source;
}

// A solid collider does not count, so a template that has only solid ones still gets a trigger
// added by the callers.
bool HasTrigger(const GameObject& o) {
    for (Collider* c : o.GetComponents<Collider>())
        if (c->isTrigger) return true;
    return false;
}

// A level template may come with its trigger volume already; only a bare one gets this box.
void EnsureBoxTrigger(GameObject& o, const glm::vec3& center, const glm::vec3& size) {
    // An existing trigger wins outright: center and size are then ignored, not applied to it.
    if (HasTrigger(o)) return;
    BoxCollider& box = o.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.center = center;
    box.size = size;
}

// Depth first: a child's whole subtree is searched before its next sibling, so a match inside the
// first child beats a direct second child of the same name. The root's own name is not tested.
// Returns null when nothing matches.
GameObject* FindNamed(GameObject& root, std::string_view name) {
    for (Transform* child : root.transform().children()) {
        GameObject& c = child->gameObject();
        if (c.name() == name) return &c;
        if (GameObject* below = FindNamed(c, name)) return below;
    }
    return nullptr;
}

// The name serves as the model's name and as the stem of the effect's object name and eating
// sounds, so renaming one means renaming the others. An unknown kind gives null, which callers
// must test before building a string from it.
const char* FoodModelName(int foodType) {
    switch (foodType) {
    case Constants::FOOD_TYPE_AMANITA: return "amanita";
    case Constants::FOOD_TYPE_BOLETUS: return "boletus";
    case Constants::FOOD_TYPE_APPLE: return "apple";
    case Constants::FOOD_TYPE_PEAR: return "pear";
    default: return nullptr;
    }
}

// Red, green, blue and alpha from 0 to 1, used to tint the eating burst. An unknown kind gets
// opaque white.
glm::vec4 FoodColour(int foodType) {
    switch (foodType) {
    case Constants::FOOD_TYPE_AMANITA: return {0.92f, 0.18f, 0.12f, 1.0f};
    case Constants::FOOD_TYPE_BOLETUS: return {0.62f, 0.40f, 0.20f, 1.0f};
    case Constants::FOOD_TYPE_APPLE: return {0.55f, 0.82f, 0.22f, 1.0f};
    case Constants::FOOD_TYPE_PEAR: return {0.93f, 0.84f, 0.30f, 1.0f};
    default: return glm::vec4(1.0f);
    }
}

const char* MagicModelName(MagicType type) {
    switch (type) {
    case MagicType::defence: return "magic_defence";
    case MagicType::water: return "magic_water";
    case MagicType::map: return "magic_map";
    case MagicType::none: break;
    }
    // Reached by none, through its break, and by a value that matches no case, so the caller
    // always has a model name to load.
    return "magic_defence";
}

// Water can be any behaviour with a drop member that takes the splash sound. The size matters only
// when the template has no trigger of its own.
template <class Water>
void AddWater(GameObject& tpl, const glm::vec3& size, const std::shared_ptr<AudioMixerGroup>& effects) {
    // Flat on the water, deep enough to reach the ball's centre; the edge of the model keeps a
    // margin so a touch of the bank is not yet a fall into the water.
    EnsureBoxTrigger(tpl, glm::vec3(0.0f, 0.0f, 0.0f), size);
    AddSource(tpl, effects);
    tpl.AddComponent<Water>().drop = PackagedSound("splash");
}

}  // namespace

void AddSwampBehaviours(GameObject& tpl, std::shared_ptr<AudioMixerGroup> effects) {
    // On the 4 x 4 model, 3.4 leaves a margin of (4 - 3.4) / 2 = 0.3 on each side. The height of 1
    // centred on 0 reaches from -0.5 to 0.5.
    AddWater<SwampCollision>(tpl, glm::vec3(3.4f, 1.0f, 3.4f), effects);
}

// Only the width keeps the 0.3 margin here; the 8 along z is the model's whole length.
void AddRiverBehaviours(GameObject& tpl, std::shared_ptr<AudioMixerGroup> effects) {
    // Full length, so the segments of one river join without a dry gap between them.
    AddWater<RiverCollision>(tpl, glm::vec3(3.4f, 1.0f, 8.0f), effects);
}

void AddShoreBehaviours(GameObject& tpl, bool leftOrRight) {
    // Centred at 0.25 with a height of 1.5, the box reaches from -0.5 to 1.0. Its length of 8
    // matches a river segment, so the bank is covered along the whole stretch.
    EnsureBoxTrigger(tpl, glm::vec3(0.0f, 0.25f, 0.0f), glm::vec3(1.5f, 1.5f, 8.0f));
    tpl.AddComponent<ShoreCollider>().leftOrRight = leftOrRight;
}

void AddMagicPlaceBehaviours(GameObject& tpl, MagicType type, std::shared_ptr<AudioMixerGroup> effects) {
    tpl.SetTag(Tags::magic);
    // A level template may bring its own trigger volume; the place switches that one on and off.
    if (!HasTrigger(tpl)) {
        // A height of 2 centred at y = 1 reaches from 0 to 2, so the capsule stands on the
        // template's origin instead of being half sunk below it.
        CapsuleCollider& capsule = tpl.AddComponent<CapsuleCollider>();
        capsule.isTrigger = true;
        capsule.radius = 0.8f;
        capsule.height = 2.0f;
        capsule.center = glm::vec3(0.0f, 1.0f, 0.0f);
    }
    AudioSource& hum = AddSource(tpl, effects);
    hum.clip = PackagedSound("magic_hum");
    hum.loop = true;
    hum.volume = 0.5f;
    hum.SetEnabled(false);   // waiting: play begins switches it on
    MagicPlace& place = tpl.AddComponent<MagicPlace>();
    place.magicType = type;
    place.magicEffect = FindNamed(tpl, "Glow");
    // A missing glow is not fatal: magicEffect stays null and the template keeps its trigger, hum
    // and kind.
    if (!place.magicEffect) Log::Warning("Magic place \"" + tpl.name() + "\" has no \"Glow\" part");
}

void AddFoodBehaviours(GameObject& tpl, int foodType, int scorePoints) {
    if (!HasTrigger(tpl)) {
        // Radius 0.45 around y = 0.3 reaches from -0.15 to 0.75, so the sphere dips slightly below
        // the origin.
        SphereCollider& sphere = tpl.AddComponent<SphereCollider>();
        sphere.isTrigger = true;
        sphere.radius = 0.45f;
        sphere.center = glm::vec3(0.0f, 0.3f, 0.0f);
    }
    // An existing pickup is reused, so the object does not end up with two. Its points and kind
    // are overwritten by the arguments whatever they held before.
    FoodPickup* food = tpl.GetComponent<FoodPickup>();
    if (!food) food = &tpl.AddComponent<FoodPickup>();
    food->scorePoints = scorePoints;
    food->foodType = foodType;
    // Model templates carry their meshes on the node objects below the root.
    food->childRenderer = tpl.GetComponent<MeshRenderer>() == nullptr;
}

void AddSpringBoardBehaviours(GameObject& tpl, float jumpSpeed, float minPlayerVelocity,
                              std::shared_ptr<AudioMixerGroup> effects) {
    // Centre 0.3 with height 0.6 puts the bottom of the box at the origin and its top at 0.6.
    EnsureBoxTrigger(tpl, glm::vec3(0.0f, 0.3f, 0.0f), glm::vec3(1.2f, 0.6f, 1.2f));
    AddSource(tpl, effects).clip = PackagedSound("springboard");
    SpringBoardJump& board = tpl.AddComponent<SpringBoardJump>();
    board.jumpSpeed = jumpSpeed;
    board.minPlayerVelocity = minPlayerVelocity;
}

// An unknown kind is worth 0, so BuildFoodTemplate still makes a pickup for it, but one carrying
// no points.
int DefaultFoodPoints(int foodType) {
    switch (foodType) {
    case Constants::FOOD_TYPE_AMANITA: return 10;
    case Constants::FOOD_TYPE_BOLETUS: return 15;
    case Constants::FOOD_TYPE_APPLE: return 20;
    case Constants::FOOD_TYPE_PEAR: return 25;
    default: return 0;
    }
}

GameObject& BuildSwampTemplate(Scene& scene, std::shared_ptr<AudioMixerGroup> effects) {
    GameObject& tpl = ModelTemplate(scene, "swamp");
    AddSwampBehaviours(tpl, std::move(effects));
    return tpl;
}

GameObject& BuildRiverTemplate(Scene& scene, std::shared_ptr<AudioMixerGroup> effects) {
    GameObject& tpl = ModelTemplate(scene, "river");
    AddRiverBehaviours(tpl, std::move(effects));
    return tpl;
}

GameObject& BuildShoreTemplate(Scene& scene, bool leftOrRight) {
    // One flag picks both the model and the side stored in ShoreCollider, which keeps the look and
    // the push direction in step.
    GameObject& tpl = ModelTemplate(scene, leftOrRight ? "shore1" : "shore2");
    AddShoreBehaviours(tpl, leftOrRight);
    return tpl;
}

GameObject& BuildMagicPlaceTemplate(Scene& scene, MagicType type, std::shared_ptr<AudioMixerGroup> effects) {
    // For none the model is the defence one, yet the place still stores none as its magicType.
    GameObject& tpl = ModelTemplate(scene, MagicModelName(type));
    AddMagicPlaceBehaviours(tpl, type, std::move(effects));
    return tpl;
}

GameObject& BuildFoodTemplate(Scene& scene, int foodType) {
    const char* name = FoodModelName(foodType);
    // An unknown kind skips the model lookup and starts from a template named "food"; the trigger
    // and pickup are added to it all the same.
    GameObject& tpl = name ? ModelTemplate(scene, name) : scene.CreateTemplate("food");
    AddFoodBehaviours(tpl, foodType, DefaultFoodPoints(foodType));
    return tpl;
}

GameObject& BuildSpringBoardTemplate(Scene& scene, std::shared_ptr<AudioMixerGroup> effects) {
    GameObject& tpl = ModelTemplate(scene, "springboard");
    AddSpringBoardBehaviours(tpl, kSpringBoardJumpSpeed, kSpringBoardMinPlayerVelocity, std::move(effects));
    return tpl;
}

GameObject& BuildFoodEffectTemplate(Scene& scene, int foodType, std::shared_ptr<AudioMixerGroup> effects) {
    const char* name = FoodModelName(foodType);
    // Gives for example "appleFoodEffect"; the null test matters because a std::string must not be
    // built from a null pointer.
    GameObject& tpl = scene.CreateTemplate(std::string(name ? name : "food") + "FoodEffect");
    // The group is passed three times, so it is shared here and not moved as in the single-use
    // builders.
    for (int i = 0; i < 3; ++i) AddSource(tpl, effects);
    ParticleSystem& burst = tpl.AddComponent<ParticleSystem>();
    burst.shape = ParticleShape::Sphere;
    burst.shapeRadius = 0.25f;
    burst.startSpeed = {1.5f, 3.0f};
    burst.startLifetime = {0.4f, 0.8f};
    burst.startSize = {0.08f, 0.16f};
    burst.startColor = FoodColour(foodType);
    burst.gravityModifier = 0.5f;
    // Both keys are white and differ only in alpha, from 1 at birth to 0 at the end of life, so
    // particles fade instead of vanishing abruptly.
    burst.colorOverLifetime = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
    FoodEffect& effect = tpl.AddComponent<FoodEffect>();
    // Looks up "eat_apple1" and "eat_apple2" for an apple. A clip that is not found is left out,
    // so the list may hold two, one or no sounds and readers must check its size.
    if (name)
        for (int i = 1; i <= 2; ++i)
            if (auto clip = PackagedSound(std::string("eat_") + name + std::to_string(i))) effect.sounds.push_back(clip);
    return tpl;
}

GameObject& BuildJumpEffectTemplate(Scene& scene) {
    GameObject& tpl = scene.CreateTemplate("JumpEffect");
    ParticleSystem& puff = tpl.AddComponent<ParticleSystem>();
    puff.playOnAwake = true;
    puff.duration = 0.3f;
    // All 24 particles come out at time 0, which makes a single puff.
    puff.bursts = {{0.0f, 24}};
    puff.shape = ParticleShape::Cone;   // opens along the tilted up axis, back over the board
    puff.coneAngle = 40.0f;
    puff.startSpeed = {1.0f, 2.5f};
    puff.startLifetime = {0.4f, 0.8f};
    puff.startSize = {0.15f, 0.3f};
    puff.startColor = {0.85f, 0.78f, 0.6f, 0.8f};
    puff.colorOverLifetime = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
    return tpl;
}

GameObject& BuildWaterEffect(GameObject& player) {
    GameObject& splash = GameObject::Create("WaterEffect", &player.transform());
    ParticleSystem& drops = splash.AddComponent<ParticleSystem>();
    drops.playOnAwake = true;   // every time the splash is shown
    drops.loop = true;
    drops.duration = 1.0f;
    // 30 drops at the start of the cycle plus 12 per second over its one second come to 42 drops
    // per loop.
    drops.bursts = {{0.0f, 30}};
    drops.rateOverTime = 12.0f;
    drops.shape = ParticleShape::Cone;
    drops.coneAngle = 30.0f;
    drops.startSpeed = {1.5f, 3.0f};
    drops.startLifetime = {0.4f, 0.7f};
    drops.startSize = {0.06f, 0.12f};
    drops.startColor = {0.6f, 0.8f, 0.95f, 0.9f};
    drops.gravityModifier = 0.8f;
    splash.SetActive(false);
    return splash;
}

MagicEffectParts BuildMagicEffect(GameObject& player, std::shared_ptr<AudioMixerGroup> effects) {
    MagicEffectParts parts;
    GameObject& burst = GameObject::Create("MagicEffect", &player.transform());
    ParticleSystem& sparks = burst.AddComponent<ParticleSystem>();
    sparks.playOnAwake = true;
    sparks.loop = true;
    // At 40 sparks a second living 0.5 to 1 second, between 20 and 40 are alive once the effect
    // has settled.
    sparks.rateOverTime = 40.0f;
    sparks.shape = ParticleShape::Sphere;
    sparks.shapeRadius = 0.7f;
    sparks.startSpeed = {0.2f, 0.6f};
    sparks.startLifetime = {0.5f, 1.0f};
    sparks.startSize = {0.06f, 0.14f};
    sparks.startColor = {0.75f, 0.9f, 1.0f, 1.0f};
    // Negative gravity makes the sparks drift upwards.
    sparks.gravityModifier = -0.1f;
    sparks.colorOverLifetime = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.0f, 1.0f, 0.0f)}};
    burst.SetActive(false);
    parts.effect = &burst;

    GameObject& sound = GameObject::Create("MagicAudio", &player.transform());
    AudioSource& granted = AddSource(sound, effects);
    granted.clip = PackagedSound("magic_granted");
    granted.SetEnabled(false);
    // Both parts are plain pointers to children of the player, so they are valid only while those
    // children exist.
    parts.audio = &granted;
    return parts;
}

}  // namespace mt
