// Mossy Trail: the command line, and the frame loop (windowed or headless).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "AppOptions.h"
#include "QualityChoice.h"
#include "core/Version.h"
#include "platform/audio/AudioWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputRecording.h"
#include "platform/input/SdlInput.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/ProgramBinaries.h"
#include "platform/render/Image.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/services/Files.h"
#include "platform/services/SettingsStore.h"
#include "scenes/DemoScene.h"
#include "scenes/GameScenes.h"
#include "scenes/SceneCommon.h"

namespace {

// The exit code is 1 when the run itself went well but the state file could not be written.
constexpr int kExitBadArguments = 2;
constexpr int kExitNoDisplay = 3;
// Also returned when the recording or the frame log cannot be opened for writing.
constexpr int kExitBadInputFile = 4;

// Headless, the screen is whatever the input says (a replay's "screen" lines), so the UI lays
// out as it did in the recorded session.
class HeadlessScreen : public mt::EngineModule {
public:
    static constexpr int kOrder = -999;   // right after input
    void BeginFrame() override {
        glm::ivec2 s = mt::Input::screenSize();
        if (s != mt::Screen::size()) mt::Screen::SetSize(s.x, s.y);
    }
};

// --stats: every frame's wall time and stages; a line each second and one for the whole run.
class StatsReport {
public:
    explicit StatsReport(bool on) : on_(on) {}
    // Every frame also goes to `path` as "<frame> <ms> <what happened>".
    bool OpenFrameLog(const std::string& path) {
        log_.open(path, std::ios::trunc);
        if (!log_) mt::Log::Error("Cannot write the frame log " + path);
        return bool(log_);
    }
    // Drops the unfinished second, so frames from before a pause are not averaged with those after
    // it. whole_ is kept: the summary at exit covers the frames seen while stats were on.
    void Toggle() {
        on_ = !on_;
        second_.Clear();
        secondMs_ = 0.0;
        mt::Log::Info(on_ ? "Stats on (F3 switches them off)" : "Stats off");
    }
    bool on() const { return on_; }
    void Frame(double ms, const mt::FrameProfile& profile) {
        if (!on_) return;
        second_.Add(ms, profile);
        whole_.Add(ms, profile);
        if (log_.is_open()) {
            // A 64-bit frame number takes at most 20 digits, which leaves 26 characters for the
            // time after the space and before the terminator.
            char buf[48];
            std::snprintf(buf, sizeof buf, "%llu %.3f", static_cast<unsigned long long>(profile.frame()), ms);
            log_ << buf;
            if (std::string notes = profile.NotesText(); !notes.empty()) log_ << ' ' << notes;
            log_ << '\n';
        }
        // The second is counted in summed frame times, not read from a clock. At 16.7 ms a frame
        // the 60th brings the sum to 1002 ms and prints the line; the count then restarts at 0,
        // without carrying over the 2 ms.
        secondMs_ += ms;
        if (secondMs_ >= 1000.0) {
            std::printf("stats: %s\n", second_.Summary().c_str());
            // Output to a pipe or file is buffered in blocks; flushing makes each line show up
            // when it is due.
            std::fflush(stdout);
            second_.Clear();
            secondMs_ = 0.0;
        }
    }
    void Finish() const {
        // With stats off for the whole run nothing was added, and nothing is printed.
        if (!whole_.frames()) return;
        std::printf("stats (whole run): %s\n", whole_.Summary().c_str());
        // The hitches, with what the frame did besides drawing.
        for (const auto& w : whole_.worst())
            std::printf("stats worst frame %llu: %.2f ms%s%s\n", static_cast<unsigned long long>(w.frame), w.ms,
                        w.notes.empty() ? "" : " | ", w.notes.c_str());
    }

private:
    bool on_;
    std::ofstream log_;
    mt::FrameStats second_, whole_;
    double secondMs_ = 0.0;
};

// Where a run's input and frame durations come from, and where they are recorded.
struct Session {
    std::optional<mt::InputRecording> replay;
    std::optional<mt::InputRecording> script;
    mt::InputRecorder recorder;

