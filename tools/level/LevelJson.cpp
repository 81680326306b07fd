/*
 * Turns a record into JSON text and JSON text back into a record, guided by the member tables of
 * StreamClass instead of code for each class. JsonWriter walks a class's members in order and
 * recurses into record arrays, adding to one string. JsonReader goes the other way: it walks the
 * keys of the parsed document, finds the member for each and writes through a pointer into the
 * record. Errors inside the reader travel as JsonError, and RecordFromJson turns these and the
 * parser's own exceptions into an error text. What the writer produces must be readable here
 * without loss, including absent values and negative zero.
 */
#include "LevelJson.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace mt {
namespace {

using nlohmann::json;

// ---- writing ----

class JsonWriter {
public:
    // A writer serves for one call, since the finished text is moved out of it at the end.
    std::string Run(const StreamClass& cls, const void* record) {
        out_ += "{\n";
        Indent(1);
        out_ += "\"$type\": ";
        String(cls.name);
        Members(cls, record, 1, true);
        out_ += "\n}\n";
        return std::move(out_);
    }

private:
    // The separator goes before each member, so no comma trails the last one. At the root the
    // "$type" line already stands there, so afterType makes even the first member start with a
    // comma.
    void Members(const StreamClass& cls, const void* record, int depth, bool afterType) {
        bool first = !afterType;
        for (const StreamMember& m : cls.members) {
            out_ += first ? "\n" : ",\n";
            first = false;
            Indent(depth);
            String(m.name);
            out_ += ": ";
            Value(cls, m, cls.FieldOf(record, m), depth);
        }
    }

    // The casts rely on m.type matching the real type of the field; a wrong entry in a class's
    // table would read the memory as something else. A new member type needs a case here and in
    // JsonReader::Value.
    void Value(const StreamClass&, const StreamMember& m, const void* field, int depth) {
        switch (m.type) {
            case StreamMemberType::Int32: out_ += std::to_string(*static_cast<const std::int32_t*>(field)); break;
            case StreamMemberType::Single: Float(*static_cast<const float*>(field)); break;
            case StreamMemberType::String: {
                const auto& s = *static_cast<const StreamString*>(field);
                if (s)
                    String(*s);
                else
                    out_ += "null";
                break;
            }
            case StreamMemberType::Int32Array: {
                const auto& a = *static_cast<const StreamInt32Array*>(field);
                if (!a) {
                    out_ += "null";
                    break;
                }
                out_ += "[";
                for (std::size_t i = 0; i < a->size(); ++i) {
                    if (i) out_ += ", ";
                    out_ += std::to_string((*a)[i]);
                }
                out_ += "]";
                break;
            }
            case StreamMemberType::RecordArray: {
                // The array's C++ type is unknown here, so it is reached only through the element
                // class's functions. An absent array becomes null and an empty one [], which keeps
                // the two apart when the text is read back.
                const StreamClass& element = m.elementClass();
                if (!element.arrayPresent(field)) {
                    out_ += "null";
                    break;
                }
                const std::size_t n = element.arraySize(field);
                if (n == 0) {
                    out_ += "[]";
                    break;
                }
                out_ += "[";
                for (std::size_t i = 0; i < n; ++i) {
                    out_ += i ? ",\n" : "\n";
                    // For a root member depth is 1: the braces of an element get 4 spaces, its
                    // members, at depth + 2, get 6, and the closing bracket gets 2.
                    Indent(depth + 1);
                    const void* e = element.arrayAt(field, i);
                    if (!e) {
                        // An absent element still takes its place, so the later ones keep their
                        // index.
                        out_ += "null";
                        continue;
                    }
                    out_ += "{";
                    Members(element, e, depth + 2, false);
                    out_ += "\n";
                    Indent(depth + 1);
                    out_ += "}";
                }
                out_ += "\n";
                Indent(depth);
                out_ += "]";
                break;
            }
        }
    }

