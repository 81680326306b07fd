#include "player/PlayerTemplate.h"

#include <string>

#include "core/Tags.h"
#include "core/PackagedAssets.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/models/ModelImport.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/services/Files.h"
#include "player/PlayerController.h"
#include "player/PlayerHealth.h"

namespace mt {

namespace {



AudioSource& AddSource(GameObject& o, const std::shared_ptr<AudioMixerGroup>& effects) {
    AudioSource& source = o.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.outputGroup = effects;
    return source;
}

// Idle is home: the random idle and every one-shot (hurt, victory) play back into it, and the
// damage lock ends when the hurt animation has returned there. Hurt, swimming and victory start
// only from the living states, so nothing interrupts the death pose.
std::shared_ptr<AnimatorController> PlayerAnimatorController(const ModelAsset* model) {
    auto c = std::make_shared<AnimatorController>("vemly");
    c->AddBool("Rolling");
    c->AddBool("Death");
    c->AddTrigger("Idle2");
    c->AddTrigger("Damage");
    c->AddTrigger("Swimming");
    c->AddTrigger("Victory");
    c->AddState("Idle", ModelClip(model, "Idle")).loop = true;
    c->AddState("Idle2", ModelClip(model, "Idle2")).loop = false;
    c->AddState("Rolling", ModelClip(model, "Rolling")).loop = true;
    c->AddState("Damage", ModelClip(model, "Damage")).loop = false;
    c->AddState("Death", ModelClip(model, "Death")).loop = false;
    c->AddState("Swimming", ModelClip(model, "Swimming")).loop = true;
    c->AddState("Victory", ModelClip(model, "Victory")).loop = false;
    c->SetDefaultState("Idle");

    for (const char* living : {"Idle", "Idle2", "Rolling"}) {
        // At once: the damage lock ends when the state is back at idle, so no fade may keep
        // showing the idle the hit interrupted.
        c->AddTransition(living, "Damage").If("Damage");
        c->AddTransition(living, "Swimming").If("Swimming").Duration(0.1f);
        c->AddTransition(living, "Victory").If("Victory").Duration(0.1f);
    }
    c->AddTransition("Damage", "Swimming").If("Swimming").Duration(0.1f);
    c->AddTransition("Damage", "Victory").If("Victory").Duration(0.1f);
    c->AddTransition("Idle", "Rolling").If("Rolling").Duration(0.1f);
    c->AddTransition("Idle2", "Rolling").If("Rolling").Duration(0.1f);
    c->AddTransition("Rolling", "Idle").IfNot("Rolling").Duration(0.15f);
    c->AddTransition("Idle", "Idle2").If("Idle2").Duration(0.2f);
    c->AddTransition("Idle2", "Idle").ExitTime(1.0f).Duration(0.2f);
    c->AddTransition("Damage", "Idle").ExitTime(1.0f).Duration(0.1f);
    c->AddTransition("Victory", "Idle").ExitTime(1.0f).Duration(0.2f);
    c->AddAnyStateTransition("Death").If("Death").Duration(0.1f);
    return c;
}

// The angel hovers on its clip and drifts up, a little slower as it goes.
class AngelRise : public Behaviour {
    MT_COMPONENT(AngelRise)
public:
    float speed = 0.6f;   // units per second at first
    float slowing = 0.15f;
    void Update() override {
        const float v = speed / (1.0f + slowing * age_);
        age_ += Time::deltaTime();
        transform().SetPosition(transform().position() + glm::vec3(0.0f, v * Time::deltaTime(), 0.0f));
    }

private:
    float age_ = 0.0f;
};

}  // namespace

GameObject& BuildAngelTemplate(Scene& scene) {
    auto model = PackagedModel("angel");
    if (!model) Log::Warning("No model for the angel");
    GameObject& angel = model ? model->CreateTemplate(scene, "Angel") : scene.CreateTemplate("Angel");
    auto c = std::make_shared<AnimatorController>("angel");
    c->AddState("Float", ModelClip(model.get(), "Float")).loop = true;
    angel.AddComponent<Animator>(c);
    angel.AddComponent<AngelRise>();
    return angel;
}

GameObject& BuildPlayerTemplate(Scene& scene, std::shared_ptr<AudioMixerGroup> effects) {
    auto model = PackagedModel("vemly");
    GameObject& player = model ? model->CreateTemplate(scene, "Player") : scene.CreateTemplate("Player");
    player.SetTag(Tags::player);

    Rigidbody& body = player.AddComponent<Rigidbody>();
    body.mass = 1.0f;
    body.drag = 0.6f;
    body.angularDrag = 0.5f;
    SphereCollider& ball = player.AddComponent<SphereCollider>();
    ball.radius = 0.5f;
    ball.friction = 0.8f;

    player.AddComponent<Animator>(PlayerAnimatorController(model.get()));

    AudioSource& voice = AddSource(player, effects);   // hurt, water, jump, shutter, death
    AudioSource& roll = AddSource(player, effects);
    roll.clip = PackagedSound("roll_loop");
    roll.loop = true;
    (void)voice;

    // The corner close-up: in front of the face, looking back at it; on only while idle. Far
    // enough back that the ears, the eyes and the mouth are all in the picture.
    GameObject& faceObj = GameObject::Create("FaceCamera", &player.transform());
    faceObj.SetTag(Tags::FaceCamera);
    faceObj.transform().SetLocalPosition(glm::vec3(0.0f, 0.25f, 2.0f));
    faceObj.transform().SetLocalEulerAngles(glm::vec3(5.0f, 180.0f, 0.0f));
    Camera& face = faceObj.AddComponent<Camera>();
    face.rect = glm::vec4(0.0f, 0.0f, 0.18f, 0.33f);
    face.depth = 10.0f;
    face.fieldOfView = 40.0f;
    face.nearClipPlane = 0.05f;
    face.farClipPlane = 50.0f;
    face.SetEnabled(false);

    PlayerController& ctrl = player.AddComponent<PlayerController>();
    ctrl.speed = 400.0f;
    ctrl.gyroSpeed = 400.0f;
    ctrl.maxSpeed = 6.0f;
    ctrl.doubleSpeedMultiplier = 1.2f;
    ctrl.rollAudio = &roll;
    ctrl.ouch1 = PackagedSound("ouch1");
    ctrl.ouch2 = PackagedSound("ouch2");
    ctrl.ouch3 = PackagedSound("ouch3");
    ctrl.water = PackagedSound("sinking");
    ctrl.jump1 = PackagedSound("springboard");
    ctrl.cameraSound = PackagedSound("camera_shutter");

    PlayerHealth& health = player.AddComponent<PlayerHealth>();
    health.deadSound = PackagedSound("death");
    return player;
}

}  // namespace mt
