/*
 * Turns Ogg Vorbis files, WAV files and generated samples into clips of interleaved 16-bit
 * samples, mono or stereo. Load reads a whole file and FromMemory picks the decoder; such a clip
 * can drop its samples and have pcm() read them again from the file. The streamed kind is only
 * opened and measured here, and keeps a path or the encoded bytes for decoding during playback.
 * Input that cannot be used is logged and gives a null clip.
 */
#include "AudioClip.h"

#include "OggFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/engine/Log.h"

namespace mt {

namespace {

// No clip longer than this is decoded (a damaged header must not make us allocate gigabytes).
constexpr std::size_t kMaxFrames = std::size_t(48000) * 60 * 20;

std::string BaseName(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

using MemoryReader = OggFile::MemoryReader;

void Fail(const std::string& name, const std::string& why) {
    Log::Error("Audio clip \"" + name + "\" could not be read: " + why);
}

// ---- Ogg Vorbis through libvorbisfile, from memory ------------------------------------------

std::size_t ReadMem(void* dst, std::size_t size, std::size_t count, void* src) {
    // Follows the fread contract that vorbisfile expects: the request is cut to what is left, and
    // the result counts items, not bytes. At the end it returns 0.
    auto* r = static_cast<MemoryReader*>(src);
    std::size_t want = size * count;
    std::size_t n = std::min(want, r->bytes.size() - r->pos);
    std::memcpy(dst, r->bytes.data() + r->pos, n);
    r->pos += n;
    return size ? n / size : 0;
}

int SeekMem(void* src, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(src);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(r->pos) : ogg_int64_t(r->bytes.size());
    ogg_int64_t to = base + offset;
    // A position equal to the size is allowed, as vorbisfile seeks to the end to find the length.
    // A target outside the data fails and leaves the position as it was.
    if (to < 0 || to > ogg_int64_t(r->bytes.size())) return -1;
    r->pos = std::size_t(to);
    return 0;
}

long TellMem(void* src) { return long(static_cast<MemoryReader*>(src)->pos); }

bool Supported(const std::string& name, int channels, int rate) {
    if (channels >= 1 && channels <= 2 && rate >= 1000 && rate <= 192000) return true;
    Fail(name, "unsupported stream (" + std::to_string(channels) + " channels, " + std::to_string(rate) + " Hz)");
    return false;
}

bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Fail(BaseName(path), "no file at " + path);
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Only the last extension goes: "audio/hit.ogg" gives "hit", and "a.b.ogg" gives "a.b".
std::string ClipName(const std::string& path) {
    std::string name = BaseName(path);
    auto dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

}  // namespace

// The decoder keeps the address of reader and reads the bytes in place, so this object must not
// move while open and the bytes must outlive it. There is no close callback because the bytes are
// not owned here.
OggFile::OggFile(std::span<const std::uint8_t> bytes) : reader{bytes, 0} {
    ov_callbacks cb{ReadMem, SeekMem, nullptr, TellMem};
    open = ov_open_callbacks(&reader, &vf, nullptr, 0, cb) == 0;
}

// Here vorbisfile owns the file handle, and ov_clear in the destructor closes it.
OggFile::OggFile(const std::string& path) { open = ov_fopen(path.c_str(), &vf) == 0; }

OggFile::~OggFile() {
    // ov_clear is meant only for a stream that opened; a failed open leaves nothing to release.
    if (open) ov_clear(&vf);
}

std::pair<int, int> OggFile::Format() {
    // The index -1 asks for the current logical stream. A missing info becomes 0 channels and 0
    // Hz, which Supported refuses.
    vorbis_info* info = ov_info(&vf, -1);
    return {info ? info->channels : 0, info ? int(info->rate) : 0};
}

// A frame is one sample for each channel, so 6 stereo samples make 3 frames. frames_ is computed
// from pcm_, which therefore has to be declared before it in the class.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> pcm)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), pcm_(std::move(pcm)),
      frames_(channels > 0 ? pcm_.size() / std::size_t(channels) : 0) {}

// For a streamed clip pcm_ stays empty and the length is passed in. encoded is null when the clip
// plays from a file.
AudioClip::AudioClip(std::string name, int channels, int frequency, std::size_t frames,
                     std::shared_ptr<const std::vector<std::uint8_t>> encoded)
    : name_(std::move(name)), channels_(channels), frequency_(frequency), frames_(frames),
      encoded_(std::move(encoded)) {}

AudioClip::~AudioClip() = default;

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, bytes)) return nullptr;
    auto clip = FromMemory(ClipName(path), bytes);
    // A clip with source_ set can be read again, and that is what allows DropPcm to free its
    // samples.
    if (clip) clip->source_ = path;
    return clip;
}

