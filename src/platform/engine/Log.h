#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace mt {

enum class LogLevel { Info, Warning, Error };

// The platform log: stderr plus a log file in the data directory. Safe to call from any thread.
class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Write(LogLevel level, std::string_view text);

    // Opens (appends to) the log file; until then only stderr is written.
    static void OpenFile(const std::string& path);
    static void CloseFile();
    static void SetStderr(bool on);

    struct Line {
        LogLevel level;
        std::string text;
    };
    using Sink = std::function<void(const Line&)>;
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Records every line written while it lives; tests assert on the exact texts.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Log::Line> lines() const;
    std::vector<std::string> texts(LogLevel level) const;
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear();

private:
    int sink_;
    mutable std::mutex mutex_;
    std::vector<Log::Line> lines_;
};

}  // namespace mt
