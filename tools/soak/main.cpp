// mossytrail-soak: plays for a long time in one process and fails when memory keeps growing.
//
//   mossytrail-soak [--assets DIR] [--passes N] [--levels 1-50]      every level, N times over
//   mossytrail-soak [--assets DIR] --replays N --level L             level L N times on one engine
//   common: [--growth-kb K] [--frame SECONDS]
//
// The live heap (bytes the program holds from malloc) is sampled after each pass (or play); the sample
// a quarter of the way in (and never the first) is the baseline (caches and pools have filled by
// then), and the run fails when the last one is more than K kB (default 4096) above it, or when a
// level is not won. The resident size is printed too, but not judged: glibc keeps or returns whole
// thread arenas as it likes, so it swings by 20 MB between passes with no leak at all.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count of live bytes; GCC ships no header for its allocator interface.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "LevelBot.h"
#include "platform/audio/AudioWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/services/Files.h"

namespace {

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Bytes handed out and not yet freed, in every arena and in mmapped blocks.
long LiveHeapKb() {
#if defined(__SANITIZE_ADDRESS__)
    return long(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 m = mallinfo2();
    return long((m.uordblks + m.hblkhd) / 1024);
#endif
}

bool ParseRange(const std::string& text, int& from, int& to) {
    char* end = nullptr;
    from = int(std::strtol(text.c_str(), &end, 10));
    to = *end == '-' ? int(std::strtol(end + 1, &end, 10)) : from;
    return *end == '\0' && from >= 1 && to <= 50 && from <= to;
}

int Usage() {
    std::fputs("usage: mossytrail-soak [--assets DIR] [--passes N] [--levels A-B] [--replays N --level L] "
               "[--growth-kb K] [--frame SECONDS]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets;
    int passes = 3, replays = 0, level = 2, from = 1, to = 50;
    long growthKb = 4096;
    mt::BotOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--assets" && more) assets = argv[++i];
        else if (a == "--passes" && more) passes = std::atoi(argv[++i]);
        else if (a == "--replays" && more) replays = std::atoi(argv[++i]);
        else if (a == "--level" && more) level = std::atoi(argv[++i]);
        else if (a == "--levels" && more) {
            if (!ParseRange(argv[++i], from, to)) return Usage();
        } else if (a == "--growth-kb" && more) growthKb = std::atol(argv[++i]);
        else if (a == "--frame" && more) options.frameSeconds = std::strtof(argv[++i], nullptr);
        else return Usage();
    }
    if (passes < 1 || replays < 0 || level < 1 || level > 50 || growthKb < 0) return Usage();
    if (!assets.empty()) mt::Files::SetPackagedDataPath(assets);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "mossytrail-soak";
    std::filesystem::create_directories(data);
    mt::Files::SetPersistentDataPath(data.string());
    mt::Log::SetStderr(false);
    mt::AudioWorld::SetDefaultBackend(mt::AudioBackend::Loopback);

    std::vector<long> samples;
    int failed = 0;
    long long frames = 0;
    if (replays > 0) {
        options.replays = replays;
        options.afterReplay = [&](int replay, const mt::LevelRun& r) {
            samples.push_back(LiveHeapKb());
            frames = static_cast<long long>(mt::Engine::Current().time().frameCount);
            if (!r.passed()) {
                ++failed;
                std::printf("play %d of level %d: FAIL: %s\n", replay + 1, level, r.failure.c_str());
            }
            if (replay % 10 == 0 || replay + 1 == replays)
                std::printf("play %d of level %d: heap %ld kB, rss %ld kB\n", replay + 1, level, samples.back(),
                            ResidentKb());
            std::fflush(stdout);
        };
        mt::PlayLevel(level, options);
        if (int(samples.size()) < replays && !failed) {
            ++failed;
            std::printf("FAIL: only %zu of %d plays ran\n", samples.size(), replays);
        }
    } else {
        for (int pass = 1; pass <= passes; ++pass) {
            for (int n = from; n <= to; ++n) {
                const mt::LevelRun r = mt::PlayLevel(n, options);
                if (!r.passed()) {
                    ++failed;
                    std::printf("pass %d, level %d: FAIL: %s\n", pass, n, r.failure.c_str());
                }
            }
            samples.push_back(LiveHeapKb());
            std::printf("pass %d over levels %d-%d: heap %ld kB, rss %ld kB\n", pass, from, to, samples.back(),
                        ResidentKb());
            std::fflush(stdout);
        }
    }
    // The baseline is taken a quarter of the way in and never at the first sample: by then caches,
    // pools and the worker threads' heaps have filled.
    const std::size_t at = samples.size() >= 3 ? std::max<std::size_t>(1, samples.size() / 4) : 0;
    const long baseline = samples.empty() ? 0 : samples[at];
    if (samples.size() >= 2 && samples.back() > baseline + growthKb) {
        ++failed;
        std::printf("FAIL: the heap grew from %ld kB to %ld kB (allowed %ld kB)\n", baseline, samples.back(), growthKb);
    }
    if (!samples.empty())
        std::printf("heap first %ld kB, last %ld kB, %zu samples%s; %s\n", samples.front(), samples.back(), samples.size(),
                    frames ? (", " + std::to_string(frames) + " frames on one engine").c_str() : "", failed ? "FAILED" : "ok");
    return failed ? 1 : 0;
}
