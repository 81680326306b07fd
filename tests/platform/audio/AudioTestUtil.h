/*
 * Makes audio test data in memory and measures audio that comes back, so a test can compare what
 * it put in with what came out. A sine is generated as interleaved floats and can be packed into
 * the bytes of a WAV or Ogg Vorbis file; float samples are later reduced to a level and a pitch.
 * The generating and encoding functions take the channel count as a parameter, while the measuring
 * one assumes exactly two channels.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include <vorbis/vorbisenc.h>

namespace mt::test {

// Gives every channel the same signal, starting at phase zero. A fraction of a frame at the end is
// dropped. Over whole periods the RMS is amplitude / sqrt(2), so an amplitude of 0.5 measures
// about 0.354.
inline std::vector<float> Sine(float hz, float seconds, float amplitude, int rate, int channels) {
    std::size_t frames = std::size_t(seconds * float(rate));
    std::vector<float> s(frames * std::size_t(channels));
    for (std::size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            s[i * std::size_t(channels) + std::size_t(c)] =
                amplitude * std::sin(2.0f * std::numbers::pi_v<float> * hz * float(i) / float(rate));
    return s;
}

// Appends the low 16 bits with the least significant byte first, whatever the host's byte order:
// 0x1234 becomes 34 12. Higher bits are dropped.
inline void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xffff);
    Put16(b, v >> 16);
}

// A RIFF/WAVE file of `samples` (interleaved) written with `bits` per sample (8, 16, or 32 float).
inline std::vector<std::uint8_t> Wav(const std::vector<float>& samples, int channels, int rate, int bits) {
    std::vector<std::uint8_t> data;
    for (float f : samples) {
        // 8-bit WAV is unsigned around 128, so -1, 0 and 1 become 1, 128 and 255. Nothing clamps
        // here or at 16 bits, so samples must lie in -1..1.
        if (bits == 8) data.push_back(std::uint8_t(std::lround(f * 127.0f) + 128));
        if (bits == 16) Put16(data, std::uint16_t(std::int16_t(std::lround(f * 32767.0f))));
        if (bits == 32) {
            std::uint32_t u;
            std::memcpy(&u, &f, 4);
            Put32(data, u);
        }
    }
    std::vector<std::uint8_t> b;
    for (char c : std::string("RIFF")) b.push_back(std::uint8_t(c));
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the fmt chunk with
    // its header, 8 of the data chunk header, then the samples.
    Put32(b, std::uint32_t(36 + data.size()));
    for (char c : std::string("WAVEfmt ")) b.push_back(std::uint8_t(c));
    Put32(b, 16);
    // Format tag 3 is IEEE float, 1 is integer PCM.
    Put16(b, bits == 32 ? 3 : 1);
    Put16(b, std::uint32_t(channels));
    Put32(b, std::uint32_t(rate));
    // Bytes per second, then bytes per frame: 48000 Hz stereo at 16 bits gives 192000 and 4.
    Put32(b, std::uint32_t(rate * channels * bits / 8));
    Put16(b, std::uint32_t(channels * bits / 8));
    Put16(b, std::uint32_t(bits));
    for (char c : std::string("data")) b.push_back(std::uint8_t(c));
    Put32(b, std::uint32_t(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// Encodes interleaved samples as an Ogg Vorbis stream with libvorbisenc.
inline std::vector<std::uint8_t> Ogg(const std::vector<float>& samples, int channels, int rate) {
    std::vector<std::uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, channels, rate, 0.5f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    ogg_packet h[3];
    vorbis_analysis_headerout(&vd, &vc, &h[0], &h[1], &h[2]);
    // The headers go in before any audio, and the flush below ends their page, because Vorbis
    // audio has to begin on a fresh page.
    for (auto& p : h) ogg_stream_packetin(&os, &p);
    ogg_page og;
    // The page only points into the stream's own memory, so its bytes are copied before the next
    // call on the stream.
    auto append = [&] {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    while (ogg_stream_flush(&os, &og)) append();
    std::size_t frames = samples.size() / std::size_t(channels);
    // Runs once more after the last sample: that pass has n == 0, which tells the encoder the
    // stream is over, and the step of 1 then ends the loop. 2500 frames go in as 1024, 1024, 452
    // and 0.
    for (std::size_t at = 0; at <= frames;) {
        std::size_t n = std::min<std::size_t>(1024, frames - at);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(n));
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c)
                    buf[c][i] = samples[(at + i) * std::size_t(channels) + std::size_t(c)];
            vorbis_analysis_wrote(&vd, int(n));
        }
        at += n == 0 ? 1 : n;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is taken here because the bitrate manager hands them out below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) append();
            }
        }
    }
    while (ogg_stream_flush(&os, &og)) append();
    // The info is cleared last because the dsp state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// Zero means not measured: hz stays 0 with fewer than two rising crossings.
struct Measure {
    double rms = 0;
    double hz = 0;
};

// RMS and frequency (from rising zero crossings) of one channel of interleaved stereo.
inline Measure Analyse(const std::vector<float>& stereo, int channel, int rate, std::size_t skipFrames = 0) {
    Measure m;
    std::size_t frames = stereo.size() / 2;
    if (frames <= skipFrames + 1) return m;
    double sum = 0;
    int crossings = 0;
    std::size_t first = 0, last = 0;
    for (std::size_t i = skipFrames; i < frames; ++i) {
        float v = stereo[i * 2 + std::size_t(channel)];
        sum += double(v) * v;
        // The first frame looked at has no predecessor to compare with, so skipped samples never
        // influence the count.
        if (i > skipFrames && stereo[(i - 1) * 2 + std::size_t(channel)] < 0.0f && v >= 0.0f) {
            if (crossings == 0) first = i;
            last = i;
            ++crossings;
        }
    }
    m.rms = std::sqrt(sum / double(frames - skipFrames));
    // N crossings enclose N - 1 whole periods, so partial periods at the ends do not count.
    // Crossings at frames 100, 200 and 300 at 48000 Hz give 2 * 48000 / 200 = 480 Hz.
    if (crossings > 1) m.hz = double(crossings - 1) * rate / double(last - first);
    return m;
}

}  // namespace mt::test
