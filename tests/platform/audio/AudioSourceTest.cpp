/*
 * Plays clips through AudioSource and the AudioWorld module while the tests advance time by hand.
 * Play state, time and voice counts are checked on both backends; level and pitch need Loopback,
 * whose mix is recorded between StartCapture and TakeCapture. Sound passes through the source's
 * mixer group, so the mixer must exist before MakeSource looks a group up. The last test follows
 * one file-backed clip across several device openings.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "AudioTestUtil.h"
#include "kit/HeadlessWorld.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioWorld.h"

namespace mt {
namespace {

// Every case runs with a decoded clip and with a streamed one (music), on each backend.
struct Playback {
    AudioBackend backend;
    bool streamed;
};

// Gives names such as LoopbackStreamed; GoogleTest needs each one to be unique and free of spaces
// and punctuation.
std::string PlaybackName(const ::testing::TestParamInfo<Playback>& info) {
    return std::string(info.param.backend == AudioBackend::Loopback ? "Loopback" : "None") +
           (info.param.streamed ? "Streamed" : "Decoded");
}

class AudioSourceTest : public ::testing::TestWithParam<Playback> {
protected:
    void SetUp() override {
        audio = &world.engine().Module<AudioWorld>();
        audio->Open(GetParam().backend);
        // Stops the case if another backend was opened than the one asked for, since its results
        // would then stand for the wrong backend.
        ASSERT_EQ(audio->backend(), GetParam().backend);
        mixer = AudioMixer::CreateDefault();
    }
    AudioSource& MakeSource(std::shared_ptr<const AudioClip> clip, const char* group = "Effects") {
        world.Open("t", [&](Scene&) {
            object = &GameObject::Create("speaker");
            source = &object->AddComponent<AudioSource>(std::move(clip));
            // Sources play on awake by default, so this is switched off while the scene is still
            // being built; the tests then decide when sound begins.
            source->playOnAwake = false;
            source->outputGroup = mixer->FindGroup(group);
        });
        return *source;
    }
    static std::shared_ptr<AudioClip> Tone(float seconds, int channels = 1, float hz = 440.0f, float amp = 0.5f) {
        auto samples = test::Sine(hz, seconds, amp, 44100, channels);
        // Streaming works from Ogg data, so the tone is encoded first; the decoded variant takes
        // the samples as they are.
        if (GetParam().streamed) return AudioClip::StreamOgg("tone", test::Ogg(samples, channels, 44100));
        return AudioClip::Create("tone", samples, channels, 44100);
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
    // 0.46 + 0.06 = 0.52 seconds, just past the end of the 0.5 second clip.
    world.StepSeconds(0.06f);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(audio->playingVoices(), 0u);
}

TEST_P(AudioSourceTest, PlayRestartsAndLoopKeepsGoingUntilStop) {
    AudioSource& s = MakeSource(Tone(0.3f));
    s.Play();
    world.StepSeconds(0.2f);
    // Without a restart the 0.3 second clip would be over before the 0.4 seconds played in total.
    s.Play();
    world.StepSeconds(0.2f);
    EXPECT_TRUE(s.isPlaying()) << "the second Play started the clip over";
    // Set while the clip is already playing, so the change must reach the running voice: the next
    // second goes round the clip more than three times.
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
    // Ten frames make 0.2 real seconds of a 0.3 second clip, so it still plays; the next ten bring
    // 0.4 and it has ended, though game time stood still throughout.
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
    // Activating the object again starts the clip anew, because playOnAwake is still on.
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    source->SetEnabled(false);
    // Play on a disabled source does nothing but log a warning.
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
    // With the main clip this asks for six voices more than the limit, so the oldest one-shots
    // have to end early to make room.
    for (int i = 0; i < AudioWorld::kMaxVoices + 5; ++i) s.PlayOneShot(blip);
    EXPECT_EQ(audio->playingVoices(), std::size_t(AudioWorld::kMaxVoices));
    EXPECT_TRUE(s.isPlaying()) << "the main clip is never cut for a one-shot";
    EXPECT_EQ(s.clip->length(), 1.0f);
    // Longer than the 0.5 second blips but shorter than the 1 second main clip, which is the one
    // voice left.
    world.StepSeconds(0.6f);
    EXPECT_EQ(audio->playingVoices(), 1u);
    s.PlayOneShot(blip);
    // Stop ends the source's one-shots along with its main clip.
    s.Stop();
    EXPECT_EQ(audio->playingVoices(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Backends, AudioSourceTest,
                         ::testing::Values(Playback{AudioBackend::Loopback, false}, Playback{AudioBackend::None, false},
                                           Playback{AudioBackend::Loopback, true}, Playback{AudioBackend::None, true}),
                         PlaybackName);

// What the loopback device mixed: level and pitch.
class AudioMixTest : public AudioSourceTest {};

TEST_P(AudioMixTest, ToneAtMinusSixDecibelsComesOutAtHalfLevel) {
    AudioSource& s = MakeSource(Tone(1.0f, 2, 440.0f, 0.5f));
    mixer->SetFloat("sfxVol", -6.0f);
    audio->StartCapture();
    s.Play();
    world.StepSeconds(0.5f);
    auto mixed = audio->TakeCapture();
    // Half a second of stereo at 44100 Hz is about 44100 values; without this check an empty or
    // short capture would go on to be analysed.
    ASSERT_GT(mixed.size(), 2u * 20000u);
    for (int ch = 0; ch < 2; ++ch) {
        auto m = test::Analyse(mixed, ch, audio->sampleRate(), 1024);
        EXPECT_NEAR(m.hz, 440.0, 1.0) << ch;
        // RMS of the tone times the gain of -6 dB: 0.354 * 0.501 is about 0.177.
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
    // One step runs before the capture starts, so the recorded stretch holds the new level and not
    // the change to it.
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
    // Dividing by the first measurement leaves just the group's gain, however a mono clip is
    // spread over the two channels.
    EXPECT_NEAR(half.rms / loud.rms, 0.501, 0.01);
}

// A looping clip longer than what a stream keeps queued, so its buffers are refilled many times
// and it wraps round twice: the mix keeps its level in every window, with no gap.
TEST_P(AudioMixTest, LoopingMusicKeepsPlayingAtItsVolumeAcrossRefillsAndTheLoop) {
    AudioSource& s = MakeSource(Tone(1.5f, 2, 440.0f, 0.5f), "Music");
    s.loop = true;
    mixer->SetFloat("musicVol", -6.0f);
    audio->StartCapture();
    s.Play();
    world.StepSeconds(3.4f);
    EXPECT_TRUE(s.isPlaying());
    // 3.4 seconds of a 1.5 second loop are two full rounds, 3.0 seconds, and 0.4 of the third.
    EXPECT_NEAR(s.time(), 0.4f, 0.05f) << "time goes round with the loop";
    world.StepFrame(2.0f);   // a long hitch: the whole stretch is mixed at once
    auto mixed = audio->TakeCapture();
    // 3.4 + 2.0 = 5.4 seconds were played; asking for more than 5 makes sure the long frame was
    // mixed in full.
    ASSERT_GT(mixed.size(), 2u * 44100u * 5u);
    const std::size_t window = 2048;
    std::size_t quiet = 0, windows = 0;
    // Positions count frames, so indexes into the interleaved mix are doubled. The first 1024
    // frames, where the sound starts, are left out, and so is an incomplete window at the end.
    for (std::size_t at = 1024; (at + window) * 2 <= mixed.size(); at += window, ++windows) {
        std::vector<float> part(mixed.begin() + std::ptrdiff_t(at * 2), mixed.begin() + std::ptrdiff_t((at + window) * 2));
        auto m = test::Analyse(part, 0, audio->sampleRate());
        // A gap would pull a window's RMS below the expected 0.177 by more than the margin. The
        // difference is absolute, so a window that is too loud counts as well.
        if (std::abs(m.rms - 0.5 / std::sqrt(2.0) * 0.501) > 0.02) ++quiet;
    }
    EXPECT_EQ(quiet, 0u) << "of " << windows << " windows";
    auto whole = test::Analyse(mixed, 1, audio->sampleRate(), 1024);
    EXPECT_NEAR(whole.hz, 440.0, 2.0);
}

INSTANTIATE_TEST_SUITE_P(Loopback, AudioMixTest,
                         ::testing::Values(Playback{AudioBackend::Loopback, false}, Playback{AudioBackend::Loopback, true}),
                         PlaybackName);

// A sound read from a file lets go of its samples once OpenAL holds its own copy, still plays,
// decodes them again for a device opened later, and plays silence if its file has gone.
TEST(AudioFileClip, LetsGoOfItsSamplesOnceTheDeviceHasThem) {
    kit::HeadlessWorld world{0.02f};
    AudioWorld& audio = world.engine().Module<AudioWorld>();
    audio.Open(AudioBackend::Loopback);
    ASSERT_EQ(audio.backend(), AudioBackend::Loopback);
    auto mixer = AudioMixer::CreateDefault();
    const std::string path = ::testing::TempDir() + "/effect_tone.wav";
    const std::vector<std::uint8_t> wav = test::Wav(test::Sine(440.0f, 1.0f, 0.5f, 44100, 1), 1, 44100, 16);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(wav.data()), std::streamsize(wav.size()));
    auto clip = AudioClip::Load(path);
    ASSERT_TRUE(clip);
    // A copy, taken before the first play, because the clip gives up its own samples once the
    // device has them.
    const std::vector<std::int16_t> samples = clip->pcm();
    AudioSource* source = nullptr;
    world.Open("t", [&](Scene&) {
        source = &GameObject::Create("speaker").AddComponent<AudioSource>(clip);
        source->playOnAwake = false;
        source->outputGroup = mixer->FindGroup("Effects");
    });
    // Each call records 0.3 seconds from the start of the clip and stops the source, so the runs
    // can be compared with one another.
    auto play = [&] {
        audio.StartCapture();
        source->Play();
        world.StepSeconds(0.3f);
        source->Stop();
        return test::Analyse(audio.TakeCapture(), 0, audio.sampleRate(), 1024);
    };
    const auto first = play();
    EXPECT_NEAR(first.hz, 440.0, 2.0);
    EXPECT_GT(first.rms, 0.1);
    EXPECT_FALSE(clip->pcmInMemory()) << "OpenAL has them";

    audio.Open(AudioBackend::Loopback);   // another device, with buffers of its own
    const auto again = play();
    // The same level as before shows that the second device got the full samples, decoded again
    // from the file.
    EXPECT_NEAR(again.rms, first.rms, 0.005);
    EXPECT_NEAR(again.hz, 440.0, 2.0);
    EXPECT_FALSE(clip->pcmInMemory()) << "decoded for the new device, then let go of again";
    EXPECT_EQ(clip->pcm(), samples) << "and the same samples when read";

    // Reading pcm() above brought the samples back into memory. They must go before the file does,
    // or the next device could be filled from memory and the missing file would never be noticed.
    ASSERT_TRUE(clip->DropPcm());
    std::remove(path.c_str());
    audio.Open(AudioBackend::Loopback);
    // In place before play(), as the error is logged when playing needs the samples and the file
    // is gone.
    LogCapture log;
    EXPECT_LT(play().rms, 1e-4);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio clip \"effect_tone\" is no longer in " + path + "; it plays silence"));
    // A clip made from samples has no file to decode again, so DropPcm refuses and returns false.
    EXPECT_FALSE(AudioClip::Create("made", std::vector<float>(100, 0.5f), 1, 44100)->DropPcm()) << "no file: kept";
}

}  // namespace
}  // namespace mt