const std::vector<std::int16_t>& AudioClip::pcm() const {
    if (pcmDropped_) {
        // Cleared before the attempt, so a failed read is not repeated on every call; the silence
        // below is kept instead.
        pcmDropped_ = false;
        std::vector<std::uint8_t> bytes;
        std::shared_ptr<AudioClip> again = ReadFile(source_, bytes) ? FromMemory(name_, bytes) : nullptr;
        // frames_ and channels_ are not updated here, so a file that has changed in either is
        // refused and replaced by silence of the old length.
        if (again && again->channels_ == channels_ && again->frames_ == frames_) {
            pcm_ = std::move(again->pcm_);
        } else {
            Log::Error("Audio clip \"" + name_ + "\" is no longer in " + source_ + "; it plays silence");
            pcm_.assign(frames_ * std::size_t(channels_), 0);
        }
    }
    return pcm_;
}

// Tells whether the samples are dropped after the call. A clip without a source file keeps them,
// because nothing could bring them back. Data pointers taken from pcm() are invalid once this has
// freed them.
bool AudioClip::DropPcm() const {
    if (source_.empty() || pcmDropped_ || pcm_.empty()) return pcmDropped_;
    // Swapping with an empty vector gives the memory back, whereas clear() would keep the
    // capacity.
    std::vector<std::int16_t>().swap(pcm_);
    pcmDropped_ = true;
    return true;
}

// Music stays in its file and is read from there as it plays: nothing of it is held in memory
// but the decoder's few kB a playing voice.
std::shared_ptr<AudioClip> AudioClip::LoadStreamed(const std::string& path) {
    // Tested first so that a missing file is not reported as a bad Ogg stream.
    if (!std::ifstream(path, std::ios::binary)) {
        Fail(BaseName(path), "no file at " + path);
        return nullptr;
    }
    // Opened only to check the format and measure the length; it closes on return and the clip
    // keeps just the path.
    OggFile file(path);
    auto clip = Streamed(ClipName(path), file, nullptr);
    if (clip) clip->file_ = path;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::StreamOgg(std::string name, std::vector<std::uint8_t> bytes) {
    // The bytes go into shared storage before the stream opens on them. Moving the pointer later
    // does not move the bytes, so the open decoder still reads valid memory.
    auto encoded = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    OggFile file(*encoded);
    return Streamed(std::move(name), file, std::move(encoded));
}

std::shared_ptr<AudioClip> AudioClip::Streamed(std::string name, OggFile& file,
                                               std::shared_ptr<const std::vector<std::uint8_t>> encoded) {
    if (!file.open) {
        Fail(name, "not an Ogg Vorbis stream");
        return nullptr;
    }
    auto [channels, rate] = file.Format();
    if (!Supported(name, channels, rate)) return nullptr;
    // The length is in the last page; a file cut short has none and is decoded once to count.
    ogg_int64_t total = ov_pcm_total(&file.vf, -1);
    std::size_t frames = 0;
    // A negative total is an error code, not a length.
    if (total >= 0) {
        frames = std::size_t(total);
    } else {
        char buf[8192];
        int section = 0;
        for (long n; (n = ov_read(&file.vf, buf, sizeof buf, 0, 2, 1, &section)) != 0;) {
            if (n == OV_HOLE) continue;
            if (n < 0) break;
            // ov_read returns bytes, and a sample takes two: 8192 bytes of stereo are 2048 frames.
            frames += std::size_t(n) / (2 * std::size_t(channels));
        }
    }
    if (frames > kMaxFrames) {
        Fail(name, "longer than 20 minutes");
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), channels, rate, frames, std::move(encoded));
}

