/*
 * Plays one controller's state machine on one object. The setters, Play and CrossFade change
 * parameter values or the current state; Update then moves the clocks, looks for a transition when
 * no fade is running, and applies the clips' poses. All of these go through EnsureStarted, which
 * sizes the per-parameter and per-state arrays that the later steps index, and Reset undoes that
 * start. From OnEnable to OnDisable the animator is listed in the AnimationWorld, which drives
 * Update.
 */
#include "Animator.h"

#include <algorithm>
#include <cmath>

#include "AnimationWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace mt {

namespace {
// currentStateName returns a reference, so the empty result needs storage that outlives the call.
const std::string kNoName;
// A state without a clip still needs a clock for exit times; it runs as if one second long.
constexpr float kEmptyStateLength = 1.0f;

// The state's own loop flag decides, not the clip's: one clip can serve a looping and a
// one-shot state.
float StateLocalTime(const AnimatorState& s, float len, float time) {
    // Without a length there is nothing to wrap, and std::fmod by zero would give NaN.
    if (len <= 0.0f) return 0.0f;
    if (!s.loop) return std::clamp(time, 0.0f, len);
    float t = std::fmod(time, len);
    // std::fmod keeps the sign of the time, which goes negative when a state plays backwards:
    // -0.25 s in a 1 s loop stays -0.25 and becomes 0.75 here.
    return t < 0.0f ? t + len : t;
}
}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorController> controller) : controller_(std::move(controller)) {}

// Playback members keep their defaults, so the copy begins in the default state. Its world_ is
// null, so it is listed in the world only by its own OnEnable.
Animator::Animator(const Animator& other)
    : Component(other), speed(other.speed), updateMode(other.updateMode),
      keepStateOnDisable(other.keepStateOnDisable), controller_(other.controller_) {}

Animator::~Animator() {
    // The world holds a plain pointer, so an animator destroyed while still listed has to take
    // itself out.
    if (world_) world_->Remove(*this);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    // State indices, values and bound clips refer to the old controller's lists; the next
    // EnsureStarted builds them for the new one.
    Reset();
}

// Drops the playback but not the set-up. warned_ also stays, so an animator that is disabled and
// enabled again does not repeat its warnings.
void Animator::Reset() {
    started_ = false;
    current_ = {};
    next_ = {};
    fading_ = false;
    fadeElapsed_ = fadeDuration_ = 0.0f;
    values_.clear();
    bound_.clear();
}

// Starts on first use, so a parameter set before the first Update is written over the defaults and
// not the other way round. Without a controller it does nothing, and callers have to test for that
// themselves.
void Animator::EnsureStarted() {
    if (started_ || !controller_) return;
    started_ = true;
    const auto& params = controller_->parameters();
    values_.resize(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) values_[i] = params[i].defaultValue ? 1 : 0;
    bound_.clear();
    bound_.resize(controller_->states().size());
    CacheLengths();
    // A controller without states gives index -1 here; StateAt turns that into null and Update
    // stops early.
    current_ = {controller_->defaultState(), 0.0f};
}

std::string Animator::ownerName() const { return gameObject().transform().path(); }

// Clip lengths walk every track; playback needs them every frame.
void Animator::CacheLengths() {
    lengths_.clear();
    for (const AnimatorState& s : controller_->states()) lengths_.push_back(s.length());
}

// Emptied slots make Bound create new clips at the next pose, while state, time and a running fade
// carry on. Before the start there is nothing to refresh, since EnsureStarted reads the lengths
// itself.
void Animator::Rebind() {
    for (auto& b : bound_) b.reset();
    if (started_) CacheLengths();
}

void Animator::OnEnable() {
    // The world_ test keeps a repeated enable from listing the animator twice, which would advance
    // it twice a frame.
    if (!world_ && Engine::HasCurrent()) {
        world_ = &Engine::Current().Module<AnimationWorld>();
        world_->Add(*this);
    }
}

void Animator::OnDisable() {
    if (world_) {
        world_->Remove(*this);
        world_ = nullptr;
    }
    if (!keepStateOnDisable) Reset();
}

// ---- parameters -----------------------------------------------------------------------------

int Animator::ParameterIndex(int hash) const {
    // The result is also the position in values_. Having no controller counts as not finding the
    // parameter.
    if (!controller_) return -1;
    const auto& params = controller_->parameters();
    for (std::size_t i = 0; i < params.size(); ++i)
        if (params[i].hash == hash) return int(i);
    return -1;
}

// Each unknown hash is reported once per animator, as a setter called every frame would otherwise
// flood the log. Parameters and states share the one list.
void Animator::WarnUnknown(int hash, const char* what) const {
    if (std::find(warned_.begin(), warned_.end(), hash) != warned_.end()) return;
    warned_.push_back(hash);
    Log::Warning("Animator on \"" + ownerName() + "\": " + what + " " + std::to_string(hash) + " does not exist");
}

