/*
 * Drives a character that rolls under physics. Each fixed step reads the chosen control, scales
 * the direction, turns it into a limited force and switches rolling animation, sound and rotation
 * freeze as the body starts or stops; the frame update handles drifting in water, falling out of
 * the level and the end of the damage lock. Awake looks up components through references that must
 * already be set, and Start stamps the timers and creates the food effects. State flags link the
 * two updates with the operations called from elsewhere, and ControlsLocked decides from them
 * whether steering runs. Idle timers use the wall clock, movement uses game time.
 */
#include "player/PlayerController.h"

#include <algorithm>
#include <cmath>

#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/HashIDs.h"
#include "core/Tags.h"
#include "player/CharacterHooks.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "player/Buttons.h"
#include "player/DirectionController.h"
#include "player/Joystick.h"
#include "player/PlayerHealth.h"

namespace mt {

namespace {

// Below this squared length a velocity counts as standing still.
constexpr float kZeroVelocitySqr = 1e-10f;

// The limit is on the squared length, so it corresponds to a speed of 0.00001. It also guards the
// normalizing in Rotation.
bool IsZero(const glm::vec3& v) { return glm::dot(v, v) < kZeroVelocitySqr; }

// The button is read after the wait, so a null or changed reference at that moment is what counts.
// The routine holds a reference to the controller, which must still exist when it resumes.
Sequence CameraButtonRoutine(PlayerController& self, float delay, bool val) {
    co_await WaitSeconds(delay);
    if (self.cameraButton) self.cameraButton->SetActive(val);
}

// The face camera is the camera on an object tagged "FaceCamera": our own child when we have
// one (the template carries it), else anywhere in the scene.
Camera* FindFaceCamera(const GameObject& self) {
    for (Camera* cam : self.GetComponentsInChildren<Camera>(true))
        if (cam->gameObject().CompareTag(Tags::FaceCamera)) return cam;
    // Only the object returned for the tag is looked at; if it has no Camera the result is null,
    // and the users of faceCamera test for that.
    GameObject* tagged = GameObject::FindWithTag(Tags::FaceCamera);
    return tagged ? tagged->GetComponent<Camera>() : nullptr;
}

}  // namespace

// A copied controller starts with the pointers of the one it was copied from, and this passes them
// through the clone map. A new reference to an object that is cloned along with the character
// needs its own line here.
void PlayerController::RemapReferences(const CloneMap& map) {
    cameraButton = map.Remap(cameraButton);
    joystickObject = map.Remap(joystickObject);
    buttonsObject = map.Remap(buttonsObject);
    dirSpot = map.Remap(dirSpot);
    dirLine = map.Remap(dirLine);
    pauseButton = map.Remap(pauseButton);
    mapButton = map.Remap(mapButton);
    rollAudio = map.Remap(rollAudio);
    waterEffect = map.Remap(waterEffect);
    goalViewPoint = map.Remap(goalViewPoint);
    magicEffect = map.Remap(magicEffect);
    magicAudio = map.Remap(magicAudio);
    magicAnimator = map.Remap(magicAnimator);
    defenceIcon = map.Remap(defenceIcon);
    waterIcon = map.Remap(waterIcon);
    mapIcon = map.Remap(mapIcon);
}

void PlayerController::Awake() {
    GameObject& self = gameObject();
    rigid = self.GetComponent<Rigidbody>();
    audio = self.GetComponent<AudioSource>();
    anim = self.GetComponent<Animator>();
    // Without a tagged controller object hash stays null, which is why animator calls below test
    // hash as well as anim.
    if (GameObject* gc = GameObject::FindWithTag(Tags::gameController)) hash = gc->GetComponent<HashIDs>();
    faceCamera = FindFaceCamera(self);
    GM = GameManager::Instance();
    joystick = joystickObject ? joystickObject->GetComponentInChildren<Joystick>(true) : nullptr;
    buttons = buttonsObject ? buttonsObject->GetComponent<Buttons>() : nullptr;
    dirControl = dirSpot ? dirSpot->GetComponent<DirectionController>() : nullptr;
    playerHealth = self.GetComponent<PlayerHealth>();

    // Must follow the FindFaceCamera call, as it acts on faceCamera and does nothing while that is
    // null.
    EnableFaceCamera(false);
    SetCameraButtonActive(0.0f, false);
    beginState = true;

    // The waits follow the clips, so a longer granting animation lengthens its wait by itself. A
    // missing clip gives 0.
    waitDefence = defenceClip ? defenceClip->length() : 0.0f;
    waitWater = waterClip ? waterClip->length() : 0.0f;
    waitMap = mapClip ? mapClip->length() : 0.0f;
    waitWaterEffect = 0.5f;
}

void PlayerController::Start() {
    // Marks the body as already upright, so the first fixed step does not reset its rotation.
    rotationFixed = true;
    prevTime = Now();
    prevIdleCamTime = prevTime;
    // Gives RestorePrevPosition a real place to return to even before the camera button has been
    // enabled once.
    prevPosition = transform().position();
    if (amanitaFoodEffectTemplate) amanitaFoodEffectObj = &Instantiate(*amanitaFoodEffectTemplate);
    if (boletusFoodEffectTemplate) boletusFoodEffectObj = &Instantiate(*boletusFoodEffectTemplate);
    if (appleFoodEffectTemplate) appleFoodEffectObj = &Instantiate(*appleFoodEffectTemplate);
    if (pearFoodEffectTemplate) pearFoodEffectObj = &Instantiate(*pearFoodEffectTemplate);
}

void PlayerController::Update() {
    const float dt = Time::deltaTime();
    Transform& t = transform();
    // fellOff lets this fire once, though the character goes on falling. The test is strict: with
    // the default limit of -20, a height of -20.0 does not count and -20.1 does.
    if (!fellOff && playerHealth && !playerHealth->isDead && t.position().y < fallDeathHeight) {
        fellOff = true;
        Log::Warning("The character fell off the level");
        playerHealth->DrownInWater(0.5f);
    }
    if (swimmingInSwamp) t.Rotate(glm::vec3(0.0f, waterRotateSpeed * dt, 0.0f));
    if (swimmingInRiver) {
        t.Rotate(glm::vec3(0.0f, waterRotateSpeed * dt, 0.0f));
        // The drift is in world space because the body is turning; along its own axes it would
        // circle instead of following the river.
        t.Translate(glm::vec3(0.0f, 0.0f, riverSpeed * dt), true);
        // The left bank pushes toward +x and the right toward -x. If both flags are set, the left
        // one wins.
        if (touchingLeftShore) t.Translate(glm::vec3(sideWaterSpeed * dt, 0.0f, 0.0f), true);
        else if (touchingRightShore) t.Translate(glm::vec3(-sideWaterSpeed * dt, 0.0f, 0.0f), true);
    }

    // The damage lock has no timer: it lasts as long as the hurt animation. Until the animator
    // has taken the hurt trigger it still shows the state the hit found, so that one does not count.
    if (tookDamage && anim && !(hash && anim->GetBool(hash->damageTrigger))) {
        AnimatorStateInfo state = anim->GetCurrentAnimatorStateInfo(0);
        // The names must match the animator's idle states: if one is renamed, reaching it no
        // longer releases the controls.
        if (state.IsName("Idle") || state.IsName("Idle2")) tookDamage = false;
    }
}

// flying is not in the list, so a thrown character can still be steered unless another flag holds
// it.
bool PlayerController::ControlsLocked() const {
    return tookDamage || swimmingInSwamp || victory || swimmingInRiver || isDead() || paused;
}

void PlayerController::FixedUpdate() {
    if (!fixeUpdate || firstLevel || !rigid) return;

    // The stop further down clears rotationFixed, so the step after it sets the body upright once
    // more here and then leaves it alone.
    if (!isMoving && !rotationFixed) {
        ResetRotation();
        rotationFixed = true;
    }
    // Comes before the lock check so that a throw can end while damage still holds the controls.
    if (flying) {
        RollSound(false);
        UpdateThrow();
    }
    if (photo) RollSound(false);
    if (isDead()) {
        SetCameraButtonActive(0.0f, false);
        EnableUI(false);
        EnableControls(false);
        Stop();
        ResetRotation();
    }
    // Returning here skips the force, the face camera timer and the idle check too. The body keeps
    // its current velocity.
    if (ControlsLocked()) {
        // The direction keeps what it held: a locked step neither reads nor clears it.
        ResetInput();
        return;
    }

    ReadDirection();
    NormalizeMovementValues();
    const float h = moveHorizontal;
    const float v = moveVertical;
    const float dt = Time::fixedDeltaTime();
    const bool tilt = GM && GM->inputType == Constants::INPUT_TYPE_GYRO;
    float force = tilt ? gyroSpeed : speed;
    float limit = maxSpeed;
    if (!tilt && h != 0.0f && v != 0.0f) limit = maxSpeed * doubleSpeedMultiplier;
    // The step length is multiplied in and physics then applies the force over the step again, so
    // the speed values are tuned to the fixed step: changing it changes the push. With speed 500,
    // step 0.02 and h = 1 the force is 10, cut to limit if that is smaller. limit must not be
    // negative, since std::clamp needs its low bound below or equal to its high one.
    movement = glm::vec3(std::clamp(h * force * dt, -limit, limit), 0.0f, std::clamp(v * force * dt, -limit, limit));

    FaceCameraTimer(h, v);
    // Compared with a squared speed: at a threshold of 1.5, moving at 1.2 (1.44) counts as stopped
    // and 1.3 (1.69) does not.
    minimumVelocity = tilt ? minGyroVelocity : minVelocity;

    const float speedSqr = getVelocityValue();
    // beginState keeps this from running until the character has been steered for the first time.
    // After that, a stopped body that still leans loses its leftover velocity.
    if (!beginState && !isMoving && speedSqr <= minimumVelocity) {
        glm::vec3 euler = QuatToEuler(rigid->rotation());
        if (euler.x >= 0.001f || euler.z >= 0.001f) {
            RollSound(false);
            Stop();
        }
    }

    // Runs once per roll, as it clears isMoving. Slowness alone is not enough: the control must be
    // released too, or starting from rest would be taken for a stop.
    if (speedSqr <= minimumVelocity && h == 0.0f && v == 0.0f && isMoving) {
        movingRotationFixed = false;
        if (rotationFixed) {
            // The first stop after a bur or wolf hit keeps the heading the hit gave.
            if (dontRotateAfterDamage) dontRotateAfterDamage = false;
            else Rotation(h, v);
            rotationFixed = false;
            // Must follow Rotation: facing a velocity with a vertical part pitches the body, and
            // this keeps only the heading.
            ResetRotation();
        }
        // Keeps contacts from rolling the stopped body on; the steering branch lifts the freeze
        // again.
        rigid->SetFreezeRotation(true);
        isMoving = false;
        if (anim && hash) anim->SetBool(hash->rollingBool, false);
        RollSound(false);
    } else if (h != 0.0f || v != 0.0f) {
        if (!flying) RollSound(true);   // steering in the air makes no rolling noise
        rigid->SetFreezeRotation(false);
        beginState = false;
        // The force added below shows in the velocity only after the physics step, so from
        // standstill the turn waits for a later step. The flag then holds the heading until the
        // next stop.
        if (!movingRotationFixed && !IsZero(rigid->velocity())) {
            Rotation(h, v);
            movingRotationFixed = true;
        }
        rigid->AddForce(movement, ForceMode::Force);
        if (!isMoving) {
            if (anim && hash) anim->SetBool(hash->rollingBool, true);
            isMoving = true;
            rigid->SetFreezeRotation(false);
        }
    }

    // ReadDirection leaves these untouched when the selected control is missing, so without the
    // clearing an old direction would keep pushing.
    moveHorizontal = 0.0f;
    moveVertical = 0.0f;
    RandomIdle();
}

// Whoever sets flying must also clear the step count and the airborne flag, as nothing here does.
// A throw that lifts on step 2 ends on the first later step with almost no vertical speed; one
// that never lifts ends on step 6, the first above kThrowLiftSteps.
void PlayerController::UpdateThrow() {
    ++thrownSteps_;
    const bool still = std::abs(rigid->velocity().y) <= minFlyVelocity;
    if (!still) thrownAirborne_ = true;
    else if (thrownAirborne_ || thrownSteps_ > kThrowLiftSteps) flying = false;
}

void PlayerController::ReadDirection() {
    switch (GM ? GM->inputType : 0) {
    case Constants::INPUT_TYPE_TOUCH:
        if (dirControl) {
            moveHorizontal = dirControl->GetHorizontal();
            moveVertical = dirControl->GetVertical();
        }
        break;
    case Constants::INPUT_TYPE_JOYSTICK:
        if (joystick) {
            moveHorizontal = joystick->GetHorizontal();
            moveVertical = joystick->GetVertical();
        }
        break;
    case Constants::INPUT_TYPE_GYRO: {
        // Tilt supplies its x and y as the two directions; z is dropped.
        glm::vec3 a = FixAcceleration(Input::acceleration());
        moveHorizontal = a.x;
        moveVertical = a.y;
        break;
    }
    case Constants::INPUT_TYPE_BUTTONS:
        if (buttons) {
            moveHorizontal = buttons->GetHorizontal();
            moveVertical = buttons->GetVertical();
        }
        break;
    default:
        break;
    }
}

void PlayerController::NormalizeMovementValues() {
    float h = moveHorizontal;
    float v = moveVertical;
    // Also avoids dividing by a zero sum below.
    if (h == 0.0f && v == 0.0f) return;
    const float s = std::abs(h) + std::abs(v);
    // Near a diagonal both axes push harder, so a slanted run is not slower than a straight one.
    const float scale = std::abs(std::abs(h) - std::abs(v)) < 0.4f ? 1.5f : 1.0f;
    // Traced: (1, 0) stays (1, 0), (1, 0.5) becomes about (0.67, 0.33), and (1, 1) becomes (0.75,
    // 0.75). Strength is lost: a straight push of 0.5 also gives 1.
    moveHorizontal = scale * h / s;
    moveVertical = scale * v / s;
}

void PlayerController::Rotation(float, float) {
    if (!rigid) return;
    glm::vec3 vel = rigid->velocity();
    // A zero vector cannot be normalized, so a body at rest keeps its heading.
    if (IsZero(vel)) return;
    transform().SetForward(glm::normalize(vel));
}

void PlayerController::FaceCameraTimer(float h, float v) {
    const bool still = !rigid || IsZero(rigid->velocity());
    if (h != 0.0f || v != 0.0f) {
        idleCam = false;
        EnableFaceCamera(false);
    } else if (!idleCam && still) {
        // Stamped only when idleness begins; idleCam stops later steps from renewing it, or the
        // span would never pass.
        prevIdleCamTime = Now();
        idleCam = true;
    } else if (!still) {
        // Being pushed without steering ends idleness as well.
        idleCam = false;
        EnableFaceCamera(false);
    }
    // photo holds the camera back but not the clock: if the character stays idle through a photo
    // longer than the span, the camera comes on at the first step after it.
    if (idleCam && faceCamera && !faceCamera->enabled() && Now() - prevIdleCamTime > spanIdleCam && !paused &&
        !photo)
        EnableFaceCamera(true);
}

void PlayerController::RandomIdle() {
    if (isMoving) return;
    const double now = Now();
    if (now - prevTime < idleTime) return;
    // Stamped before the draw, so a failed draw waits another full idleTime. The stamp is not
    // renewed while rolling, so after a long roll the check comes as soon as the character stops.
    prevTime = now;
    if (!anim || !hash) return;
    if (anim->GetCurrentAnimatorStateInfo(0).shortNameHash == hash->idle2State) return;
    // Roughly an even chance, so the second idle does not appear at a fixed rhythm.
    if (Random::Range(0, 100) <= 49) anim->SetTrigger(hash->idle2Trigger);
}

// The test is needed because calling an empty std::function throws.
double PlayerController::Now() const { return wallClock ? wallClock() : Time::WallClockSeconds(); }

void PlayerController::EnableUI(bool val) {
    if (pauseButton) pauseButton->SetActive(val);
    if (!mapButton) return;
    if (val) {
        // The map button comes back only if the map is active, while hiding applies regardless.
        if (GM && GM->mapActive) mapButton->SetActive(true);
    } else if (mapButton->activeSelf()) {
        mapButton->SetActive(false);
    }
}

void PlayerController::EnableCameraButton(bool val, float delay) {
    // Saved at the time of the call, not after the delay, so RestorePrevPosition returns to where
    // the character was when the button was requested.
    if (val) prevPosition = transform().position();
    SetCameraButtonActive(delay, val);
}

// Earlier requests are not cancelled. With two pending, the one whose wait ends last decides
// whether the button shows.
SequenceRef PlayerController::SetCameraButtonActive(float delay, bool val) {
    return StartSequence(CameraButtonRoutine(*this, delay, val));
}

void PlayerController::EnableFaceCamera(bool val) {
    if (faceCamera) faceCamera->SetEnabled(val);
}

void PlayerController::RollSound(bool val) {
    if (!rollAudio) return;
    if (val) {
        // The playing test lets FixedUpdate call this on each step without restarting the sound.
        if (!rollAudio->isPlaying()) rollAudio->Play();
    } else if (rollAudio->isPlaying()) {
        rollAudio->Stop();
    }
}

void PlayerController::CameraSound() {
    if (!audio || !cameraSound) return;
    // Replaces the clip on the character's own source, so a later sound played there must set its
    // clip again.
    audio->clip = cameraSound;
    audio->Play();
}

// The direction argument is not used; the final facing comes from goalViewPoint. The victory flag
// locks steering from the next fixed step, and the freeze keeps physics from turning the body out
// of its pose.
void PlayerController::Victory(glm::vec3) {
    RollSound(false);
    victory = true;
    EnableFaceCamera(false);
    SetCameraButtonActive(0.0f, false);
    if (goalViewPoint) transform().SetRotation(goalViewPoint->transform().rotation());
    if (rigid) rigid->SetFreezeRotation(true);
    if (anim && hash) anim->SetTrigger(hash->victoryTrigger);
}

int PlayerController::getScore() const { return scoreManager ? scoreManager->CurrentScore() : 0; }

bool PlayerController::isDead() const { return playerHealth && playerHealth->isDead; }

glm::vec3 PlayerController::getVelocity() const { return rigid ? rigid->velocity() : glm::vec3(0.0f); }

float PlayerController::getVelocityValue() const {
    glm::vec3 v = getVelocity();
    return glm::dot(v, v);
}

// Clears linear velocity on all three axes, so a fall is halted for that moment too. Spin is left
// alone; StopAll clears both.
void PlayerController::Stop() {
    if (rigid) rigid->SetVelocity(glm::vec3(0.0f));
}

void PlayerController::StopAll() {
    if (!rigid) return;
    rigid->SetVelocity(glm::vec3(0.0f));
    rigid->SetAngularVelocity(glm::vec3(0.0f));
}

// Drops pitch and roll and keeps the heading, so the character stands upright facing the same way.
void PlayerController::ResetRotation() {
    const float heading = transform().eulerAngles().y;
    transform().SetEulerAngles(glm::vec3(0.0f, heading, 0.0f));
}

void PlayerController::SetKinematic(bool val) {
    if (rigid) rigid->SetKinematic(val);
}

// Moves the body only; its velocity stays as it was, so a caller wanting it at rest must also stop
// it.
void PlayerController::RestorePrevPosition() { transform().SetPosition(prevPosition); }

void PlayerController::ResetInput() { Input::ResetInputAxes(); }

}  // namespace mt
