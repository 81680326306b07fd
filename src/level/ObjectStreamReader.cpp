/*
 * Turns a binary object stream into records of the registered classes in three stages. Parse walks
 * the bytes once and leaves compact tables of nodes, slots and entries that refer to the input by
 * offset. CheckLibraries and CheckReferences then settle what could not be judged during the walk,
 * since a stream may name an id before defining it. Only after that does Fill build the root
 * record and, by following ids, what hangs from it, so it can look ids up without testing them. A
 * failure at any stage is thrown as ReadError, and Read turns it into the error text of a result.
 */
#include "level/ObjectStreamReader.h"

#include <bit>
#include <cstring>
#include <iterator>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "level/ObjectStreamFormat.h"

namespace mt {
namespace {

// Thrown by Fail and caught in Read, so it does not leave this translation unit; the text becomes
// the error of the result.
struct ReadError {
    std::string message;
};

// Nesting of the game's classes is at most holder -> array -> record -> array -> record; anything
// much deeper can only come from a cycle through a self-referring class.
constexpr int kMaxDepth = 32;

enum class NodeKind : std::uint8_t { String, Record, RecordArray, PrimitiveArray };

// The phrases carry their article because the error messages put them straight into a sentence.
const char* KindName(NodeKind k) {
    switch (k) {
        case NodeKind::String: return "a string";
        case NodeKind::Record: return "a record";
        case NodeKind::RecordArray: return "an array of records";
        case NodeKind::PrimitiveArray: return "a primitive array";
    }
    return "?";
}

// One member as the stream declares it, which may differ from the registered class in order and in
// number. The name is a view into the input bytes, so a description is usable only while those
// live.
struct MemberDesc {
    std::string_view name;
    std::uint8_t code = 0;
    std::uint8_t primitive = 0;            // Primitive, PrimitiveArray
    // Set for an array member too, with the "[]" cut off, so isArray is what tells the two cases
    // apart.
    const StreamClass* cls = nullptr;      // Class: the record class, or the element class of "X[]"
    bool isArray = false;
    int registered = -1;                   // index into the class's members; -1: not ours, skipped
};

// The layout given by a full class record, kept under that record's object id so that later
// ClassWithId records can reuse it.
struct Description {
    const StreamClass* cls = nullptr;
    std::vector<MemberDesc> members;
};

// One defined object, in a form that copies no payload. The pair first and count is a range whose
// table depends on the kind: a record with first 4 and count 3 owns slots_[4] to slots_[6], while
// a string with the same numbers owns input bytes 4 to 6.
struct Node {
    NodeKind kind;
    std::uint8_t primitive = 0;
    const StreamClass* cls = nullptr;   // Record: its class; RecordArray: the element class
    std::uint32_t first = 0;            // String, PrimitiveArray: byte offset; Record: slot; RecordArray: entry
    std::uint32_t count = 0;            // String: bytes; Record: slots; RecordArray: entries; PrimitiveArray: values
    // Kept apart from count because absent elements get no entry: an array of 1000 elements with
    // two present has length 1000 and count 2.
    std::int32_t length = 0;            // RecordArray: elements
};

// A value of a registered member as the stream gives it.
struct Slot {
    // Null leaves the field as the default record has it, Raw carries the four bytes of an Int32
    // or Single, and Ref carries an object id.
    enum Kind : std::uint8_t { Null, Raw, Ref };
    // Index into the registered class's members, not the member's position in the stream, so Fill
    // needs no name lookup.
    std::uint16_t member;
    Kind kind;
    std::uint32_t value;   // raw bits or the referenced id
};

// A present element of a record array: its position in the array and the id of the record that
// goes there.
struct Entry {
    std::int32_t index;
    std::int32_t ref;
};

// The byte position is kept so that a check made after parsing can still point at the place that
// named the library.
struct LibraryUse {
    std::int32_t id;
    std::size_t at;
};

// A reference whose target must turn out to be of this form.
struct Expectation {
    std::int32_t id;
    NodeKind kind;
    std::uint8_t primitive;
    const StreamClass* cls;
    std::size_t at;
};

// Object ids to node indices. Writers hand out small ids in order, so ids below a bound that
// grows with the input (every object takes at least five bytes) are looked up directly; anything
// else goes to a map.
class IdTable {
public:
    // Marks an id with no object; node indices count up from 0 and share the type with it.
    static constexpr std::uint32_t kNone = 0xFFFFFFFF;

