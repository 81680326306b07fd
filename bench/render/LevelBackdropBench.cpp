// Frames per second of level 25 in the playing view at 1280 x 720, with the forest around the
// clearing and without it, and with the rivers' shore and without it, in one run of one program.
// Mesa llvmpipe with SDL_VIDEODRIVER=offscreen.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "core/Constants.h"
#include "platform/audio/AudioWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/Window.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelReady.h"
#include "scenes/SceneCommon.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

struct Level25 {
    std::unique_ptr<mt::Window> window;
    std::unique_ptr<mt::Engine> engine;
    mt::GameObject* forest = nullptr;
    mt::GameObject* shore = nullptr;

    bool Open(std::string& error) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The game's stores go to a scratch directory, never the player's.
        const auto data = std::filesystem::temp_directory_path() / "mossytrail-level-backdrop-bench";
        std::filesystem::create_directories(data);
        setenv("XDG_DATA_HOME", data.c_str(), 1);
        mt::WindowOptions o;
        o.vsync = false;
        window = mt::Window::Open(o, &error);
        if (!window) return false;
        mt::AudioWorld::SetDefaultBackend(mt::AudioBackend::Loopback);
        engine = std::make_unique<mt::Engine>();
        engine->Module<mt::GLRenderer>();
        mt::RegisterGameScenes();
        mt::DirectStart::Current().level = 25;
        mt::SceneManager::LoadScene(mt::Constants::SCENE_LEVEL);
        mt::LevelReady* ready = nullptr;
        for (int i = 0; i < 600 && !(ready && ready->built()); ++i) {
            Step();
            if (mt::GameObject* gc = mt::GameObject::FindWithTag("GameController"))
                ready = gc->GetComponent<mt::LevelReady>();
        }
        forest = mt::GameObject::Find("Forest");
        shore = mt::GameObject::Find("Shore");
        if (!forest || !shore || !ready || !ready->built()) {
            error = "level 25 did not build";
            return false;
        }
        // A tap starts play; then the camera settles into the playing view.
        mt::InputFeed::PointerDown(0, {640, 360});
        Step();
        mt::InputFeed::PointerUp(0, {640, 360});
        for (int i = 0; i < 180; ++i) Step();
        // Game time stands still from here, so every case draws the very same frame: the same
        // triangles, whatever the bears and the butterflies would have done meanwhile.
        mt::Time::SetTimeScale(0.0f);
        for (int i = 0; i < 5; ++i) Step();
        return true;
    }
    void Step() {
        engine->Frame(kFrame);
        window->SwapBuffers();
    }
    ~Level25() {
        engine.reset();
        window.reset();
    }
};

Level25* Shared(benchmark::State& state) {
    static Level25 level;
    static std::string error;
    static bool ok = level.Open(error);
    if (!ok) {
        state.SkipWithError(("no level: " + error).c_str());
        return nullptr;
    }
    return &level;
}

void Frames(benchmark::State& state, bool backdrop, bool shore) {
    Level25* level = Shared(state);
    if (!level) return;
    level->forest->SetActive(backdrop);
    level->shore->SetActive(shore);
    for (int i = 0; i < 5; ++i) level->Step();
    glFinish();
    for (auto _ : state) {
        level->Step();
        glFinish();
    }
    const auto& st = level->engine->Module<mt::GLRenderer>().stats();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["triangles"] = double(st.triangles);
}

void BM_Level25PlayingView_NoBackdrop(benchmark::State& s) { Frames(s, false, true); }
void BM_Level25PlayingView_Backdrop(benchmark::State& s) { Frames(s, true, true); }
void BM_Level25PlayingView_NoShore(benchmark::State& s) { Frames(s, true, false); }

}  // namespace

// Taken in turns, so a change in the machine's load falls on both.
BENCHMARK(BM_Level25PlayingView_NoBackdrop)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Level25PlayingView_Backdrop)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Level25PlayingView_NoShore)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Level25PlayingView_NoBackdrop)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Level25PlayingView_Backdrop)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_Level25PlayingView_NoShore)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
