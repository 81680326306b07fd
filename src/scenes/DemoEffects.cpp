/*
 * Adds a pinwheel with its own animator and hum, and a spark emitter whose DemoBurst answers the E
 * key. The emitter receives the pinwheel's Animator, which stays null when the model fails to
 * load, so the sparks and the pop work without it. The ball is looked up by name at each press, so
 * it need not exist when this is built. Hum and pop go through the Effects group of one mixer made
 * here.
 */
#include "DemoEffects.h"

#include "core/PackagedAssets.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/input/Input.h"
#include "platform/models/ModelImport.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/services/Files.h"

namespace mt {

namespace {

// E: sparks at the ball, a pop, and the pinwheel nods.
class DemoBurst : public Behaviour {
    MT_COMPONENT(DemoBurst)
public:
    Animator* pinwheel = nullptr;
    std::shared_ptr<const AudioClip> pop;

    void Awake() override {
        sparks_ = GetComponent<ParticleSystem>();
        audio_ = GetComponent<AudioSource>();
    }
    void Update() override {
        if (!Input::GetKeyDown(Key::E)) return;
        // Moved before emitting, so the burst starts at the ball; with no ball the sparks come
        // from the emitter's last place.
        if (GameObject* ball = GameObject::Find("Ball")) transform().SetPosition(ball->transform().position());
        if (sparks_) sparks_->Emit(40);
        if (audio_ && pop) audio_->PlayOneShot(pop);
        if (pinwheel) pinwheel->SetTrigger("Nod");
    }

private:
    ParticleSystem* sparks_ = nullptr;
    AudioSource* audio_ = nullptr;
};

std::shared_ptr<AnimatorController> PinwheelController(const ModelAsset& model) {
    auto c = std::make_shared<AnimatorController>("pinwheel");
    c->AddTrigger("Nod");
    c->AddState("Spin", model.FindClip("Spin")).loop = true;
    c->AddState("Nod", model.FindClip("Nod"));
    // The trigger starts the nod from the spinning state, and the exit time of 1 lets the nod play
    // through once before the spin resumes.
    c->AddTransition("Spin", "Nod").If("Nod").Duration(0.15f);
    c->AddTransition("Nod", "Spin").ExitTime(1.0f).Duration(0.15f);
    return c;
}

}  // namespace

void BuildDemoEffects(Scene& s) {
    const std::string data = Files::PackagedDataPath();
    auto mixer = AudioMixer::CreateDefault();

    Animator* pinwheelAnimator = nullptr;
    // On a failed load the pinwheel and its hum are both left out, and the rest is still built.
    if (auto model = ModelAsset::Load(data + "/demo/pinwheel.glb")) {
        GameObject& pinwheel = model->Create("Pinwheel");
        // Modelled facing +Z; turned to face the camera.
        pinwheel.transform().SetPosition({4.0f, 0.0f, 4.0f});
        pinwheel.transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
        pinwheel.transform().SetLocalScale(glm::vec3(1.6f));
        pinwheelAnimator = &pinwheel.AddComponent<Animator>(PinwheelController(*model));

        // Starts when the scene goes live (play on awake).
        auto& hum = pinwheel.AddComponent<AudioSource>(PackagedSound("magic_hum"));
        hum.loop = true;
        hum.volume = 0.35f;
        hum.outputGroup = mixer->FindGroup("Effects");
    }

    GameObject& burst = s.CreateObject("Sparks");
    auto& sparks = burst.AddComponent<ParticleSystem>();
    sparks.shape = ParticleShape::Cone;
    sparks.coneAngle = 35.0f;
    sparks.startSpeed = {2.5f, 4.5f};
    sparks.startLifetime = {0.6f, 1.1f};
    sparks.startSize = {0.2f, 0.35f};
    sparks.startColor = {1.0f, 0.85f, 0.35f, 1.0f};
    sparks.gravityModifier = 0.6f;
    // Alpha runs from 1 to 0 over a spark's life, so it has faded out by the time it is removed
    // instead of vanishing at once.
    sparks.colorOverLifetime = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 0.4f, 0.2f, 0.0f)}};
    sparks.sizeOverLifetime = {{0.0f, 1.0f}, {1.0f, 0.3f}};
    auto& pop = burst.AddComponent<AudioSource>();
    // This source has no clip of its own; DemoBurst passes the pop to it on each press.
    pop.playOnAwake = false;
    pop.outputGroup = mixer->FindGroup("Effects");
    // Added after the particle system and the audio source, because its Awake looks both up on
    // this object.
    auto& key = burst.AddComponent<DemoBurst>();
    key.pinwheel = pinwheelAnimator;
    key.pop = PackagedSound("eat_apple1");
}

}  // namespace mt
