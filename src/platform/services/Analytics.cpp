/*
 * Turns named events into JSON lines and appends them to a file. CustomEvent has ToJson build the
 * whole line, using the two append helpers for names and values, and only then takes the mutex to
 * write. AnalyticsService registers this file-writing backend when the engine has none.
 */
#include "Analytics.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

#include "Files.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

namespace mt {
namespace {

// Bytes from 0x80 up pass through unchanged, so UTF-8 text stays UTF-8. Walking unsigned chars
// matters: as negative values those bytes would count as below 0x20 and be escaped.
void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
}

void AppendJsonValue(std::string& out, const AnalyticsValue& v) {
    if (const int* i = std::get_if<int>(&v)) {
        out += std::to_string(*i);
    } else if (const float* f = std::get_if<float>(&v)) {
        // JSON has no NaN or infinity.
        if (!std::isfinite(*f)) {
            out += "null";
            return;
        }
        char buf[32];
        // to_chars gives the shortest text that reads back as the same float and ignores the
        // locale, so 0.5f becomes 0.5 and not 0,5.
        auto r = std::to_chars(buf, buf + sizeof buf, *f);
        out.append(buf, r.ptr);
    } else {
        AppendJsonString(out, std::get<std::string>(v));
    }
}

}  // namespace

std::string JsonLinesAnalytics::ToJson(const std::string& name, const AnalyticsFields& fields) {
    std::string out = "{\"event\":";
    AppendJsonString(out, name);
    out += ",\"fields\":{";
    bool first = true;
    for (const auto& [key, value] : fields) {
        if (!first) out += ',';
        first = false;
        AppendJsonString(out, key);
        out += ':';
        AppendJsonValue(out, value);
    }
    out += "}}";
    return out;
}

void JsonLinesAnalytics::CustomEvent(const std::string& name, const AnalyticsFields& fields) {
    const std::string line = ToJson(name, fields) + "\n";
    std::lock_guard lock(mutex_);
    // The file is opened for each event and closed before the mutex is released, since out is
    // destroyed ahead of lock. Threads sharing this object therefore cannot mix their lines.
    std::ofstream out(path_, std::ios::binary | std::ios::app);
    if (out) out << line;
    if (!out && !warned_) {
        warned_ = true;
        Log::Warning("Analytics: cannot write " + path_);
    }
}

IAnalytics& AnalyticsService() {
    Engine& engine = Engine::Current();
    if (auto* a = engine.FindService<IAnalytics>()) return *a;
    engine.SetService<IAnalytics>(std::make_shared<JsonLinesAnalytics>(Files::PersistentDataPath() + "/" +
                                                                       JsonLinesAnalytics::kFileName));
    return *engine.FindService<IAnalytics>();
}

}  // namespace mt
