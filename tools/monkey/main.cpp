// mossytrail-monkey: plays one random session headless and writes it as an input recording as it
// goes (flushed every frame, so a crash leaves the session that caused it). The game runs as the
// headless app runs it; with --replay the session comes from a recording instead.
//
//   mossytrail-monkey --seed N --out FILE [--scene NAME] [--level L] [--frames N] [--win FILE]
//   mossytrail-monkey --replay FILE [--scene NAME] [--level L]
//
// Each frame may bring a tap or a drag anywhere, a tap on the centre of a live button, keys
// (Back among them), the stick, a tilt, a new screen size, or a line of garbage in the recording.
// --win names a recording of the level bot winning level L ("mossytrail-validate --record"): when
// the session reaches that level it plays the bot's input from the level's start, so sessions
// also win levels and pass through the game-over screen and its saves.
// Prints the scenes the session reached and whether a level was won; exit 0 unless the game
// itself fails (sanitizer reports abort the process).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/Constants.h"
#include "core/GameManager.h"
#include "platform/audio/AudioWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputRecording.h"
#include "platform/render/Screen.h"
#include "platform/services/Files.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelReady.h"
#include "scenes/SceneCommon.h"

namespace {

using mt::InputEvent;

constexpr float kFrame = 1.0f / 30.0f;

// The screen follows the input's "screen" events, as in the headless app.
class FollowScreen : public mt::EngineModule {
public:
    static constexpr int kOrder = -999;
    void BeginFrame() override {
        const glm::ivec2 s = mt::Input::screenSize();
        if (s != mt::Screen::size()) mt::Screen::SetSize(s.x, s.y);
    }
};

// The centres of the buttons and toggles a player could press now.
std::vector<glm::vec2> LiveButtonCentres() {
    std::vector<glm::vec2> out;
    mt::Scene* scene = mt::Engine::Current().currentScene();
    if (!scene) return out;
    for (mt::Transform* root : scene->roots())
        for (mt::ui::Selectable* s : root->gameObject().GetComponentsInChildren<mt::ui::Selectable>())
            if (!s->gameObject().destroyed() && s->IsInteractable())
                if (auto* rt = s->gameObject().GetComponent<mt::ui::RectTransform>()) out.push_back(rt->screenRect().center());
    return out;
}

class Session {
public:
    Session(std::uint64_t seed, std::ofstream& out) : rng_(seed), out_(out) {}

