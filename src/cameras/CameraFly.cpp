#include "cameras/CameraFly.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "cameras/FollowPlayer.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/Messages.h"
#include "core/Tags.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UiModule.h"
#include "platform/ui/Text.h"
#include "player/MagicPlace.h"
#include "player/PlayerController.h"

namespace mt {

namespace {

// The close-up of the character when the level opens.
constexpr glm::vec3 kCloseUpRotation{30.0f, 270.0f, 0.0f};
constexpr float kDeathViewDistance = 3.0f;
constexpr float kDeathViewPitch = 55.0f;
constexpr float kPhotoViewPitch = 25.0f;

}  // namespace

void CameraFly::Awake() {
    player = GameObject::FindWithTag(Tags::player);
    if (player) {
        playerControl = player->GetComponent<PlayerController>();
        if (Transform* vc = player->transform().Find(Tags::ViewCam)) viewCam = &vc->gameObject();
    }
    followPlayer = GetComponent<FollowPlayer>();
    initialPosition = transform().position();
    initialRotation = transform().eulerAngles();
    hintText = GameManager::Text(Messages::SAFE);
}

void CameraFly::Start() {
    if (hint) hint->SetActive(false);   // shown only while a hint is on
    PlaceCloseUp();
    if (PlayerController* pc = playerControl.get()) {
        pc->EnableFaceCamera(false);
        pc->EnableCameraButton(false, 0.0f);
        pc->paused = true;
        pc->waiting = true;
        pc->EnableUI(false);
    }
    magicPlace = GameObject::FindWithTag(Tags::magic);
}

void CameraFly::Update() {
    if (photo || follow) return;
    // The level is built behind the preload screen after the first frame and moves the
    // character to its start: the close-up stays on it until something else takes the camera.
    if (holdCloseUp_) PlaceCloseUp();
    PlayerController* pc = playerControl.get();
    // On level 1 play starts only through the tour, after the control choice.
    if (!pc || pc->firstLevel) return;
    if (!pc->paused || !startHintShown_) ShowStartHint(pc->paused);
    if (Input::GetKeyDown(Key::Back)) return;
    // A press on a button (pause) is the button's; Enter, Space or the gamepad's A start too.
    if ((Input::GetPointerDown() && !ui::PointerTakenByUi()) || Input::GetKeyDown(Key::Enter) ||
        Input::GetKeyDown(Key::Space))
        StartPlay();
}

// While the close-up waits: how to start, as a tap on a phone and as a key elsewhere.
void CameraFly::ShowStartHint(bool show) {
    if (!startHint || show == startHintShown_) return;
    startHintShown_ = show;
    if (show)
        if (auto* text = startHint->GetComponentInChildren<ui::Text>(true))
            text->text = GameManager::Text(Input::touchScreen() ? Messages::TAP_TO_START : Messages::PRESS_TO_START);
    startHint->SetActive(show);
}

void CameraFly::PlaceCloseUp() {
    if (!viewCam) return;
    // The set-back is taken along the forward the camera had at the first placing and kept,
    // so following the character never makes the close-up jump.
    if (!closeUpPlaced_) closeUpSetback_ = transform().forward();
    closeUpPlaced_ = true;
    transform().SetPosition(viewCam->transform().position() - closeUpSetback_);
    transform().SetEulerAngles(kCloseUpRotation);
}

void CameraFly::StartPlay() {
    ShowStartHint(false);
    follow = true;
    if (magicPlace)
        if (MagicPlace* place = magicPlace->GetComponent<MagicPlace>()) place->EnableSound();
    MoveToTarget(initialPosition, 1.0f, initialRotation, 0.0f);
    SetFollowEnabled(true);
    PlayerController* pc = playerControl.get();
    pc->EnableFaceCamera(true);
    pc->paused = false;
    pc->waiting = false;
    pc->setInputType();
    // Taken while the camera still shows the close-up: that offset is the one the follow keeps.
    if (followPlayer) followPlayer->SetRelativeCamPosition();
    pc->EnableUI(true);
    pc->EnableCameraButton(true, 0.0f);
}

void CameraFly::SetFollowEnabled(bool on) {
    if (followPlayer) followPlayer->SetEnabled(on);
}

// ---- hints

SequenceRef CameraFly::ShowHint(std::string txt, float delayTime) {
    return StartSequence(HintSequence(std::move(txt), delayTime));
}

Sequence CameraFly::HintSequence(std::string txt, float delayTime) {
    if (delayTime > 0.0f) co_await WaitSeconds(delayTime);
    if (hint) {
        if (auto* text = hint->GetComponentInChildren<ui::Text>(true)) text->text = txt;
        hint->SetActive(true);
    }
    DisableHint(Constants::HINT_DELAY);
}

SequenceRef CameraFly::DisableHint(float delayTime) { return StartSequence(DisableHintSequence(delayTime)); }

Sequence CameraFly::DisableHintSequence(float delayTime) {
    if (delayTime > 0.0f) co_await WaitSeconds(delayTime);
    if (hint) hint->SetActive(false);
}

// ---- level-1 tour

glm::vec3 CameraFly::TourTarget() const {
    if (!tourGoal) return glm::vec3(tourTargetX, initialPosition.y, tourTargetZ);
    // The playing view's offset from the character, put on the goal and stretched to the tour's
    // height, so the goal stays where the character stands in the playing view.
    const glm::vec3 goal = tourGoal->transform().position();
    glm::vec3 offset = player ? initialPosition - player->transform().position() : glm::vec3(0.0f);
    if (offset.y > 0.1f) offset *= 1.0f + (TourStart().y - initialPosition.y) / offset.y;
    glm::vec3 target = goal + offset;
    target.y = TourStart().y;
    target.x = std::clamp(target.x, tourMin.x, tourMax.x);
    target.z = std::clamp(target.z, tourMin.y, tourMax.y);
    // The flight sets back along the forward it starts with: the playing view's, after the first
    // leg. The one-unit set-back is added back so the camera ends exactly there.
    return target + EulerToQuat(initialRotation) * glm::vec3(0.0f, 0.0f, 1.0f);
}

glm::vec3 CameraFly::TourStart() const {
    return glm::vec3(initialPosition.x, std::max(initialPosition.y, tourHeight), initialPosition.z);
}

void CameraFly::ShowTarget() {
    // Up over the playing view, across the level at the tour's height, and back down to play.
    MoveToTarget(TourStart(), 1.0f, initialRotation, 0.0f);
    MoveToTarget(TourTarget(), 1.0f, initialRotation, 1.0f);
    ShowHint(hintText, 1.0f);
    MoveBackToInitial(3.0f);
}

SequenceRef CameraFly::MoveBackToInitial(float delayTime) {
    return StartSequence(MoveBackToInitialSequence(delayTime));
}

Sequence CameraFly::MoveBackToInitialSequence(float delayTime) {
    if (delayTime > 0.0f) co_await WaitSeconds(delayTime);
    // The flight sets back along the tour's forward, the playing view's: added back, so it lands
    // on the playing view.
    // It keeps its height until it is back over the start, so it passes over the trees, not
    // through their crowns.
    StartSequence(FlightSequence(initialPosition + EulerToQuat(initialRotation) * glm::vec3(0.0f, 0.0f, 1.0f), 1.0f,
                                 initialRotation, 0.0f, false, kTourDescent));
    follow = true;
    SetFollowEnabled(true);
    if (PlayerController* pc = playerControl.get()) {
        pc->firstLevel = false;
        pc->EnableFaceCamera(true);
        pc->paused = false;
        pc->waiting = false;
        pc->setInputType();
        pc->EnableUI(true);
        pc->EnableCameraButton(true, 0.0f);
    }
}

// ---- flights

void CameraFly::MoveToPositionImmidiately(const glm::vec3& target, float distance, const glm::vec3& rotation) {
    transform().SetPosition(target - transform().forward() * distance);
    transform().SetEulerAngles(rotation);
}

SequenceRef CameraFly::MoveToTarget(glm::vec3 targetPos, float viewDistance, glm::vec3 targetRotation,
                                    float delayTime) {
    return StartSequence(FlightSequence(targetPos, viewDistance, targetRotation, delayTime, false));
}

SequenceRef CameraFly::MoveToTargetWithoutDelay(glm::vec3 targetPos, float viewDistance, glm::vec3 targetRotation) {
    return StartSequence(FlightSequence(targetPos, viewDistance, targetRotation, 0.0f, true));
}

Sequence CameraFly::FlightSequence(glm::vec3 targetPos, float viewDistance, glm::vec3 targetRotation,
                                   float delayTime, bool realTime, float descent) {
    // Each flight marks its own end. Waiting for every flight would never end when a game-time
    // flight is frozen by the pause under a real-time one (a photo taken during the flight to
    // the playing view).
    positionReady = false;
    holdCloseUp_ = false;
    if (!realTime && delayTime > 0.0f) co_await WaitSeconds(delayTime);

    Transform& tr = transform();
    const glm::vec3 sourcePos = tr.position();
    const glm::vec3 sourceRot = tr.eulerAngles();
    glm::vec3 targetRot = targetRotation;
    // Turn the short way round.
    if (sourceRot.y - targetRot.y > 180.0f) {
        targetRot.y += 360.0f;
        targetRot.z = 0.0f;
    } else if (targetRot.y - sourceRot.y > 180.0f) {
        targetRot.y -= 360.0f;
        targetRot.z = 0.0f;
    }
    const glm::vec3 destination = targetPos - tr.forward() * viewDistance;

    float t = 0.0f;
    while (t < 1.0f) {
        const float s = glm::smoothstep(0.0f, 1.0f, t);
        glm::vec3 p = glm::mix(sourcePos, destination, s);
        if (destination.y < sourcePos.y) p.y = glm::mix(sourcePos.y, destination.y, std::pow(s, descent));
        tr.SetPosition(p);
        tr.SetEulerAngles(glm::mix(sourceRot, targetRot, s));
        t += realTime ? Time::unscaledDeltaTime() : Time::deltaTime();
        co_await NextFrame();
    }
    if (realTime) tr.SetEulerAngles(targetRot);
    positionReady = true;
}

// ---- death, victory, photo

SequenceRef CameraFly::ShowDeath(float delayTime) { return StartSequence(DeathSequence(delayTime)); }

Sequence CameraFly::DeathSequence(float delayTime) {
    if (delayTime > 0.0f) co_await WaitSeconds(delayTime);
    SetFollowEnabled(false);
    if (!viewCam || !player) co_return;
    const float yaw = player->transform().eulerAngles().y - 180.0f;
    MoveToTarget(viewCam->transform().position(), kDeathViewDistance, glm::vec3(kDeathViewPitch, yaw, 0.0f), 0.0f);
}

void CameraFly::ShowVictory(const glm::vec3& camPosition, const glm::vec3& camRotation) {
    SetFollowEnabled(false);
    MoveToTarget(camPosition, 0.0f, camRotation, 0.0f);
}

SequenceRef CameraFly::ShowPhoto() {
    SetFollowEnabled(false);
    photo = true;
    prevPosition = transform().position();
    prevRotation = transform().eulerAngles();
    if (!viewCam || !player) return {};
    const glm::vec3 vc = viewCam->transform().position();
    const float yaw = player->transform().eulerAngles().y - 180.0f;
    return MoveToTargetWithoutDelay(glm::vec3(vc.x, player->transform().position().y, vc.z), 1.0f,
                                    glm::vec3(kPhotoViewPitch, yaw, 0.0f));
}

void CameraFly::MoveBackWithoutDelay() {
    MoveToTargetWithoutDelay(prevPosition, 1.0f, initialRotation);
    photo = false;
    SetFollowEnabled(true);
}

}  // namespace mt
