#include "outcome/GoalManager.h"

#include "cameras/CameraFly.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/HashIDs.h"
#include "core/LevelPause.h"
#include "core/Tags.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "player/PlayerController.h"

namespace mt {

void GoalManager::Awake() {
    GM = GameManager::Instance();
    player = GameObject::FindWithTag(Tags::player);
    if (GameObject* p = player.get()) playerControl = p->GetComponent<PlayerController>();
    if (Camera* cam = Camera::main()) camFly = cam->GetComponent<CameraFly>();
    if (Transform* vc = transform().Find(Tags::ViewCam)) viewCam = &vc->gameObject();
    if (GameObject* gc = GameObject::FindWithTag(Tags::gameController)) hash = gc->GetComponent<HashIDs>();
    std::vector<AudioSource*> sources = gameObject().GetComponents<AudioSource>();
    if (sources.size() > 0) audioVemly = sources[0];
    if (sources.size() > 1) audioEnd = sources[1];
}

void GoalManager::OnTriggerEnter(Collider& other) {
    // The exit may be built before the character; look again on the first contact.
    if (!player) {
        player = GameObject::FindWithTag(Tags::player);
        if (GameObject* found = player.get()) playerControl = found->GetComponent<PlayerController>();
    }
    GameObject* p = player.get();
    if (entered || !p) return;
    Rigidbody* body = other.attachedRigidbody();
    GameObject& entering = body ? body->gameObject() : other.gameObject();
    if (&entering != p) return;
    entered = true;

    PlayerController* pc = playerControl.get();
    if (GameManager* gm = GM.get()) {
        gm->gameResult = Constants::RESULT_VICTORY;
        // The score at this moment, even below an earlier best of the level.
        if (pc) gm->setLevelScore(pc->getScore());
    }
    if (pc) {
        pc->EnableControls(false);
        pc->EnableUI(false);
        pc->EnableCameraButton(false, 0.0f);
    }
    Victory(other);
    PlayHappySound();
    StartSequence(SetShadow(2.0f));
    StartSequence(ShowVictory(3.0f));
}

void GoalManager::Victory(Collider&) {
    if (PlayerController* pc = playerControl.get()) {
        if (GameObject* p = player.get()) pc->Victory(transform().position() - p->transform().position());
    }
    CameraFly* fly = camFly.get();
    GameObject* vc = viewCam.get();
    if (fly && vc) {
        // Looking back the other way, at the character in the exit.
        glm::vec3 angles = vc->transform().eulerAngles() - glm::vec3(0.0f, 180.0f, 0.0f);
        fly->ShowVictory(vc->transform().position(), angles);
    }
}

void GoalManager::PlayHappySound() {
    if (AudioSource* end = audioEnd.get()) end->Play();
    if (AudioSource* voice = audioVemly.get()) voice->Play();
}

Sequence GoalManager::SetShadow(float delayTime) {
    co_await WaitSeconds(delayTime);
    Animator* a = shadowAnim.get();
    HashIDs* h = hash.get();
    if (a && h) a->SetTrigger(h->shadowTrigger);
}

Sequence GoalManager::ShowVictory(float delayTime) {
    co_await WaitSeconds(delayTime);
    if (pauseManager) pauseManager->EnableAllUI(false);
    // At once: no enemy or fall in the level may still act on a decided result during a
    // background load. The switch frame makes the screen's pictures.
    SceneManager::LoadScene(Constants::SCENE_OVER);
}

void GoalManager::RemapReferences(const CloneMap& map) {
    // Remapped through its component: the interface pointer is not what the map records.
    if (auto* pm = dynamic_cast<Component*>(pauseManager)) pauseManager = dynamic_cast<LevelPause*>(map.Remap(pm));
    shadowAnim = map.Remap(shadowAnim.get());
}

}  // namespace mt
