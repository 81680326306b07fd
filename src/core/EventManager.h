#pragma once
#include <map>

#include "core/GameEvent.h"
#include "platform/engine/Component.h"

namespace mt {

// The integer-keyed event bus of a scene. Only the advertising layer uses it (events 4 and 5).
class EventManager : public Behaviour {
    MT_COMPONENT(EventManager)
public:
    EventManager() = default;
    EventManager(const EventManager& o) : Behaviour(o) {}

    static EventManager* eventManager;
    std::map<int, GameEvent> eventDictionary;

    // The registered event manager; looks for one in the scene while none is registered.
    // Logs "No active EventManager object!" and gives nullptr when there is none.
    static EventManager* instance();
    static void StartListening(int eventNumber, const EventListener& listener);
    static void StopListening(int eventNumber, const EventListener& listener);
    static void TriggerEvent(int eventNumber);

    void OnDestroy() override;
};

}  // namespace mt
