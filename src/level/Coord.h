#pragma once
#include <cstdint>
#include <string>

namespace mt {

// The builder's form of one placed object (LevelController uses these as its nested Coord and
// SimpleCoord). A default Coord is the cleared one: every number 0, rotName empty.
struct Coord {
    float posX = 0;
    float posY = 0;
    float posZ = 0;
    std::string rotName;
    float rotX = 0;
    float rotY = 0;
    float rotZ = 0;
    float scaleX = 0;
    float scaleY = 0;
    float scaleZ = 0;
    std::int32_t Id = 0;
};

// One patrol point in the builder.
struct SimpleCoord {
    float posX = 0;
    float posY = 0;
    float posZ = 0;
};

}  // namespace mt
