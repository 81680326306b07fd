// The XML level text: the authoring form of level data, built with the same operations as the
// binary file.
#include <pugixml.hpp>

#include <charconv>
#include <cmath>
#include <limits>

#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/Utilz.h"
#include "level/KindTable.h"
#include "level/LevelController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/services/Files.h"

namespace mt {
namespace {

// The result is a view into the caller's text and is valid only as long as that text. For " 12 "
// the first kept index is 1 and the last 2, so the length is 2 - 1 + 1 = 2.
std::string_view Trim(std::string_view s) {
    const char* ws = " \t\r\n";
    const auto b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// Decimal text with an optional sign, "." and an optional exponent; nothing else.
bool ParseFloat(std::string_view text, float& out) {
    std::string_view s = Trim(text);
    // std::from_chars does not accept a leading plus sign, so it is taken off first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    // The whole text must be used up, so "1.5x" fails. from_chars also reads "inf" and "nan",
    // which the last test turns away. out is written only on success.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseInt(std::string_view text, std::int32_t& out) {
    std::string_view s = Trim(text);
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    std::int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // "12.5" fails because reading stops at the point, and 2147483648 fails because it does not
    // fit in 32 bits.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return false;
    out = v;
    return true;
}

// A missing child and an unreadable number give the same false, and out keeps its value in both
// cases.
bool ChildFloat(const pugi::xml_node& node, const char* name, float& out) {
    const pugi::xml_node child = node.child(name);
    return child && ParseFloat(child.text().get(), out);
}

bool AttrFloat(const pugi::xml_node& node, const char* name, float& out) {
    const pugi::xml_attribute a = node.attribute(name);
    return a && ParseFloat(a.value(), out);
}

// The kinds in reading order: enumeration order with sands after logs.
constexpr std::array<int, kObjectTypeCount> kXmlOrder = [] {
    std::array<int, kObjectTypeCount> order{};
    // Gives 0, 1, 2, 4, 5, 6, 3, 7, 8 and so on to 39. The seven entries here cover values 0 to 6,
    // which is why the loop below starts at 7; the two must change together.
    const int head[] = {0, 1, 2, 4, 5, 6, 3};
    int n = 0;
    for (int v : head) order[n++] = v;
    for (int v = 7; v < kObjectTypeCount; ++v) order[n++] = v;
    return order;
}();

}  // namespace

void LevelController::LoadLevelFromXML() {
    const int level = GM ? GM->currLevel : 1;
    const std::string resource = "Levels/level" + Utilz::LevelNumString(level) + ".xml";
    std::optional<std::string> text = Files::ReadPackagedText(resource);
    if (!text) {
        Log::Error("No level text found: " + resource);
        return;
    }
    LoadLevelFromXMLText(*text);
}

// Stops at the first kind that fails and does not remove objects already built. The preload screen
// is hidden only on full success.
bool LevelController::LoadLevelFromXMLText(const std::string& text) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        Log::Error(std::string("Level text is not well-formed XML: ") + parsed.description() + " at offset " +
                   std::to_string(parsed.offset));
        return false;
    }
    // The name of the root element is not checked, only that it has an "environment" child.
    const pugi::xml_node env = doc.document_element().child("environment");
    if (!env) {
        Log::Error(kLevelConfigError);
        return false;
    }
    for (int v : kXmlOrder)
        if (!CreateObjectsByName(env, static_cast<ObjectType>(v))) return false;
    if (preloadScreen) preloadScreen->SetActive(false);
    return true;
}

// A kind that is absent or has no content counts as success, so a level lists only the kinds it
// uses. A record with a bad coordinate or message id ends the kind at once, while a bad waypoint
// is reported after the loop.
bool LevelController::CreateObjectsByName(const pugi::xml_node& env, ObjectType type) {
    const std::string name(ObjectTypeName(type));
    if (name.empty()) return true;
    const pugi::xml_node kind = env.child(name.c_str());   // only the first of that name counts
    if (!kind || !kind.first_child()) return true;

    bool pointFailed = false;
    for (const pugi::xml_node& node : kind.children()) {
        if (node.type() != pugi::node_element) continue;   // comments and stray text
        Coord coord;
        if (!ParseCoordNode(node, coord)) {
            Log::Error(kLevelConfigError);
            return false;
        }
        // The message id is optional for any kind; without it the Id set by Coord's defaults
        // stays.
        if (const pugi::xml_node msg = node.child(Constants::msg_id)) {
            if (!ParseInt(msg.text().get(), coord.Id)) {
                Log::Error(kLevelConfigError);
                return false;
            }
        }
        std::vector<SimpleCoord> wpoints;
        const pugi::xml_node wps = node.child(Constants::waypoints);
        if (wps) {
            // Sized by counting the same children the loop below walks, so j cannot run past the
            // end.
            wpoints.resize(static_cast<std::size_t>(std::distance(wps.children().begin(), wps.children().end())));
            std::size_t j = 0;
            for (const pugi::xml_node& wp : wps.children()) {
                if (!ParseSimpleCoordNode(wp, wpoints[j++])) {
                    // The rest stay at the origin; the object is still built, the kind finished.
                    pointFailed = true;
                    break;
                }
            }
        }
        // Unlike the binary reader, this passes the list whenever the waypoints element exists,
        // even when it is empty.
        BuildObject(type, coord, wps ? &wpoints : nullptr);
    }
    // By now the kind's records have been built; returning false keeps the kinds after it from
    // being read.
    if (pointFailed) {
        Log::Error(kLevelConfigError);
        return false;
    }
    return true;
}

