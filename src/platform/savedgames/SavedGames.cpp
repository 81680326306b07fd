/*
 * Queues result handlers and runs them at the start of a frame, names the status values for logs,
 * and finds the engine's saved-games service. PostSavedGamesResult hands a handler to the current
 * engine's SavedGamesModule, whose BeginFrame empties the queue in posting order.
 * SavedGamesService falls back to a LocalSavedGames and registers it with the engine, so that
 * later calls find the same instance.
 */
#include "SavedGames.h"

#include <utility>

#include "platform/services/Files.h"
#include "LocalSavedGames.h"

namespace mt {

const char* ToString(SavedGameRequestStatus status) {
    switch (status) {
        case SavedGameRequestStatus::Success: return "Success";
        case SavedGameRequestStatus::TimeoutError: return "TimeoutError";
        case SavedGameRequestStatus::InternalError: return "InternalError";
        case SavedGameRequestStatus::AuthenticationError: return "AuthenticationError";
        case SavedGameRequestStatus::BadInputError: return "BadInputError";
    }
    // Reached only for a value outside the enumerators, such as a cast integer; it then reads as
    // an internal error.
    return "InternalError";
}

const char* ToString(SelectUIStatus status) {
    switch (status) {
        case SelectUIStatus::SavedGameSelected: return "SavedGameSelected";
        case SelectUIStatus::UserClosedUI: return "UserClosedUI";
        case SelectUIStatus::InternalError: return "InternalError";
        case SelectUIStatus::TimeoutError: return "TimeoutError";
        case SelectUIStatus::AuthenticationError: return "AuthenticationError";
        case SelectUIStatus::BadInputError: return "BadInputError";
    }
    return "InternalError";
}

void SavedGamesModule::Post(std::function<void()> result) { queue_.push_back(std::move(result)); }

void SavedGamesModule::BeginFrame() {
    // Handlers may post again (an open handler asks for a read); those wait for the next frame.
    std::vector<std::function<void()>> due;
    // Swapping leaves queue_ empty before a handler runs, so a Post from inside one cannot
    // reallocate the vector being iterated.
    due.swap(queue_);
    for (auto& r : due)
        if (r) r();
}

void PostSavedGamesResult(std::function<void()> result) {
    Engine::Current().Module<SavedGamesModule>().Post(std::move(result));
}

ISavedGamesService& SavedGamesService() {
    Engine& engine = Engine::Current();
    if (auto* s = engine.FindService<ISavedGamesService>()) return *s;
    engine.SetService<ISavedGamesService>(
        std::make_shared<LocalSavedGames>(Files::PersistentDataPath() + "/" + LocalSavedGames::kFileName));
    return *engine.FindService<ISavedGamesService>();
}

}  // namespace mt
