/*
 * Builds the state machine that animators play, and turns names into the hashes used to look
 * things up. States have to be added before the transitions that name them, because a transition
 * stores an index into the state list; states are only ever appended, so those indices stay valid.
 * Mistakes in names are logged and building goes on.
 */
#include "AnimatorController.h"

#include <bit>

#include "platform/engine/Log.h"

namespace mt {

int AnimatorStringToHash(std::string_view name) {
    // FNV-1a: cheap, well spread, and the same on every platform.
    std::uint32_t h = 2166136261u;
    // Plain char is signed on some platforms, which would change the hash of names with bytes
    // above 127.
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    // All 32 bits are kept, so a hash can be negative; do not treat that as an error value.
    return std::bit_cast<int>(h);
}

// Conditions add up, and the Animator requires all of them to hold.
AnimatorTransition& AnimatorTransition::If(std::string_view parameter) {
    conditions.push_back({ConditionMode::If, AnimatorStringToHash(parameter)});
    return *this;
}

AnimatorTransition& AnimatorTransition::IfNot(std::string_view parameter) {
    conditions.push_back({ConditionMode::IfNot, AnimatorStringToHash(parameter)});
    return *this;
}

AnimatorTransition& AnimatorTransition::ExitTime(float normalizedTime) {
    hasExitTime = true;
    exitTime = normalizedTime;
    return *this;
}

AnimatorTransition& AnimatorTransition::Duration(float seconds) {
    // A negative length becomes 0, which BeginFade treats as an immediate switch.
    duration = seconds < 0.0f ? 0.0f : seconds;
    return *this;
}

AnimatorController& AnimatorController::AddTrigger(std::string_view name) {
    // An animator sizes its values from this list once, when it starts, so parameters have to be
    // added before that.
    parameters_.push_back({std::string(name), AnimatorStringToHash(name), AnimatorParameterType::Trigger, false});
    return *this;
}

AnimatorController& AnimatorController::AddBool(std::string_view name, bool defaultValue) {
    parameters_.push_back({std::string(name), AnimatorStringToHash(name), AnimatorParameterType::Bool, defaultValue});
    return *this;
}

AnimatorState& AnimatorController::AddState(std::string_view name, std::shared_ptr<const AnimationClip> clip,
                                            float speed) {
    AnimatorState s;
    s.name = std::string(name);
    s.nameHash = AnimatorStringToHash(name);
    // This has to be read before the move on the next line empties clip.
    s.loop = clip ? clip->loop : false;
    s.clip = std::move(clip);
    s.speed = speed;
    states_.push_back(std::move(s));
    if (defaultState_ < 0) defaultState_ = 0;
    return states_.back();
}

// An unknown name leaves the earlier default in place.
void AnimatorController::SetDefaultState(std::string_view name) {
    int i = FindState(AnimatorStringToHash(name));
    if (i < 0)
        Log::Error("Animator controller \"" + name_ + "\" has no state \"" + std::string(name) + "\"");
    else
        defaultState_ = i;
}

// If two states share a name, the first one added is found.
int AnimatorController::FindState(int nameHash) const {
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].nameHash == nameHash) return int(i);
    return -1;
}

const AnimatorParameter* AnimatorController::FindParameter(int hash) const {
    for (const auto& p : parameters_)
        if (p.hash == hash) return &p;
    return nullptr;
}

AnimatorTransition& AnimatorController::AddTransition(std::string_view from, std::string_view to) {
    int a = FindState(AnimatorStringToHash(from));
    int b = FindState(AnimatorStringToHash(to));
    if (a < 0 || b < 0) {
        Log::Error("Animator controller \"" + name_ + "\": no transition from \"" + std::string(from) + "\" to \"" +
                   std::string(to) + "\" (unknown state)");
        // Cleared on each use, so settings chained onto an earlier broken transition do not carry
        // over. The destination of -1 is what FindTransition rejects.
        dead_ = AnimatorTransition{};
        return dead_;
    }
    AnimatorTransition t;
    t.destination = b;
    states_[std::size_t(a)].transitions.push_back(t);
    return states_[std::size_t(a)].transitions.back();
}

AnimatorTransition& AnimatorController::AddAnyStateTransition(std::string_view to) {
    int b = FindState(AnimatorStringToHash(to));
    if (b < 0) {
        Log::Error("Animator controller \"" + name_ + "\": no transition to unknown state \"" + std::string(to) + "\"");
        dead_ = AnimatorTransition{};
        return dead_;
    }
    AnimatorTransition t;
    t.destination = b;
    // Kept apart from the states' own lists because the Animator checks these first, whatever
    // state is playing.
    anyState_.push_back(t);
    return anyState_.back();
}

}  // namespace mt