// Position and rotation are required and scale is optional. The Coord is reset first, so nothing
// from an earlier use remains and a missing scale leaves the defaults.
bool LevelController::ParseCoordNode(const pugi::xml_node& node, Coord& coord) {
    coord = Coord{};
    if (!ChildFloat(node, Constants::posx, coord.posX) || !ChildFloat(node, Constants::posy, coord.posY) ||
        !ChildFloat(node, Constants::posz, coord.posZ))
        return false;
    if (!ParseRotationNode(node, coord.rotName, coord.rotX, coord.rotY, coord.rotZ)) return false;

    const pugi::xml_node scale = node.child(Constants::scale);
    if (!scale) return true;
    // Three axis children take precedence over the min and max attributes and over plain text.
    if (scale.child(Constants::x) && scale.child(Constants::y) && scale.child(Constants::z)) {
        return ChildFloat(scale, Constants::x, coord.scaleX) && ChildFloat(scale, Constants::y, coord.scaleY) &&
               ChildFloat(scale, Constants::z, coord.scaleZ);
    }
    float value = 0, lo = 0, hi = 0;
    bool ok;
    if (scale.attribute(Constants::max)) {
        ok = AttrFloat(scale, Constants::max, hi) && AttrFloat(scale, Constants::min, lo);
    } else {
        ok = ParseFloat(scale.text().get(), value);
    }
    // A scale text of 2 gives 2 on each axis. With min 0.8 and max 1.2, value is still 0, so one
    // number is drawn between them and shared by the three axes, which keeps the proportions.
    const float s = value > std::numeric_limits<float>::denorm_min() ? value : Random::Range(lo, hi);
    coord.scaleX = coord.scaleY = coord.scaleZ = s;
    // The scale fields are filled even when parsing failed, so the caller must drop the Coord on
    // false, as CreateObjectsByName does.
    return ok;
}

bool LevelController::ParseSimpleCoordNode(const pugi::xml_node& node, SimpleCoord& coord) {
    return ChildFloat(node, Constants::posx, coord.posX) && ChildFloat(node, Constants::posy, coord.posY) &&
           ChildFloat(node, Constants::posz, coord.posZ);
}

// The rotation element, its name attribute and all three angle fields must be present. The name is
// trimmed because InstantiateObject compares it and looks it up exactly.
bool LevelController::ParseRotationNode(const pugi::xml_node& node, std::string& rotName, float& rotX, float& rotY,
                                        float& rotZ) {
    const pugi::xml_node rotation = node.child(Constants::rotation);
    if (!rotation) return false;
    const pugi::xml_attribute name = rotation.attribute(Constants::name);
    if (!name) return false;
    rotName = std::string(Trim(name.value()));
    return ParseRotationField(rotation, Constants::rotx, rotX) && ParseRotationField(rotation, Constants::roty, rotY) &&
           ParseRotationField(rotation, Constants::rotz, rotZ);
}

// An angle is either a plain number or the word in Constants::rand with min and max attributes.
// With min -10 and max 10 the angle is drawn from that range, separately for each field.
bool LevelController::ParseRotationField(const pugi::xml_node& node, const char* name, float& value) {
    const pugi::xml_node field = node.child(name);
    if (!field) return false;
    if (Trim(field.text().get()) == Constants::rand) {
        float lo = 0, hi = 0;
        if (!AttrFloat(field, Constants::min, lo)) {
            value = 0;
            return false;
        }
        if (!AttrFloat(field, Constants::max, hi)) return false;
        value = Random::Range(lo, hi);
        return true;
    }
    return ParseFloat(field.text().get(), value);
}

}  // namespace mt