    // A stream of 1000 bytes gets 314 direct places, for ids 0 to 313. Tying the size to the input
    // keeps one huge id from forcing a huge table.
    explicit IdTable(std::size_t streamSize) : dense_(streamSize / 4 + 64, kNone) {}

    // Returns false and keeps the earlier index if the id is already taken. Negative ids are valid
    // keys and go to the map.
    bool Insert(std::int32_t id, std::uint32_t index) {
        if (id >= 0 && std::size_t(id) < dense_.size()) {
            if (dense_[std::size_t(id)] != kNone) return false;
            dense_[std::size_t(id)] = index;
            return true;
        }
        return sparse_.try_emplace(id, index).second;
    }
    std::uint32_t Find(std::int32_t id) const {
        if (id >= 0 && std::size_t(id) < dense_.size()) return dense_[std::size_t(id)];
        auto it = sparse_.find(id);
        return it == sparse_.end() ? kNone : it->second;
    }

private:
    std::vector<std::uint32_t> dense_;
    std::unordered_map<std::int32_t, std::uint32_t> sparse_;
};

// Serves one stream: the position, the budget and the tables are used up by Run, so each Read
// makes a new one. The input must outlive it, because descriptions and nodes refer to the bytes.
class Parser {
public:
    Parser(const ObjectStreamRegistry& registry, std::span<const std::uint8_t> bytes)
        : registry_(registry),
          in_(bytes),
          budget_(ObjectStreamReader::AllocationBudget(bytes.size())),
          objects_(bytes.size()) {
        // Rough shares of a level file, so the tables rarely grow; all bounded by the input size.
        nodes_.reserve(bytes.size() / 64);
        slots_.reserve(bytes.size() / 5);
        expects_.reserve(bytes.size() / 20);
        // RecordValues holds a reference to one of these vectors while nested records are read,
        // and growing the outer vector would leave that reference dangling. Depths reach
        // kMaxDepth, so indices 0 to 32 are needed.
        scratch_.resize(kMaxDepth + 2);   // never resized later: a record holds on to its own
    }

    ObjectStreamResult Run() {
        Parse();
        CheckLibraries();
        CheckReferences();
        // The root id comes from the header and is not among the expectations, so its existence
        // and kind are checked here.
        const std::uint32_t root = objects_.Find(rootId_);
        if (root == IdTable::kNone) Fail("the root object " + std::to_string(rootId_) + " is never defined");
        const Node& node = nodes_[root];
        if (node.kind != NodeKind::Record)
            Fail(std::string("the root object is ") + KindName(node.kind) + ", not a record");
        ObjectStreamResult r;
        r.root = node.cls->make();
        // The record is filled where it lies inside the any, which is why make must come first and
        // the holder must not be replaced in between.
        Fill(root, node.cls->recordIn(r.root), 0);
        r.rootClass = node.cls;
        return r;
    }

private:
    [[noreturn]] static void Fail(std::string message) { throw ReadError{std::move(message)}; }
    [[noreturn]] void FailAt(std::size_t at, const std::string& message) {
        Fail(message + " at byte " + std::to_string(at));
    }

    // ---- primitives ----

    std::size_t Remaining() const { return in_.size() - pos_; }
    // Comparing with what remains, rather than adding n to pos_, cannot wrap around for a large n.
    // Since pos_ advances only after such a check, Remaining never goes below zero.
    void Need(std::size_t n) {
        if (Remaining() < n) FailAt(pos_, "the stream ends before MessageEnd");
    }
    std::uint8_t U8() {
        Need(1);
        return in_[pos_++];
    }
    // Assembles the value lowest byte first whatever the host's order: bytes 01 02 00 00 give 513.
    std::uint32_t U32() {
        Need(4);
        const std::uint8_t* p = in_.data() + pos_;
        pos_ += 4;
        return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
               std::uint32_t(p[3]) << 24;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }

