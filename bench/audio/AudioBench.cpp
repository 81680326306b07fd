// Mixing 32 playing sources (music, loops and effects, mono and stereo, some pitched) for one
// 60 Hz frame through the loopback device, the path every headless run and test takes; and what
// the frame that starts an effect (a splash, eating, a charm, the victory tune) pays for it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

namespace mt {
namespace {

std::shared_ptr<AudioClip> Tone(float hz, int channels) {
    std::vector<float> s(std::size_t(44100 * 2 * channels));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = 0.2f * std::sin(6.2831853f * hz * float(i / std::size_t(channels)) / 44100.0f);
    return AudioClip::Create("tone", s, channels, 44100);
}

void BM_Mix32Sources(benchmark::State& state) {
    Engine engine;
    auto& audio = engine.Module<AudioWorld>();
    audio.Open(AudioBackend::Loopback);
    if (audio.backend() != AudioBackend::Loopback) state.SkipWithError("no loopback device");
    auto mixer = AudioMixer::CreateDefault();
    auto mono = Tone(440.0f, 1);
    auto stereo = Tone(220.0f, 2);
    std::vector<AudioSource*> sources;
    SceneManager::Register("bench", [&](SceneBuild&) {
        for (int i = 0; i < 32; ++i) {
            GameObject& o = GameObject::Create(std::to_string(i).insert(0, 1, 's'));
            auto& s = o.AddComponent<AudioSource>(i % 4 == 0 ? stereo : mono);
            s.loop = true;
            s.pitch = i % 3 == 0 ? 1.0f : 0.8f + 0.02f * float(i);
            s.outputGroup = mixer->FindGroup(i == 0 ? "Music" : "Effects");
            sources.push_back(&s);
        }
    });
    SceneManager::LoadScene("bench");
    engine.Frame(1.0f / 60.0f);
    if (audio.playingVoices() != 32) state.SkipWithError("sources not playing");
    for (auto _ : state) {
        audio.Render();   // settings to the voices, then one frame of mixing
    }
    state.counters["voices"] = double(audio.playingVoices());
}
BENCHMARK(BM_Mix32Sources)->Unit(benchmark::kMicrosecond);

// The first Play of a clip read from its file (its samples go to the device then), and the
// frame's mixing after it. The file is read and decoded with the scene, outside the timing.
const char* const kEffects[] = {"splash", "eat_amanita1", "magic_granted", "victory_jingle"};

void BM_FirstStartOfAnEffect(benchmark::State& state) {
    Engine engine;
    auto& audio = engine.Module<AudioWorld>();
    audio.Open(AudioBackend::Loopback);
    if (audio.backend() != AudioBackend::Loopback) state.SkipWithError("no loopback device");
    const std::string path = std::string(MT_BENCH_ASSETS) + "/sounds/" + kEffects[state.range(0)] + ".ogg";
    AudioSource* source = nullptr;
    SceneManager::Register("bench", [&](SceneBuild&) {
        source = &GameObject::Create("effect").AddComponent<AudioSource>();
        source->playOnAwake = false;
    });
    SceneManager::LoadScene("bench");
    engine.Frame(1.0f / 60.0f);
    for (auto _ : state) {
        state.PauseTiming();
        source->Stop();
        source->clip = AudioClip::Load(path);
        if (!source->clip) state.SkipWithError("cannot read the effect");
        state.ResumeTiming();
        source->Play();
        audio.Render();
    }
    state.SetLabel(kEffects[state.range(0)]);
}
// A fixed count: each round reads and decodes its file untimed, which would dwarf the timed part.
BENCHMARK(BM_FirstStartOfAnEffect)->DenseRange(0, 3)->Iterations(40)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mt
