/*
 * Checks the mixer's volume arithmetic: first the conversion between decibels and gain, then how
 * exposed parameters set the gain of groups. A group's gain is its own level times its parent's,
 * so masterVol reaches both Music and Effects.
 */
#include <gtest/gtest.h>

#include "kit/HeadlessWorld.h"
#include "platform/audio/AudioMixer.h"

namespace mt {
namespace {

TEST(AudioMixer, DecibelsToGain) {
    struct Case {
        float db, gain, tolerance;
    } cases[] = {
        {0.0f, 1.0f, 1e-6f},   {-6.0f, 0.501f, 0.001f}, {-20.0f, 0.1f, 1e-5f},
        {-80.0f, 0.0f, 0.0f},  {-200.0f, 0.0f, 0.0f},   {6.0f, 1.995f, 0.001f},
        {NAN, 0.0f, 0.0f},
    };
    // Gain is 10^(dB / 20), so -6 gives about 0.501. From -80 down the result must be exactly 0,
    // and NaN counts as silence too.
    for (const Case& c : cases) EXPECT_NEAR(AudioMixer::DecibelsToGain(c.db), c.gain, c.tolerance) << c.db;
    // The true value would be minus infinity, so the floor of -80 is returned.
    EXPECT_FLOAT_EQ(AudioMixer::GainToDecibels(0.0f), -80.0f);
    EXPECT_NEAR(AudioMixer::GainToDecibels(0.5f), -6.02f, 0.01f);
}

TEST(AudioMixer, DefaultGroupsAndExposedParameters) {
    kit::HeadlessWorld world;   // for the log capture
    auto mixer = AudioMixer::CreateDefault();
    auto music = mixer->FindGroup("Music");
    auto effects = mixer->FindGroup("Effects");
    ASSERT_TRUE(music && effects);
    EXPECT_EQ(music->parent(), mixer->FindGroup("Master"));
    EXPECT_EQ(effects->parent(), mixer->FindGroup("Master"));

    EXPECT_TRUE(mixer->SetFloat("masterVol", -6.0f));
    EXPECT_TRUE(mixer->SetFloat("musicVol", -6.0f));
    // Two levels of -6 dB multiply: 0.501 * 0.501 is about 0.251. Effects has only the master's
    // share.
    EXPECT_NEAR(music->gain(), 0.251f, 0.001f);
    EXPECT_NEAR(effects->gain(), 0.501f, 0.001f);

    EXPECT_TRUE(mixer->SetFloat("sfxVol", -80.0f));
    EXPECT_FLOAT_EQ(effects->gain(), 0.0f);
    float db = 1.0f;
    EXPECT_TRUE(mixer->GetFloat("sfxVol", db));
    EXPECT_FLOAT_EQ(db, -80.0f);

    EXPECT_TRUE(mixer->SetFloat("musicVol", -300.0f));   // kept in range
    EXPECT_TRUE(mixer->GetFloat("musicVol", db));
    EXPECT_FLOAT_EQ(db, -80.0f);

    EXPECT_FALSE(mixer->SetFloat("voiceVol", 0.0f));
    EXPECT_FALSE(mixer->GetFloat("voiceVol", db));
    EXPECT_TRUE(world.log().Contains(LogLevel::Warning, "Audio mixer: no exposed parameter \"voiceVol\""));
}

}  // namespace
}  // namespace mt
