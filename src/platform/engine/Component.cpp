/*
 * Keeps OnEnable and OnDisable in matched pairs as a component's enabled flag changes, and passes
 * a behaviour's sequence calls on to the current engine.
 */
#include "Component.h"

#include "Engine.h"
#include "GameObject.h"

namespace mt {

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeState_ && !destroyed_; }

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // The new flag is kept even when no callback can be delivered now.
    if (!owner_ || !owner_->activeState_ || !awoken_ || destroyed_) return;
    if (on && !enabledNotified_) {
        // Set before the callback, so a SetEnabled(false) made inside OnEnable still delivers its
        // OnDisable.
        enabledNotified_ = true;
        OnEnable();
        if (auto* b = dynamic_cast<Behaviour*>(this); b && !b->started()) Engine::Current().RequestStart(*b);
    } else if (!on && enabledNotified_) {
        enabledNotified_ = false;
        OnDisable();
    }
}

Behaviour::~Behaviour() = default;

SequenceRef Behaviour::StartSequence(Sequence sequence) {
    return Engine::Current().StartSequence(this, std::move(sequence));
}

void Behaviour::StopSequence(SequenceRef ref) { Engine::Current().StopSequence(ref.id); }

void Behaviour::StopAllSequences() { Engine::Current().StopSequencesOf(this); }

}  // namespace mt
