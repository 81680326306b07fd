/*
 * Turns a graph of registered records into bytes in one forward pass driven by a queue. A record's
 * ints, floats and strings go inline, while each array it holds gets a fresh id, a reference in
 * place and a queue entry; arrays of records queue their elements the same way. So references to
 * arrays and records point forward, to bytes still to be written. Records, arrays, strings and the
 * library draw ids from one counter. The queue and the string table point into the caller's graph,
 * which must stay alive and unchanged until the write returns.
 */
#include "level/ObjectStreamWriter.h"

#include <bit>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "level/ObjectStreamFormat.h"

namespace mt {
namespace {

// Serves one stream: Run moves the buffer out but leaves the ids and tables filled, so Write makes
// a new Writer for each call.
class Writer {
public:
    std::vector<std::uint8_t> Run(const StreamClass& rootClass, const void* root) {
        // The root takes id 1 before anything else, because the header names it ahead of its
        // record.
        const std::int32_t rootId = nextId_++;
        Byte(nrbf::SerializationHeader);
        Int(rootId);
        Int(-1);
        Int(1);
        Int(0);
        queue_.push_back({Item::Record, &rootClass, root, rootId});
        while (!queue_.empty()) {
            // Copied, not referenced: pop_front destroys the front entry, and the handlers below
            // push new ones.
            Item item = queue_.front();
            queue_.pop_front();
            switch (item.kind) {
                case Item::Record: WriteRecord(item); break;
                case Item::RecordArray: WriteRecordArray(item); break;
                case Item::Int32Array: WriteInt32Array(item); break;
            }
        }
        Byte(nrbf::MessageEnd);
        return std::move(out_);
    }

private:
    struct Item {
        enum Kind { Record, RecordArray, Int32Array } kind;
        const StreamClass* cls;   // Record: its class; RecordArray: the element class
        // For both array kinds this is the address of the member field holding the array, not of
        // its first element.
        const void* object;
        std::int32_t id;
    };

    void WriteRecord(const Item& item) {
        const StreamClass& cls = *item.cls;
        // Ids start at 1, so 0 means no library record yet. It has to come before the first class
        // description, which cites its id. With the root at 1 the library gets 2, and the first
        // string or array gets 3.
        if (libraryId_ == 0) {
            libraryId_ = nextId_++;
            Byte(nrbf::BinaryLibrary);
            Int(libraryId_);
            Text(kGameLibraryName);
        }
        // The first record of a class carries the full description; later ones give their own id
        // and that first record's id. The key is the address of the StreamClass, not its name.
        auto [first, isFirst] = firstOfClass_.try_emplace(&cls, item.id);
        if (isFirst) {
            Describe(cls, item.id);
        } else {
            Byte(nrbf::ClassWithId);
            Int(item.id);
            Int(first->second);
        }
        for (const StreamMember& m : cls.members) {
            const void* field = cls.FieldOf(item.object, m);
            switch (m.type) {
                case StreamMemberType::Int32: {
                    std::int32_t v;
                    std::memcpy(&v, field, 4);
                    Int(v);
                    break;
                }
                case StreamMemberType::Single: Raw(field, 4); break;
                case StreamMemberType::String: {
                    const auto& s = *static_cast<const StreamString*>(field);
                    // An absent string becomes a null, while an empty one is still written as text
                    // of length zero, so the two stay distinct.
                    if (!s) {
                        Byte(nrbf::ObjectNull);
                        break;
                    }
                    // The 0 holds the place until an id is drawn for new text. If two members both
                    // hold "oak", the first writes id 3 and the text, the second only a reference
                    // to 3.
                    auto [it, isNew] = strings_.try_emplace(std::string_view(*s), 0);
                    if (isNew) {
                        it->second = nextId_++;
                        Byte(nrbf::BinaryObjectString);
                        Int(it->second);
                        Text(*s);
                    } else {
                        Reference(it->second);
                    }
                    break;
                }
                case StreamMemberType::RecordArray: {
                    const StreamClass& element = m.elementClass();
                    // Only an absent array is null here; one that is present but empty is queued
                    // and written with length 0.
                    if (!element.arrayPresent(field)) {
                        Byte(nrbf::ObjectNull);
                        break;
                    }
                    Queue(Item::RecordArray, &element, field);
                    break;
                }
                case StreamMemberType::Int32Array: {
                    if (!static_cast<const StreamInt32Array*>(field)->has_value()) {
                        Byte(nrbf::ObjectNull);
                        break;
                    }
                    Queue(Item::Int32Array, nullptr, field);
                    break;
                }
            }
        }
    }

    // Names, type codes and type details go out as three separate runs, all in member order.
    // WriteRecord then writes the values in that same order, with no names beside them, so the
    // loops must agree.
    void Describe(const StreamClass& cls, std::int32_t id) {
        Byte(nrbf::ClassWithMembersAndTypes);
        Int(id);
        Text(cls.name);
        Int(static_cast<std::int32_t>(cls.members.size()));
        for (const StreamMember& m : cls.members) Text(m.name);
        for (const StreamMember& m : cls.members) Byte(MemberCode(m.type));
        for (const StreamMember& m : cls.members) {
            switch (m.type) {
                case StreamMemberType::Int32: Byte(nrbf::Int32); break;
                case StreamMemberType::Single: Byte(nrbf::Single); break;
                // The type code says everything about a string, so no detail follows it.
                case StreamMemberType::String: break;
                case StreamMemberType::RecordArray:
                    Text(m.elementClass().arrayTypeName);
                    Int(libraryId_);
                    break;
                case StreamMemberType::Int32Array: Byte(nrbf::Int32); break;
            }
        }
        Int(libraryId_);
    }

