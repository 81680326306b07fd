#pragma once
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Sequence.h"
#include "player/CharacterHooks.h"

namespace mt {

class FollowPlayer;
class GameObject;
class PlayerController;

// Every scripted move of the level camera: the close-up when the level opens and the flight to
// the playing view on the first tap, the level-1 tour, the death, victory and photo views, and
// the hint line. Every flight eases from where the camera is to a point set back from a target
// over one second, turning to a target set of Euler angles.
//
// The timed operations start on this behaviour and return their sequence, so a caller may
// `co_await` it (photo mode waits for ShowPhoto) or let it run.
class CameraFly : public Behaviour, public CharacterViews {
    MT_COMPONENT(CameraFly)
public:
    // Where the level-1 tour looks when the scene gives it no goal (x, z).
    static constexpr float tourTargetX = 83.51f;
    static constexpr float tourTargetZ = 11.1f;

    // The level's goal (its exit hole), which the level-1 tour shows as the playing view would
    // show the character standing there; set on the scene object.
    Handle<GameObject> tourGoal;
    // The tour's way, set by the level once it stands: over the level's ground (x, z), and at
    // least this high, over the level's trees, so no crown fills the view on the way.
    glm::vec2 tourMin{-1e9f};
    glm::vec2 tourMax{1e9f};
    float tourHeight = 0.0f;

    Handle<GameObject> hint;          // the hint line (an object with a ui::Text); set on the scene object
    Handle<GameObject> startHint;     // how to leave the opening close-up (a ui::Text below); optional
    bool positionReady = true;        // false from a flight's start to its end
    Handle<GameObject> player;
    Handle<GameObject> viewCam;       // the player's child "ViewCam"
    glm::vec3 initialPosition{0.0f};  // the playing view
    glm::vec3 initialRotation{0.0f};
    glm::vec3 prevPosition{0.0f};     // where photo mode found the camera
    glm::vec3 prevRotation{0.0f};
    Handle<FollowPlayer> followPlayer;
    Handle<PlayerController> playerControl;
    bool follow = false;              // the opening close-up has been left
    Handle<GameObject> magicPlace;    // the first object tagged "Magic", if any
    std::string hintText;             // the SAFE message, shown on the level-1 tour
    bool photo = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Shows txt in the hint line after delayTime s of game time, for HINT_DELAY s.
    SequenceRef ShowHint(std::string txt, float delayTime) override;
    // Hides the hint line after delayTime s of game time.
    SequenceRef DisableHint(float delayTime);
    // The level-1 tour, started when the control choice is confirmed.
    void ShowTarget() override;
    // The point the tour flies to: over the goal, or the fixed goal area without one.
    glm::vec3 TourTarget() const;
    // Where the tour rises to first: over the playing view, at the tour's height.
    glm::vec3 TourStart() const;
    // After delayTime s flies to the playing view and starts play (end of the level-1 tour).
    SequenceRef MoveBackToInitial(float delayTime);
    // Places the camera at target, set back by distance along its forward axis, without a flight.
    void MoveToPositionImmidiately(const glm::vec3& target, float distance, const glm::vec3& rotation);
    // One flight in game time, starting after delayTime s.
    SequenceRef MoveToTarget(glm::vec3 targetPos, float viewDistance, glm::vec3 targetRotation, float delayTime);
    // One flight in real time, so it runs while the game is paused.
    SequenceRef MoveToTargetWithoutDelay(glm::vec3 targetPos, float viewDistance, glm::vec3 targetRotation);
    // After delayTime s looks steeply down at the dead player from the other side.
    SequenceRef ShowDeath(float delayTime) override;
    // Flies to the portrait view in one second of real time; the sequence ends with the flight.
    SequenceRef ShowPhoto();
    // Flies back from the portrait view and hands the camera to the follow again.
    void MoveBackWithoutDelay();
    // Flies to the winning view.
    void ShowVictory(const glm::vec3& camPosition, const glm::vec3& camRotation);

private:
    // A descent above 1 keeps the height longer and drops at the end.
    Sequence FlightSequence(glm::vec3 targetPos, float viewDistance, glm::vec3 targetRotation, float delayTime,
                            bool realTime, float descent = 1.0f);
    static constexpr float kTourDescent = 3.0f;
    Sequence HintSequence(std::string txt, float delayTime);
    Sequence DisableHintSequence(float delayTime);
    Sequence MoveBackToInitialSequence(float delayTime);
    Sequence DeathSequence(float delayTime);
    void StartPlay();
    void SetFollowEnabled(bool on);
    void PlaceCloseUp();

    bool holdCloseUp_ = true;   // until the first flight takes the camera
    bool startHintShown_ = false;
    void ShowStartHint(bool show);
    bool closeUpPlaced_ = false;
    glm::vec3 closeUpSetback_{0.0f};
};

}  // namespace mt