void Animator::SetTrigger(int id) {
    EnsureStarted();
    int i = ParameterIndex(id);
    if (i < 0) return WarnUnknown(id, "parameter");
    values_[std::size_t(i)] = 1;
}

void Animator::ResetTrigger(int id) {
    EnsureStarted();
    int i = ParameterIndex(id);
    if (i < 0) return WarnUnknown(id, "parameter");
    // The type test keeps this call from switching off a bool.
    if (controller_->parameters()[std::size_t(i)].type == AnimatorParameterType::Trigger) values_[std::size_t(i)] = 0;
}

void Animator::SetBool(int id, bool value) {
    EnsureStarted();
    int i = ParameterIndex(id);
    if (i < 0) return WarnUnknown(id, "parameter");
    values_[std::size_t(i)] = value ? 1 : 0;
}

bool Animator::GetBool(int id) const {
    int i = ParameterIndex(id);
    if (i < 0) return false;
    // A const call cannot start playback, so it answers with the default that EnsureStarted would
    // load.
    if (!started_) return controller_->parameters()[std::size_t(i)].defaultValue;
    return values_[std::size_t(i)] != 0;
}

// ---- state queries --------------------------------------------------------------------------

const AnimatorState* Animator::StateAt(int index) const {
    if (!controller_ || index < 0 || std::size_t(index) >= controller_->states().size()) return nullptr;
    return &controller_->states()[std::size_t(index)];
}

// Completed loops add up: 2.5 s into a 2 s clip gives 1.25. A state without length is measured
// against one second, so 0.5 s gives 0.5. Before the first start lengths_ is empty, hence the
// fallback to the state.
float Animator::Normalized(const Playing& p) const {
    const AnimatorState* s = StateAt(p.state);
    if (!s) return 0.0f;
    float len = std::size_t(p.state) < lengths_.size() ? lengths_[std::size_t(p.state)] : s->length();
    return p.time / (len > 0.0f ? len : kEmptyStateLength);
}

AnimatorStateInfo Animator::InfoOf(const Playing& p) const {
    AnimatorStateInfo info;
    const AnimatorState* s = StateAt(p.state);
    if (!s) return info;
    info.shortNameHash = s->nameHash;
    info.normalizedTime = Normalized(p);
    // This stays 0 for a state without a clip, although its normalizedTime runs as if it lasted
    // one second.
    info.length = std::size_t(p.state) < lengths_.size() ? lengths_[std::size_t(p.state)] : s->length();
    info.speed = s->speed;
    info.loop = s->loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
    if (layer != 0) return {};
    if (!started_) {
        if (!controller_) return {};
        return InfoOf({controller_->defaultState(), 0.0f});
    }
    return InfoOf(current_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) const {
    if (layer != 0 || !fading_) return {};
    return InfoOf(next_);
}

bool Animator::IsInTransition(int layer) const { return layer == 0 && fading_; }

const std::string& Animator::currentStateName() const {
    int index = started_ ? current_.state : (controller_ ? controller_->defaultState() : -1);
    const AnimatorState* s = StateAt(index);
    return s ? s->name : kNoName;
}

// ---- playback -------------------------------------------------------------------------------

void Animator::Play(std::string_view stateName, float normalizedTime) {
    EnsureStarted();
    if (!controller_) return;
    // The name is looked up here first so that the warning can show it; the overload taking a hash
    // has only a number to print.
    int i = controller_->FindState(StringToHash(stateName));
    if (i < 0) {
        Log::Warning("Animator on \"" + ownerName() + "\": no state \"" + std::string(stateName) + "\"");
        return;
    }
    Play(StringToHash(stateName), normalizedTime);
}

void Animator::Play(int stateHash, float normalizedTime) {
    EnsureStarted();
    if (!controller_) return;
    int i = controller_->FindState(stateHash);
    if (i < 0) return WarnUnknown(stateHash, "state");
    const AnimatorState& s = *StateAt(i);
    // This cuts off a running fade. next_ can keep its old content because it is read only while
    // fading_ is set.
    fading_ = false;
    // The clock runs in seconds, so a start at 0.5 in a 2 s clip becomes 1.0.
    current_ = {i, normalizedTime * (s.length() > 0.0f ? s.length() : kEmptyStateLength)};
}

void Animator::CrossFade(std::string_view stateName, float duration) {
    EnsureStarted();
    if (!controller_) return;
    if (controller_->FindState(StringToHash(stateName)) < 0) {
        Log::Warning("Animator on \"" + ownerName() + "\": no state \"" + std::string(stateName) + "\"");
        return;
    }
    CrossFade(StringToHash(stateName), duration);
}

void Animator::CrossFade(int stateHash, float duration) {
    EnsureStarted();
    if (!controller_) return;
    int i = controller_->FindState(stateHash);
    if (i < 0) return WarnUnknown(stateHash, "state");
    BeginFade(i, duration, 0.0f);
}

// CrossFade and fired transitions both end here. A duration of zero or less switches at once, so
// fadeDuration_ is positive whenever fading_ is set and ApplyPose can divide by it.
void Animator::BeginFade(int state, float duration, float startTime) {
    if (fading_) {
        // A new fade starts from where the running one was heading.
        current_ = next_;
        fading_ = false;
    }
    if (duration <= 0.0f) {
        current_ = {state, startTime};
        return;
    }
    next_ = {state, startTime};
    fading_ = true;
    fadeElapsed_ = 0.0f;
    fadeDuration_ = duration;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        int i = ParameterIndex(c.parameter);
        // An unknown parameter blocks the transition, even for IfNot.
        if (i < 0) return false;
        bool v = values_[std::size_t(i)] != 0;
        // If needs true and IfNot needs false, so the condition fails exactly when the two sides
        // differ.
        if ((c.mode == ConditionMode::If) != v) return false;
    }
    return true;
}

