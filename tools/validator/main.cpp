// mossytrail-validate: plays every shipped level headless with the level bot and says whether
// each one can be won with three stars. Exits 1 when any level fails.
//
//   mossytrail-validate [--assets DIR] [--levels 1-50|3,7,9] [--frame SECONDS] [--time-limit SECONDS] [--verbose]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LevelBot.h"
#include "platform/audio/AudioWorld.h"
#include "platform/engine/Log.h"
#include "platform/services/Files.h"

namespace {

bool ParseLevels(const std::string& text, std::vector<int>& out) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t comma = text.find(',', pos);
        std::string part = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        pos = comma == std::string::npos ? text.size() : comma + 1;
        const std::size_t dash = part.find('-');
        try {
            const int a = std::stoi(part.substr(0, dash));
            const int b = dash == std::string::npos ? a : std::stoi(part.substr(dash + 1));
            if (a < 1 || b > 50 || a > b) return false;
            for (int n = a; n <= b; ++n) out.push_back(n);
        } catch (const std::exception&) {
            return false;
        }
    }
    return !out.empty();
}

int Usage() {
    std::fputs("usage: mossytrail-validate [--assets DIR] [--levels 1-50|3,7] [--frame SECONDS] "
               "[--time-limit SECONDS] [--verbose]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets;
    std::vector<int> levels;
    mt::BotOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--assets" && more) assets = argv[++i];
        else if (a == "--levels" && more) {
            if (!ParseLevels(argv[++i], levels)) return Usage();
        } else if (a == "--frame" && more) options.frameSeconds = std::strtof(argv[++i], nullptr);
        else if (a == "--time-limit" && more) options.timeLimit = std::strtof(argv[++i], nullptr);
        else if (a == "--verbose") options.verbose = true;
        else return Usage();
    }
    if (options.frameSeconds < 0.005f || options.frameSeconds > 0.2f || options.timeLimit <= 0.0f) return Usage();
    if (levels.empty()) ParseLevels("1-50", levels);
    if (!assets.empty()) mt::Files::SetPackagedDataPath(assets);
    // Saves and logs of the run stay out of the player's data directory.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "mossytrail-validate";
    std::filesystem::create_directories(data);
    mt::Files::SetPersistentDataPath(data.string());
    mt::Log::SetStderr(options.verbose);
    mt::AudioWorld::SetDefaultBackend(mt::AudioBackend::Loopback);

    int failed = 0;
    const auto begin = std::chrono::steady_clock::now();
    std::printf("level  foods   score    stars  time(s)  health  result\n");
    for (int n : levels) {
        const auto t0 = std::chrono::steady_clock::now();
        const mt::LevelRun r = mt::PlayLevel(n, options);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%5d  %2d/%-2d  %3d/%-3d  %5d  %7.1f  %6.0f  %s", r.level, r.foodsEaten, r.foodsTotal, r.score,
                    r.totalScore, r.stars, r.seconds, r.health, r.passed() ? "ok" : ("FAIL: " + r.failure).c_str());
        if (options.verbose) std::printf("  [%.1f s wall]", wall);
        std::printf("\n");
        std::fflush(stdout);
        if (!r.passed()) ++failed;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("%zu level(s), %d failed, %.1f s\n", levels.size(), failed, wall);
    return failed ? 1 : 0;
}
