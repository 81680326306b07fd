/*
 * Marks its own game object, in Start, to outlive scene loads.
 */
#include "core/DontDestroy.h"

#include "platform/engine/GameObject.h"

namespace mt {

void DontDestroy::Start() { DontDestroyOnLoad(gameObject()); }

}  // namespace mt