    // Events of a script go in as if the devices had sent them (recorded like them).
    void Feed(mt::InputModule& input, std::uint64_t frame) const {
        if (!script) return;
        auto it = script->events.find(frame);
        if (it == script->events.end()) return;
        for (const auto& e : it->second) input.Enqueue(e);
    }
    float Duration(std::uint64_t frame, float live) const { return replay ? replay->DurationOf(frame, live) : live; }
    // The order matters: script events are queued before the engine runs the frame that should see
    // them, and a replay's duration replaces dt before it is recorded. The recorder thus notes the
    // very duration the engine is given, also when a replay is being recorded again.
    void Frame(mt::Engine& engine, mt::InputModule& input, std::uint64_t frame, float dt) {
        Feed(input, frame);
        dt = Duration(frame, dt);
        recorder.FrameDuration(frame, dt);
        engine.Frame(dt);
    }
};

// --frames wins, even with 0, then the length of the replay, then the caller's fallback: 600
// frames headless, 60 for a screenshot, and -1 in the window for no limit.
int FrameBudget(const mt::AppOptions& o, const Session& s, int fallback) {
    if (o.frames >= 0) return o.frames;
    if (s.replay) return int(s.replay->frameCount());
    return fallback;
}

int RunHeadless(mt::Engine& engine, mt::InputModule& input, Session& session, const mt::AppOptions& options) {
    // Only the headless path asks for this module; in the window the size comes from the drawable.
    engine.Module<HeadlessScreen>();
    int frames = FrameBudget(options, session, 600);
    mt::Log::Info("Running headless: " + std::to_string(frames) + " frames of " +
                  std::to_string(options.frameSeconds) + " s");
    // Passes the same duration each time, without looking at a clock, so the loop runs as fast as
    // the machine allows while game time stays repeatable.
    for (int i = 0; i < frames && !engine.quitRequested(); ++i)
        session.Frame(engine, input, std::uint64_t(i), options.frameSeconds);
    mt::Log::Info("Headless run finished after " + std::to_string(engine.time().frameCount) + " frames, " +
                  std::to_string(engine.time().time) + " s of game time");
    return 0;
}

// Sets up the renderer, the screen size, the quality and the stats, then loops until the frame
// budget is used up, the engine wants to quit or PollEvents returns false. Each pass polls,
// accounts for the time since the last pass, runs one engine frame and swaps.
int RunWindowed(mt::Engine& engine, mt::InputModule& input, Session& session, const mt::AppOptions& options,
                mt::Window& window) {
    mt::SdlInput devices;
    window.SetEventListener([&devices](const SDL_Event& e) { devices.HandleEvent(e); });
    auto& renderer = engine.Module<mt::GLRenderer>();
    if (!renderer.ok()) {
        std::fprintf(stderr, "mossytrail: the renderer could not start (see the log)\n");
        return kExitNoDisplay;
    }
    glm::ivec2 size = window.drawableSize();
    // The window was made before the engine; the engine's screen starts from it.
    mt::Screen::SetSize(size.x, size.y);
    mt::Screen::SetFullScreenFlag(window.fullscreen());
    devices.SetScreenSize(size);
    mt::InputFeed::SetScreenSize(size);

    // The warm-up object exists only if the choice asks for measuring, and it starts from the
    // level the renderer has just been given, as the times are only meaningful for that level.
    mt::StartQuality start = mt::ChooseStartQuality(options, mt::Settings());
    renderer.SetQuality(start.level);
    mt::Log::Info(std::string("Graphics quality: ") + mt::QualityName(start.level) +
                  (options.quality ? " (--quality)" : start.warmUp ? " (measuring)" : ""));
    std::optional<mt::QualityWarmup> warmup;
    if (start.warmUp) warmup.emplace(start.level);

    // Without a limit the test for the last frame below would never hold, so a screenshot run gets
    // 60 frames unless --frames or a replay sets the number.
    int frames = FrameBudget(options, session, options.screenshot.empty() ? -1 : 60);
    StatsReport stats(options.stats);
    if (!options.frameLog.empty() && !stats.OpenFrameLog(options.frameLog)) return kExitBadInputFile;
    engine.profile().fencedPasses = options.statsFenced;
    engine.profile().keepNotes = options.stats;
    engine.profile().gpuPassTimes = options.stats;
    if (options.stats)
        mt::Log::Info(std::string("Render pass times from ") + mt::GLRenderer::PassClockName(renderer.passClock()));
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    for (int i = 0; (frames < 0 || i < frames) && !engine.quitRequested(); ++i) {
        if (!window.PollEvents()) break;
        devices.Poll();
        glm::ivec2 now = window.drawableSize();
        if (now != size) {
            size = now;
            devices.SetScreenSize(size);
            mt::InputFeed::SetScreenSize(size);
        }
        auto t = Clock::now();
        // The first pass has no earlier one to measure from and takes the --frame-time value, 1/60
        // s by default.
        float dt = i == 0 ? options.frameSeconds : std::chrono::duration<float>(t - last).count();
        // The first frame's time is the scene build, not a frame.
        if (i > 0) {
            double ms = std::chrono::duration<double, std::milli>(t - last).count();
            // Has to come before session.Frame: ms spans the previous pass, including its swap,
            // and the profile has not yet been touched by the frame about to run.
            stats.Frame(ms, engine.profile());
            if (warmup) {
                // The level arrives once. It takes effect from the next frame drawn and is stored,
                // so that the next start finds the key and skips measuring; the reset ends the
                // timing.
                if (auto chosen = warmup->Frame(ms)) {
                    renderer.SetQuality(*chosen);
                    mt::StoreQuality(mt::Settings(), *chosen);
                    mt::Log::Info(std::string("Graphics quality chosen from the first frames: ") + mt::QualityName(*chosen));
                    warmup.reset();
                }
            }
        }
        last = t;
        // A stall of 2 s moves the game on by only 0.25 s, while the stats above still get the
        // full 2000 ms. In a replay the recorded duration takes the place of this value.
        session.Frame(engine, input, std::uint64_t(i), std::clamp(dt, 0.0f, 0.25f));
        if (mt::Input::GetKeyDown(mt::Key::F3)) {
            stats.Toggle();
            // Notes and GPU pass times are gathered only while someone reads them. fencedPasses
            // keeps its value from the command line.
            engine.profile().keepNotes = engine.profile().gpuPassTimes = stats.on();
        }
        // Read before the swap, after which the contents of a GL back buffer are undefined. If the
        // run ends before its last planned frame, no picture is written.
        if (!options.screenshot.empty() && i == frames - 1) {
            mt::Image shot = renderer.ReadScreen();
            if (mt::Png::Write(options.screenshot, shot))
                mt::Log::Info("Screenshot " + std::to_string(shot.width) + "x" + std::to_string(shot.height) +
                              " written to " + options.screenshot);
        }
        window.SwapBuffers();
    }
    // The listener refers to devices, a local of this function, while the window lives on in main.
    window.SetEventListener(nullptr);
    stats.Finish();
    return 0;
}

bool WriteState(const std::string& path) {
    std::ofstream out(path, std::ios::trunc);
    out << mt::DescribeDemoState();
    // One test covers a failed open as well as a failed write, because a stream that did not open
    // rejects the output and stays in its failed state.
    if (!out) {
        mt::Log::Error("Cannot write the state to " + path);
        return false;
    }
    return true;
}

}  // namespace

