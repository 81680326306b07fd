// Costs of the UI per frame: laying out and meshing a full menu screen, a caption whose text
// changes every frame (the score count), and hit testing a press.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Overlay2D.h"
#include "platform/render/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"

using namespace mt;
using namespace mt::ui;

namespace {

// Adds the RectTransform itself, so the object must not have one yet. Both anchors share one
// point, so the rectangle keeps the given size instead of stretching with its parent.
RectTransform& Place(GameObject& o, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = rt.anchorMax = anchor;
    rt.anchoredPosition = pos;
    rt.sizeDelta = size;
    return rt;
}

// Ten panels of ten captioned buttons: more than any of the game's screens shows at once.
GameObject& MenuScreen() {
    // The whole tree holds 110 images, 100 buttons and 100 texts under one canvas.
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    for (int p = 0; p < 10; ++p) {
        GameObject& panel = GameObject::Create("Panel", &canvas.transform());
        // Panel centres sit at 0.05, 0.15 and so on up to 0.95 of the canvas width; the buttons
        // divide their panel's height the same way.
        Place(panel, {0.1f * float(p) + 0.05f, 0.5f}, {0, 0}, {180, 1000});
        panel.AddComponent<Image>().color = {0, 0, 0, 0.6f};
        for (int b = 0; b < 10; ++b) {
            GameObject& button = GameObject::Create("Button", &panel.transform());
            Place(button, {0.5f, 0.05f + 0.1f * float(b)}, {0, 0}, {170, 90});
            button.AddComponent<Image>();
            button.AddComponent<Button>();
            GameObject& label = GameObject::Create("Label", &button.transform());
            label.AddComponent<RectTransform>().Stretch();
            auto& t = label.AddComponent<Text>();
            // Numbers the captions 1 to 100 without repeats, so panel 3, button 4 reads Level 35.
            t.text = "Level " + std::to_string(p * 10 + b + 1);
            t.fontSize = 30;
            t.alignment = TextAnchor::MiddleCenter;
        }
    }
    return canvas;
}

// The first frame is untimed and takes the one-off setup. Nothing on the screen changes after it,
// so this is the cost of a menu standing still.
void BM_MenuScreenFrame(benchmark::State& state) {
    Engine engine;
    MenuScreen();
    engine.Frame(0.02f);
    for (auto _ : state) engine.Frame(0.02f);
    auto& ui = engine.Module<UiModule>();
    state.counters["batches"] = double(ui.lastBatchCount());
    state.counters["vertices"] = double(ui.lastVertexCount());
}
BENCHMARK(BM_MenuScreenFrame)->Unit(benchmark::kMicrosecond);

// The counterpart to the still menu: one text that differs from the previous frame in every
// iteration, so its old layout cannot simply be kept.
void BM_CaptionChangingEveryFrame(benchmark::State& state) {
    Engine engine;
    GameObject& canvas = GameObject::Create("Canvas");
    canvas.AddComponent<RectTransform>();
    canvas.AddComponent<Canvas>();
    GameObject& o = GameObject::Create("Score", &canvas.transform());
    Place(o, {0.5f, 0.5f}, {0, 0}, {800, 100});
    auto& text = o.AddComponent<Text>();
    text.fontSize = 48;
    int score = 0;
    for (auto _ : state) {
        // The remainder keeps the caption at nine characters or fewer: after Score 999 comes Score
        // 0.
        text.text = "Score " + std::to_string(score++ % 1000);
        engine.Frame(0.02f);
    }
}
BENCHMARK(BM_CaptionChangingEveryFrame)->Unit(benchmark::kMicrosecond);

void BM_RaycastOnMenuScreen(benchmark::State& state) {
    Engine engine;
    MenuScreen();
    // One frame runs first so that the screen is laid out before any point is tested against it.
    engine.Frame(0.02f);
    auto& ui = engine.Module<UiModule>();
    float x = 0;
    for (auto _ : state) {
        // The point moves 7 units per iteration at a fixed height and wraps at 1280, so the tests
        // fall on different panels and the gaps between them rather than on one spot.
        benchmark::DoNotOptimize(ui.PointerTarget({std::fmod(x, 1280.0f), 360.0f}));
        x += 7.0f;
    }
}
BENCHMARK(BM_RaycastOnMenuScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
