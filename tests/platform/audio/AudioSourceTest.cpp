#include <gtest/gtest.h>

#include "AudioTestUtil.h"
#include "kit/HeadlessWorld.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioWorld.h"

namespace mt {
namespace {

class AudioSourceTest : public ::testing::TestWithParam<AudioBackend> {
protected:
    void SetUp() override {
        audio = &world.engine().Module<AudioWorld>();
        audio->Open(GetParam());
        ASSERT_EQ(audio->backend(), GetParam());
        mixer = AudioMixer::CreateDefault();
    }
    AudioSource& MakeSource(std::shared_ptr<const AudioClip> clip, const char* group = "Effects") {
        world.Open("t", [&](Scene&) {
            object = &GameObject::Create("speaker");
            source = &object->AddComponent<AudioSource>(std::move(clip));
            source->playOnAwake = false;
            source->outputGroup = mixer->FindGroup(group);
        });
        return *source;
    }
    static std::shared_ptr<AudioClip> Tone(float seconds, int channels = 1, float hz = 440.0f, float amp = 0.5f) {
        return AudioClip::Create("tone", test::Sine(hz, seconds, amp, 44100, channels), channels, 44100);
    }

    kit::HeadlessWorld world{0.02f};
    AudioWorld* audio = nullptr;
    std::shared_ptr<AudioMixer> mixer;
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
};

TEST_P(AudioSourceTest, PlaysForTheClipsLengthThenStops) {
    AudioSource& s = MakeSource(Tone(0.5f));
    EXPECT_FALSE(s.isPlaying());
    s.Play();
    EXPECT_TRUE(s.isPlaying());
    world.StepSeconds(0.46f);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.46f, 0.03f);
    world.StepSeconds(0.06f);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio->playingVoices(), 0u);
}

TEST_P(AudioSourceTest, PlayRestartsAndLoopKeepsGoingUntilStop) {
    AudioSource& s = MakeSource(Tone(0.3f));
    s.Play();
    world.StepSeconds(0.2f);
    s.Play();
    world.StepSeconds(0.2f);
    EXPECT_TRUE(s.isPlaying()) << "the second Play started the clip over";
    s.loop = true;
    world.StepSeconds(1.0f);
    EXPECT_TRUE(s.isPlaying());
    s.Stop();
    EXPECT_FALSE(s.isPlaying());
}

TEST_P(AudioSourceTest, PausedGameTimeDoesNotStopTheSound) {
    AudioSource& s = MakeSource(Tone(0.3f));
    s.Play();
    world.SetTimeScale(0.0f);
    for (int i = 0; i < 10; ++i) world.StepFrame(0.02f);
    EXPECT_TRUE(s.isPlaying());
    for (int i = 0; i < 10; ++i) world.StepFrame(0.02f);
    EXPECT_FALSE(s.isPlaying()) << "sound runs on real time";
}

TEST_P(AudioSourceTest, PlayOnAwakeAndDeactivation) {
    auto clip = Tone(1.0f);
    world.Open("t", [&](Scene&) {
        object = &GameObject::Create("speaker");
        source = &object->AddComponent<AudioSource>(clip);   // plays on awake by default
    });
    EXPECT_TRUE(source->isPlaying());
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(world.log().Contains(LogLevel::Warning, "Audio source on \"speaker\" is disabled and cannot play"));
    Destroy(object);
    world.Step();
    EXPECT_EQ(audio->playingVoices(), 0u);
}

TEST_P(AudioSourceTest, OneShotsOverlapAndTheOldestGivesWayWhenFull) {
    AudioSource& s = MakeSource(Tone(1.0f));
    auto blip = Tone(0.5f);
    s.Play();
    for (int i = 0; i < AudioWorld::kMaxVoices + 5; ++i) s.PlayOneShot(blip);
    EXPECT_EQ(audio->playingVoices(), std::size_t(AudioWorld::kMaxVoices));
    EXPECT_TRUE(s.isPlaying()) << "the main clip is never cut for a one-shot";
    EXPECT_EQ(s.clip->length(), 1.0f);
    world.StepSeconds(0.6f);
    EXPECT_EQ(audio->playingVoices(), 1u);
    s.PlayOneShot(blip);
    s.Stop();
    EXPECT_EQ(audio->playingVoices(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioSourceTest, ::testing::Values(AudioBackend::Loopback, AudioBackend::None),
                         [](const auto& info) { return info.param == AudioBackend::Loopback ? "Loopback" : "None"; });

// What the loopback device mixed: level and pitch.
class AudioMixTest : public AudioSourceTest {};

TEST_P(AudioMixTest, ToneAtMinusSixDecibelsComesOutAtHalfLevel) {
    AudioSource& s = MakeSource(Tone(1.0f, 2, 440.0f, 0.5f));
    mixer->SetFloat("sfxVol", -6.0f);
    audio->StartCapture();
    s.Play();
    world.StepSeconds(0.5f);
    auto mixed = audio->TakeCapture();
    ASSERT_GT(mixed.size(), 2u * 20000u);
    for (int ch = 0; ch < 2; ++ch) {
        auto m = test::Analyse(mixed, ch, audio->sampleRate(), 1024);
        EXPECT_NEAR(m.hz, 440.0, 1.0) << ch;
        EXPECT_NEAR(m.rms, 0.5 / std::sqrt(2.0) * 0.501, 0.005) << ch;
    }
}

TEST_P(AudioMixTest, MonoClipAndMutedGroups) {
    AudioSource& s = MakeSource(Tone(2.0f, 1, 880.0f, 0.5f), "Music");
    audio->StartCapture();
    s.Play();
    world.StepSeconds(0.3f);
    auto loud = test::Analyse(audio->TakeCapture(), 0, audio->sampleRate(), 1024);
    EXPECT_NEAR(loud.hz, 880.0, 2.0);
    EXPECT_GT(loud.rms, 0.1);

    mixer->SetFloat("masterVol", -80.0f);   // the sound switch
    world.Step();
    audio->StartCapture();
    world.StepSeconds(0.3f);
    auto silent = test::Analyse(audio->TakeCapture(), 0, audio->sampleRate(), 1024);
    EXPECT_LT(silent.rms, 1e-4);
    EXPECT_TRUE(s.isPlaying()) << "silenced, not stopped";

    mixer->SetFloat("masterVol", 0.0f);
    mixer->SetFloat("musicVol", -6.0f);
    world.Step();
    audio->StartCapture();
    world.StepSeconds(0.3f);
    auto half = test::Analyse(audio->TakeCapture(), 0, audio->sampleRate(), 1024);
    EXPECT_NEAR(half.rms / loud.rms, 0.501, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Loopback, AudioMixTest, ::testing::Values(AudioBackend::Loopback));

}  // namespace
}  // namespace mt
