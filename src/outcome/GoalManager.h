#pragma once
#include <glm/glm.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace mt {

class Animator;
class AudioSource;
class CameraFly;
class Collider;
class GameManager;
class GameObject;
class HashIDs;
class LevelPause;
class PlayerController;

// The exit hole. When the player character rolls into its trigger the level is won: the score
// and stars are recorded, the controls stop, the character and the camera play the victory,
// and three seconds of game time later the game-over scene opens.
class GoalManager : public Behaviour {
    MT_COMPONENT(GoalManager)
public:
    // Set on the scene object.
    LevelPause* pauseManager = nullptr;
    Handle<Animator> shadowAnim;

    // Found when created.
    Handle<GameObject> player;
    Handle<PlayerController> playerControl;
    Handle<CameraFly> camFly;
    Handle<GameObject> viewCam;      // the child "ViewCam"
    Handle<GameManager> GM;
    Handle<HashIDs> hash;
    Handle<AudioSource> audioVemly;  // first audio source: the character's happy voice
    Handle<AudioSource> audioEnd;    // second audio source: the victory jingle

    bool entered = false;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;

    void Victory(Collider& other);
    void PlayHappySound();
    Sequence SetShadow(float delayTime);
    Sequence ShowVictory(float delayTime);

    void RemapReferences(const CloneMap& map) override;
};

}  // namespace mt
