#include "AnimationWorld.h"

#include <algorithm>

#include "Animator.h"
#include "platform/engine/Time.h"

namespace mt {

void AnimationWorld::Add(Animator& a) {
    a.worldSlot_ = animators_.size();
    animators_.push_back(&a);
    ++count_;
}

void AnimationWorld::Remove(Animator& a) {
    if (a.worldSlot_ < animators_.size() && animators_[a.worldSlot_] == &a) {
        animators_[a.worldSlot_] = nullptr;   // compacted after the pass; removal may happen mid-pass
        dirty_ = true;
        --count_;
    }
    a.worldSlot_ = SIZE_MAX;
}

void AnimationWorld::Compact() {
    if (!dirty_) return;
    std::erase(animators_, nullptr);
    for (std::size_t i = 0; i < animators_.size(); ++i) animators_[i]->worldSlot_ = i;
    dirty_ = false;
}

void AnimationWorld::AfterUpdate() { Step(Time::deltaTime(), Time::unscaledDeltaTime()); }

void AnimationWorld::Step(float deltaTime, float unscaledDeltaTime) {
    Compact();
    // Animators enabled during the pass (an active-flag track showing a panel) start next frame.
    for (std::size_t i = 0, n = animators_.size(); i < n; ++i) {
        Animator* a = animators_[i];
        if (!a || !a->enabled()) continue;
        a->Update(a->updateMode == AnimatorUpdateMode::UnscaledTime ? unscaledDeltaTime : deltaTime);
    }
    Compact();
}

}  // namespace mt
