#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace mt {

struct AlBuffer;
struct OggFile;

// Decoded sound: 16-bit PCM, mono or stereo, interleaved. Shared by the sources that play it.
// A streamed clip (music) keeps its Ogg Vorbis file instead and is decoded piece by piece while
// it plays (AudioStream): a few hundred kB instead of ten MB of samples a track.
class AudioClip {
public:
    AudioClip(std::string name, int channels, int frequency, std::vector<std::int16_t> pcm);
    AudioClip(std::string name, int channels, int frequency, std::size_t frames,
              std::shared_ptr<const std::vector<std::uint8_t>> encoded);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // A file by path: Ogg Vorbis or WAV, told apart by their contents. Missing or damaged
    // files give nullptr and an error line; the game plays on without the sound.
    static std::shared_ptr<AudioClip> Load(const std::string& path);
    static std::shared_ptr<AudioClip> FromMemory(std::string name, std::span<const std::uint8_t> bytes);
    static std::shared_ptr<AudioClip> FromOgg(std::string name, std::span<const std::uint8_t> bytes);
    static std::shared_ptr<AudioClip> FromWav(std::string name, std::span<const std::uint8_t> bytes);
    // Streamed: the file is checked, then read again as the clip plays; only Ogg Vorbis streams.
    static std::shared_ptr<AudioClip> LoadStreamed(const std::string& path);
    // Streamed from bytes kept encoded in memory.
    static std::shared_ptr<AudioClip> StreamOgg(std::string name, std::vector<std::uint8_t> bytes);
    // Generated sound: interleaved samples in -1..1 (clamped).
    static std::shared_ptr<AudioClip> Create(std::string name, std::span<const float> samples, int channels,
                                             int frequency);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    std::size_t samples() const { return frames_; }   // frames
    float length() const { return frequency_ > 0 ? float(samples()) / float(frequency_) : 0.0f; }
    // Empty when streamed. Decoded from the file again when an audio device's copy let it go.
    const std::vector<std::int16_t>& pcm() const;
    // Once an audio device holds its own copy, a clip read from a file lets go of its samples
    // (they are decoded again if another device wants them); false, and they stay, otherwise.
    bool DropPcm() const;
    bool pcmInMemory() const { return !pcmDropped_; }
    bool streamed() const { return encoded_ != nullptr || !file_.empty(); }
    // Where a streamed clip is read from: its bytes in memory, else its file.
    const std::shared_ptr<const std::vector<std::uint8_t>>& encoded() const { return encoded_; }
    const std::string& file() const { return file_; }

private:
    friend class AudioWorld;
    static std::shared_ptr<AudioClip> Streamed(std::string name, OggFile& file,
                                               std::shared_ptr<const std::vector<std::uint8_t>> encoded);
    std::string name_;
    int channels_;
    int frequency_;
    mutable std::vector<std::int16_t> pcm_;
    mutable bool pcmDropped_ = false;
    std::string source_;   // the file pcm_ was decoded from; empty for one made in memory
    std::size_t frames_;
    std::shared_ptr<const std::vector<std::uint8_t>> encoded_;
    std::string file_;
    mutable std::shared_ptr<AlBuffer> buffer_;   // uploaded on first play, per audio device
};

}  // namespace mt
