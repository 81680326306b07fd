#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/Analytics.h"

namespace mt {

// Keeps every event in memory, so a test can read what the game reported.
class CaptureAnalytics : public IAnalytics {
public:
    struct Event {
        std::string name;
        AnalyticsFields fields;
    };
    void CustomEvent(const std::string& name, const AnalyticsFields& fields) override {
        events.push_back({name, fields});
    }
    int Count(std::string_view name) const {
        int n = 0;
        for (const Event& e : events) n += e.name == name;
        return n;
    }
    const Event* Last(std::string_view name) const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }

    std::vector<Event> events;
};

}  // namespace mt