    // This frame's random events.
    std::vector<InputEvent> Next(std::uint64_t frame) {
        std::vector<InputEvent> events;
        const glm::vec2 screen(mt::Screen::size());
        auto roll = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; };
        auto anywhere = [&] {
            return glm::vec2(std::uniform_real_distribution<float>(-20, screen.x + 20)(rng_),
                             std::uniform_real_distribution<float>(-20, screen.y + 20)(rng_));
        };
        auto pointer = [&](InputEvent::Type t, glm::vec2 at, int id = 0) {
            InputEvent e;
            e.type = t;
            e.id = id;
            e.value = glm::vec3(at, 0.0f);
            events.push_back(e);
        };
        // A press in progress moves on or ends.
        if (held_) {
            dragAt_ += glm::vec2(std::normal_distribution<float>(0, 25)(rng_), std::normal_distribution<float>(0, 25)(rng_));
            if (roll(0.2)) {
                pointer(InputEvent::Type::PointerUp, dragAt_);
                held_ = false;
            } else {
                pointer(InputEvent::Type::PointerMove, dragAt_);
            }
        } else if (roll(0.12)) {
            const std::vector<glm::vec2> live = LiveButtonCentres();
            const bool onButton = !live.empty() && roll(0.7);
            dragAt_ = onButton ? live[std::uniform_int_distribution<std::size_t>(0, live.size() - 1)(rng_)] : anywhere();
            pointer(InputEvent::Type::PointerDown, dragAt_);
            held_ = true;
            if (onButton && roll(0.8)) {   // a tap: up in the same frame's next one
                tapPending_ = true;
            }
        }
        if (tapPending_ && held_ && events.empty()) {
            pointer(InputEvent::Type::PointerUp, dragAt_);
            held_ = tapPending_ = false;
        }
        if (roll(0.01)) pointer(InputEvent::Type::PointerDown, anywhere(), 1 + int(rng_() % 3));   // a second finger
        if (roll(0.01)) pointer(InputEvent::Type::PointerUp, anywhere(), 1 + int(rng_() % 3));
        if (roll(0.03)) {
            InputEvent e;
            e.type = roll(0.5) ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
            e.key = roll(0.3) ? mt::Key::Back : mt::Key(rng_() % std::size_t(mt::Key::Count));
            events.push_back(e);
        }
        if (roll(0.03)) {
            InputEvent e;
            e.type = InputEvent::Type::Stick;
            e.value = glm::vec3(std::uniform_real_distribution<float>(-1.2f, 1.2f)(rng_),
                                std::uniform_real_distribution<float>(-1.2f, 1.2f)(rng_), 0.0f);
            events.push_back(e);
        }
        if (roll(0.03)) {
            InputEvent e;
            e.type = InputEvent::Type::Tilt;
            e.value = glm::vec3(std::normal_distribution<float>(0, 0.5f)(rng_), std::normal_distribution<float>(0, 0.5f)(rng_),
                                std::normal_distribution<float>(-1, 0.3f)(rng_));
            events.push_back(e);
        }
        if (roll(0.005)) {
            static const glm::ivec2 sizes[] = {{1280, 720}, {720, 1280}, {1920, 1080}, {800, 600}, {2400, 1080}, {1, 1}};
            const glm::ivec2 s = sizes[rng_() % std::size(sizes)];
            InputEvent e;
            e.type = InputEvent::Type::Screen;
            e.value = glm::vec3(float(s.x), float(s.y), 0.0f);
            events.push_back(e);
        }
        if (roll(0.005)) {   // a line no replay can read; it must only be skipped
            static const char* junk[] = {"x", "12 jump", "7 down", "3 dt -1", "\t#", "99999999999999999999 up 0 1 1"};
            out_ << junk[rng_() % std::size(junk)] << "\n";
        }
        (void)frame;
        return events;
    }

private:
    std::mt19937_64 rng_;
    std::ofstream& out_;
    bool held_ = false, tapPending_ = false;
    glm::vec2 dragAt_{0.0f};
};

