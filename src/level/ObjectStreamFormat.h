#pragma once
#include <cstdint>
#include <string_view>

namespace mt {

// The one library every stored record belongs to. Readers do not interpret it, but the writer
// always puts this exact text into the BinaryLibrary record.
inline constexpr std::string_view kGameLibraryName =
    "MossyTrail, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

}  // namespace mt

namespace mt::nrbf {

// Record type codes of the binary object stream.
enum Record : std::uint8_t {
    SerializationHeader = 0,
    ClassWithId = 1,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySinglePrimitive = 15,
};

// Member (binary) type codes.
enum MemberCode : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// Primitive type codes used by the game's records.
enum PrimitiveCode : std::uint8_t { Int32 = 8, Single = 11 };

inline constexpr std::uint8_t kSingleDimensionArray = 0;

}  // namespace mt::nrbf