    void Float(float f) {
        if (std::isnan(f)) {
            out_ += "\"NaN\"";
        } else if (std::isinf(f)) {
            out_ += f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
        } else if (f == 0 && std::signbit(f)) {
            out_ += "-0.0";   // "-0" would come back as the integer 0
        } else {
            // This form of to_chars picks the shorter of plain and exponent notation that still
            // reads back as the same float: 1e8 gives 1e+08, while 16777216 stays plain. Whole
            // values therefore carry no decimal point, and the reader meets them as integers.
            char buf[32];
            auto r = std::to_chars(buf, buf + sizeof buf, f);
            out_.append(buf, r.ptr);
        }
    }

    void String(std::string_view s) {
        // The arguments ask for a single line and leave non-ASCII characters unescaped. Bytes that
        // are not valid UTF-8 are replaced instead of making dump throw.
        out_ += json(std::string(s)).dump(-1, ' ', false, json::error_handler_t::replace);
    }
    void Indent(int depth) { out_.append(std::size_t(depth) * 2, ' '); }

    std::string out_;
};

// ---- reading ----

struct JsonError {
    // Not derived from json::exception, so it needs its own catch in RecordFromJson.
    std::string message;
};

class JsonReader {
public:
    // Goes by the document's keys and not by the class's members, so a member left out keeps the
    // value the record was made with. The json object holds its keys sorted, so with several
    // mistakes the one reported is the first by key, not by place in the text.
    void Record(const StreamClass& cls, const json& j, void* record, const std::string& path, bool root) {
        if (!j.is_object()) Fail(path, "expected an object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            // Only the root may carry "$type"; in a nested record it is reported as an unknown
            // member.
            if (root && it.key() == "$type") continue;
            const StreamMember* m = nullptr;
            for (const StreamMember& candidate : cls.members)
                if (candidate.name == it.key()) m = &candidate;
            // Builds the path used in messages: "walls[1]" and the key "id" give "walls[1].id",
            // while a root member stands alone.
            const std::string at = path.empty() ? it.key() : path + "." + it.key();
            if (!m) Fail(at, "is not a member of " + std::string(cls.name));
            Value(*m, it.value(), m->field(record), at);
        }
    }

private:
    [[noreturn]] static void Fail(const std::string& path, const std::string& what) {
        throw JsonError{(path.empty() ? std::string("document") : path) + ": " + what};
    }

    void Value(const StreamMember& m, const json& j, void* field, const std::string& at) {
        switch (m.type) {
            case StreamMemberType::Int32: *static_cast<std::int32_t*>(field) = Int(j, at); break;
            case StreamMemberType::Single: *static_cast<float*>(field) = Float(j, at); break;
            case StreamMemberType::String: {
                auto& s = *static_cast<StreamString*>(field);
                if (j.is_null())
                    s.reset();
                else if (j.is_string())
                    s = j.get<std::string>();
                else
                    Fail(at, "expected a string or null");
                break;
            }
            case StreamMemberType::Int32Array: {
                auto& a = *static_cast<StreamInt32Array*>(field);
                if (j.is_null()) {
                    a.reset();
                    break;
                }
                if (!j.is_array()) Fail(at, "expected an array of integers or null");
                // Makes the array present even when the list is empty, so [] does not turn into an
                // absent array.
                a.emplace();
                for (std::size_t i = 0; i < j.size(); ++i) a->push_back(Int(j[i], at + "[" + std::to_string(i) + "]"));
                break;
            }
            case StreamMemberType::RecordArray: {
                const StreamClass& element = m.elementClass();
                if (j.is_null()) break;   // stays absent
                if (!j.is_array()) Fail(at, "expected an array or null");
                // Gives the array its full size up front. A null in the document then leaves its
                // slot absent, and the records after it still land at their own index.
                element.arrayReset(field, j.size());
                for (std::size_t i = 0; i < j.size(); ++i) {
                    if (j[i].is_null()) continue;
                    Record(element, j[i], element.arrayEmplace(field, i), at + "[" + std::to_string(i) + "]", false);
                }
                break;
            }
        }
    }

