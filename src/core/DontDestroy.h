#pragma once
#include "platform/engine/Component.h"

namespace mt {

// Keeps its object across scene changes from its first frame on.
class DontDestroy : public Behaviour {
    MT_COMPONENT(DontDestroy)
public:
    void Start() override;
};

}  // namespace mt
