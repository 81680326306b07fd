#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AnimationClip.h"

namespace mt {

// The identifier of a parameter or state name; stable across runs and builds.
int AnimatorStringToHash(std::string_view name);

enum class AnimatorParameterType { Trigger, Bool };

struct AnimatorParameter {
    std::string name;
    int hash = 0;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    bool defaultValue = false;
};

// If: the trigger is set, or the bool is true. IfNot: the bool is false.
enum class ConditionMode { If, IfNot };

struct AnimatorCondition {
    ConditionMode mode = ConditionMode::If;
    int parameter = 0;   // hash
};

struct AnimatorTransition {
    int destination = -1;   // state index
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;    // normalised time of the source state
    float duration = 0.0f;    // cross-fade length in seconds
    bool canTransitionToSelf = false;   // any-state transitions only

    AnimatorTransition& If(std::string_view parameter);
    AnimatorTransition& IfNot(std::string_view parameter);
    AnimatorTransition& ExitTime(float normalizedTime);
    AnimatorTransition& Duration(float seconds);
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    std::shared_ptr<const AnimationClip> clip;   // may be empty: the state holds the pose
    float speed = 1.0f;
    bool loop = false;                           // from the clip unless changed
    std::deque<AnimatorTransition> transitions;  // checked in order; deque keeps references stable

    float length() const { return clip ? clip->length() : 0.0f; }
};

// A state machine with one layer, built in code next to the template that uses it. Shared by
// every animator that plays it; the per-object state lives in the Animator.
class AnimatorController {
public:
    explicit AnimatorController(std::string name = "") : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    AnimatorController& AddTrigger(std::string_view name);
    AnimatorController& AddBool(std::string_view name, bool defaultValue = false);

    // The first state added is the default state unless SetDefaultState says otherwise.
    AnimatorState& AddState(std::string_view name, std::shared_ptr<const AnimationClip> clip = nullptr,
                            float speed = 1.0f);
    void SetDefaultState(std::string_view name);

    // Transitions between existing states; unknown names are logged and yield a transition
    // that never fires.
    AnimatorTransition& AddTransition(std::string_view from, std::string_view to);
    AnimatorTransition& AddAnyStateTransition(std::string_view to);

    int defaultState() const { return defaultState_; }
    int FindState(int nameHash) const;
    const AnimatorParameter* FindParameter(int hash) const;
    const std::deque<AnimatorState>& states() const { return states_; }
    const std::deque<AnimatorTransition>& anyStateTransitions() const { return anyState_; }
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }

private:
    std::string name_;
    std::vector<AnimatorParameter> parameters_;
    std::deque<AnimatorState> states_;
    std::deque<AnimatorTransition> anyState_;
    AnimatorTransition dead_;   // returned for broken transitions
    int defaultState_ = -1;
};

}  // namespace mt
