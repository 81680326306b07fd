/*
 * Looks up the current engine's advertising service, registering a SilentAdvertising when none is
 * set so that later calls find it.
 */
#include "Advertising.h"

#include <memory>

#include "platform/engine/Engine.h"

namespace mt {

IAdvertising& AdvertisingService() {
    Engine& engine = Engine::Current();
    if (auto* a = engine.FindService<IAdvertising>()) return *a;
    engine.SetService<IAdvertising>(std::make_shared<SilentAdvertising>());
    return *engine.FindService<IAdvertising>();
}

}  // namespace mt
