/*
 * Connects coroutines to the engine's scheduler: each co_await here records what the sequence
 * waits for, and the engine resumes it later.
 */
#include "Sequence.h"

#include <exception>
#include <string>

#include "Engine.h"
#include "Log.h"

namespace mt {

void Sequence::promise_type::unhandled_exception() {
    // A failing sequence ends; the game goes on.
    try {
        // Rethrows the exception being handled, so that the catch clauses below can tell its type.
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Timed sequence failed: ") + e.what());
    } catch (...) {
        Log::Error("Timed sequence failed");
    }
}

bool Sequence::await_suspend(Handle parent) {
    Engine& engine = Engine::Current();
    // Moving *this hands the child's coroutine over, so this Sequence no longer destroys it.
    SequenceRef child = engine.StartChildSequence(parent, std::move(*this));
    if (!engine.SequenceRunning(child.id)) return false;   // ended at once: go on without waiting
    engine.WaitOnSequence(parent, child.id);
    return true;
}

// Id 0 names no sequence, and the HasCurrent test lets a ref be queried when there is no engine.
bool SequenceRef::running() const { return id != 0 && Engine::HasCurrent() && Engine::Current().SequenceRunning(id); }

void SequenceRef::await_suspend(Sequence::Handle h) const { Engine::Current().WaitOnSequence(h, id); }

namespace detail {
void BeginWait(Sequence::Handle h, WaitState::Kind kind, double amount, std::function<bool()> pred) {
    Engine::Current().BeginWait(h, kind, amount, std::move(pred));
}
}  // namespace detail

}  // namespace mt
