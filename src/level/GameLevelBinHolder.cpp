/*
 * Looks up a kind's array by scanning the member-order table and applying the matching entry's
 * member pointer to the holder, once for each constness.
 */
#include "level/GameLevelBinHolder.h"

namespace mt {

LevelObjectArray* KindArray(GameLevelBinHolder& holder, ObjectType type) {
    for (const BinaryLevelKind& k : kBinaryLevelMemberOrder)
        if (k.type == type) return &(holder.*k.array);
    return nullptr;
}

const LevelObjectArray* KindArray(const GameLevelBinHolder& holder, ObjectType type) {
    for (const BinaryLevelKind& k : kBinaryLevelMemberOrder)
        if (k.type == type) return &(holder.*k.array);
    return nullptr;
}

}  // namespace mt
