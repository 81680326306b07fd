/*
 * Sends generated tones through AudioClip's loaders and compares the result with the input.
 * FromMemory and Load decode everything into pcm(), while StreamOgg and LoadStreamed leave pcm()
 * empty and are read in pieces through an AudioStream, with the whole decode as reference. The
 * helpers build the Wav and Ogg bytes in memory, and the failure cases cut or alter them. A failed
 * load returns null and logs one error, so those tests create a HeadlessWorld first to catch the
 * log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "AudioTestUtil.h"
#include "kit/HeadlessWorld.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioStream.h"

namespace mt {
namespace {

TEST(AudioClip, WavFormatsDecodeToTheSameSamples) {
    auto samples = test::Sine(440.0f, 0.1f, 0.5f, 22050, 2);
    for (int bits : {8, 16, 32}) {
        auto clip = AudioClip::FromMemory("tone", test::Wav(samples, 2, 22050, bits));
        ASSERT_TRUE(clip) << bits;
        EXPECT_EQ(clip->channels(), 2);
        EXPECT_EQ(clip->frequency(), 22050);
        // samples() counts frames, not values: 0.1 seconds at 22050 Hz are 2205 frames, while the
        // interleaved stereo vector holds 4410.
        EXPECT_EQ(clip->samples(), samples.size() / 2);
        EXPECT_NEAR(clip->length(), 0.1f, 1e-4f);
        // One step of 8-bit sound is 1/128, about 0.008, so the tight tolerance cannot hold there;
        // a 16-bit step is about 0.00003.
        float tolerance = bits == 8 ? 0.01f : 1e-4f;
        // The stride is odd, so the checks alternate between left and right samples.
        for (std::size_t i = 0; i < samples.size(); i += 97)
            ASSERT_NEAR(clip->pcm()[i] / 32767.0f, samples[i], tolerance) << bits << " bits, sample " << i;
    }
}

TEST(AudioClip, OggVorbisDecodes) {
    auto samples = test::Sine(440.0f, 0.5f, 0.5f, 44100, 1);
    auto clip = AudioClip::FromMemory("tone", test::Ogg(samples, 1, 44100));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 44100);
    EXPECT_NEAR(clip->length(), 0.5f, 0.01f);
    std::vector<float> stereo;   // Analyse reads interleaved stereo
    // Each mono sample goes in twice, once per channel, which keeps the frame rate and so the
    // measured pitch.
    for (auto s : clip->pcm()) stereo.insert(stereo.end(), 2, s / 32767.0f);
    auto m = test::Analyse(stereo, 0, 44100, 2048);
    EXPECT_NEAR(m.hz, 440.0, 2.0);
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354; Vorbis is lossy, hence the
    // loose tolerance.
    EXPECT_NEAR(m.rms, 0.5 / std::sqrt(2.0), 0.02);
}

TEST(AudioClip, DamagedFilesFailWithALogLine) {
    kit::HeadlessWorld world;
    auto wav = test::Wav(test::Sine(440.0f, 0.1f, 0.5f, 22050, 1), 1, 22050, 16);
    auto ogg = test::Ogg(test::Sine(440.0f, 0.1f, 0.5f, 22050, 1), 1, 22050);

    // Twenty bytes stop short of the channel count, whose low byte sits at offset 22 and is
    // changed further down.
    std::vector<std::uint8_t> headerOnly(wav.begin(), wav.begin() + 20);
    EXPECT_EQ(AudioClip::FromMemory("a", headerOnly), nullptr);
    std::vector<std::uint8_t> noise(ogg.begin(), ogg.begin() + 30);   // "OggS" then garbage
    EXPECT_EQ(AudioClip::FromMemory("b", noise), nullptr);
    std::vector<std::uint8_t> text{'h', 'e', 'l', 'l', 'o'};
    EXPECT_EQ(AudioClip::FromMemory("c", text), nullptr);
    auto odd = wav;
    odd[22] = 6;   // six channels
    EXPECT_EQ(AudioClip::FromMemory("d", odd), nullptr);
    EXPECT_EQ(AudioClip::Load("/nonexistent/e.ogg"), nullptr);
    // Five failed loads, one error each.
    EXPECT_EQ(world.log().texts(LogLevel::Error).size(), 5u);
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "Audio clip \"c\" could not be read: neither Ogg Vorbis nor WAV"));

    // A file cut short keeps what it has.
    std::vector<std::uint8_t> cut(wav.begin(), wav.begin() + std::ptrdiff_t(wav.size() / 2));
    // Half the bytes of a 0.1 second tone hold about 0.05 seconds of sound, though the header
    // still announces the full length. The tolerance covers the header's own bytes.
    auto clip = AudioClip::FromMemory("f", cut);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), 0.05f, 0.002f);
}

TEST(AudioClip, LoadsFromAFileByContent) {
    std::string path = ::testing::TempDir() + "/clip_test_tone.ogg";
    auto ogg = test::Ogg(test::Sine(220.0f, 0.2f, 0.3f, 44100, 2), 2, 44100);
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before Load opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(ogg.data()), std::streamsize(ogg.size()));
    auto clip = AudioClip::Load(path);
    ASSERT_TRUE(clip);
    // The name is the file name without folder or extension.
    EXPECT_EQ(clip->name(), "clip_test_tone");
    EXPECT_EQ(clip->channels(), 2);
}

// Read in pieces of every awkward size, a streamed clip gives exactly the samples the whole
// decode gives, and a looping read goes on from the first sample again: from bytes kept in memory
// and from a file read as it plays.
TEST(AudioClip, StreamedClipReadsInPiecesLikeTheWholeDecode) {
    auto ogg = test::Ogg(test::Sine(330.0f, 0.4f, 0.4f, 44100, 2), 2, 44100);
    auto whole = AudioClip::FromMemory("tone", ogg);
    const std::string path = ::testing::TempDir() + "/streamed_tone.ogg";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(ogg.data()), std::streamsize(ogg.size()));
    for (auto streamed : {AudioClip::StreamOgg("tone", ogg), AudioClip::LoadStreamed(path)}) {
        ASSERT_TRUE(whole && streamed);
        SCOPED_TRACE(streamed->file().empty() ? "in memory" : "from its file");
        EXPECT_TRUE(streamed->streamed());
        EXPECT_TRUE(streamed->pcm().empty());
        EXPECT_EQ(streamed->channels(), 2);
        EXPECT_EQ(streamed->frequency(), 44100);
        EXPECT_EQ(streamed->samples(), whole->samples());
        const std::vector<std::int16_t>& expected = whole->pcm();
        // 7 does not divide into stereo frames, and 200000 is more than the whole clip, which has
        // about 0.4 * 44100 * 2 = 35280 values.
        for (std::size_t piece : {2u, 7u, 1000u, 8192u * 2u, 200000u}) {
            AudioStream stream(streamed);
            std::vector<std::int16_t> got, buf(piece);
            // Read returns a count of values, not frames, and 0 at the end. A buffer of 7 yields
            // at most 6, because half a frame is not handed out.
            for (std::size_t n; (n = stream.Read(buf, false)) > 0;) {
                EXPECT_EQ(n % 2, 0u) << "whole frames only";
                got.insert(got.end(), buf.begin(), buf.begin() + std::ptrdiff_t(n));
            }
            EXPECT_TRUE(stream.ended());
            EXPECT_EQ(got, expected) << "pieces of " << piece;
            // Told to loop after the end, it starts over.
            ASSERT_EQ(stream.Read(buf, true), buf.size() - buf.size() % 2);
            // A piece may be longer than the clip and then wraps within a single read, so the
            // comparison stops at the end of the first round.
            std::size_t n = std::min(buf.size() - buf.size() % 2, expected.size());
            EXPECT_TRUE(std::equal(buf.begin(), buf.begin() + std::ptrdiff_t(n), expected.begin())) << piece;
        }
        AudioStream looping(streamed);
        // Two rounds and ten values more, so one read has to pass the end twice.
        std::vector<std::int16_t> twice(expected.size() * 2 + 10);
        ASSERT_EQ(looping.Read(twice, true), twice.size());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), twice.begin() + std::ptrdiff_t(expected.size())))
            << "the second time round is the same";
        EXPECT_FALSE(looping.ended());
    }

    // The file gone after loading: the clip stays silent, with a warning.
    kit::HeadlessWorld world;
    // Loading needs the file, so it is removed only afterwards, before any stream is made. Reading
    // then gives 0 and ends the stream even though looping was asked for, so a caller cannot wait
    // on it for ever.
    auto gone = AudioClip::LoadStreamed(path);
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->streamed());
    std::remove(path.c_str());
    AudioStream stream(gone);
    std::vector<std::int16_t> buf(100);
    EXPECT_EQ(stream.Read(buf, true), 0u);
    EXPECT_TRUE(stream.ended());
    EXPECT_TRUE(world.log().Contains(LogLevel::Warning, "Audio clip \"streamed_tone\" cannot be read from " + path +
                                                            " any more; it stays silent"));
}

TEST(AudioClip, StreamedFilesAreCheckedWhenLoaded) {
    kit::HeadlessWorld world;
    auto ogg = test::Ogg(test::Sine(440.0f, 0.3f, 0.5f, 22050, 1), 1, 22050);
    std::vector<std::uint8_t> noise(ogg.begin(), ogg.begin() + 30);
    EXPECT_EQ(AudioClip::StreamOgg("b", noise), nullptr);
    // FromMemory takes WAV bytes like these, but streaming accepts Ogg Vorbis alone.
    EXPECT_EQ(AudioClip::StreamOgg("w", test::Wav(test::Sine(440.0f, 0.1f, 0.5f, 22050, 1), 1, 22050, 16)), nullptr);
    EXPECT_EQ(AudioClip::LoadStreamed("/nonexistent/m.ogg"), nullptr);
    EXPECT_EQ(world.log().texts(LogLevel::Error).size(), 3u);
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "Audio clip \"w\" could not be read: not an Ogg Vorbis stream"));

    // A file cut short (past its headers) streams what it has: its length is what decodes.
    auto longer = test::Ogg(test::Sine(440.0f, 8.0f, 0.5f, 22050, 1), 1, 22050);
    // Three quarters of the bytes are roughly 6 of the 8 seconds. Compressed bytes do not map
    // evenly to time, so the bounds below are wide and the exact check is against the full decode.
    std::vector<std::uint8_t> cut(longer.begin(), longer.begin() + std::ptrdiff_t(longer.size() * 3 / 4));
    auto clip = AudioClip::StreamOgg("cut", cut);
    ASSERT_TRUE(clip);
    auto decoded = AudioClip::FromMemory("cut", cut);
    ASSERT_TRUE(decoded);
    EXPECT_GT(clip->length(), 2.0f);
    EXPECT_LT(clip->length(), 7.5f);
    EXPECT_EQ(clip->samples(), decoded->samples());
    AudioStream stream(clip);
    // Room for all 8 seconds, so a single read can return everything that decodes.
    std::vector<std::int16_t> buf(22050 * 8);
    EXPECT_EQ(stream.Read(buf, false), decoded->pcm().size());
}

TEST(AudioClip, GeneratedSamplesAreClamped) {
    std::vector<float> s{0.0f, 2.0f, -2.0f, NAN};
    auto clip = AudioClip::Create("g", s, 1, 8000);
    ASSERT_TRUE(clip);
    // Full scale is 32767 in both directions, so -2.0 gives -32767 and not -32768. NaN becomes 0,
    // as converting it to an integer would be undefined in C++.
    EXPECT_EQ(clip->pcm(), (std::vector<std::int16_t>{0, 32767, -32767, 0}));
}

}  // namespace
}  // namespace mt