// The first four bytes decide, not the file extension. The name is moved only on the paths that
// return, so Fail can still print it.
std::shared_ptr<AudioClip> AudioClip::FromMemory(std::string name, std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return FromOgg(std::move(name), bytes);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "RIFF", 4) == 0) return FromWav(std::move(name), bytes);
    Fail(name, "neither Ogg Vorbis nor WAV");
    return nullptr;
}

std::shared_ptr<AudioClip> AudioClip::FromOgg(std::string name, std::span<const std::uint8_t> bytes) {
    OggFile file(bytes);
    if (!file.open) {
        Fail(name, "not an Ogg Vorbis stream");
        return nullptr;
    }
    auto [channels, rate] = file.Format();
    if (!Supported(name, channels, rate)) return nullptr;
    OggVorbis_File& vf = file.vf;
    std::vector<std::int16_t> pcm;
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    // The total is only a hint for the allocation. If it is missing or above the limit nothing is
    // reserved, and the loop below enforces the limit on what really decodes.
    if (total > 0 && std::size_t(total) <= kMaxFrames) pcm.reserve(std::size_t(total) * std::size_t(channels));
    char buf[8192];
    int section = 0;
    bool damaged = false;
    for (;;) {
        long n = ov_read(&vf, buf, sizeof buf, 0 /*little endian*/, 2, 1, &section);
        if (n == 0) break;
        if (n < 0) {
            // A hole in the stream: keep what decodes around it.
            if (n == OV_HOLE) continue;
            damaged = true;
            break;
        }
        const auto* s = reinterpret_cast<const std::int16_t*>(buf);
        // n counts bytes, hence half as many samples.
        pcm.insert(pcm.end(), s, s + n / 2);
        // Checked after every block, so the samples can pass the limit by at most one buffer
        // before decoding stops.
        if (pcm.size() / std::size_t(channels) > kMaxFrames) {
            damaged = true;
            break;
        }
    }
    if (damaged) Log::Warning("Audio clip \"" + name + "\" is damaged; playing the part that decodes");
    // Drops an incomplete last frame: 7 stereo samples become 6.
    pcm.resize(pcm.size() - pcm.size() % std::size_t(channels));
    return std::make_shared<AudioClip>(std::move(name), channels, rate, std::move(pcm));
}

