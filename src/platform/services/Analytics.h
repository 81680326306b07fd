#pragma once
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mt {

// One named field of an analytics event.
using AnalyticsValue = std::variant<int, float, std::string>;
using AnalyticsFields = std::map<std::string, AnalyticsValue>;

// Named events with a dictionary of fields. The game hands an event over and never waits for an
// answer; how a backend stores or forwards it is its own business.
class IAnalytics {
public:
    virtual ~IAnalytics() = default;
    virtual void CustomEvent(const std::string& name, const AnalyticsFields& fields) = 0;
};

// Desktop: one JSON object per line, appended to a file ({"event":"levelStart","fields":{...}}).
// A file that cannot be opened costs the event and a warning, nothing else.
class JsonLinesAnalytics : public IAnalytics {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    explicit JsonLinesAnalytics(std::string path) : path_(std::move(path)) {}
    void CustomEvent(const std::string& name, const AnalyticsFields& fields) override;
    const std::string& path() const { return path_; }

    // The line written for one event, without the newline.
    static std::string ToJson(const std::string& name, const AnalyticsFields& fields);

private:
    std::string path_;
    std::mutex mutex_;
    bool warned_ = false;
};

// The current engine's analytics service (set by the app or a test); on first use without one, a
// JsonLinesAnalytics writing <persistent data path>/analytics.jsonl.
IAnalytics& AnalyticsService();

}  // namespace mt
