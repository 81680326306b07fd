#pragma once
#include <cstdint>
#include <memory>
#include <span>

namespace mt {

class AudioClip;
struct OggFile;

// Decodes a streamed clip a piece at a time from its start, starting over at the end when it
// loops. A damaged stretch ends the stream with one warning.
class AudioStream {
public:
    explicit AudioStream(std::shared_ptr<const AudioClip> clip);
    ~AudioStream();
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;

    // Fills `out` with interleaved samples (whole frames); returns how many it wrote. Fewer than
    // asked only at the end of a clip that does not loop; then 0 until it is read with `loop`.
    std::size_t Read(std::span<std::int16_t> out, bool loop);
    bool ended() const { return broken_ || atEnd_; }

private:
    std::shared_ptr<const AudioClip> clip_;
    std::unique_ptr<OggFile> file_;
    bool atEnd_ = false;
    bool broken_ = false;   // unreadable or damaged: nothing more to read, looping or not
};

}  // namespace mt
