#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "level/Waypoint.h"

namespace mt {

// One placed object of a level. Field order is the member order of the stored form; append only.
struct LevelObject {
    std::optional<std::string> name;
    std::optional<std::string> hierPath;
    float posX = 0;
    float posY = 0;
    float posZ = 0;
    std::optional<std::string> rotationName;
    float rotX = 0;
    float rotY = 0;
    float rotZ = 0;
    // Counts only above the smallest positive float; otherwise the per-axis values apply.
    float scale = 0;
    float scaleX = 0;
    float scaleY = 0;
    float scaleZ = 0;
    std::int32_t id = 0;
    std::optional<std::vector<std::optional<Waypoint>>> waypoints;

    bool operator==(const LevelObject&) const = default;
};

// A kind's array as stored: the array itself and each slot may be absent.
using LevelObjectArray = std::optional<std::vector<std::optional<LevelObject>>>;

}  // namespace mt
