#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace mt {

// What a suspended sequence waits for.
struct WaitState {
    enum class Kind { None, NextFrame, GameTime, RealTime, PhysicsStep, EndOfFrame, Until, Sequence };
    Kind kind = Kind::None;
    double until = 0;                  // GameTime / RealTime
    std::function<bool()> predicate;   // Until
    std::uint64_t sequence = 0;        // Sequence: the id waited on
    std::uint64_t frame = 0;           // frame in which the wait began
    std::uint64_t physicsStep = 0;     // physics step counter when the wait began
    std::uint64_t phase = 0;           // resume pass in which the wait began (never resumed in it)
};

// A timed sequence: a C++20 coroutine that co_awaits the waits below. Created suspended;
// Behaviour::StartSequence runs it. Not copyable.
class Sequence {
public:
    struct promise_type {
        WaitState wait;
        std::uint64_t id = 0;
        Sequence get_return_object() { return Sequence(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    explicit Sequence(Handle h) : handle_(h) {}
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { Reset(); }

    bool valid() const { return bool(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // `co_await child()` runs the child as a sequence of the same behaviour and resumes when it ends.
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}

private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started sequence; stays valid (and harmless) after it ends.
struct SequenceRef {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool running() const;
    // `co_await ref` waits until that sequence ends.
    bool await_ready() const noexcept { return !running(); }
    void await_suspend(Sequence::Handle h) const;
    void await_resume() const noexcept {}
};

namespace detail {
// Sets the wait on the awaiting sequence; the scheduler resumes it when the wait is over.
void BeginWait(Sequence::Handle h, WaitState::Kind kind, double amount, std::function<bool()> pred = {});
}

#define MT_WAIT_AWAITER(Kind, amount, pred)                                  \
    bool await_ready() const noexcept { return false; }                      \
    void await_suspend(Sequence::Handle h) const { detail::BeginWait(h, Kind, amount, pred); } \
    void await_resume() const noexcept {}

// Game time; stands still while the time scale is 0. Always lasts at least until the next frame.
struct WaitSeconds {
    float seconds;
    explicit WaitSeconds(float s) : seconds(s) {}
    MT_WAIT_AWAITER(WaitState::Kind::GameTime, seconds, {})
};
// Real time; runs on while the game is paused.
struct WaitRealSeconds {
    float seconds;
    explicit WaitRealSeconds(float s) : seconds(s) {}
    MT_WAIT_AWAITER(WaitState::Kind::RealTime, seconds, {})
};
// Resumes after the Update of the next frame.
struct NextFrame {
    MT_WAIT_AWAITER(WaitState::Kind::NextFrame, 0, {})
};
// Resumes after the next physics step (with its trigger events).
struct WaitForPhysicsStep {
    MT_WAIT_AWAITER(WaitState::Kind::PhysicsStep, 0, {})
};
// Resumes at the end of this frame, after rendering.
struct WaitEndOfFrame {
    MT_WAIT_AWAITER(WaitState::Kind::EndOfFrame, 0, {})
};
// Checked once per frame after Update, from the next frame on.
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    MT_WAIT_AWAITER(WaitState::Kind::Until, 0, predicate)
};

#undef MT_WAIT_AWAITER

}  // namespace mt
