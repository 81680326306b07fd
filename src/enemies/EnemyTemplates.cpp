#include "EnemyTemplates.h"

#include <string>

#include "BearAttack.h"
#include "BearStrike.h"
#include "EnemyAI.h"
#include "HitPlayer.h"
#include "WolfAttack.h"
#include "WolfBite.h"
#include "core/PackagedAssets.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/models/ModelImport.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/services/Files.h"

namespace mt {

namespace {





AudioSource& AddSource(GameObject& o, const std::shared_ptr<AudioMixerGroup>& effects) {
    AudioSource& source = o.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.outputGroup = effects;
    return source;
}

SphereCollider& AddTrigger(GameObject& o, const glm::vec3& center, float radius) {
    SphereCollider& trigger = o.AddComponent<SphereCollider>();
    trigger.isTrigger = true;
    trigger.center = center;
    trigger.radius = radius;
    return trigger;
}

NavAgent& AddAgent(GameObject& o, float radius, float height) {
    NavAgent& agent = o.AddComponent<NavAgent>();
    agent.radius = radius;
    agent.height = height;
    agent.acceleration = 8.0f;
    agent.angularSpeed = 240.0f;
    // 0: the patrol's arrival test (remaining distance within 0.05 of this) then also holds for a
    // point the enemy already stands on.
    agent.stoppingDistance = 0.0f;
    return agent;
}

// Walking is the patrol state and the "Walking" bool leads back to it; a strike plays into the
// idle, where the bear stays until it walks again. A strike trigger wins over the bool going
// false in the same frame, so a swing is never lost to the idle.
std::shared_ptr<AnimatorController> BearController(const ModelAsset* model) {
    auto c = std::make_shared<AnimatorController>("bear");
    c->AddBool("Walking", true);
    c->AddTrigger("Strike_Left");
    c->AddTrigger("Strike_Right");
    c->AddState("Walking", ModelClip(model, "Walking")).loop = true;
    c->AddState("Strike_Left", ModelClip(model, "Strike_Left")).loop = false;
    c->AddState("Strike_Right", ModelClip(model, "Strike_Right")).loop = false;
    c->AddState("Idle2", ModelClip(model, "Idle2")).loop = false;
    c->AddTransition("Walking", "Strike_Left").If("Strike_Left").Duration(0.1f);
    c->AddTransition("Walking", "Strike_Right").If("Strike_Right").Duration(0.1f);
    c->AddTransition("Walking", "Idle2").IfNot("Walking").Duration(0.2f);
    c->AddTransition("Strike_Left", "Idle2").ExitTime(1.0f).Duration(0.15f);
    c->AddTransition("Strike_Right", "Idle2").ExitTime(1.0f).Duration(0.15f);
    c->AddTransition("Idle2", "Walking").If("Walking").Duration(0.2f);
    return c;
}

// The bite plays once and returns to walking on its own.
std::shared_ptr<AnimatorController> WolfController(const ModelAsset* model) {
    auto c = std::make_shared<AnimatorController>("wolf");
    c->AddTrigger("Bite");
    c->AddState("Walking", ModelClip(model, "Walking")).loop = true;
    c->AddState("Bite", ModelClip(model, "Bite")).loop = false;
    c->AddTransition("Walking", "Bite").If("Bite").Duration(0.08f);
    c->AddTransition("Bite", "Walking").ExitTime(1.0f).Duration(0.1f);
    return c;
}

}  // namespace

GameObject& BuildBearTemplate(Scene& scene, std::shared_ptr<AudioMixerGroup> effects) {
    auto model = PackagedModel("bear");
    GameObject& bear = ModelTemplate(scene, "bear", model.get());

    AddAgent(bear, 0.7f, 1.7f);
    bear.AddComponent<Animator>(BearController(model.get()));
    AddSource(bear, effects);
    // The reach: close in front of the chest, where a swing of the paws comes down.
    AddTrigger(bear, glm::vec3(0.0f, 0.7f, 1.0f), 0.6f);
    EnemyAI& patrol = bear.AddComponent<EnemyAI>();
    // Without points in the level data the bear stands its ground.
    patrol.patrolWayPoints.clear();

    BearAttack& attack = bear.AddComponent<BearAttack>();
    attack.strikeClip = ModelClip(model.get(), "Strike_Right");
    attack.idle2Clip = ModelClip(model.get(), "Idle2");
    attack.arrgh1 = PackagedSound("bear_roar1");
    attack.arrgh2 = PackagedSound("bear_roar2");
    attack.arrgh3 = PackagedSound("bear_roar3");
    attack.confused1 = PackagedSound("bear_confused1");
    attack.confused2 = PackagedSound("bear_confused2");

    auto paw1 = PackagedSound("paw_hit1"), paw2 = PackagedSound("paw_hit2");
    // Each paw swings inwards: the right one knocks towards the bear's left, the left one
    // towards its right.
    for (auto [path, towardsRight] : {std::pair{BearAttack::leftPawPath, true}, std::pair{BearAttack::rightPawPath, false}}) {
        Transform* bone = bear.transform().Find(path);
        if (!bone) {
            Log::Warning(std::string("The bear template has no paw at ") + path);
            continue;
        }
        GameObject& pawObject = bone->gameObject();
        AddTrigger(pawObject, glm::vec3(0.0f), 0.3f);
        AddSource(pawObject, effects);
        BearStrike& paw = pawObject.AddComponent<BearStrike>();
        paw.sound1 = paw1;
        paw.sound2 = paw2;
        paw.leftOrRightHand = towardsRight;
    }
    return bear;
}

GameObject& BuildWolfTemplate(Scene& scene, std::shared_ptr<AudioMixerGroup> effects) {
    static constexpr const char* jawPath =
        "CTRL_wolf_root/Bn_wolf_root/Bn_wolf_spine/Bn_wolf_chest/Bn_wolf_neck/Bn_wolf_head/Bn_wolf_jaw";
    auto model = PackagedModel("wolf");
    GameObject& wolf = ModelTemplate(scene, "wolf", model.get());

    AddAgent(wolf, 0.5f, 1.2f);
    wolf.AddComponent<Animator>(WolfController(model.get()));
    AddSource(wolf, effects);
    // The reach ends about where the lunge of the jaw does.
    AddTrigger(wolf, glm::vec3(0.0f, 0.6f, 0.9f), 0.6f);
    wolf.AddComponent<EnemyAI>().patrolWayPoints.clear();

    WolfAttack& attack = wolf.AddComponent<WolfAttack>();
    attack.biteClip = ModelClip(model.get(), "Bite");
    attack.attack1 = PackagedSound("wolf_snarl1");
    attack.attack2 = PackagedSound("wolf_snarl2");

    if (Transform* jaw = wolf.transform().Find(jawPath)) {
        AddTrigger(jaw->gameObject(), glm::vec3(0.0f), 0.35f);
        jaw->gameObject().AddComponent<WolfBite>();
    } else {
        Log::Warning(std::string("The wolf template has no jaw at ") + jawPath);
    }
    return wolf;
}

GameObject& BuildBurTemplate(Scene& scene) {
    auto model = PackagedModel("bur");
    GameObject& bur = ModelTemplate(scene, "bur", model.get());
    // Around the ball, whose centre is 0.6 above the ground.
    AddTrigger(bur, glm::vec3(0.0f, 0.6f, 0.0f), 0.65f);
    HitPlayer& hit = bur.AddComponent<HitPlayer>();
    hit.damage = 200.0f;
    hit.scaleUp = 1.25f;
    hit.hitPoints = 10;
    return bur;
}

}  // namespace mt
