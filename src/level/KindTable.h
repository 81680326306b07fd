#pragma once
#include <array>
#include <optional>
#include <span>
#include <string_view>

#include "level/ObjectType.h"

namespace mt {

// What the level builder makes of a record of a kind.
enum class BuildRule {
    Copy,              // a copy of the kind's template under its group
    CopyWithPatrol,    // a copy that takes the record's patrol points when it has any
    Hint,              // a hint spot carrying the record's message id
    MovePlayer,        // moves the player character, creates nothing
    MoveExit,          // moves and turns the scene's exit hole, creates nothing
};

// One row of the kind table: everything the builder, the exporters and the XML format need to
// know about a kind. Empty strings stand for "none" (the player has no group, object name or
// rotation part; the exit hole has no group).
struct KindInfo {
    ObjectType value;
    std::string_view kind;          // ObjectType name, also the XML kind element
    std::string_view groupPath;     // object group path in the level scene
    std::string_view templateField; // LevelController field holding the object template
    std::string_view groupField;    // LevelController field holding the object group
    std::string_view objectName;    // written into LevelObject::name and used as XML object element
    std::string_view rotationPart;  // written into LevelObject::rotationName
    BuildRule rule;
};

// All 40 kinds, indexed by ObjectType value.
std::span<const KindInfo, kObjectTypeCount> KindTable();

// nullptr for a value outside the enumeration.
const KindInfo* FindKind(ObjectType type);
const KindInfo* FindKind(std::string_view kindName);

// The ObjectType name ("walls"); empty for a value outside the enumeration.
std::string_view ObjectTypeName(ObjectType type);

}  // namespace mt
