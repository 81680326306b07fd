// mossytrail-validate: plays every shipped level headless with the level bot and says whether
// each one can be won with three stars. Exits 1 when any level fails.
//
//   mossytrail-validate [--assets DIR] [--levels 1-50|3,7,9] [--frame SECONDS] [--time-limit SECONDS] [--verbose]
//                       [--chapters 1,6,12,...] [--sheet FILE.png] [--plot FILE.png] [--rising]
//                       [--record FILE]     the input of the (last) level played, for the game's --replay
//                       [--screen WxH]      the screen the bot touches (default 1920x1080); its recording
//                                           replays true in a window of that size, steering by the stick
//
// Each level also gets a difficulty figure (time / 10 + hazards passed + 3 per enemy whose route
// comes within 3 m of the path + health lost / 10). --chapters names the first level of each chapter; --sheet draws every level from
// above with the bot's path, --plot the figure per level; --rising fails unless each chapter's
// mean figure is above the one before.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "LevelBot.h"
#include "Overview.h"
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
               "[--time-limit SECONDS] [--verbose] [--chapters 1,6,...] [--sheet FILE] [--plot FILE] [--rising]\n"
               "       [--record FILE] [--screen WxH]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string assets;
    std::vector<int> levels, chapters;
    std::string sheet, plot;
    bool rising = false;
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
        else if (a == "--chapters" && more) {
            if (!ParseLevels(argv[++i], chapters)) return Usage();
            std::sort(chapters.begin(), chapters.end());
        } else if (a == "--sheet" && more) sheet = argv[++i];
        else if (a == "--plot" && more) plot = argv[++i];
        else if (a == "--rising") rising = true;
        else if (a == "--record" && more) options.record = argv[++i];
        else if (a == "--screen" && more) {
            if (std::sscanf(argv[++i], "%dx%d", &options.screenWidth, &options.screenHeight) != 2) return Usage();
        } else return Usage();
    }
    if (options.frameSeconds < 0.005f || options.frameSeconds > 0.2f || options.timeLimit <= 0.0f) return Usage();
    if (options.screenWidth < 320 || options.screenHeight < 240 || options.screenWidth > 8192 ||
        options.screenHeight > 8192)
        return Usage();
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
    std::vector<mt::LevelRun> runs;
    std::printf("level  foods   score    stars  time(s)  health  path(m)  hazards  enemies  damage  difficulty  result\n");
    for (int n : levels) {
        const auto t0 = std::chrono::steady_clock::now();
        const mt::LevelRun r = mt::PlayLevel(n, options);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("%5d  %2d/%-2d  %3d/%-3d  %5d  %7.1f  %6.0f  %7.0f  %7d  %7d  %6.0f  %10.1f  %s", r.level, r.foodsEaten,
                    r.foodsTotal, r.score, r.totalScore, r.stars, r.seconds, r.health, r.distance, r.hazardsNear,
                    r.enemiesNear, r.damage, r.difficulty(), r.passed() ? "ok" : ("FAIL: " + r.failure).c_str());
        if (options.verbose) std::printf("  [%.1f s wall]", wall);
        std::printf("\n");
        std::fflush(stdout);
        if (!r.passed()) ++failed;
        runs.push_back(r);
    }
    if (!chapters.empty()) {
        std::vector<float> sum(chapters.size(), 0.0f);
        std::vector<int> count(chapters.size(), 0);
        for (const mt::LevelRun& r : runs) {
            const int ch = mt::ChapterOf(r.level, chapters);
            sum[std::size_t(ch)] += r.difficulty();
            ++count[std::size_t(ch)];
        }
        float previous = -1.0f;
        for (std::size_t ch = 0; ch < chapters.size(); ++ch) {
            if (!count[ch]) continue;
            const float mean = sum[ch] / float(count[ch]);
            std::printf("chapter %zu (from level %d): mean difficulty %.1f\n", ch + 1, chapters[ch], mean);
            if (rising && mean <= previous) {
                std::printf("FAIL: chapter %zu is no harder than the one before\n", ch + 1);
                ++failed;
            }
            previous = mean;
        }
    }
    if (!sheet.empty() && !mt::WriteOverviewSheet(sheet, runs, chapters)) {
        std::printf("FAIL: cannot write %s\n", sheet.c_str());
        ++failed;
    }
    if (!plot.empty() && !mt::WriteDifficultyPlot(plot, runs, chapters)) {
        std::printf("FAIL: cannot write %s\n", plot.c_str());
        ++failed;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("%zu level(s), %d failed, %.1f s\n", levels.size(), failed, wall);
    return failed ? 1 : 0;
}
