#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"

namespace mt {

// A callable with an identity, so that the listener added to an event can be removed again.
// A listener bound to a component stops answering once that component is destroyed: screens
// subscribe to the persistent game manager and never unsubscribe.
class EventListener {
public:
    EventListener() = default;
    EventListener(std::function<void()> fn);   // NOLINT: implicit from a lambda, like a delegate
    static EventListener Bound(const Component& owner, std::function<void()> fn);

    void operator()() const;
    bool expired() const;
    bool operator==(const EventListener& other) const { return state_ == other.state_; }

private:
    struct State {
        std::function<void()> fn;
        std::weak_ptr<char> owner;
        bool owned = false;
    };
    std::shared_ptr<State> state_;
};

// Listeners called in the order they were added. Adding or removing during a call takes effect
// from the next call.
class GameEvent {
public:
    void AddListener(const EventListener& listener);
    // Removes the most recent occurrence of `listener`; nothing when it is not there.
    void RemoveListener(const EventListener& listener);
    void Invoke();
    std::size_t listenerCount() const { return listeners_.size(); }

    GameEvent& operator+=(const EventListener& l) {
        AddListener(l);
        return *this;
    }
    GameEvent& operator-=(const EventListener& l) {
        RemoveListener(l);
        return *this;
    }

private:
    std::vector<EventListener> listeners_;
};

}  // namespace mt
