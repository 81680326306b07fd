#pragma once

namespace mt {

// One patrol point of a bear or wolf, in world units.
struct Waypoint {
    float posX = 0;
    float posY = 0;
    float posZ = 0;

    bool operator==(const Waypoint&) const = default;
};

}  // namespace mt
