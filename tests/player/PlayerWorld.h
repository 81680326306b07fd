#pragma once
#include <functional>
#include <string>

#include "core/Constants.h"
#include "core/CoreWorld.h"
#include "core/GameManager.h"
#include "core/HashIDs.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "player/PlayerController.h"
#include "player/PlayerHealth.h"
#include "player/PlayerTemplate.h"

namespace mt::test {

// A level in miniature around the real player template: the game manager with the animator
// table, optionally a floor, the photo, pause and map buttons, and the character. Frames are one
// physics step long, so "step" and "frame" mean the same thing here. The idle timers read `now`.
class PlayerWorld : public CoreWorld {
public:
    static constexpr float kStep = 0.02f;

    explicit PlayerWorld(bool floor = true, bool gravity = true) {
        SetFrameSeconds(kStep);
        Open("Level", [&](Scene& scene) {
            GameObject& gc = scene.CreateObject("GameManager");
            gc.SetTag("GameController");
            gc.AddComponent<HashIDs>();
            gc.AddComponent<GameManager>().mixer = AudioMixer::CreateDefault();
            if (floor) {
                GameObject& ground = scene.CreateObject("Floor");
                ground.transform().SetPosition(glm::vec3(0, -0.5f, 0));
                ground.AddComponent<BoxCollider>().size = glm::vec3(400, 1, 400);
            }
            cameraButton = &scene.CreateObject("CameraButton");
            pauseButton = &scene.CreateObject("PauseButton");
            mapButton = &scene.CreateObject("MapButton");
            mapButton->SetActive(false);
            playerTemplate = &BuildPlayerTemplate(scene);
            PlayerController* t = playerTemplate->GetComponent<PlayerController>();
            t->cameraButton = cameraButton;
            t->pauseButton = pauseButton;
            t->mapButton = mapButton;
            t->wallClock = [this] { return now; };
        });
        GM = GameManager::Instance();
        // No on-screen joystick: the direction is whatever the test writes before each step.
        GM->inputType = Constants::INPUT_TYPE_JOYSTICK;
        player = &Instantiate(*playerTemplate, glm::vec3(0, floor ? 0.5f : 0.0f, 0), glm::quat(1, 0, 0, 0));
        pc = player->GetComponent<PlayerController>();
        health = player->GetComponent<PlayerHealth>();
        body = player->GetComponent<Rigidbody>();
        body->useGravity = gravity;
        Step();   // Start
    }

    // One physics step steered with (h, v).
    void Steer(float h, float v, int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            pc->moveHorizontal = h;
            pc->moveVertical = v;
            StepPhysics(1);
        }
    }

    double now = 1000.0;   // wall clock, seconds
    GameManager* GM = nullptr;
    GameObject* playerTemplate = nullptr;
    GameObject* player = nullptr;
    GameObject* cameraButton = nullptr;
    GameObject* pauseButton = nullptr;
    GameObject* mapButton = nullptr;
    PlayerController* pc = nullptr;
    PlayerHealth* health = nullptr;
    Rigidbody* body = nullptr;
};

}  // namespace mt::test