int Usage() {
    std::fputs("usage: mossytrail-monkey --seed N --out FILE [--scene NAME] [--level L] [--frames N] [--win FILE]\n"
               "       mossytrail-monkey --replay FILE [--scene NAME] [--level L]\n",
               stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 1;
    std::string out, replayPath, winPath, scene = mt::Constants::SCENE_MAIN;
    int level = 0, frames = 3000;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool more = i + 1 < argc;
        if (a == "--seed" && more) seed = std::strtoull(argv[++i], nullptr, 10);
        else if (a == "--out" && more) out = argv[++i];
        else if (a == "--replay" && more) replayPath = argv[++i];
        else if (a == "--win" && more) winPath = argv[++i];
        else if (a == "--scene" && more) scene = argv[++i];
        else if (a == "--level" && more) level = std::atoi(argv[++i]);
        else if (a == "--frames" && more) frames = std::atoi(argv[++i]);
        else return Usage();
    }
    if (out.empty() == replayPath.empty() || frames < 1) return Usage();

    mt::Log::SetStderr(false);
    std::optional<mt::InputRecording> replay, win;
    std::string error;
    if (!replayPath.empty() && !(replay = mt::InputRecording::Load(replayPath, &error))) {
        std::fprintf(stderr, "monkey: %s\n", error.c_str());
        return 2;
    }
    if (!winPath.empty() && !(win = mt::InputRecording::Load(winPath, &error))) {
        std::fprintf(stderr, "monkey: %s\n", error.c_str());
        return 2;
    }
    if (replay) {
        seed = replay->seed.value_or(seed);
        frames = int(replay->frameCount());
    }
    std::ofstream file;
    if (!out.empty()) {
        file.open(out, std::ios::trunc);
        if (!file) return Usage();
        file << "# monkey session: --scene " << scene << " --level " << level << (winPath.empty() ? "" : " --win") << "\n"
             << "seed " << seed << "\n";
    }
    mt::Log::OpenFile(mt::Files::PersistentDataPath() + "/mossytrail.log");
    mt::AudioWorld::SetDefaultBackend(mt::AudioBackend::Loopback);
    mt::Random::InitState(seed);

    std::set<std::string> reached;
    bool won = false;
    int winsTried = 0;
    int ran = 0;
    {
        mt::Engine engine;
        auto& input = engine.Module<mt::InputModule>();
        engine.Module<FollowScreen>();
        if (replay) {
            replay->Attach(input);
        } else {
            input.SetObserver([&file](std::uint64_t frame, const InputEvent& e) { file << frame << " " << e.ToText() << "\n"; });
        }
        mt::SceneManager::Register("Empty", [](mt::SceneBuild&) {});
        mt::RegisterGameScenes();
        mt::DirectStart::Current().level = level;
        mt::SceneManager::LoadScene(scene);
        Session session(seed, file);
        if (!replay) {
            InputEvent size;
            size.type = InputEvent::Type::Screen;
            size.value = glm::vec3(1280, 720, 0);
            input.Enqueue(size);
        }
        std::uint64_t winStart = 0, winFirstTap = 1;
        bool playingWin = false, winSeen = false;
        std::string previous;
        if (win)
            for (const auto& [frame, events] : win->events)
                for (const InputEvent& e : events)
                    if (e.type == InputEvent::Type::PointerDown && winFirstTap == 1) winFirstTap = std::max<std::uint64_t>(frame, 1);
        for (int i = 0; i < frames && !engine.quitRequested(); ++i) {
            const auto f = std::uint64_t(i);
            ran = i + 1;
            const std::string now = mt::SceneManager::activeSceneName();
            reached.insert(now);
            // With a win to play, the level is built from the bot's seed, so it is the level the
            // bot won (random placements included). A replay of the session does the same.
            if (win && now == mt::Constants::SCENE_LEVEL && previous != now && mt::GameManager::Instance() &&
                mt::GameManager::Instance()->currLevel == level)
                mt::Random::InitState(std::uint64_t(1000 + level));
            previous = now;
            // The bot's win is played from its first tap, one frame after its level was built,
            // as the bot played it.
            if (!replay && win && !playingWin && now == mt::Constants::SCENE_LEVEL && mt::GameManager::Instance() &&
                mt::GameManager::Instance()->currLevel == level && !won) {
                mt::GameObject* gc = mt::GameObject::Find("GameController");
                mt::LevelReady* ready = gc ? gc->GetComponent<mt::LevelReady>() : nullptr;
                if (ready && ready->built() && f >= winFirstTap) {
                    if (!winSeen) {
                        playingWin = true;
                        ++winsTried;
                        winStart = f - (winFirstTap - 1);
                        // The bot's screen, and nothing held: its first frames are skipped.
                        for (const auto& [frame, events] : win->events)
                            for (const InputEvent& e : events)
                                if (frame < winFirstTap && e.type == InputEvent::Type::Screen) input.Enqueue(e);
                        for (int id = 0; id < 4; ++id) {
                            InputEvent up;
                            up.type = InputEvent::Type::PointerUp;
                            up.id = id;
                            input.Enqueue(up);
                        }
                    }
                    winSeen = true;
                }
            } else if (now != mt::Constants::SCENE_LEVEL) {
                winSeen = false;
            }
            if (mt::GameManager::Instance() && mt::GameManager::Instance()->gameResult == mt::Constants::RESULT_VICTORY)
                won = true;
            float dt = replay ? replay->DurationOf(f, kFrame) : kFrame;
            if (!replay) {
                if (playingWin && f - winStart < win->frameCount()) {
                    if (auto it = win->events.find(f - winStart); it != win->events.end())
                        for (const InputEvent& e : it->second)
                            input.Enqueue(e);
                    dt = win->DurationOf(f - winStart, kFrame);
                } else {
                    playingWin = false;
                    for (const InputEvent& e : session.Next(f)) input.Enqueue(e);
                }
                char line[64];
                std::snprintf(line, sizeof line, "%llu dt %.9g\n", static_cast<unsigned long long>(f), double(dt));
                file << line;
                file.flush();
            }
            engine.Frame(dt);
        }
        engine.Quit();
    }
    std::printf("monkey: seed %llu, %d frames, scenes", static_cast<unsigned long long>(seed), ran);
    for (const std::string& s : reached) std::printf(" %s", s.empty() ? "(none)" : s.c_str());
    std::printf("; %s", won ? "a level was won" : "no level won");
    if (win) std::printf(" (the bot's win was played %d time(s))", winsTried);
    std::printf("\n");
    return 0;
}