    // The length comes in groups of seven bits, lowest first, with the top bit of a byte saying
    // that another follows: 96 01 gives 0x16 + (1 << 7) = 150. The result is a view into the
    // input, not a copy.
    std::string_view Text() {
        const std::size_t at = pos_;
        std::uint32_t length = 0;
        for (int i = 0;; ++i) {
            const std::uint8_t b = U8();
            // The fifth byte starts at bit 28, so only its low three bits fit a non-negative
            // 32-bit length. The mask also covers the continuation bit, which ends the loop after
            // five bytes at the latest.
            if (i == 4 && (b & 0xF8)) FailAt(at, "string length out of range");
            length |= std::uint32_t(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) break;
        }
        if (length > Remaining())
            FailAt(at, "the stream ends inside a string of " + std::to_string(length) + " bytes");
        std::string_view s(reinterpret_cast<const char*>(in_.data() + pos_), length);
        pos_ += length;
        return s;
    }

    // ---- records ----

    void Parse() {
        if (in_.empty()) Fail("the stream is empty");
        if (U8() != nrbf::SerializationHeader) FailAt(0, "no SerializationHeader");
        // Only remembered here, because the object it names is defined further on.
        rootId_ = I32();
        I32();   // HeaderId: not interpreted
        const std::int32_t major = I32();
        const std::int32_t minor = I32();
        if (major != 1 || minor != 0)
            Fail("unsupported format version " + std::to_string(major) + "." + std::to_string(minor));
        for (;;) {
            const std::size_t at = pos_;
            const std::uint8_t type = U8();
            switch (type) {
                case nrbf::MessageEnd:
                    // A stream is exactly one message: anything after it is not ours to guess at.
                    if (Remaining())
                        Fail(std::to_string(Remaining()) + " bytes after MessageEnd at byte " + std::to_string(pos_) +
                             "; a file holds exactly one stream");
                    return;
                case nrbf::BinaryLibrary: BinaryLibrary(at); break;
                case nrbf::ClassWithMembersAndTypes:
                case nrbf::ClassWithId: ClassRecord(at, type); break;
                case nrbf::BinaryObjectString: ObjectString(at); break;
                case nrbf::BinaryArray: RecordArray(at); break;
                case nrbf::ArraySinglePrimitive: PrimitiveArray(at); break;
                default: FailAt(at, "unsupported record type " + std::to_string(type));
            }
        }
    }

    // Hands back an index rather than a reference, since nodes_ may reallocate as further objects
    // are defined. Callers that read nested records must go through nodes_[index] afterwards.
    std::uint32_t Define(std::size_t at, std::int32_t id, Node node) {
        const auto index = static_cast<std::uint32_t>(nodes_.size());
        if (!objects_.Insert(id, index)) FailAt(at, "object id " + std::to_string(id) + " defined twice");
        nodes_.push_back(node);
        return index;
    }

    void BinaryLibrary(std::size_t at) {
        const std::int32_t id = I32();
        // The name is read only to move past it; what counts is that the id exists. Library ids
        // live in their own set, so one may equal an object id.
        Text();
        if (!libraries_.insert(id).second) FailAt(at, "library " + std::to_string(id) + " defined twice");
    }

    // The format lets a library be defined after the first record naming it, so names are
    // checked once the whole stream is read.
    void Library(std::size_t at, std::int32_t id) {
        // Drops a repeat of the id just before it, which keeps the list short when record after
        // record names the same library. Ids 2, 2, 3, 2 leave three uses, the first with the
        // position of the first 2.
        if (libraryUses_.empty() || libraryUses_.back().id != id) libraryUses_.push_back({id, at});
    }

    void CheckLibraries() {
        for (const LibraryUse& use : libraryUses_)
            if (!libraries_.contains(use.id)) FailAt(use.at, "library " + std::to_string(use.id) + " is not defined");
    }

    // Libraries may also be defined right before any member value or array element.
    std::uint8_t ValueType() {
        for (;;) {
            const std::size_t at = pos_;
            const std::uint8_t type = U8();
            if (type != nrbf::BinaryLibrary) return type;
            BinaryLibrary(at);
        }
    }

