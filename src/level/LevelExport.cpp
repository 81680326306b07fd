/*
 * Turns the object groups of the live scene into level data in three forms: a binary file, an
 * in-memory holder and XML text. Each export walks a table of kinds, looks up that kind's group
 * path, object name and rotation part with FindKind, and gathers the group's active children
 * through CollectGroup. MakeRecord then builds the records for the binary and holder forms, while
 * ParseObjectsToXML reads the transforms itself. The first kind that fails ends the export with no
 * result and a message in error. The XML writers hand their text to CreateXML in the data field.
 */
#include "level/LevelExport.h"

#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>

#include "core/Constants.h"
#include "level/BinaryLevelFile.h"
#include "level/KindTable.h"
#include "level/LevelStreamClasses.h"
#include "level/ObjectStreamWriter.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/services/Files.h"
#include "level/PlacedParts.h"

namespace mt {
namespace {

// Limit for scaleMin: at or below it no uniform scale is taken. The tables and callers here pass 0
// to say so. LevelObject applies the same limit to its scale field.
constexpr float kDenormMin = std::numeric_limits<float>::denorm_min();

// How a kind's scale reaches its record. None leaves all four scale fields at 0, PerAxis fills
// scaleX, scaleY and scaleZ, and Uniform stores the x scale alone in scale. The binary and holder
// exports use this; the XML tables carry their own settings.
enum class Capture { None, PerAxis, Uniform };

// A kind not named here falls to Uniform, so a new kind whose axes are scaled separately must join
// the PerAxis case, or its y and z scales are lost.
Capture CaptureOf(ObjectType t) {
    using enum ObjectType;
    switch (t) {
        case walls: case rocks: case swamps: case rivers: case butterflies: return Capture::None;
        case cubes: case logs: case boards: case shore1s: case shore2s: case waters: return Capture::PerAxis;
        default: return Capture::Uniform;
    }
}

// The holder's lists in the order they are declared, by kind.
struct AssetKind {
    ObjectType type;
    std::vector<LevelObject> GameLevelHolder::*list;
};
constexpr AssetKind kAssetKinds[] = {
    {ObjectType::walls, &GameLevelHolder::walls},
    {ObjectType::cubes, &GameLevelHolder::cubes},
    {ObjectType::rocks, &GameLevelHolder::rocks},
    {ObjectType::swamps, &GameLevelHolder::swamps},
    {ObjectType::rivers, &GameLevelHolder::rivers},
    {ObjectType::logs, &GameLevelHolder::logs},
    {ObjectType::sands, &GameLevelHolder::sands},
    {ObjectType::stone_planes, &GameLevelHolder::stone_planes},
    {ObjectType::flower1s, &GameLevelHolder::flower1s},
    {ObjectType::flower2s, &GameLevelHolder::flower2s},
    {ObjectType::magics_defence, &GameLevelHolder::magicsDefence},
    {ObjectType::magics_water, &GameLevelHolder::magicsWater},
    {ObjectType::magics_map, &GameLevelHolder::magicsMap},
    {ObjectType::stumps, &GameLevelHolder::stumps},
    {ObjectType::grasses, &GameLevelHolder::grasses},
    {ObjectType::bushes, &GameLevelHolder::bushes},
    {ObjectType::firs, &GameLevelHolder::firs},
    {ObjectType::fir2s, &GameLevelHolder::fir2s},
    {ObjectType::tree1s, &GameLevelHolder::tree1s},
    {ObjectType::tree2s, &GameLevelHolder::tree2s},
    {ObjectType::butterflies, &GameLevelHolder::butterflies},
    {ObjectType::burs, &GameLevelHolder::burs},
    {ObjectType::stone5s, &GameLevelHolder::stone5s},
    {ObjectType::stone6s, &GameLevelHolder::stone6s},
    {ObjectType::stone7s, &GameLevelHolder::stone7s},
    {ObjectType::boards, &GameLevelHolder::boards},
    {ObjectType::amanitas, &GameLevelHolder::amanitas},
    {ObjectType::boletuses, &GameLevelHolder::boletuses},
    {ObjectType::apples, &GameLevelHolder::apples},
    {ObjectType::pears, &GameLevelHolder::pears},
    {ObjectType::bears, &GameLevelHolder::bears},
    {ObjectType::wolfs, &GameLevelHolder::wolfs},
    {ObjectType::springboards, &GameLevelHolder::springboards},
    {ObjectType::hints, &GameLevelHolder::hints},
    {ObjectType::shore1s, &GameLevelHolder::shore1s},
    {ObjectType::shore2s, &GameLevelHolder::shore2s},
    {ObjectType::waters, &GameLevelHolder::waters},
    {ObjectType::holeexits, &GameLevelHolder::holeexits},
    {ObjectType::holestarts, &GameLevelHolder::holestarts},
};
// Catches a row left out or added, but not a kind listed twice in place of another, whose list
// would then stay empty.
static_assert(std::size(kAssetKinds) == kBinaryKindCount);

// One kind of an XML export: which kind, its scale bounds and whether the scale is per axis;
// for the random export also the random axes (min, max in degrees).
struct XmlKind {
    ObjectType type;
    float scaleMin, scaleMax;
    bool detailedScale;
    bool randX = false, randY = false, randZ = false;
    float xMin = 0, xMax = 0, yMin = 0, yMax = 0, zMin = 0, zMax = 0;
};

using enum ObjectType;
// Equal bounds above 0 only switch the scale on: apples have 0.6 twice, yet the object's own x
// scale is written. Bounds of 0 write no scale, unless detailedScale is true, which is tested
// first and ignores the bounds, as for cubes. Rows are written in this order. The hint, shore and
// hole kinds have no row, so the XML text omits them.
const XmlKind kLevelData[] = {
    {walls, 0, 0, false},        {waters, 1, 1, true},       {cubes, 0, 0, true},
    {rocks, 0, 0, false},        {swamps, 0, 0, false},      {rivers, 0, 0, false},
    {logs, 0, 0, true},          {sands, 1, 1, false},       {stone_planes, 1, 1, false},
    {flower1s, 1, 1, false},     {flower2s, 1, 1, false},    {magics_defence, 1, 1, false},
    {magics_water, 1, 1, false}, {magics_map, 1, 1, false},  {stumps, 1, 1, false},
    {grasses, 1, 1, false},      {bushes, 1, 1, false},      {firs, 1, 1, false},
    {fir2s, 1, 1, false},        {tree1s, 1, 1, false},      {tree2s, 1, 1, false},
    {butterflies, 0, 0, false},  {burs, 1, 1, false},        {stone5s, 1, 1, false},
    {stone6s, 1, 1, false},      {stone7s, 1, 1, false},     {boards, 0, 0, true},
    {amanitas, 1, 1, false},     {boletuses, 1, 1, false},   {apples, 0.6f, 0.6f, false},
    {pears, 1, 1, false},        {bears, 1, 1, false},       {wolfs, 1, 1, false},
    {springboards, 1, 1, false},
};

// A random turn about one axis, from -359 to 359 degrees; the other two axes keep the angle read
// from the scene. A letter other than x, y or z gives a row without a random axis.
constexpr XmlKind Spin(ObjectType t, float lo, float hi, char axis) {
    XmlKind k{t, lo, hi, false};
    if (axis == 'x') k.randX = true, k.xMin = -359, k.xMax = 359;
    if (axis == 'y') k.randY = true, k.yMin = -359, k.yMax = 359;
    if (axis == 'z') k.randZ = true, k.zMin = -359, k.zMax = 359;
    return k;
}
// All three axes are random. The x range varies the tilt by 5 degrees around a base angle: 265 to
// 275 is around 270 for firs, -5 to 5 around 0 for tree1s. The values fill XmlKind by position, so
// its field order must not change without this line.
constexpr XmlKind Tree(ObjectType t, float lo, float hi, float xMin, float xMax) {
    return {t, lo, hi, false, true, true, true, xMin, xMax, -5, 5, -359, 359};
}
// Unequal bounds are written as a range in place of the object's scale: swamps carry 2 and 3. Logs
// have 2.5 twice, so their own x scale is written. Kinds without a row, such as cubes and waters,
// do not appear in the random export.
const XmlKind kRandomLevelData[] = {
    {walls, 0, 0, false},
    {swamps, 2, 3, false},
    {rivers, 0, 0, false},
    {logs, 2.5f, 2.5f, false},
    Spin(sands, 1, 1.5f, 'y'),
    Spin(stone_planes, 1, 2, 'y'),
    Spin(flower1s, 0.1f, 0.5f, 'y'),
    Spin(flower2s, 0.1f, 0.5f, 'y'),
    Spin(stumps, 0.5f, 1, 'z'),
    Spin(grasses, 0.4f, 1.2f, 'z'),
    Spin(bushes, 0.4f, 0.7f, 'z'),
    Tree(firs, 0.4f, 0.6f, 265, 275),
    Tree(fir2s, 0.6f, 0.8f, 265, 275),
    Tree(tree2s, 0.3f, 0.5f, 265, 275),
    Tree(tree1s, 0.4f, 0.6f, -5, 5),
    Spin(butterflies, 0, 0, 'y'),
    Spin(burs, 0.5f, 0.9f, 'x'),
    Spin(stone5s, 0.2f, 0.5f, 'z'),
    Spin(stone6s, 0.05f, 0.3f, 'z'),
    Spin(stone7s, 0.4f, 0.7f, 'z'),
    {boards, 1, 1, false},
    {amanitas, 1, 1, false},
    {boletuses, 1, 1, false},
    {apples, 0.6f, 0.6f, false},
    {pears, 1, 1, false},
};

// Document saves in raw format, which adds no line breaks or indents of its own, so the layout of
// the text comes from these nodes.
void Whitespace(pugi::xml_node& node, const char* text) { node.append_child(pugi::node_pcdata).set_value(text); }

// The group's active descendants, depth first.
void CollectActive(GameObject& obj, std::vector<GameObject*>& out) {
    // The object is added without a test of its own state, so the caller answers for the root. An
    // inactive child is skipped together with its whole subtree.
    out.push_back(&obj);
    for (Transform* child : obj.transform().children())
        if (child->gameObject().activeInHierarchy()) CollectActive(child->gameObject(), out);
}

}  // namespace

// The path is read once, here. The writers use dataPath as it stands when they are called, so a
// caller may change it before an export.
LevelExport::LevelExport() : dataPath(Files::PackagedDataPath()) {}

// Returns false so that a bool method can end with "return Fail(...)"; methods that return a
// pointer or an optional call it and then return their own empty value. CreateLevelBinHolder,
// SaveLevelAssets and Document clear error first; other methods called directly leave an older
// message in place.
bool LevelExport::Fail(std::string message) {
    error = std::move(message);
    Log::Error(error);
    return false;
}

GameObject* LevelExport::CollectGroup(const std::string& objsPath, std::vector<GameObject*>& collected) {
    collected.clear();
    GameObject* group = GameObject::Find(objsPath);
    if (!group) {
        Fail("Export stopped: no active object group at " + objsPath);
        return nullptr;
    }
    // Index 0 is the group itself, which is why the loops over the collected objects start at 1.
    CollectActive(*group, collected);
    return group;
}

// Position is taken in world space, scale in local space. scaleMin is only a switch here: 1 stores
// the x scale, 0 leaves scale at 0, and its value is never stored.
std::optional<LevelObject> LevelExport::MakeRecord(GameObject& obj, const std::string& objsPath,
                                                   const std::string& name, const Rotation& rot, float scaleMin,
                                                   bool detailedScale, bool hint) {
    const Transform& t = obj.transform();
    LevelObject o;
    o.hierPath = objsPath;
    o.name = name;
    const glm::vec3 p = t.position();
    o.posX = p.x;
    o.posY = p.y;
    o.posZ = p.z;
    o.rotationName = rot.name;
    glm::vec3 e;
    // For "self" these are the object's world angles; for a named part they are that part's angles
    // relative to its own parent. The stored rotationName tells which of the two a record holds.
    if (rot.name == Constants::self) {
        e = t.eulerAngles();
    } else if (const Transform* part = t.Find(rot.name)) {
        e = part->localEulerAngles();
    } else {
        Fail("Export stopped: no part " + rot.name + " in " + t.path());
        return std::nullopt;
    }
    o.rotX = e.x;
    o.rotY = e.y;
    o.rotZ = e.z;
    const glm::vec3 s = t.localScale();
    // detailedScale wins over scaleMin, so a record holds the per-axis values or the single scale,
    // not both.
    if (detailedScale) {
        o.scaleX = s.x;
        o.scaleY = s.y;
        o.scaleZ = s.z;
    } else if (scaleMin > kDenormMin) {
        o.scale = s.x;
    }
    // The id stays 0 when the kind is not exported as a hint or the object has no LevelMessage.
    if (hint)
        if (const LevelMessage* h = obj.GetComponent<LevelMessage>()) o.id = h->levelMessageId();
    if (const LevelPatrol* ai = obj.GetComponent<LevelPatrol>()) {
        // emplace makes the list present even if there are no points, so a patrol with an empty
        // route differs from an object without a patrol, whose waypoints stay absent.
        auto& points = o.waypoints.emplace();
        for (const glm::vec3& w : ai->levelWayPoints()) points.push_back(Waypoint{w.x, w.y, w.z});
    }
    return o;
}

std::optional<std::vector<std::optional<LevelObject>>> LevelExport::CreateLevelObjectsArray(
    const std::string& objsPath, const std::string& name, const Rotation& rot, float scaleMin, float /*scaleMax*/,
    bool detailedScale, bool hint) {
    std::vector<GameObject*> objs;
    GameObject* group = CollectGroup(objsPath, objs);
    if (!group) return std::nullopt;
    // One slot per direct child, active or not: inactive children leave absent slots at the end.
    std::vector<std::optional<LevelObject>> res(group->transform().childCount());
    // Filled slots are packed to the front, in child order. With five children of which the second
    // and fourth are inactive, slots 0 to 2 hold records and slots 3 and 4 stay absent.
    std::size_t next = 0;
    for (std::size_t i = 1; i < objs.size(); ++i) {
        // The collected list also holds deeper descendants, such as the parts of a model; only
        // direct children become records.
        if (objs[i]->transform().parent() != &group->transform()) continue;
        std::optional<LevelObject> levelObj = MakeRecord(*objs[i], objsPath, name, rot, scaleMin, detailedScale, hint);
        if (!levelObj) return std::nullopt;
        res[next++] = std::move(levelObj);
    }
    return res;
}

std::optional<std::vector<LevelObject>> LevelExport::CreateLevelObjectsList(const std::string& objsPath,
                                                                            const std::string& name,
                                                                            const Rotation& rot, float scaleMin,
                                                                            float /*scaleMax*/, bool detailedScale) {
    std::vector<GameObject*> objs;
    GameObject* group = CollectGroup(objsPath, objs);
    if (!group) return std::nullopt;
    std::vector<LevelObject> res;
    for (std::size_t i = 1; i < objs.size(); ++i) {
        if (objs[i]->transform().parent() != &group->transform()) continue;
        // The hint argument is false, so id stays 0 in these records, even for the hints kind.
        std::optional<LevelObject> levelObj = MakeRecord(*objs[i], objsPath, name, rot, scaleMin, detailedScale, false);
        if (!levelObj) return std::nullopt;
        res.push_back(std::move(*levelObj));
    }
    return res;
}

std::optional<GameLevelBinHolder> LevelExport::CreateLevelBinHolder(int levelNo) {
    error.clear();
    GameLevelBinHolder holder;
    holder.levelNo = levelNo;
    Rotation rot;
    rot.name = Constants::self;
    for (const BinaryLevelKind& kind : kBinaryLevelMemberOrder) {
        // Each kind in the member order needs an entry in the kind table, as the result is
        // dereferenced directly.
        const KindInfo& info = *FindKind(kind.type);
        const Capture capture = CaptureOf(kind.type);
        rot.name = std::string(info.rotationPart);
        // The capture mode becomes two arguments: Uniform passes a scaleMin of 1 and PerAxis sets
        // detailedScale. None does neither, so no scale is stored. Message ids are read for hints
        // alone.
        auto arr = CreateLevelObjectsArray(std::string(info.groupPath), std::string(info.objectName), rot,
                                           capture == Capture::Uniform ? 1.0f : 0.0f, 0.0f,
                                           capture == Capture::PerAxis, kind.type == ObjectType::hints);
        if (!arr) return std::nullopt;
        holder.*kind.array = std::move(*arr);
    }
    return holder;
}

bool LevelExport::SaveLevelBinary(int levelNo) {
    // The whole holder is built before the disk is touched, so a missing group or part leaves an
    // existing level file as it was.
    std::optional<GameLevelBinHolder> holder = CreateLevelBinHolder(levelNo);
    if (!holder) return false;
    const std::string path = ExportLevelPath(dataPath, levelNo);
    Files::CreateDirectories(dataPath + "/Resources/Levels");
    if (!Files::WriteBytes(path, ObjectStreamWriter::Write(*holder))) return Fail("Cannot write " + path);
    Log::Info("Binary level written.....");
    return true;
}

// Hands the holder to the caller and writes no file. It uses the same scale rules as the binary
// export.
std::optional<GameLevelHolder> LevelExport::SaveLevelAssets(int levelNo) {
    error.clear();
    GameLevelHolder holder;
    holder.levelNo = levelNo;
    Rotation rot;
    for (const AssetKind& kind : kAssetKinds) {
        const KindInfo& info = *FindKind(kind.type);
        const Capture capture = CaptureOf(kind.type);
        rot.name = std::string(info.rotationPart);
        auto list = CreateLevelObjectsList(std::string(info.groupPath), std::string(info.objectName), rot,
                                           capture == Capture::Uniform ? 1.0f : 0.0f, 0.0f,
                                           capture == Capture::PerAxis);
        if (!list) return std::nullopt;
        holder.*kind.list = std::move(*list);
    }
    return holder;
}

// ---- XML ---------------------------------------------------------------------------------------

std::string LevelExport::FloatText(float val) {
    // Seven significant digits hide float noise: 0.6f, which is nearer 0.60000002, gives "0.6".
    // Large values change to exponent form: 12345678 gives "1.234568e+07". The longest finite
    // result has 13 characters, so the buffer is ample. to_chars writes no terminator, so the
    // string must end at r.ptr.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, val, std::chars_format::general, 7);
    return std::string(buf, r.ptr);
}

void LevelExport::WriteXMLFloat(pugi::xml_node& out, const char* name, float val) {
    // Rounding noise near zero is written as 0. Taken by magnitude: negative positions are real
    // level data, not noise.
    const double v = static_cast<double>(val);
    // The limit is compared in double: 0.01f widens to slightly less than 0.01 and becomes "0",
    // while -3.5 stays "-3.5". Scales and angles pass through here too, so a scale of 0.005 is
    // also written as 0.
    out.append_child(name).text().set(std::fabs(v) <= 0.01 ? "0" : FloatText(val).c_str());
}

bool LevelExport::ParseObjectsToXML(const std::string& objsPath, pugi::xml_node& out, const std::string& objsName,
                                    const std::string& objName, const Rotation& rot, float scaleMin, float scaleMax,
                                    bool detailedScale) {
    std::vector<GameObject*> objs;
    GameObject* group = CollectGroup(objsPath, objs);
    if (!group) return false;
    // Only the group itself was found. A group without active children is no error: it adds no
    // element and the export goes on.
    if (objs.size() < 2) return true;

    // Built aside and appended whole, so a failed kind leaves nothing half written.
    pugi::xml_document scratch;
    pugi::xml_node kind = scratch.append_child(objsName.c_str());
    int count = 0;
    for (std::size_t i = 1; i < objs.size(); ++i) {
        const Transform& t = objs[i]->transform();
        if (t.parent() != &group->transform()) continue;
        glm::vec3 e;
        if (rot.name == Constants::self) {
            e = t.eulerAngles();
        } else if (const Transform* part = t.Find(rot.name)) {
            e = part->localEulerAngles();
        } else {
            return Fail("Export stopped: no part " + rot.name + " in " + t.path());
        }
        Whitespace(kind, "\n  \t");
        pugi::xml_node obj = kind.append_child(objName.c_str());
        const glm::vec3 p = t.position();
        Whitespace(obj, "\n  \t\t");
        WriteXMLFloat(obj, Constants::posx, p.x);
        Whitespace(obj, "\n  \t\t");
        WriteXMLFloat(obj, Constants::posy, p.y);
        Whitespace(obj, "\n  \t\t");
        WriteXMLFloat(obj, Constants::posz, p.z);
        Whitespace(obj, "\n  \t\t");
        pugi::xml_node rotation = obj.append_child(Constants::rotation);
        rotation.append_attribute(Constants::name) = rot.name.c_str();
        Whitespace(rotation, "\n  \t\t\t");
        // The order x, y, z must hold, because the loop uses the same index to pick the angle out
        // of e.
        const struct {
            const char* name;
            bool random;
            float lo, hi;
        } axes[] = {{Constants::rotx, rot.rotXRand, rot.rotXMin, rot.rotXMax},
                    {Constants::roty, rot.rotYRand, rot.rotYMin, rot.rotYMax},
                    {Constants::rotz, rot.rotZRand, rot.rotZMin, rot.rotZMax}};
        for (int a = 0; a < 3; ++a) {
            if (a > 0) Whitespace(rotation, "\n  \t\t\t");
            // A random axis gets its bounds and a marker text in place of the scene angle. The
            // bounds use FloatText directly, so small ones are not rounded to 0.
            if (axes[a].random) {
                pugi::xml_node r = rotation.append_child(axes[a].name);
                r.append_attribute(Constants::min) = FloatText(axes[a].lo).c_str();
                r.append_attribute(Constants::max) = FloatText(axes[a].hi).c_str();
                r.text().set(Constants::rand);
            } else {
                WriteXMLFloat(rotation, axes[a].name, e[a]);
            }
        }
        Whitespace(rotation, "\n  \t\t");
        const glm::vec3 s = t.localScale();
        if (detailedScale) {
            Whitespace(obj, "\n  \t\t");
            pugi::xml_node scale = obj.append_child(Constants::scale);
            WriteXMLFloat(scale, Constants::x, s.x);
            WriteXMLFloat(scale, Constants::y, s.y);
            WriteXMLFloat(scale, Constants::z, s.z);
        } else if (scaleMin > kDenormMin) {
            Whitespace(obj, "\n  \t\t");
            // Different bounds give an element with attributes and no text, and the object's own
            // scale is dropped. Equal bounds write the object's x scale instead, whatever the
            // bounds are.
            if (scaleMax != scaleMin) {
                pugi::xml_node scale = obj.append_child(Constants::scale);
                scale.append_attribute(Constants::max) = FloatText(scaleMax).c_str();
                scale.append_attribute(Constants::min) = FloatText(scaleMin).c_str();
            } else {
                WriteXMLFloat(obj, Constants::scale, s.x);
            }
        }
        Whitespace(obj, "\n  \t");
        ++count;
    }
    Log::Info("Parsed objects: " + objsName + " COUNT: " + std::to_string(count));
    Whitespace(kind, "\n  ");
    Whitespace(out, "\n  ");
    // append_copy clones the subtree, which is needed because scratch and its nodes end with this
    // call.
    out.append_copy(kind);
    Whitespace(out, "\n  ");
    return true;
}

std::optional<std::string> LevelExport::Document(bool random) {
    error.clear();
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "utf-16";
    Whitespace(doc, "\n  ");
    Rotation rot;
    rot.name = Constants::self;
    for (const XmlKind& k : random ? std::span<const XmlKind>(kRandomLevelData) : std::span<const XmlKind>(kLevelData)) {
        const KindInfo& info = *FindKind(k.type);
        // One Rotation serves all kinds, so each pass must set every field. Otherwise the random x
        // axis of burs would carry over to stone5s, the next row, which turns only about z.
        rot.name = std::string(info.rotationPart);
        rot.rotXRand = k.randX;
        rot.rotYRand = k.randY;
        rot.rotZRand = k.randZ;
        rot.rotXMin = k.xMin;
        rot.rotXMax = k.xMax;
        rot.rotYMin = k.yMin;
        rot.rotYMax = k.yMax;
        rot.rotZMin = k.zMin;
        rot.rotZMax = k.zMax;
        if (!ParseObjectsToXML(std::string(info.groupPath), doc, std::string(info.kind), std::string(info.objectName),
                               rot, k.scaleMin, k.scaleMax, k.detailedScale))
            return std::nullopt;
    }
    std::ostringstream text;
    doc.save(text, "", pugi::format_raw, pugi::encoding_utf8);
    // The raw writer closes empty elements as "/>"; level text has always had " />". Only the
    // attribute-only scale element is ever empty, so its closing quote marks every such place.
    std::string s = text.str();
    // The space goes in after the quote, turning min="2"/> into min="2" />. The search resumes at
    // at + 4, just past the four characters of the changed ending.
    for (std::size_t at = s.find("\"/>"); at != std::string::npos; at = s.find("\"/>", at + 4)) s.insert(at + 1, 1, ' ');
    return s;
}

std::string LevelExport::WrapForReading(const std::string& exported) {
    std::string body = exported;
    // An XML declaration may stand only at the very start of a document, so it has to go before
    // the text is wrapped. If its closing "?>" is missing, the whole body is dropped and the
    // wrapper comes out empty.
    if (body.rfind("<?xml", 0) == 0) {
        const std::size_t end = body.find("?>");
        body.erase(0, end == std::string::npos ? body.size() : end + 2);
    }
    return "<level><environment>" + body + "</environment></level>";
}

std::optional<std::string> LevelExport::CreateLevelData() { return Document(false); }
std::optional<std::string> LevelExport::CreateRandomLevelData() { return Document(true); }

bool LevelExport::CreateXML() {
    // A plain file name only: the file stays in fileLocation.
    if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find_first_of("/\\") != std::string::npos)
        return Fail("Export stopped: not a plain file name: " + fileName);
    const std::string path = fileLocation + "/" + fileName;
    // The old file is removed before the new one is written, so data must be complete by now.
    Files::Delete(path);
    if (!Files::WriteText(path, data)) return Fail("Cannot write " + path);
    Log::Info("File written.");
    return true;
}

bool LevelExport::WriteLevelMap() {
    fileLocation = dataPath;
    fileName = "SaveData.xml";
    // A failed export returns here, before data is replaced or the file on disk is touched;
    // fileLocation and fileName have already changed.
    std::optional<std::string> text = CreateLevelData();
    if (!text) return false;
    data = std::move(*text);
    return CreateXML();
}

bool LevelExport::WriteRnadomLevelMap() {
    fileLocation = dataPath;
    fileName = "SaveDataRand.xml";
    // As in WriteLevelMap, the text must exist before CreateXML runs, so a failure keeps the
    // earlier random file.
    std::optional<std::string> text = CreateRandomLevelData();
    if (!text) return false;
    data = std::move(*text);
    return CreateXML();
}

}  // namespace mt
