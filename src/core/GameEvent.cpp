/*
 * Implements listeners with a shared identity and the events that call them: copies of a listener
 * share one state, which is how removal recognises it.
 */
#include "core/GameEvent.h"

#include <algorithm>

namespace mt {

EventListener::EventListener(std::function<void()> fn) : state_(std::make_shared<State>()) {
    state_->fn = std::move(fn);
}

EventListener EventListener::Bound(const Component& owner, std::function<void()> fn) {
    EventListener l(std::move(fn));
    l.state_->owner = owner.lifetime().weak();
    l.state_->owned = true;
    return l;
}

// An empty weak_ptr also reports expired, so without the owned flag unbound listeners would never
// be called.
bool EventListener::expired() const { return !state_ || (state_->owned && state_->owner.expired()); }

void EventListener::operator()() const {
    if (!expired() && state_->fn) state_->fn();
}

void GameEvent::AddListener(const EventListener& listener) { listeners_.push_back(listener); }

void GameEvent::RemoveListener(const EventListener& listener) {
    auto it = std::find(listeners_.rbegin(), listeners_.rend(), listener);
    // A reverse iterator's base() lies one past its element, hence the next(). Removing A from [A,
    // B, A] erases index 2.
    if (it != listeners_.rend()) listeners_.erase(std::next(it).base());
}

void GameEvent::Invoke() {
    std::erase_if(listeners_, [](const EventListener& l) { return l.expired(); });
    // Calls run over a copy because a listener may change listeners_, which would invalidate the
    // iteration.
    const std::vector<EventListener> calling = listeners_;
    for (const EventListener& l : calling) l();
}

}  // namespace mt
