#pragma once
#include <any>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "level/ObjectStreamClass.h"

namespace mt {

// The JSON form of a stored record graph: {"$type": root class, then every member by name in
// member order}. Nested records are plain objects, absent values null, floats in their shortest
// round-trip form ("NaN", "Infinity" and "-Infinity" as strings, since JSON has no such numbers).
std::string RecordToJson(const StreamClass& cls, const void* record);

struct JsonRecord {
    const StreamClass* cls = nullptr;
    std::any record;
    std::string error;
};

// Parses such a document into a record of a class of `registry`. Members may be left out (they
// keep their defaults); unknown members and values of the wrong type are errors.
JsonRecord RecordFromJson(std::string_view json, const ObjectStreamRegistry& registry);

}  // namespace mt
