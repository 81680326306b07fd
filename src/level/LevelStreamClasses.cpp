/*
 * Describes the level records to the object stream code, listing each type's members by stored
 * name and order. The holder's description points to that of LevelObject for its arrays, and the
 * registry gathers all three. Each description is a function-local static, built on first use and
 * valid until the program ends.
 */
#include "level/LevelStreamClasses.h"

#include <utility>

namespace mt {

const StreamClass& StreamTraits<Waypoint>::Class() {
    static const StreamClass c = MakeStreamClass<Waypoint>("Waypoint", {
        StreamMemberOf<&Waypoint::posX>("posX"),
        StreamMemberOf<&Waypoint::posY>("posY"),
        StreamMemberOf<&Waypoint::posZ>("posZ"),
    });
    return c;
}

const StreamClass& StreamTraits<LevelObject>::Class() {
    using L = LevelObject;
    // The list follows the field order of LevelObject, which is the stored order, so a new field
    // goes at the end of both.
    static const StreamClass c = MakeStreamClass<LevelObject>("LevelObject", {
        StreamMemberOf<&L::name>("name"),
        StreamMemberOf<&L::hierPath>("hierPath"),
        StreamMemberOf<&L::posX>("posX"),
        StreamMemberOf<&L::posY>("posY"),
        StreamMemberOf<&L::posZ>("posZ"),
        StreamMemberOf<&L::rotationName>("rotationName"),
        StreamMemberOf<&L::rotX>("rotX"),
        StreamMemberOf<&L::rotY>("rotY"),
        StreamMemberOf<&L::rotZ>("rotZ"),
        StreamMemberOf<&L::scale>("scale"),
        StreamMemberOf<&L::scaleX>("scaleX"),
        StreamMemberOf<&L::scaleY>("scaleY"),
        StreamMemberOf<&L::scaleZ>("scaleZ"),
        StreamMemberOf<&L::id>("id"),
        StreamMemberOf<&L::waypoints>("waypoints"),
    });
    return c;
}

namespace {

// Makes one plain function per kind index, since a member pointer cannot be stored as a plain
// address. The record must really be a GameLevelBinHolder, as the cast does not check it.
template <std::size_t I>
void* HolderArray(void* record) {
    return &(static_cast<GameLevelBinHolder*>(record)->*(kBinaryLevelMemberOrder[I].array));
}

template <std::size_t... I>
void AddHolderArrays(StreamClass& cls, std::index_sequence<I...>) {
    (cls.members.push_back(StreamMember{kBinaryLevelMemberOrder[I].field, StreamMemberType::RecordArray,
                                        &StreamTraits<LevelObject>::Class, &HolderArray<I>}),
     ...);
}

}  // namespace

const StreamClass& StreamTraits<GameLevelBinHolder>::Class() {
    static const StreamClass c = [] {
        // levelNo comes first and the 39 kind arrays after it, 40 members in all. Building inside
        // a lambda lets the finished description be const.
        StreamClass cls = MakeStreamClass<GameLevelBinHolder>(
            "GameLevelBinHolder", {StreamMemberOf<&GameLevelBinHolder::levelNo>("levelNo")});
        // The arrays follow levelNo in the stored member order, which the kind list carries.
        AddHolderArrays(cls, std::make_index_sequence<kBinaryKindCount>{});
        return cls;
    }();
    return c;
}

const ObjectStreamRegistry& LevelStreamRegistry() {
    static const ObjectStreamRegistry r{&StreamTraits<GameLevelBinHolder>::Class(),
                                        &StreamTraits<LevelObject>::Class(),
                                        &StreamTraits<Waypoint>::Class()};
    return r;
}

}  // namespace mt