    // A class record, at the top level or written in place of a reference to it; gives its id.
    std::int32_t ClassRecord(std::size_t at, std::uint8_t type) {
        // Bounds the recursion through RecordValues before the stack can suffer, and picks the
        // scratch vector for this record. A throw skips the decrement, which does no harm because
        // the parser is dropped with it.
        if (++depth_ > kMaxDepth) Fail("the object graph is nested too deeply");
        std::int32_t id;
        if (type == nrbf::ClassWithMembersAndTypes) {
            id = ClassWithMembersAndTypes(at);
        } else {
            id = I32();
            const std::int32_t metadataId = I32();
            auto d = descriptions_.find(metadataId);
            if (d == descriptions_.end())
                FailAt(at, "ClassWithId refers to metadata " + std::to_string(metadataId) + ", which describes no class");
            // The description is passed by reference while nested records may add more of them;
            // unordered_map keeps references to its elements valid when it rehashes.
            RecordValues(at, id, d->second);
        }
        --depth_;
        return id;
    }

    static bool IsClassRecord(std::uint8_t type) {
        return type == nrbf::ClassWithId || type == nrbf::ClassWithMembersAndTypes;
    }

    const StreamClass& Registered(std::size_t at, std::string_view name) {
        const StreamClass* c = registry_.Find(name);
        if (!c) FailAt(at, "class \"" + std::string(name) + "\" is not registered");
        return *c;
    }

    void ObjectString(std::size_t at) {
        const std::int32_t id = I32();
        ObjectStringBody(at, id);
    }

    // The stream groups the layout by kind of information: all names, then all type codes, then
    // the extra information of those types that have any. Hence one loop for each over the same
    // members, in an order that must not change.
    std::int32_t ClassWithMembersAndTypes(std::size_t at) {
        const std::int32_t id = I32();
        const StreamClass& cls = Registered(at, Text());
        const std::int32_t count = I32();
        // Each member takes at least a name length and a type byte.
        if (count < 0 || static_cast<std::size_t>(count) > Remaining() / 2)
            FailAt(at, "member count " + std::to_string(count) + " does not fit the stream");
        Description d;
        d.cls = &cls;
        d.members.resize(static_cast<std::size_t>(count));
        for (MemberDesc& m : d.members) m.name = Text();
        for (MemberDesc& m : d.members) {
            m.code = U8();
            if (m.code != nrbf::Primitive && m.code != nrbf::String && m.code != nrbf::Class &&
                m.code != nrbf::PrimitiveArray)
                FailAt(pos_ - 1, "member type " + std::to_string(m.code) + " of \"" + std::string(m.name) +
                                     "\" is not supported");
        }
        for (MemberDesc& m : d.members) {
            const std::size_t infoAt = pos_;
            if (m.code == nrbf::Primitive || m.code == nrbf::PrimitiveArray) {
                // Accepts both primitive types even for members that will be skipped, since
                // RecordValues relies on a primitive taking exactly four bytes.
                m.primitive = U8();
                if (m.primitive != nrbf::Int32 && m.primitive != nrbf::Single)
                    FailAt(infoAt, "primitive type " + std::to_string(m.primitive) + " is not supported");
            } else if (m.code == nrbf::Class) {
                std::string_view name = Text();
                Library(infoAt, I32());
                // "Tile[]" becomes the class "Tile" with isArray set, so the registry needs no
                // separate array classes.
                if (name.ends_with("[]")) {
                    m.isArray = true;
                    name.remove_suffix(2);
                }
                // Applies to members that will be skipped as well: a member of an unregistered
                // class rejects the stream even if its own name is unknown.
                m.cls = &Registered(infoAt, name);
            }
        }
        Library(pos_, I32());
        // Ties stream members to registered ones by name, so their order may differ. A name
        // without a match keeps registered at -1 and its values are read but dropped; a registered
        // member missing from the stream keeps its default.
        for (std::size_t i = 0; i < d.members.size(); ++i) {
            MemberDesc& m = d.members[i];
            for (std::size_t r = 0; r < cls.members.size(); ++r) {
                if (cls.members[r].name != m.name) continue;
                for (std::size_t j = 0; j < i; ++j)
                    if (d.members[j].registered == int(r))
                        FailAt(at, "member \"" + std::string(m.name) + "\" appears twice");
                if (!Fits(m, cls.members[r]))
                    FailAt(at, "member \"" + std::string(m.name) + "\" of class \"" + std::string(cls.name) +
                                   "\" has the wrong type");
                m.registered = int(r);
                break;
            }
        }
        // Stored before the values are read, so a record nested in this one can already refer to
        // this description by id.
        auto [it, isNew] = descriptions_.try_emplace(id, std::move(d));
        if (!isNew) FailAt(at, "object id " + std::to_string(id) + " defined twice");
        RecordValues(at, id, it->second);
        return id;
    }

