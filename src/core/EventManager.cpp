/*
 * Routes numbered events to their listeners through one cached manager. Subscribing and triggering
 * search for it when none is cached; unsubscribing does not.
 */
#include "core/EventManager.h"

#include "core/SceneSearch.h"
#include "platform/engine/Log.h"

namespace mt {

EventManager* EventManager::eventManager = nullptr;

EventManager* EventManager::instance() {
    if (!eventManager) {
        eventManager = FindObjectOfType<EventManager>();
        if (!eventManager) Log::Error("No active EventManager object!");
    }
    return eventManager;
}

void EventManager::StartListening(int eventNumber, const EventListener& listener) {
    // Indexing creates the event on its first subscription; TriggerEvent uses find, so an unheard
    // number adds no entry.
    if (EventManager* m = instance()) m->eventDictionary[eventNumber].AddListener(listener);
}

void EventManager::StopListening(int eventNumber, const EventListener& listener) {
    // Avoids instance() here, so unsubscribing after the manager is gone neither searches nor logs
    // an error.
    if (!eventManager) return;
    auto it = eventManager->eventDictionary.find(eventNumber);
    if (it != eventManager->eventDictionary.end()) it->second.RemoveListener(listener);
}

void EventManager::TriggerEvent(int eventNumber) {
    EventManager* m = instance();
    if (!m) return;
    auto it = m->eventDictionary.find(eventNumber);
    if (it != m->eventDictionary.end()) it->second.Invoke();
}

void EventManager::OnDestroy() {
    // The bus belongs to its scene; the next scene registers its own.
    if (eventManager == this) eventManager = nullptr;
}

}  // namespace mt
