#pragma once
#include <any>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mt {

// How stored records look in memory. Every string and array of a record may be absent, and so may
// every element of an array of records, exactly as in the stream.
using StreamString = std::optional<std::string>;
template <class T>
using StreamRecordArray = std::optional<std::vector<std::optional<T>>>;
using StreamInt32Array = std::optional<std::vector<std::int32_t>>;

// The member kinds the game's records use, and their form on the wire:
//   Int32, Single  -> Primitive (type 0) with primitive type 8 / 11, written inline
//   String         -> String (type 1)
//   RecordArray    -> Class (type 4) "<element>[]", a BinaryArray of class elements
//   Int32Array     -> PrimitiveArray (type 7) of primitive type 8, an ArraySinglePrimitive
enum class StreamMemberType : std::uint8_t { Int32, Single, String, RecordArray, Int32Array };

struct StreamClass;

struct StreamMember {
    std::string_view name;
    StreamMemberType type;
    const StreamClass& (*elementClass)() = nullptr;   // RecordArray only
    void* (*field)(void* record) = nullptr;           // the member inside a record of the class
};

// A registered class: its name and members in declaration order (the member order on the wire),
// plus the handful of operations the reader and writer need on records and arrays of it.
struct StreamClass {
    std::string_view name;
    std::string arrayTypeName;     // "<name>[]", the class reference of a member holding an array
    std::vector<StreamMember> members;
    std::size_t recordSize = 0;    // sizeof the record, for the reader's allocation budget
    std::size_t slotSize = 0;      // sizeof an array slot

    std::any (*make)() = nullptr;                 // a default record inside an any
    void* (*recordIn)(std::any& holder) = nullptr;

    // On a StreamRecordArray<T> of this class.
    bool (*arrayPresent)(const void* array) = nullptr;
    std::size_t (*arraySize)(const void* array) = nullptr;
    const void* (*arrayAt)(const void* array, std::size_t i) = nullptr;   // nullptr: absent slot
    void (*arrayReset)(void* array, std::size_t length) = nullptr;        // present, all absent
    void* (*arrayEmplace)(void* array, std::size_t i) = nullptr;          // slot i becomes a default record

    const void* FieldOf(const void* record, const StreamMember& m) const {
        return m.field(const_cast<void*>(record));
    }
};

// Specialised for every record stored in object streams: static const StreamClass& Class().
template <class T>
struct StreamTraits;

namespace stream_detail {

template <class>
struct MemberPointer;
template <class C, class F>
struct MemberPointer<F C::*> {
    using Owner = C;
    using Field = F;
};

template <class F>
struct MemberKind;
template <>
struct MemberKind<std::int32_t> {
    static constexpr StreamMemberType type = StreamMemberType::Int32;
};
template <>
struct MemberKind<float> {
    static constexpr StreamMemberType type = StreamMemberType::Single;
};
template <>
struct MemberKind<StreamString> {
    static constexpr StreamMemberType type = StreamMemberType::String;
};
template <>
struct MemberKind<StreamInt32Array> {
    static constexpr StreamMemberType type = StreamMemberType::Int32Array;
};
template <class T>
struct MemberKind<StreamRecordArray<T>> {
    static constexpr StreamMemberType type = StreamMemberType::RecordArray;
    using Element = T;
};

}  // namespace stream_detail

// StreamMemberOf<&LevelObject::posX>("posX"): the member's kind follows from the field's type.
template <auto Field>
StreamMember StreamMemberOf(std::string_view name) {
    using P = stream_detail::MemberPointer<decltype(Field)>;
    using Owner = typename P::Owner;
    using Kind = stream_detail::MemberKind<typename P::Field>;
    StreamMember m;
    m.name = name;
    m.type = Kind::type;
    m.field = [](void* record) -> void* { return &(static_cast<Owner*>(record)->*Field); };
    if constexpr (Kind::type == StreamMemberType::RecordArray)
        m.elementClass = &StreamTraits<typename Kind::Element>::Class;
    return m;
}

template <class T>
StreamClass MakeStreamClass(std::string_view name, std::initializer_list<StreamMember> members) {
    using Array = StreamRecordArray<T>;
    StreamClass c;
    c.name = name;
    c.arrayTypeName = std::string(name) + "[]";
    c.members = members;
    c.recordSize = sizeof(T);
    c.slotSize = sizeof(std::optional<T>);
    c.make = [] { return std::any(T{}); };
    c.recordIn = [](std::any& holder) -> void* { return std::any_cast<T>(&holder); };
    c.arrayPresent = [](const void* a) { return static_cast<const Array*>(a)->has_value(); };
    c.arraySize = [](const void* a) { return (*static_cast<const Array*>(a))->size(); };
    c.arrayAt = [](const void* a, std::size_t i) -> const void* {
        const auto& slot = (**static_cast<const Array*>(a))[i];
        return slot ? &*slot : nullptr;
    };
    c.arrayReset = [](void* a, std::size_t length) {
        static_cast<Array*>(a)->emplace(length);
    };
    c.arrayEmplace = [](void* a, std::size_t i) -> void* {
        return &(**static_cast<Array*>(a))[i].emplace();
    };
    return c;
}

// The classes a reader knows. A stream naming any other class is rejected.
class ObjectStreamRegistry {
public:
    ObjectStreamRegistry(std::initializer_list<const StreamClass*> classes) : classes_(classes) {}
    explicit ObjectStreamRegistry(std::vector<const StreamClass*> classes) : classes_(std::move(classes)) {}

    const StreamClass* Find(std::string_view name) const {
        for (const StreamClass* c : classes_)
            if (c->name == name) return c;
        return nullptr;
    }
    std::span<const StreamClass* const> classes() const { return classes_; }

private:
    std::vector<const StreamClass*> classes_;
};

}  // namespace mt