    static bool Fits(const MemberDesc& s, const StreamMember& m) {
        switch (m.type) {
            case StreamMemberType::Int32: return s.code == nrbf::Primitive && s.primitive == nrbf::Int32;
            case StreamMemberType::Single: return s.code == nrbf::Primitive && s.primitive == nrbf::Single;
            case StreamMemberType::String: return s.code == nrbf::String;
            case StreamMemberType::RecordArray:
                // Classes are compared by address, so the registry must hold the very StreamClass
                // object that elementClass returns, not an equal copy.
                return s.code == nrbf::Class && s.isArray && s.cls == &m.elementClass();
            case StreamMemberType::Int32Array:
                return s.code == nrbf::PrimitiveArray && s.primitive == nrbf::Int32;
        }
        return false;
    }

    // Reads one value for each described member, in stream order. The layout is not repeated in
    // the stream, so misjudging the size of a single value would shift everything after it.
    void RecordValues(std::size_t at, std::int32_t id, const Description& d) {
        Node n{NodeKind::Record};
        n.cls = d.cls;
        // Defined before its values, so a nested record that reuses this id is caught as a
        // duplicate. The slot range is filled in at the end, once it is known.
        const std::uint32_t index = Define(at, id, n);
        // Records written in place of a reference put their own slots down first, so this
        // record's slots gather apart and join the table together.
        std::vector<Slot>& own = scratch_[std::size_t(depth_)];
        own.clear();
        std::int64_t nullRun = 0;   // members still covered by a run of nulls
        for (const MemberDesc& m : d.members) {
            const std::size_t valueAt = pos_;
            // Kept in two locals, not a Slot: filling a packed struct field by field stalls the
            // store buffer on every member.
            Slot::Kind kind = Slot::Null;
            std::uint32_t value = 0;
            if (m.code == nrbf::Primitive) {
                // Primitive members have no record type byte and cannot be null, so a run that
                // reaches one does not match the layout.
                if (nullRun) FailAt(valueAt, "a null run covers the primitive member \"" + std::string(m.name) + "\"");
                kind = Slot::Raw;
                value = U32();
            } else if (nullRun) {
                --nullRun;
            } else {
                const std::uint8_t type = ValueType();
                if (type == nrbf::ObjectNull) {
                    kind = Slot::Null;
                } else if (type == nrbf::ObjectNullMultiple256 || type == nrbf::ObjectNullMultiple) {
                    // The run includes the current member, hence the minus one: a count of 3
                    // leaves 2 for the members that follow. A count of 0 or below ends up negative
                    // and is refused; 64 bits keep the subtraction from overflowing.
                    nullRun = (type == nrbf::ObjectNullMultiple256 ? std::int64_t(U8()) : std::int64_t(I32())) - 1;
                    if (nullRun < 0) FailAt(valueAt, "null run does not fit the members");
                } else if (type == nrbf::MemberReference) {
                    const std::int32_t ref = I32();
                    kind = Slot::Ref;
                    value = static_cast<std::uint32_t>(ref);
                    // The target may not be defined yet, so what it must be is noted and checked
                    // after parsing. This happens for skipped members too.
                    if (m.code == nrbf::String)
                        Expect(ref, NodeKind::String, 0, nullptr, valueAt);
                    else if (m.code == nrbf::PrimitiveArray)
                        Expect(ref, NodeKind::PrimitiveArray, m.primitive, nullptr, valueAt);
                    else
                        Expect(ref, m.isArray ? NodeKind::RecordArray : NodeKind::Record, 0, m.cls, valueAt);
                } else if (type == nrbf::BinaryObjectString && m.code == nrbf::String) {
                    // Needs no expectation: the body defines a string under this id or fails.
                    const std::int32_t sid = I32();
                    ObjectStringBody(valueAt, sid);
                    kind = Slot::Ref;
                    value = static_cast<std::uint32_t>(sid);
                } else if (IsClassRecord(type) && m.code == nrbf::Class && !m.isArray) {
                    const std::int32_t rid = ClassRecord(valueAt, type);
                    // The nested record exists by now, but its class still has to match the
                    // member's, and that check shares the path used for references.
                    Expect(rid, NodeKind::Record, 0, m.cls, valueAt);
                    kind = Slot::Ref;
                    value = static_cast<std::uint32_t>(rid);
                } else {
                    // Arrays end up here when written in place: a member can hold one only through
                    // a reference to an array defined at the top level.
                    FailAt(valueAt, "record type " + std::to_string(type) + " cannot stand for member \"" +
                                        std::string(m.name) + "\"");
                }
            }
            if (m.registered >= 0) own.push_back({static_cast<std::uint16_t>(m.registered), kind, value});
        }
        if (nullRun) FailAt(pos_, "null run does not fit the members");
        // Nested records have appended their slots by now, so this range starts after theirs and
        // is unbroken.
        nodes_[index].first = static_cast<std::uint32_t>(slots_.size());
        nodes_[index].count = static_cast<std::uint32_t>(own.size());
        slots_.insert(slots_.end(), own.begin(), own.end());
    }

