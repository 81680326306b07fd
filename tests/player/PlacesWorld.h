/*
 * Assembles a small level in code, so that tests of places and pickups can run the real
 * controller, health and game manager without level data. A test constructs the world, calls
 * Build, and only then uses the pointers, which are null until that point. Build wires one set of
 * icons and sliders into both the health and the controller, then lets the test add its own
 * objects. After that the test moves the character, steps the world and reads the shared objects
 * to see what changed.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/CoreWorld.h"
#include "core/GameManager.h"
#include "core/HashIDs.h"
#include "outcome/ScoreManager.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Selectable.h"
#include "player/PlayerController.h"
#include "player/PlayerHealth.h"

namespace mt::test {

// Frames of exactly one physics step, so a trigger entry and the frame's Update line up.
constexpr float kPlacesStep = 0.02f;

// Makes a mono clip at 8000 samples a second, so 1.8 seconds come to about 14400 samples. The
// level is a constant 0.1 because the tests look at which clip plays and for how long, not at how
// it sounds. A fractional sample count is cut down.
inline std::shared_ptr<const AudioClip> Tone(const std::string& name, float seconds) {
    std::vector<float> samples(std::size_t(seconds * 8000.0f), 0.1f);
    return AudioClip::Create(name, samples, 1, 8000);
}

// A level in miniature: the game manager with the animator table, a floor, the score label and
// the player character with the magic icons and sliders, its splash and its magic burst. Each
// test adds the water, magic places, foods or springboards it needs through `extra`.
class PlacesWorld : public CoreWorld {
public:
    PlacesWorld() {
        SetFrameSeconds(kPlacesStep);
        web->outcomes.push_back({1, ""});   // online: the connectivity check ends at once
    }

    // These are plain pointers into the scene that Build creates; this class does not own or free
    // the objects. They are valid only while that scene is loaded.
    GameManager* GM = nullptr;
    PlayerController* pc = nullptr;
    PlayerHealth* health = nullptr;
    Rigidbody* body = nullptr;
    ScoreManager* score = nullptr;
    GameObject* stars[3] = {};
    GameObject* defenceIcon = nullptr;
    GameObject* waterIcon = nullptr;
    GameObject* mapIcon = nullptr;
    GameObject* mapButton = nullptr;
    ui::Slider* defenceSlider = nullptr;
    ui::Slider* waterSlider = nullptr;
    ui::Slider* mapSlider = nullptr;
    Animator* magicAnimator = nullptr;

    static constexpr float kGrantSeconds = 0.6f;   // the granting animations' length

    // Everything is created inside the scene callback, and `extra` runs at its end, so it can
    // already use pc, health and the icons. GM is the exception: it is set after Open returns, so
    // `extra` must not use it.
    void Build(const glm::vec3& playerAt, const std::function<void(Scene&)>& extra = {}) {
        Open("Level", [&](Scene& scene) {
            GameObject& gc = scene.CreateObject("GameManager");
            gc.SetTag("GameController");
            gc.AddComponent<HashIDs>();
            gc.AddComponent<GameManager>().mixer = AudioMixer::CreateDefault();

            GameObject& floor = scene.CreateObject("Floor");
            // A box 1 high centred at y = -0.5 puts the walking surface at exactly y = 0, which is
            // the height the tests measure their positions from. It reaches 100 units from the
            // centre in x and z, so places at x = 10 or a start at z = -20 are well over it.
            floor.transform().SetPosition(glm::vec3(0, -0.5f, 0));
            BoxCollider& ground = floor.AddComponent<BoxCollider>();
            ground.size = glm::vec3(200, 1, 200);
            ground.friction = 0.0f;

            GameObject& label = scene.CreateObject("Score");
            score = &label.AddComponent<ScoreManager>();
            for (int i = 0; i < 3; ++i) {
                stars[i] = &GameObject::Create("Star" + std::to_string(i + 1), &label.transform());
                stars[i]->SetActive(false);
            }
            score->firstStar = stars[0];
            score->secondStar = stars[1];
            score->thirdStar = stars[2];

            GameObject& ui = scene.CreateObject("UI");
            auto icon = [&](const char* name) {
                GameObject& o = GameObject::Create(name, &ui.transform());
                // Icons and the map button start hidden, so finding one active shows that a grant
                // switched it on.
                o.SetActive(false);
                return &o;
            };
            auto slider = [&](const char* name) {
                ui::Slider& s = GameObject::Create(name, &ui.transform()).AddComponent<ui::Slider>();
                // The range matches the scale of the magic amounts, so a slider can show an amount
                // unchanged: after nine map openings of ten each, both the amount and the slider
                // read 10.
                s.SetRange(0.0f, 100.0f);
                return &s;
            };
            defenceIcon = icon("DefenceIcon");
            waterIcon = icon("WaterIcon");
            mapIcon = icon("MapIcon");
            mapButton = icon("MapButton");
            defenceSlider = slider("DefenceSlider");
            waterSlider = slider("WaterSlider");
            mapSlider = slider("MapSlider");

            GameObject& magicPanel = GameObject::Create("MagicPanel", &ui.transform());
            auto magicController = std::make_shared<AnimatorController>("magic");
            magicController->AddTrigger("MagicDefence");
            magicController->AddTrigger("MagicWater");
            magicController->AddTrigger("MagicMap");
            // The only state has no transitions, so nothing here uses up a trigger. It stays set
            // and a test can read it back with GetBool to learn which kind was granted.
            magicController->AddState("Idle");
            magicAnimator = &magicPanel.AddComponent<Animator>(magicController);

            GameObject& player = scene.CreateObject("Player");
            player.SetTag("Player");
            player.transform().SetPosition(playerAt);
            // Friction is zero here as well as on the floor, so contact between the two does not
            // brake the character.
            player.AddComponent<SphereCollider>().friction = 0.0f;
            body = &player.AddComponent<Rigidbody>();
            player.AddComponent<AudioSource>().playOnAwake = false;
            auto controller = std::make_shared<AnimatorController>("player");
            controller->AddTrigger("Swimming");
            controller->AddBool("Rolling");
            controller->AddState("Idle");
            player.AddComponent<Animator>(controller);

            health = &player.AddComponent<PlayerHealth>();
            health->defenceSlider = defenceSlider;
            health->waterSlider = waterSlider;
            health->mapSlider = mapSlider;
            health->defenceIcon = defenceIcon;
            health->waterIcon = waterIcon;
            health->mapIcon = mapIcon;
            health->mapButton = mapButton;

            pc = &player.AddComponent<PlayerController>();
            pc->water = Tone("sinking", 1.8f);
            pc->jump1 = Tone("springboard", 0.7f);
            pc->scoreManager = score;
            // The same objects were given to the health above. Both components must point at one
            // set, or a grant and a later decrease would change different icons and sliders.
            pc->defenceIcon = defenceIcon;
            pc->waterIcon = waterIcon;
            pc->mapIcon = mapIcon;
            pc->mapButton = mapButton;
            pc->defenceSlider = defenceSlider;
            pc->waterSlider = waterSlider;
            pc->mapSlider = mapSlider;
            pc->magicAnimator = magicAnimator;
            auto grant = std::make_shared<AnimationClip>("grant");
            // Both keys hold scale 1, so nothing visibly changes; the second key is there to make
            // the clip 0.6 seconds long. The controller hides the burst after the clip's length,
            // and all three kinds share this clip, so a test can expect the same time for each.
            grant->AddScale("Glow", 0.0f, glm::vec3(1.0f)).AddScale("Glow", kGrantSeconds, glm::vec3(1.0f));
            pc->defenceClip = pc->waterClip = pc->mapClip = grant;

            GameObject& splash = GameObject::Create("WaterEffect", &player.transform());
            splash.SetActive(false);
            pc->waterEffect = &splash;
            GameObject& burst = GameObject::Create("MagicEffect", &player.transform());
            burst.SetActive(false);
            pc->magicEffect = &burst;
            AudioSource& granted = GameObject::Create("MagicAudio", &player.transform()).AddComponent<AudioSource>();
            granted.playOnAwake = false;
            granted.clip = Tone("granted", 1.6f);
            // The source starts disabled, so a test can tell the moment the burst enables it from
            // the later frame in which it begins to play.
            granted.SetEnabled(false);
            pc->magicAudio = &granted;

            if (extra) extra(scene);
        });
        GM = GameManager::Instance();
    }

    // The character placed at `p` (touching whatever volume is there from the next physics step).
    void MoveCharacter(const glm::vec3& p) {
        // Setting the position alone would leave the old velocity, which could carry the character
        // out of a small volume. No step is run here: the caller must step the physics before it
        // expects a trigger to fire.
        body->transform().SetPosition(p);
        body->SetVelocity(glm::vec3(0.0f));
    }
};

}  // namespace mt::test