    // Holds references, not the records themselves. Missing elements are gathered into runs: A,
    // null, null, B becomes a reference, one null run of 2 and another reference.
    void WriteRecordArray(const Item& item) {
        const StreamClass& element = *item.cls;
        const std::size_t length = element.arraySize(item.object);
        Byte(nrbf::BinaryArray);
        Int(item.id);
        Byte(nrbf::kSingleDimensionArray);
        Int(1);
        Int(static_cast<std::int32_t>(length));
        Byte(nrbf::Class);
        Text(element.name);
        Int(libraryId_);
        std::size_t nulls = 0;
        for (std::size_t i = 0; i < length; ++i) {
            const void* record = element.arrayAt(item.object, i);
            if (!record) {
                ++nulls;
                continue;
            }
            Nulls(nulls);
            nulls = 0;
            Queue(Item::Record, &element, record);
        }
        // Writes the run at the end of the array, which no later record would flush; without it
        // the slots would fall short of the stated length.
        Nulls(nulls);
    }

    void WriteInt32Array(const Item& item) {
        // The second dereference opens the optional, which is known to hold a value because
        // WriteRecord queues no absent array.
        const auto& values = **static_cast<const StreamInt32Array*>(item.object);
        Byte(nrbf::ArraySinglePrimitive);
        Int(item.id);
        Int(static_cast<std::int32_t>(values.size()));
        Byte(nrbf::Int32);
        for (std::int32_t v : values) Int(v);
    }

    // Drawing the id now lets the reference be written at once, long before the object's own
    // bytes.
    void Queue(Item::Kind kind, const StreamClass* cls, const void* object) {
        const std::int32_t id = nextId_++;
        queue_.push_back({kind, cls, object, id});
        Reference(id);
    }

    // Picks the shortest form: a run of 1 takes one byte, 2 to 255 take two, and longer ones take
    // five. A run of 0 writes nothing, so callers need not check.
    void Nulls(std::size_t run) {
        if (run == 0) return;
        if (run == 1) {
            Byte(nrbf::ObjectNull);
        } else if (run <= 255) {
            Byte(nrbf::ObjectNullMultiple256);
            Byte(static_cast<std::uint8_t>(run));
        } else {
            Byte(nrbf::ObjectNullMultiple);
            Int(static_cast<std::int32_t>(run));
        }
    }

    static std::uint8_t MemberCode(StreamMemberType t) {
        switch (t) {
            case StreamMemberType::Int32:
            case StreamMemberType::Single: return nrbf::Primitive;
            case StreamMemberType::String: return nrbf::String;
            case StreamMemberType::RecordArray: return nrbf::Class;
            case StreamMemberType::Int32Array: return nrbf::PrimitiveArray;
        }
        return nrbf::Primitive;
    }

    void Reference(std::int32_t id) {
        Byte(nrbf::MemberReference);
        Int(id);
    }
    void Byte(std::uint8_t b) { out_.push_back(b); }
    // Lowest byte first on any machine; the cast to unsigned keeps the shifts well defined for
    // negative values.
    void Int(std::int32_t v) {
        const auto u = static_cast<std::uint32_t>(v);
        const std::uint8_t b[4] = {std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16),
                                   std::uint8_t(u >> 24)};
        out_.insert(out_.end(), b, b + 4);
    }
    // Floats keep their exact bit pattern (NaN payloads included), so a read-write cycle is exact.
    void Raw(const void* p, std::size_t n) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        if constexpr (std::endian::native == std::endian::little) {
            out_.insert(out_.end(), b, b + n);
        } else {
            // Reverses the bytes of a single value, so a call must not cover several values at
            // once.
            for (std::size_t i = n; i-- > 0;) out_.push_back(b[i]);
        }
    }
    // The length goes first in groups of 7 bits, lowest first, with the high bit set while more
    // follow: 300 gives AC 02. An empty text still writes one 0 byte, hence the do-while. The
    // length counts bytes, not characters.
    void Text(std::string_view s) {
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            if (n) b |= 0x80;
            out_.push_back(b);
        } while (n);
        out_.insert(out_.end(), s.begin(), s.end());
    }

    std::vector<std::uint8_t> out_;
    std::deque<Item> queue_;
    std::int32_t nextId_ = 1;
    std::int32_t libraryId_ = 0;
    std::unordered_map<const StreamClass*, std::int32_t> firstOfClass_;
    std::unordered_map<std::string_view, std::int32_t> strings_;
};

}  // namespace

std::vector<std::uint8_t> ObjectStreamWriter::Write(const StreamClass& cls, const void* root) {
    return Writer().Run(cls, root);
}

// The whole stream is built in memory before the first byte goes out. The result is the state of
// the stream afterwards, so one that had already failed also gives false.
bool ObjectStreamWriter::Write(const StreamClass& cls, const void* root, std::ostream& out) {
    const std::vector<std::uint8_t> bytes = Write(cls, root);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace mt