    void ObjectStringBody(std::size_t at, std::int32_t id) {
        const std::string_view s = Text();
        Node n{NodeKind::String};
        n.first = static_cast<std::uint32_t>(s.data() - reinterpret_cast<const char*>(in_.data()));
        n.count = static_cast<std::uint32_t>(s.size());
        Define(at, id, n);
    }

    void Expect(std::int32_t id, NodeKind kind, std::uint8_t primitive, const StreamClass* cls, std::size_t at) {
        expects_.push_back({id, kind, primitive, cls, at});
    }

    void RecordArray(std::size_t at) {
        const std::int32_t id = I32();
        const std::uint8_t arrayType = U8();
        if (arrayType != nrbf::kSingleDimensionArray)
            FailAt(at, "array type " + std::to_string(arrayType) + " is not supported");
        const std::int32_t rank = I32();
        if (rank != 1) FailAt(at, "array rank " + std::to_string(rank) + " is not supported");
        const std::int32_t length = I32();
        if (length < 0) FailAt(at, "negative array length");
        const std::uint8_t elementType = U8();
        if (elementType != nrbf::Class)
            FailAt(at, "array element type " + std::to_string(elementType) + " is not supported");
        const std::size_t classAt = pos_;
        const std::string_view className = Text();
        Library(classAt, I32());
        Node n{NodeKind::RecordArray};
        n.cls = &Registered(classAt, className);
        n.length = length;
        // The entries of one array lie together because arrays are read only at the top level, and
        // a record nested in an element adds no entries. Reading arrays in place would break this
        // range.
        n.first = static_cast<std::uint32_t>(entries_.size());
        const std::uint32_t index = Define(at, id, n);
        // Entries cover the elements in order; absent runs cost no memory here.
        std::int32_t i = 0;
        // With length 5, a reference, a null run of 3 and another reference move i through 1, 4
        // and 5 and leave entries for elements 0 and 4.
        while (i < length) {
            const std::size_t entryAt = pos_;
            const std::uint8_t type = ValueType();
            std::int64_t run = 0;
            if (type == nrbf::MemberReference || IsClassRecord(type)) {
                const std::int32_t ref = type == nrbf::MemberReference ? I32() : ClassRecord(entryAt, type);
                Expect(ref, NodeKind::Record, 0, n.cls, entryAt);
                entries_.push_back({i, ref});
                run = 1;
            } else if (type == nrbf::ObjectNull) {
                run = 1;
            } else if (type == nrbf::ObjectNullMultiple256) {
                run = U8();
            } else if (type == nrbf::ObjectNullMultiple) {
                run = I32();
            } else {
                FailAt(entryAt, "record type " + std::to_string(type) + " cannot stand for an array element");
            }
            // Refusing a run of 0 keeps the loop moving, and the upper limit keeps each entry's
            // index below length, which Fill relies on when it writes to the array.
            if (run <= 0 || run > std::int64_t(length) - i) FailAt(entryAt, "null run does not fit the array");
            i += static_cast<std::int32_t>(run);
        }
        nodes_[index].count = static_cast<std::uint32_t>(entries_.size() - nodes_[index].first);
    }

