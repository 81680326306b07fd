#pragma once
#include <cmath>
#include <limits>

#include "level/GameLevelBinHolder.h"
#include "level/KindTable.h"

namespace mt::test {

// A record of a kind as the exporter fills it.
inline LevelObject SampleObject(ObjectType type, int n) {
    const KindInfo& k = *FindKind(type);
    LevelObject o;
    o.name = std::string(k.objectName);
    o.hierPath = std::string(k.groupPath);
    o.rotationName = std::string(k.rotationPart);
    o.posX = 1.5f * n;
    o.posY = 0.25f;
    o.posZ = -3.0f * n + 0.1f;
    o.rotX = 270.0f;
    o.rotY = float(n * 37 % 360);
    o.rotZ = 0.0f;
    o.scale = (n % 3 == 0) ? 0.0f : 1.0f + 0.1f * n;
    if (o.scale == 0.0f) {
        o.scaleX = 2.0f;
        o.scaleY = 3.0f;
        o.scaleZ = 0.5f;
    }
    if (type == ObjectType::hints) o.id = 20 + n;
    return o;
}

// Every kind with objects; hints with message ids, bears and wolves with and without patrol
// points, absent slots at the ends of some arrays and awkward floats.
inline GameLevelBinHolder RichLevel() {
    GameLevelBinHolder h;
    h.levelNo = 12;
    int n = 0;
    for (const BinaryLevelKind& k : kBinaryLevelMemberOrder) {
        auto& slots = (h.*k.array).emplace();
        const int count = 1 + (n % 3);
        for (int i = 0; i < count; ++i) slots.push_back(SampleObject(k.type, n + i));
        if (n % 4 == 1) slots.emplace_back();             // one inactive child
        if (n % 7 == 2) slots.resize(slots.size() + 3);   // several
        ++n;
    }
    auto& bear = *(*h.bears)[0];
    bear.waypoints.emplace();
    for (int i = 0; i < 4; ++i) bear.waypoints->push_back(Waypoint{float(i), 0.5f, float(-i)});
    auto& wolf = *(*h.wolfs)[0];
    wolf.waypoints.emplace();
    wolf.waypoints->push_back(Waypoint{10.0f, 0.0f, 10.0f});
    wolf.waypoints->emplace_back();
    wolf.waypoints->push_back(Waypoint{-0.0f, std::numeric_limits<float>::denorm_min(), 1e30f});
    LevelObject idle = SampleObject(ObjectType::bears, 99);
    idle.waypoints.emplace();   // a bear with an empty patrol
    h.bears->insert(h.bears->begin() + 1, idle);
    auto& odd = *(*h.walls)[0];
    odd.name.reset();
    odd.posX = std::nanf("");
    odd.rotationName = std::string(200, 'r');   // two-byte length prefix
    return h;
}

}  // namespace mt::test
