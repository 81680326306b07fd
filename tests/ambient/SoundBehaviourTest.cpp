/*
 * Checks which clip the sound components give their audio source and whether it is playing, in
 * headless worlds. Sources that a component is to start have playOnAwake switched off before Open
 * returns, so a playing source can be put down to the component and not to the source itself.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ambient/ButtonSound.h"
#include "ambient/PlayAudio.h"
#include "ambient/RandomSound.h"
#include "kit/HeadlessWorld.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"

namespace mt {
namespace {

// A constant level of 0.25 at 22050 samples a second, so 1.0 gives 22050 values. The tests compare
// clips by pointer, so two tones with equal samples still count as different.
std::shared_ptr<const AudioClip> Tone(const char* name, float seconds) {
    std::vector<float> samples(std::size_t(22050 * seconds), 0.25f);
    return AudioClip::Create(name, samples, 1, 22050);
}

TEST(RandomSound, PlaysOneOfItsClipsOnceOnTheFirstFrame) {
    auto only = Tone("only", 1.0f);
    std::vector<std::shared_ptr<const AudioClip>> three = {Tone("a", 1.0f), Tone("b", 1.0f), Tone("c", 1.0f)};
    std::vector<int> picked(3, 0);
    for (int run = 0; run < 30; ++run) {
        // The second argument differs from run to run; with the same one, all thirty runs could
        // repeat a single pick.
        kit::HeadlessWorld world(1.0f / 60.0f, 100 + run);
        AudioSource* single = nullptr;
        AudioSource* multi = nullptr;
        world.Open("Sounds", [&](Scene& scene) {
            GameObject& a = scene.CreateObject("Single");
            single = &a.AddComponent<AudioSource>();
            single->playOnAwake = false;
            a.AddComponent<RandomSound>().clips = {only};
            GameObject& b = scene.CreateObject("Multi");
            multi = &b.AddComponent<AudioSource>();
            multi->playOnAwake = false;
            b.AddComponent<RandomSound>().clips = three;
        });
        // No step comes between Open and these checks, so the choice must be made by the time Open
        // returns.
        EXPECT_EQ(single->clip, only);
        EXPECT_TRUE(single->isPlaying());
        ASSERT_TRUE(multi->isPlaying());
        for (int i = 0; i < 3; ++i) picked[i] += multi->clip == three[i];
    }
    // With an even choice, the chance that thirty runs miss one of the three clips is about 1 in
    // 60,000. The sum below shows that no run played a clip from outside the list.
    for (int i = 0; i < 3; ++i) EXPECT_GT(picked[i], 0) << i;
    EXPECT_EQ(picked[0] + picked[1] + picked[2], 30);
}

TEST(RandomSound, WithoutClipsPlaysNothingAndSaysSo) {
    kit::HeadlessWorld world;
    AudioSource* source = nullptr;
    world.Open("Sounds", [&](Scene& scene) {
        GameObject& a = scene.CreateObject("Empty");
        source = &a.AddComponent<AudioSource>();
        source->playOnAwake = false;
        a.AddComponent<RandomSound>();
    });
    EXPECT_FALSE(source->isPlaying());
    // The message carries the object's name, so renaming the object above breaks this check.
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "RandomSound: Empty has no clips or no audio source"));
}

TEST(ButtonSound, ASecondPressRestartsTheClickAndTheMapClickIsItsOwnClip) {
    kit::HeadlessWorld world;
    AudioSource* source = nullptr;
    ButtonSound* button = nullptr;
    PlayAudio* ambience = nullptr;
    auto click = Tone("click", 1.0f);
    auto mapClick = Tone("map", 1.0f);
    world.Open("Buttons", [&](Scene& scene) {
        GameObject& a = scene.CreateObject("Clicks");
        source = &a.AddComponent<AudioSource>();
        source->playOnAwake = false;
        button = &a.AddComponent<ButtonSound>();
        button->audio = source;
        button->clip = click;
        button->mapClick = mapClick;
        GameObject& b = scene.CreateObject("Ambience");
        auto& s = b.AddComponent<AudioSource>(Tone("wind", 2.0f));
        s.playOnAwake = false;
        ambience = &b.AddComponent<PlayAudio>();
    });
    // The test never sets `audio` on this component, so PlayAudio has to find the source on its
    // own object.
    EXPECT_TRUE(ambience->audio->isPlaying());
    button->Play();
    world.StepSeconds(0.5f);
    EXPECT_EQ(source->clip, click);
    EXPECT_GT(source->time(), 0.4f);
    // Pressed halfway through the 1 s clip. Were the press ignored, the time would read a little
    // over 0.5 after the next step instead of under 0.1.
    button->Play();
    world.Step();
    EXPECT_LT(source->time(), 0.1f);
    EXPECT_TRUE(source->isPlaying());
    // Asked for while the click is still sounding, so the clip has to be replaced at once, without
    // waiting for the end.
    button->PlayMapSound();
    EXPECT_EQ(source->clip, mapClick);
    EXPECT_TRUE(source->isPlaying());
}

}  // namespace
}  // namespace mt