    void PrimitiveArray(std::size_t at) {
        const std::int32_t id = I32();
        const std::int32_t length = I32();
        const std::uint8_t primitive = U8();
        if (primitive != nrbf::Int32 && primitive != nrbf::Single)
            FailAt(at, "primitive type " + std::to_string(primitive) + " is not supported");
        // The sign is tested first because a negative length would turn into a huge unsigned one;
        // the product is formed in 64 bits so it cannot wrap.
        if (length < 0 || std::uint64_t(length) * 4 > Remaining())
            FailAt(at, "array of " + std::to_string(length) + " values does not fit the stream");
        Node n{NodeKind::PrimitiveArray};
        n.primitive = primitive;
        // Only the position of the values is noted; Fill copies them if a member refers to this
        // array.
        n.first = static_cast<std::uint32_t>(pos_);
        n.count = static_cast<std::uint32_t>(length);
        pos_ += std::size_t(length) * 4;
        Define(at, id, n);
    }

    // ---- resolution ----

    void CheckReferences() {
        for (const Expectation& e : expects_) {
            const std::uint32_t index = objects_.Find(e.id);
            if (index == IdTable::kNone)
                FailAt(e.at, "reference to object " + std::to_string(e.id) + ", which is never defined");
            const Node& n = nodes_[index];
            // The primitive type matters only for primitive arrays and the class only for records
            // and record arrays; for the other kinds those fields are left at their defaults.
            const bool fits = n.kind == e.kind && (e.kind != NodeKind::PrimitiveArray || n.primitive == e.primitive) &&
                              ((e.kind != NodeKind::Record && e.kind != NodeKind::RecordArray) || n.cls == e.cls);
            if (!fits)
                FailAt(e.at, "reference to object " + std::to_string(e.id) + " (" + KindName(n.kind) +
                                 (n.cls ? " of \"" + std::string(n.cls->name) + "\"" : std::string()) +
                                 ") where " + KindName(e.kind) +
                                 (e.cls ? " of \"" + std::string(e.cls->name) + "\"" : std::string()) +
                                 " is expected");
        }
    }

    // Testing before subtracting keeps the unsigned budget from wrapping. Fill charges for each
    // use, not each object: a string of 1000 bytes referred to 50 times costs 50000, which bounds
    // small streams that expand by sharing.
    void Charge(std::size_t bytes) {
        if (bytes > budget_) Fail("the stream describes more data than its size can hold");
        budget_ -= bytes;
    }

    // Undoes the cast with which the id was put into the slot, so negative ids survive the trip.
    // The id must have passed CheckReferences.
    const Node& Lookup(std::uint32_t ref) const {
        return nodes_[objects_.Find(static_cast<std::int32_t>(ref))];
    }

