/*
 * Keeps the axis value locally and mirrors it to Input only between Register and Remove.
 */
#include "player/VirtualAxis.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"

namespace mt {

void VirtualAxis::Update(float value) {
    // Infinity also becomes 0, not an end of the range.
    value_ = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    if (registered_) Input::SetAxis(name, value_);
}

void VirtualAxis::Register() {
    Input::RegisterVirtualAxis(name);
    registered_ = true;
}

void VirtualAxis::Remove() {
    if (registered_) Input::UnregisterVirtualAxis(name);
    registered_ = false;
    value_ = 0.0f;
}

}  // namespace mt
