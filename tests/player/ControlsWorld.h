#pragma once
// A small level for the control tests: game manager, a camera straight above the origin (so
// world x, z are screen right, up), a floor, the level canvas with the four controls, and the
// player character built from its template.
#include <functional>
#include <initializer_list>

#include "cameras/CameraFly.h"
#include "cameras/CameraTemplates.h"
#include "core/CoreWorld.h"
#include "core/HashIDs.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/services/Files.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "player/Buttons.h"
#include "player/ControlTemplates.h"
#include "player/DirectionController.h"
#include "player/Joystick.h"
#include "player/PlayerController.h"
#include "player/PlayerTemplate.h"

namespace mt::test {

// Sets the level being played once the game manager is registered, before any first frame.
class LevelNumber : public Behaviour {
    MT_COMPONENT(LevelNumber)
public:
    int level = 1;
    void Awake() override {
        if (GameManager* g = GameManager::Instance()) g->currLevel = level;
    }
};

class ControlsWorld : public CoreWorld {
public:
    ControlsWorld() {
        Screen::SetSize(1920, 1080);
        InputFeed::SetScreenSize({1920, 1080});
        Files::SetPackagedDataPath(MT_TEST_ASSETS);
    }

    GameManager* gm = nullptr;
    PlayerController* pc = nullptr;
    GameObject* camera = nullptr;
    GameObject* canvas = nullptr;
    LevelControls controls;

    // flyOver: the level camera with its fly-overs (and a blur), as in the level scene;
    // otherwise a bare camera, so play is not held back by the opening close-up.
    // extra: more objects, built after the controls and before the player.
    void OpenLevel(int level, bool flyOver, const std::function<void(Scene&)>& extra = {}) {
        Open("Level", [&](Scene& s) {
            GameObject& gmObject = s.CreateObject("GameManager");
            gmObject.SetTag("GameController");
            gmObject.AddComponent<GameManager>();
            gmObject.AddComponent<HashIDs>();
            gmObject.AddComponent<LevelNumber>().level = level;

            camera = flyOver ? &BuildLevelCamera(s, nullptr) : &s.CreateObject("Main Camera");
            if (!flyOver) {
                camera->SetTag("MainCamera");
                camera->AddComponent<Camera>();
            }
            camera->transform().SetPosition({0, 12, 0});
            camera->transform().SetEulerAngles({90, 0, 0});
            camera->AddComponent<BlurEffect>().SetEnabled(false);

            GameObject& floor = s.CreateObject("Floor");
            floor.transform().SetPosition({0, -0.5f, 0});
            floor.AddComponent<BoxCollider>().size = {60, 1, 60};

            canvas = &s.CreateObject("Canvas");
            canvas->AddComponent<ui::RectTransform>();
            canvas->AddComponent<ui::Canvas>();
            controls = BuildLevelControls(*canvas, nullptr);
            if (extra) extra(s);

            GameObject& tmpl = BuildPlayerTemplate(s);
            AttachControls(*tmpl.GetComponent<PlayerController>(), controls);
            GameObject& player = Instantiate(tmpl, glm::vec3(0.0f, 0.5f, 0.0f), glm::quat(1, 0, 0, 0));
            pc = player.GetComponent<PlayerController>();
        });
        gm = GameManager::Instance();
    }

    Joystick& joystick() { return *controls.joystickObject->GetComponentInChildren<Joystick>(true); }
    Buttons& pad() { return *controls.buttonsObject->GetComponent<Buttons>(); }
    ui::RectTransform& rectOf(GameObject* o) { return *o->GetComponent<ui::RectTransform>(); }
    glm::vec2 knobPosition() { return joystick().GetComponent<ui::RectTransform>()->position(); }
    glm::vec3 playerPosition() { return pc->transform().position(); }
};

// Keys held down and let go, as on a desktop keyboard.
inline void Hold(std::initializer_list<Key> keys) {
    for (Key k : keys) InputFeed::KeyDown(k);
}
inline void Release(std::initializer_list<Key> keys) {
    for (Key k : keys) InputFeed::KeyUp(k);
}

}  // namespace mt::test