    // Writes into a default record that the caller owns. An object referred to from several places
    // is copied into each of them, so sharing is not preserved. References can form a cycle that
    // parsing does not see as nesting, and the depth limit is what ends it.
    void Fill(std::uint32_t index, void* record, int depth) {
        if (depth > kMaxDepth) Fail("the object graph is nested too deeply");
        const Node node = nodes_[index];
        const StreamClass& cls = *node.cls;
        Charge(cls.recordSize);
        for (std::uint32_t s = node.first; s < node.first + node.count; ++s) {
            const Slot slot = slots_[s];
            const StreamMember& m = cls.members[slot.member];
            void* field = m.field(record);
            switch (m.type) {
                case StreamMemberType::Int32:
                case StreamMemberType::Single: {
                    static_assert(std::endian::native == std::endian::little, "raw member copy assumes little-endian");
                    // Copies the bits unchanged, which suits both the integer and the float; Fits
                    // has made sure that the field matches the wire type.
                    std::memcpy(field, &slot.value, 4);
                    break;
                }
                case StreamMemberType::String: {
                    // A null leaves the optional empty, whereas a reference to a string of length
                    // 0 gives a present, empty one.
                    if (slot.kind != Slot::Ref) break;
                    const Node& s = Lookup(slot.value);
                    Charge(s.count);
                    static_cast<StreamString*>(field)->emplace(reinterpret_cast<const char*>(in_.data()) + s.first,
                                                               s.count);
                    break;
                }
                case StreamMemberType::RecordArray: {
                    if (slot.kind != Slot::Ref) break;
                    const Node& a = Lookup(slot.value);
                    const StreamClass& element = *a.cls;
                    // Charged before the allocation, because the declared length may be far larger
                    // than the stream: a null run of a few bytes can cover millions of slots.
                    Charge(sizeof(std::vector<char>) + std::size_t(a.length) * element.slotSize);
                    // Creates all slots as absent, so only the elements with an entry need a
                    // visit. The vector is not resized afterwards, which keeps slotRecord valid
                    // during the recursion.
                    element.arrayReset(field, std::size_t(a.length));
                    for (std::uint32_t e = a.first; e < a.first + a.count; ++e) {
                        const Entry entry = entries_[e];
                        void* slotRecord = element.arrayEmplace(field, std::size_t(entry.index));
                        Fill(objects_.Find(entry.ref), slotRecord, depth + 1);
                    }
                    break;
                }
                case StreamMemberType::Int32Array: {
                    if (slot.kind != Slot::Ref) break;
                    const Node& a = Lookup(slot.value);
                    Charge(sizeof(std::vector<char>) + std::size_t(a.count) * 4);
                    auto& values = static_cast<StreamInt32Array*>(field)->emplace(a.count);
                    // An empty vector may return a null data pointer, which memcpy must not be
                    // given even for zero bytes.
                    if (a.count) std::memcpy(values.data(), in_.data() + a.first, std::size_t(a.count) * 4);
                    break;
                }
            }
        }
    }

    const ObjectStreamRegistry& registry_;
    std::span<const std::uint8_t> in_;
    std::size_t pos_ = 0;
    std::size_t budget_;
    std::int32_t rootId_ = 0;
    int depth_ = 0;   // class records being read inside another record
    std::unordered_set<std::int32_t> libraries_;
    std::vector<LibraryUse> libraryUses_;
    std::vector<std::vector<Slot>> scratch_;
    std::unordered_map<std::int32_t, Description> descriptions_;
    IdTable objects_;
    std::vector<Node> nodes_;
    std::vector<Slot> slots_;
    std::vector<Entry> entries_;
    std::vector<Expectation> expects_;
};

}  // namespace

// One MiB plus 64 bytes for each byte of input: a stream of 10000 bytes may expand to 1048576 +
// 640000 = 1688576. The fixed part leaves room for small streams, whose records in memory can far
// outweigh their bytes.
std::size_t ObjectStreamReader::AllocationBudget(std::size_t streamSize) {
    return (std::size_t(1) << 20) + 64 * streamSize;
}

ObjectStreamResult ObjectStreamReader::Read(std::span<const std::uint8_t> bytes) const {
    try {
        return Parser(*registry_, bytes).Run();
    } catch (const ReadError& e) {
        // A fresh result, so a caller never sees a half-filled root next to an error.
        ObjectStreamResult r;
        r.error = e.message;
        return r;
    } catch (const std::bad_alloc&) {
        ObjectStreamResult r;
        r.error = "out of memory while reading the stream";
        return r;
    }
}

ObjectStreamResult ObjectStreamReader::Read(std::istream& in) const {
    // Stream buffer iterators take every byte from the current position to the end without
    // skipping whitespace. The buffer may go when this returns, since Fill copies strings and
    // values out of it.
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return Read(bytes);
}

// Only words the message; the caller decides whether the classes differ.
std::string ObjectStreamReader::RootMismatch(const StreamClass& found, const StreamClass& expected) {
    return "the root object is a " + std::string(found.name) + ", not a " + std::string(expected.name);
}

}  // namespace mt
