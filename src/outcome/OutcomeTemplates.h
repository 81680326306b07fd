#pragma once
#include <memory>

namespace mt {

class Animator;
class AudioMixerGroup;
class GameObject;
class GoalManager;
class ScoreManager;

// Makes the exit hole (with its trigger volume and "ViewCam" child) the goal: the happy voice
// and the victory jingle, in that order, and the GoalManager. The pause manager and the shadow
// animator are set by the level scene.
GoalManager& AttachGoal(GameObject& exitHole, std::shared_ptr<AudioMixerGroup> effects = nullptr);

// The score label in the top left of the level canvas: a caption that pulses on "Score", and the
// three star icons beside it, hidden until earned.
ScoreManager& BuildScoreLabel(GameObject& canvas);

// The exit's shadow (GoalManager's `shadowAnim`): a dusk that falls over the whole screen in the
// last second of a victory, on the trigger "Shadow", so the game-over screen follows a dark
// screen instead of a cut.
Animator& BuildExitShadow(GameObject& canvas);

}  // namespace mt