// Any-state transitions go before the state's own, and in each list the first usable one wins, so
// the order of adding is the priority. The arguments are the normalised times before and after
// this step.
const AnimatorTransition* Animator::FindTransition(float prevNorm, float curNorm) const {
    const AnimatorState* s = StateAt(current_.state);
    // With exit time 0.75 in a loop, a step from 1.7 to 1.8 gives floor(0.95) = 0 and floor(1.05)
    // = 1, so the point was passed; from 1.8 to 1.9 both give 1 and nothing fires. In other cases
    // the exit time is a threshold that stays reached.
    auto exitReached = [&](const AnimatorTransition& t) {
        if (!t.hasExitTime) return true;
        // A looping state offers an early exit once per loop, when that point is passed.
        if (s && s->loop && t.exitTime < 1.0f)
            return std::floor(curNorm - t.exitTime) > std::floor(prevNorm - t.exitTime);
        return curNorm >= t.exitTime;
    };
    auto usable = [&](const AnimatorTransition& t) {
        // A transition without conditions and without exit time would fire on every frame.
        return t.destination >= 0 && (t.hasExitTime || !t.conditions.empty()) && exitReached(t) && ConditionsHold(t);
    };
    for (const AnimatorTransition& t : controller_->anyStateTransitions()) {
        // Otherwise an any-state transition whose bool stays true would keep restarting the state
        // it leads to.
        if (t.destination == current_.state && !t.canTransitionToSelf) continue;
        if (usable(t)) return &t;
    }
    if (s)
        for (const AnimatorTransition& t : s->transitions)
            if (usable(t)) return &t;
    return nullptr;
}

void Animator::Fire(const AnimatorTransition& t) {
    // Only triggers this transition tests are used up. Others stay set for a later transition, and
    // bools keep their value.
    for (const AnimatorCondition& c : t.conditions) {
        int i = ParameterIndex(c.parameter);
        if (i >= 0 && controller_->parameters()[std::size_t(i)].type == AnimatorParameterType::Trigger)
            values_[std::size_t(i)] = 0;
    }
    BeginFade(t.destination, t.duration, 0.0f);
}

void Animator::Update(float deltaTime) {
    EnsureStarted();
    if (!controller_ || !StateAt(current_.state)) return;
    float dt = deltaTime * speed;
    auto advance = [&](Playing& p) { p.time += dt * StateAt(p.state)->speed; };
    // No transition is looked for during a fade. Triggers set meanwhile stay in values_ and are
    // tested on the step after the one that ends it.
    if (fading_) {
        advance(current_);
        advance(next_);
        // The absolute value lets a fade finish at negative speed too; at speed 0 it stands still
        // along with the clocks.
        fadeElapsed_ += std::abs(dt);
        if (fadeElapsed_ >= fadeDuration_) {
            current_ = next_;
            fading_ = false;
        }
    } else {
        // Taken before the clock moves, since FindTransition needs both ends of the step to see an
        // exit point being passed.
        float prev = Normalized(current_);
        advance(current_);
        if (const AnimatorTransition* t = FindTransition(prev, Normalized(current_))) Fire(*t);
    }
    // A transition fired in this step already counts: without a duration the new state is posed at
    // its start, otherwise it joins at weight 0.
    ApplyPose();
}

BoundClip* Animator::Bound(int state) {
    const AnimatorState* s = StateAt(state);
    if (!s || !s->clip) return nullptr;
    auto& slot = bound_[std::size_t(state)];
    if (!slot) slot = std::make_unique<BoundClip>(s->clip, gameObject());
    return slot.get();
}

// The source is applied first at full weight, then the destination at its share of the fade: 0.1 s
// into 0.4 s gives 0.25. Update has started playback by now, so lengths_ covers every state.
void Animator::ApplyPose() {
    if (BoundClip* a = Bound(current_.state)) a->Apply(StateLocalTime(*StateAt(current_.state), lengths_[std::size_t(current_.state)], current_.time), 1.0f);
    if (fading_)
        if (BoundClip* b = Bound(next_.state))
            b->Apply(StateLocalTime(*StateAt(next_.state), lengths_[std::size_t(next_.state)], next_.time),
                     std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f));
}

}  // namespace mt
