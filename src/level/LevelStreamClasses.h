/*
 * Declares the stream descriptions of the three level record types; a source file must see these
 * specializations before it first uses StreamTraits with one of the types.
 */
#pragma once
#include "level/GameLevelBinHolder.h"
#include "level/LevelObject.h"
#include "level/ObjectStreamClass.h"
#include "level/Waypoint.h"

namespace mt {

template <>
struct StreamTraits<Waypoint> {
    static const StreamClass& Class();
};
template <>
struct StreamTraits<LevelObject> {
    static const StreamClass& Class();
};
template <>
struct StreamTraits<GameLevelBinHolder> {
    static const StreamClass& Class();
};

// "GameLevelBinHolder", "LevelObject" and "Waypoint".
const ObjectStreamRegistry& LevelStreamRegistry();

}  // namespace mt