// Everything that can fail cheaply comes first: the arguments, then the recordings, then the
// window. The engine is made after these, with the random seed already set, and is gone before the
// window is. Each failure returns its own code.
int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // One malloc arena for all threads: the software GL driver alone starts a dozen, and each
    // arena keeps its own high-water mark resident (about 5 MB of the peak in all). Measured: no
    // more lock waits and no more CPU time a frame.
    mallopt(M_ARENA_MAX, 1);
#endif
    std::string error;
    auto options = mt::ParseAppOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "mossytrail: %s\n%s", error.c_str(), mt::AppUsage());
        return kExitBadArguments;
    }
    if (options->help) {
        std::fputs(mt::AppUsage(), stdout);
        return 0;
    }
    if (options->version) {
        std::printf("mossytrail %s\n", mt::GameVersion());
        return 0;
    }
    // Opened only after --help and --version have returned, so asking for those does not touch the
    // log.
    mt::Log::OpenFile(mt::Files::PersistentDataPath() + "/mossytrail.log");
    mt::Log::Info("Game data: " + mt::Files::PackagedDataPath());

    Session session;
    // Each pair joins an option's path to the Session member it fills. An empty path leaves the
    // member empty, which the session's methods read as "not in use"; the first file that fails to
    // load ends the program.
    for (auto [path, slot] : {std::pair{&options->replay, &session.replay}, {&options->inputScript, &session.script}}) {
        if (path->empty()) continue;
        *slot = mt::InputRecording::Load(*path, &error);
        if (!*slot) {
            std::fprintf(stderr, "mossytrail: %s\n", error.c_str());
            return kExitBadInputFile;
        }
    }
    // --seed wins over the replay's own seed, and the clock serves when neither gives one. The
    // result also goes to the recorder, so a recording made now carries the seed it was played
    // with.
    std::uint64_t seed = options->seedSet ? options->seed
                         : session.replay && session.replay->seed ? *session.replay->seed
                                                                  : std::uint64_t(std::time(nullptr));
    mt::Random::InitState(seed);

    // The window outlives the engine: the renderer is an engine module using its GL context.
    std::unique_ptr<mt::Window> window;
    if (!options->headless) {
        // Later starts load the linked shaders instead of compiling them.
        mt::ProgramBinaries::SetDirectory(mt::Files::PersistentDataPath() + "/shader-cache");
        mt::WindowOptions w;
        w.vsync = options->vsync;
        // window stays null in a headless run, and that is what picks the loop further down.
        window = mt::Window::Open(w, &error);
        if (!window) {
            std::fprintf(stderr,
                         "mossytrail: %s\nmossytrail: no display to open the window on; run with --headless, or set "
                         "SDL_VIDEODRIVER=offscreen to render without one\n",
                         error.c_str());
            return kExitNoDisplay;
        }
    }

    int rc = 0;
    {
        mt::Engine engine;
        // A headless run is silent and repeatable on any machine: mix into memory, never the speakers.
        if (options->headless) mt::AudioWorld::SetDefaultBackend(mt::AudioBackend::Loopback);
        auto& input = engine.Module<mt::InputModule>();
        if (session.replay) session.replay->Attach(input);
        if (!options->record.empty()) {
            if (!session.recorder.Open(options->record, seed)) return kExitBadInputFile;
            session.recorder.Attach(input);
        }
        mt::SceneManager::Register("Empty", [](mt::SceneBuild&) {});
        mt::RegisterDemoScene();
        mt::RegisterGameScenes();
        mt::DirectStart::Current().level = options->level;
        // The scenes are registered and the level is set first, because LoadScene is given nothing
        // but a name.
        mt::SceneManager::LoadScene(options->firstScene.empty() ? "MainMenu" : options->firstScene);

        rc = window ? RunWindowed(engine, input, session, *options, *window)
                    : RunHeadless(engine, input, session, *options);
        engine.Quit();
        // The state is written even after a failed run, and a failure here does not replace an
        // earlier exit code.
        if (!options->stateOut.empty() && !WriteState(options->stateOut)) rc = rc ? rc : 1;
        session.recorder.Close();
    }
    return rc;
}
