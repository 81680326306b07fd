#pragma once
#include "platform/engine/Component.h"

namespace mt {

// A hint spot. The level builder writes messageID right after creating the spot, before its first
// frame, on which the spot reads its text.
class Hint : public Behaviour {
    MT_COMPONENT(Hint)
public:
    int messageID = 0;
};

}  // namespace mt
