/*
 * Pulls 16-bit samples out of an Ogg Vorbis clip on demand, from memory if the clip holds its
 * encoded bytes and from its file otherwise. The decoding position lives in file_, so successive
 * reads continue where the last one stopped.
 */
#include "AudioStream.h"

#include "AudioClip.h"
#include "OggFile.h"
#include "platform/engine/Log.h"

namespace mt {

AudioStream::AudioStream(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)) {
    if (clip_ && clip_->encoded()) file_ = std::make_unique<OggFile>(*clip_->encoded());
    else if (clip_ && !clip_->file().empty()) file_ = std::make_unique<OggFile>(clip_->file());
    broken_ = !file_ || !file_->open || clip_->samples() == 0;
    if (file_ && !file_->open)
        Log::Warning("Audio clip \"" + clip_->name() + "\" cannot be read from " + clip_->file() + " any more; it stays silent");
}

// Defined here because unique_ptr needs the complete OggFile to delete it.
AudioStream::~AudioStream() = default;

std::size_t AudioStream::Read(std::span<std::int16_t> out, bool loop) {
    const auto channels = std::size_t(clip_ ? clip_->channels() : 1);
    std::size_t wanted = out.size() - out.size() % channels, got = 0;
    bool restarted = false;   // a loop that decodes nothing after a restart must not spin
    while (!broken_ && got < wanted) {
        if (atEnd_) {
            // A source may be told to loop after its clip was read to the end.
            if (!loop || restarted || ov_pcm_seek(&file_->vf, 0) != 0) break;
            atEnd_ = false;
            restarted = true;
        }
        int section = 0;
        // One call may return less than asked, hence the loop. The size and the result are in
        // bytes, while got counts 16-bit samples.
        long n = ov_read(&file_->vf, reinterpret_cast<char*>(out.data() + got), int((wanted - got) * 2), 0, 2, 1,
                         &section);
        if (n > 0) {
            got += std::size_t(n) / 2;
            // Progress allows another restart, so a 1000-frame clip can loop several times within
            // one 8192-frame read.
            restarted = false;
        } else if (n == 0) {
            atEnd_ = true;
        } else if (n != OV_HOLE) {
            // OV_HOLE only marks a gap in the data, and decoding goes on after it.
            Log::Warning("Audio clip \"" + clip_->name() + "\" is damaged; its stream ends early");
            broken_ = true;
        }
    }
    return got - got % channels;
}

}  // namespace mt