    // The parser keeps non-negative integers as unsigned and negative ones as signed, so each kind
    // is checked against its own limit before narrowing. 3000000000 passes neither test and fails,
    // as does 1.5; even 1.0 is refused, because it parses as a floating-point number.
    static std::int32_t Int(const json& j, const std::string& at) {
        constexpr auto lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max();
        if (j.is_number_unsigned() && j.get<std::uint64_t>() <= std::uint64_t(hi)) return std::int32_t(j.get<std::uint64_t>());
        if (j.is_number_integer() && !j.is_number_unsigned()) {
            const std::int64_t v = j.get<std::int64_t>();
            if (v >= lo && v <= hi) return std::int32_t(v);
        }
        Fail(at, "expected a 32-bit integer");
    }

    static float Float(const json& j, const std::string& at) {
        // Any other string falls through to the number check below and is refused there.
        if (j.is_string()) {
            const std::string& s = j.get_ref<const std::string&>();
            if (s == "NaN") return std::numeric_limits<float>::quiet_NaN();
            if (s == "Infinity") return std::numeric_limits<float>::infinity();
            if (s == "-Infinity") return -std::numeric_limits<float>::infinity();
        }
        if (!j.is_number()) Fail(at, "expected a number");
        // Through the shortest text of the parsed double, so the float is rounded once and a
        // number past the float range is an error rather than an overflow.
        char buf[64];
        char* end = j.is_number_float() ? std::to_chars(buf, buf + sizeof buf, j.get<double>()).ptr
                    : j.is_number_unsigned() ? std::to_chars(buf, buf + sizeof buf, j.get<std::uint64_t>()).ptr
                                             : std::to_chars(buf, buf + sizeof buf, j.get<std::int64_t>()).ptr;
        float f = 0;
        // For example, 3.4028235e+38 is a double slightly above the largest float, yet its text
        // rounds to exactly that float and is accepted. 1e39 gives an out-of-range error.
        auto r = std::from_chars(buf, end, f);
        if (r.ec != std::errc() || r.ptr != end) Fail(at, "is out of the range of a float");
        // Keeps the sign of a negative zero, without which a dumped -0.0 would be encoded to
        // different bytes.
        if (f == 0 && j.is_number_float() && std::signbit(j.get<double>())) f = -0.0f;
        return f;
    }
};

}  // namespace

std::string RecordToJson(const StreamClass& cls, const void* record) { return JsonWriter().Run(cls, record); }

// The caller tells success by cls: it and the record are set only after the whole document has
// been read, so a failure halfway leaves cls null and the reason in error.
JsonRecord RecordFromJson(std::string_view text, const ObjectStreamRegistry& registry) {
    JsonRecord out;
    try {
        const json j = json::parse(text);
        // The order matters: indexing a const object by a key it lacks is undefined, so contains
        // has to come first.
        if (!j.is_object() || !j.contains("$type") || !j["$type"].is_string()) {
            out.error = "the document must be an object with a \"$type\" naming the root class";
            return out;
        }
        const std::string& type = j["$type"].get_ref<const std::string&>();
        const StreamClass* cls = registry.Find(type);
        if (!cls) {
            out.error = "\"" + type + "\" is not a stored class";
            return out;
        }
        std::any record = cls->make();
        // The reader fills the record in place inside the std::any, which is moved into the result
        // only afterwards.
        JsonReader().Record(*cls, j, cls->recordIn(record), "", true);
        out.cls = cls;
        out.record = std::move(record);
    } catch (const json::exception& e) {
        out.error = e.what();
    } catch (const JsonError& e) {
        out.error = e.message;
    }
    return out;
}

}  // namespace mt
