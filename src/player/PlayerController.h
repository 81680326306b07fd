#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "enemies/EnemyTarget.h"
#include "platform/engine/Component.h"

namespace mt::ui {
class Slider;
class RectTransform;
}  // namespace mt::ui

namespace mt {

class GameObject;
class Rigidbody;
class AudioSource;
class AudioClip;
class Animator;
class AnimationClip;
class Camera;
class HashIDs;
class GameManager;
class Joystick;
class Buttons;
class DirectionController;
class PlayerHealth;
class ScoreBoard;
class MagicPlace;
class FoodEffect;

// The player character: rolls under physics from the active control's direction, and is the one
// entry point through which the level acts on it (damage, water, magic, food, exit, pause, photo).
// Members are defined by concern: PlayerController.cpp (movement, facing, idles, face camera,
// victory), PlayerControllerDamage.cpp (hits), PlayerControllerControls.cpp (control methods),
// PlayerControllerWater.cpp, PlayerControllerMagic.cpp, PlayerControllerFood.cpp.
// Timed operations start themselves on this behaviour and return their sequence, so a caller may
// co_await it or let it run.
class PlayerController : public Behaviour, public EnemyTarget {
    MT_COMPONENT(PlayerController)
public:
    PlayerController() = default;
    PlayerController(const PlayerController&) = default;

    // ---- class constants
    static constexpr float spanIdleCam = 3.0f;        // s of idleness before the face camera
    static constexpr float idleTime = 5.0f;           // s between random-idle checks
    static constexpr float minFlyVelocity = 0.001f;   // vertical speed that counts as landed
    static constexpr float minGyroVelocity = 1.5f;    // stop threshold with tilt control
    static constexpr float sinkDelay = 1.0f;
    static constexpr float sinkDepth = -0.3f;
    static constexpr float waterRotateSpeed = 50.0f;  // degrees per second
    static constexpr float riverSpeed = -1.0f;        // along world z, units per second
    static constexpr float sideWaterSpeed = 0.5f;
    static constexpr float jumpEffectDelay = 1.0f;

    // ---- tuning, set on the scene object
    float speed = 0.0f;
    float gyroSpeed = 0.0f;
    float maxSpeed = 0.0f;
    float doubleSpeedMultiplier = 1.0f;
    float minVelocity = 1.5f;   // compared with the squared speed
    // Below this height the character has left the level for good (thrown over a wall, say):
    // the level ends as a drowning does, instead of the character falling forever.
    float fallDeathHeight = -20.0f;

    // ---- references set on the scene object
    GameObject* cameraButton = nullptr;
    GameObject* joystickObject = nullptr;
    GameObject* buttonsObject = nullptr;
    GameObject* dirSpot = nullptr;
    GameObject* dirLine = nullptr;
    GameObject* pauseButton = nullptr;
    GameObject* mapButton = nullptr;
    AudioSource* rollAudio = nullptr;
    std::shared_ptr<const AudioClip> ouch1, ouch2, ouch3;
    std::shared_ptr<const AudioClip> water;
    GameObject* waterEffect = nullptr;
    std::shared_ptr<const AudioClip> jump1;
    const GameObject* jumpEffect = nullptr;   // template
    std::shared_ptr<const AudioClip> cameraSound;
    GameObject* goalViewPoint = nullptr;
    ScoreBoard* scoreManager = nullptr;
    // food effect templates, one per food kind
    const GameObject* amanitaFoodEffectTemplate = nullptr;
    const GameObject* boletusFoodEffectTemplate = nullptr;
    const GameObject* appleFoodEffectTemplate = nullptr;
    const GameObject* pearFoodEffectTemplate = nullptr;
    GameObject* magicEffect = nullptr;
    AudioSource* magicAudio = nullptr;
    Animator* magicAnimator = nullptr;
    std::shared_ptr<const AnimationClip> defenceClip, waterClip, mapClip;
    GameObject* defenceIcon = nullptr;
    ui::Slider* defenceSlider = nullptr;
    GameObject* waterIcon = nullptr;
    ui::Slider* waterSlider = nullptr;
    GameObject* mapIcon = nullptr;
    ui::Slider* mapSlider = nullptr;

    // ---- found when created
    Rigidbody* rigid = nullptr;
    AudioSource* audio = nullptr;
    Animator* anim = nullptr;
    Camera* faceCamera = nullptr;
    HashIDs* hash = nullptr;
    GameManager* GM = nullptr;
    Joystick* joystick = nullptr;
    Buttons* buttons = nullptr;
    DirectionController* dirControl = nullptr;
    PlayerHealth* playerHealth = nullptr;

    // ---- state flags
    bool fixeUpdate = true;
    bool firstLevel = false;
    bool paused = false;
    bool waiting = false;             // the opening close-up or tour: play has not begun
    bool photo = false;
    bool victory = false;
    bool tookDamage = false;
    bool dontRotateAfterDamage = false;
    bool flying = false;              // thrown by a bear, until it lands
    bool swimmingInSwamp = false;
    bool swimmingInRiver = false;
    bool touchingLeftShore = false;
    bool touchingRightShore = false;
    bool isMoving = false;
    bool rotationFixed = false;
    bool movingRotationFixed = false;
    bool beginState = true;
    bool idleCam = false;
    bool fellOff = false;

