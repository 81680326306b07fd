/*
 * Builds a byte stream piece by piece for tests to compare with real output. The primitive calls
 * append to one growing vector, and the record helpers are chains of those primitives. Each call
 * returns the same object, so the call order is the stream order. Nothing checks ids or counts:
 * the caller must keep references, lengths and the records that follow consistent.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace mt::test {

// Hand-built stream bytes, written independently of the writer so tests can state layouts.
class StreamBytes {
public:
    StreamBytes& u8(std::uint8_t b) {
        bytes.push_back(b);
        return *this;
    }
    StreamBytes& u8s(std::initializer_list<std::uint8_t> bs) {
        bytes.insert(bytes.end(), bs);
        return *this;
    }
    StreamBytes& i32(std::int32_t v) {
        // Low byte first. The unsigned cast keeps the shift free of sign bits, so -1 gives four
        // 0xFF bytes.
        for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
        return *this;
    }
    StreamBytes& f32(float f) {
        std::uint32_t u;
        // Copies the bit pattern rather than converting the value, so 1.0f becomes 00 00 80 3F.
        std::memcpy(&u, &f, 4);
        return i32(std::int32_t(u));
    }
    StreamBytes& str(std::string_view s) {   // LengthPrefixedString
        std::uint32_t n = std::uint32_t(s.size());
        // Seven bits per byte, low group first, with the high bit set while more follow: 200 gives
        // C8 01. The body runs at least once, so an empty string still writes a single 0.
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            if (n) b |= 0x80;
            bytes.push_back(b);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    StreamBytes& append(const std::vector<std::uint8_t>& more) {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }

    // Records.
    StreamBytes& header(std::int32_t rootId = 1, std::int32_t major = 1, std::int32_t minor = 0) {
        return u8(0).i32(rootId).i32(-1).i32(major).i32(minor);
    }
    StreamBytes& library(std::int32_t id, std::string_view name = kLibrary) { return u8(12).i32(id).str(name); }
    StreamBytes& ref(std::int32_t id) { return u8(9).i32(id); }
    StreamBytes& null() { return u8(10); }
    StreamBytes& nulls256(std::uint8_t n) { return u8(13).u8(n); }
    StreamBytes& nulls(std::int32_t n) { return u8(14).i32(n); }
    StreamBytes& string(std::int32_t id, std::string_view s) { return u8(6).i32(id).str(s); }
    // metadataId must name an object whose full class description is already in the stream.
    StreamBytes& classWithId(std::int32_t id, std::int32_t metadataId) { return u8(1).i32(id).i32(metadataId); }
    StreamBytes& arrayOf(std::int32_t id, std::string_view elementClass, std::int32_t length, std::int32_t lib = 2) {
        // Writes only the array's head; the caller appends records covering exactly length
        // elements.
        return u8(7).i32(id).u8(0).i32(1).i32(length).u8(4).str(elementClass).i32(lib);
    }
    StreamBytes& int32Array(std::int32_t id, std::initializer_list<std::int32_t> values) {
        // Unlike arrayOf, the values follow inline with no record of their own.
        u8(15).i32(id).i32(std::int32_t(values.size())).u8(8);
        for (std::int32_t v : values) i32(v);
        return *this;
    }
    StreamBytes& end() { return u8(11); }

    // The full ClassWithMembersAndTypes of Waypoint as the writer emits it.
    StreamBytes& waypointClass(std::int32_t id, std::int32_t lib = 2) {
        return u8(5).i32(id).str("Waypoint").i32(3).str("posX").str("posY").str("posZ").u8s({0, 0, 0}).u8s({11, 11, 11}).i32(lib);
    }

    static constexpr std::string_view kLibrary = "MossyTrail, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

    std::vector<std::uint8_t> bytes;
};

}  // namespace mt::test
