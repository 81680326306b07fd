/*
 * Builds a test level in which a PauseManager can be driven through key presses and frame steps.
 * The constructor creates a bare object for each reference the manager takes, hands them over, and
 * only then activates the manager and runs one step. The fields keep the same pointers, so a test
 * can act through PressBack or the base world and then read what was shown, hidden or blurred.
 */
#pragma once
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/ui/Text.h"
#include "player/PlayerWorld.h"
#include "screens/PauseManager.h"

namespace mt::test {

// The real character in a small level, with the in-level buttons, the pause menu, the main and
// the map cameras and the map overlay wired to a PauseManager, as the level scene has them.
class PauseWorld : public PlayerWorld {
public:
    static constexpr float kClipSeconds = 0.4f;   // the map overlay's clip

    PauseWorld() : PlayerWorld(false, false) {
        GameObject& holder = GameObject::Create("PauseManager");
        holder.SetActive(false);   // Awake once every reference is in place
        pm = &holder.AddComponent<PauseManager>();
        // The flag is the state each object has before the manager wakes: the settings, map and
        // preload objects start hidden, the scenery and the joystick start shown.
        auto make = [](const char* name, bool active) {
            GameObject& o = GameObject::Create(name);
            o.SetActive(active);
            return &o;
        };
        pm->settings = settings = make("Settings", false);
        pm->joyStick = joyStick = make("Joystick", true);
        pm->buttons = buttons = make("Buttons", false);
        pm->directionalSpot = spot = make("DirectionalSpot", false);
        pm->directionLine = line = make("DirectionLine", false);
        pm->UI_Panel = panel = make("UI_Panel", true);
        pm->pauseButton = pauseButton;
        pm->photoButton = cameraButton;
        pm->mapButton = mapButton;
        pm->mapUI = mapUI = make("MapUI", false);
        pm->mapEffect = mapEffect = make("MapEffect", false);
        pm->flowers = flowers = make("Flowers", true);
        pm->grasses = grasses = make("Grass", true);
        pm->foods = foods = make("Foods", true);
        pm->player = player;
        pm->exit = exitHole = make("Exit", true);
        pm->preloadPanel = preload = make("Preload", false);
        percent = &make("Percent", true)->AddComponent<ui::Text>();
        pm->preloadText = percent;
        pauseCaption = &make("PauseCaption", true)->AddComponent<ui::Text>();
        pm->pauseCaption = pauseCaption;
        pm->playerHealth = health;

        GameObject& main = *make("Main Camera", true);
        main.SetTag("MainCamera");
        pm->mainCamera = &main.AddComponent<Camera>();
        blur = &main.AddComponent<BlurEffect>();
        blur->SetEnabled(false);
        GameObject& mapCam = *make("MapCamera", false);
        pm->mapCamera = &mapCam.AddComponent<Camera>();

        auto clip = std::make_shared<AnimationClip>("MapIn");
        // Both keys hold the same position, so the clip moves nothing and matters only for its
        // length of 0.4 seconds.
        clip->AddPosition("", 0.0f, glm::vec3(0.0f)).AddPosition("", kClipSeconds, glm::vec3(0.0f));
        pm->mapClip = clip;
        auto controller = std::make_shared<AnimatorController>("map");
        // The controller gets one state and no transition, so setting this trigger leads to no
        // other state.
        controller->AddTrigger("MapOut");
        controller->AddState("Shown");
        mapAnim = &mapUI->AddComponent<Animator>(controller);
        pm->mapAnim = mapAnim;

        // A new reference has to be assigned above this line. The step then gives the manager its
        // first frame.
        holder.SetActive(true);
        Step();
        // The level opens with the controls of the chosen method shown.
        pc->paused = false;
        pauseButton->SetActive(true);
        cameraButton->SetActive(true);
    }

    // The key goes up only after the step, so that frame sees it pressed; the release is left for
    // whatever step comes next.
    void PressBack() {
        InputFeed::KeyDown(Key::Back);
        Step();
        InputFeed::KeyUp(Key::Back);
    }

    PauseManager* pm = nullptr;
    // These have no initialisers and hold nothing usable until the constructor has assigned them.
    GameObject *settings, *joyStick, *buttons, *spot, *line, *panel, *mapUI, *mapEffect, *flowers, *grasses, *foods,
        *exitHole, *preload;
    ui::Text* percent = nullptr;
    ui::Text* pauseCaption = nullptr;
    BlurEffect* blur = nullptr;
    Animator* mapAnim = nullptr;
};

}  // namespace mt::test