// RIFF/WAVE with PCM 8/16/24/32-bit or 32-bit float, mono or stereo. No listed library reads
// WAV, and the format is a few fixed fields.
std::shared_ptr<AudioClip> AudioClip::FromWav(std::string name, std::span<const std::uint8_t> bytes) {
    // Putting values together byte by byte works at any alignment and on any host byte order.
    // Neither helper checks bounds, so callers must make sure the bytes are there.
    auto u16 = [&](std::size_t at) { return std::uint32_t(bytes[at]) | std::uint32_t(bytes[at + 1]) << 8; };
    auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 12 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        Fail(name, "not a WAVE file");
        return nullptr;
    }
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::span<const std::uint8_t> data;
    bool haveFmt = false, haveData = false;
    // Each chunk has an 8-byte header, a four-letter id and a size, and the condition makes sure
    // it is complete. Chunks with other ids are skipped. With a 16-byte format chunk at 12, the
    // next one begins at 36.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t size = u32(at + 4);
        std::size_t body = at + 8;
        std::size_t avail = bytes.size() - body;
        // The 16 bytes read below must be both declared by the chunk and present in the file.
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16 && avail >= 16) {
            format = int(u16(body));
            channels = int(u16(body + 2));
            rate = int(u32(body + 4));
            bits = int(u16(body + 14));
            // In the extensible form the real format code is at the start of the sub-format field,
            // 24 bytes into the chunk.
            if (format == 0xFFFE && size >= 40 && avail >= 40) format = int(u16(body + 24));   // extensible
            haveFmt = true;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            data = bytes.subspan(body, std::min<std::size_t>(size, avail));   // a cut-off file keeps its start
            haveData = true;
        }
        // Leaving here keeps the sum below from running far past the end when a chunk claims more
        // than the file holds.
        if (size > avail) break;
        // Chunks are padded to an even length, so one of 5 bytes takes up 6.
        at = body + size + (size & 1);
    }
    if (!haveFmt || !haveData) {
        Fail(name, "missing the format or data chunk");
        return nullptr;
    }
    bool pcmInt = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    bool pcmFloat = format == 3 && bits == 32;
    if ((!pcmInt && !pcmFloat) || channels < 1 || channels > 2 || rate < 1000 || rate > 192000) {
        Fail(name, "unsupported WAVE format " + std::to_string(format) + " (" + std::to_string(bits) + " bits, " +
                       std::to_string(channels) + " channels, " + std::to_string(rate) + " Hz)");
        return nullptr;
    }
    // The format check above leaves only whole, non-zero byte sizes, so the division is valid. 15
    // bytes of 16-bit stereo give 7 samples, cut to 6 so that the last frame is complete.
    std::size_t step = std::size_t(bits / 8);
    std::size_t count = data.size() / step;
    count -= count % std::size_t(channels);
    if (count / std::size_t(channels) > kMaxFrames) {
        Fail(name, "longer than 20 minutes");
        return nullptr;
    }
    std::vector<std::int16_t> pcm(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = data.data() + i * step;
        std::int32_t v = 0;
        if (pcmFloat) {
            float f;
            // The sample may lie at any address, so it is copied instead of read through a float
            // pointer.
            std::memcpy(&f, p, 4);
            // std::clamp would let NaN through, and std::lround has no defined result for it.
            if (!std::isfinite(f)) f = 0.0f;
            // Scaling by 32767 keeps both ends in range: 1.0 gives 32767 and -1.0 gives -32767.
            v = std::int32_t(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and
            // 255 becomes 32512.
            v = (std::int32_t(p[0]) - 128) << 8;
        } else if (bits == 16) {
            // The cast to a signed type restores the sign: bytes FF FF give -1, not 65535.
            v = std::int16_t(std::uint16_t(p[0] | p[1] << 8));
        } else if (bits == 24) {
            // The three bytes go to the top of the word so that their sign bit becomes the word's.
            // Shifting down by 16 keeps the upper 16 bits: 00 00 80 gives -32768.
            v = std::int32_t(std::uint32_t(p[0]) << 8 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 24) >> 16;
        } else {
            v = std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                             std::uint32_t(p[3]) << 24) >> 16;
        }
        pcm[i] = std::int16_t(v);
    }
    return std::make_shared<AudioClip>(std::move(name), channels, rate, std::move(pcm));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, std::span<const float> samples, int channels,
                                             int frequency) {
    // Checked before the remainder below, which would divide by zero for 0 channels.
    if (channels < 1 || channels > 2 || frequency < 1000) {
        Fail(name, "generated with " + std::to_string(channels) + " channels at " + std::to_string(frequency) + " Hz");
        return nullptr;
    }
    std::vector<std::int16_t> pcm(samples.size() - samples.size() % std::size_t(channels));
    for (std::size_t i = 0; i < pcm.size(); ++i) {
        // Same conversion as for float WAV data: NaN and infinities become silence, and louder
        // values are clipped. 0.5 gives 16384.
        float f = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        pcm[i] = std::int16_t(std::lround(f * 32767.0f));
    }
    return std::make_shared<AudioClip>(std::move(name), channels, frequency, std::move(pcm));
}

}  // namespace mt