    // ---- values
    float moveHorizontal = 0.0f;
    float moveVertical = 0.0f;
    glm::vec3 movement{0.0f};
    float minimumVelocity = 0.0f;
    glm::quat calibrationQuaternion{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat calibrationQuaternionStore{1.0f, 0.0f, 0.0f, 0.0f};
    double prevTime = 0.0;          // wall clock, seconds
    double prevIdleCamTime = 0.0;   // wall clock, seconds
    glm::vec3 prevPosition{0.0f};
    MagicPlace* magicPlace = nullptr;
    // Wait lengths in game seconds: the granting animations' lengths, the splash's 0.5 s.
    float waitDefence = 0.0f;
    float waitWater = 0.0f;
    float waitMap = 0.0f;
    float waitWaterEffect = 0.5f;

    // food effect instances (made on the first frame) and their behaviours (looked up on first use)
    GameObject* amanitaFoodEffectObj = nullptr;
    GameObject* boletusFoodEffectObj = nullptr;
    GameObject* appleFoodEffectObj = nullptr;
    GameObject* pearFoodEffectObj = nullptr;
    FoodEffect* amanitaFoodEffect = nullptr;
    FoodEffect* boletusFoodEffect = nullptr;
    FoodEffect* appleFoodEffect = nullptr;
    FoodEffect* pearFoodEffect = nullptr;

    // The wall clock the idle timers read; tests replace it to make idleness repeatable.
    std::function<double()> wallClock;

    // ---- life cycle (PlayerController.cpp)
    void RemapReferences(const CloneMap& map) override;
    void Awake() override;
    void Start() override;
    // Swim turn and drift, then the end of the damage lock once the animation is back at idle.
    void Update() override;
    void FixedUpdate() override;

    // ---- movement and shared operations (PlayerController.cpp)
    void EnableUI(bool val);
    void EnableCameraButton(bool val, float delay);
    SequenceRef SetCameraButtonActive(float delay, bool val);
    void EnableFaceCamera(bool val);
    void RollSound(bool val);
    void CameraSound();
    void Victory(glm::vec3 forceDirection);
    int getScore() const;
    bool isDead() const override;
    bool waitingForPlay() const override { return waiting; }
    glm::vec3 getVelocity() const;
    float getVelocityValue() const;   // squared speed
    void Stop();
    void StopAll();
    void ResetRotation();
    void SetKinematic(bool val);
    void RestorePrevPosition();
    void ResetInput();
    // Scales a direction so its components sum in magnitude to 1, or 1.5 near a diagonal.
    void NormalizeMovementValues();
    // Faces the current velocity; the direction does not change the result.
    void Rotation(float h, float v);

    // ---- control methods (PlayerControllerControls.cpp)
    void setInputType();
    void EnableControls(bool val);
    void CalibrateAccelerometer();
    glm::vec3 FixAcceleration(glm::vec3 acceleration);
    void SetLeftOrRightControlPosition(ui::RectTransform* control, bool LeftOrRight);

    // ---- damage (PlayerControllerDamage.cpp)
    void TakeDamage(float damageAmount, float healthAmount) override;
    void HitByBear(float power, float healthAmount, float dirX, float dirZ) override;
    void BiteByWolf(float damageAmount, float healthAmount, float dirX, float dirZ) override;
    void OuchSound();
    void SetIdle();

    // ---- water (PlayerControllerWater.cpp)
    void SwimInSwamp();
    void SwimInRiver();
    void JumpOffWater(float power, float dirX, float dirZ, glm::quat rotation);
    SequenceRef StopWaterEffect();
    SequenceRef SinkInWater(float delayTime);
    void moveFromShore(bool leftOrRight);
    void movedFromShore();

    // ---- magic (PlayerControllerMagic.cpp)
    void GiveShield();
    void GiveWaterProtection();
    void GiveMap();
    void ActivateDefence();
    void ActivateWaterProtection();
    void ActivateMap();
    void ActivateMagicEffect();
    SequenceRef PlayMagicAudio();
    SequenceRef DeactivateMagicEffect(float wait);

    // ---- food and springboards (PlayerControllerFood.cpp)
    void EatFruit(int scorePoints, int foodType);
    void PlayFoodEffect(GameObject* foodEffectObj, FoodEffect* foodEffect);
    void SpringBoardJump(float power, float dirX, float dirZ, glm::quat rotation);

private:
    void ReadDirection();
    void FaceCameraTimer(float h, float v);
    void RandomIdle();
    bool ControlsLocked() const;
    void UpdateThrow();
    double Now() const;

    // A throw's force moves the body only from the step after the blow: the throw ends when
    // the body, having left the ground, stops rising and falling.
    static constexpr int kThrowLiftSteps = 5;   // a throw that has not lifted by then never will
    bool thrownAirborne_ = false;
    int thrownSteps_ = 0;
};

}  // namespace mt
