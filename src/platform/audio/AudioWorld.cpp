/*
 * Plays the voices of audio sources through OpenAL, on an output device or a loopback device mixed
 * on request, or merely keeps time when there is neither. A source gets a slot from StartVoice;
 * Render then applies its current settings each frame and moves the sound forward, and EndFrame
 * frees slots whose sound has finished. Plain clips are uploaded once and share a buffer, while
 * streamed clips are decoded into a small queue that Refill tops up. OpenAL calls act on the
 * current context, so MakeCurrent comes before them, and a buffer must leave its source before it
 * can be deleted.
 */
#include "AudioWorld.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "AudioClip.h"
#include "AudioStream.h"
#include "platform/engine/Engine.h"
#include "AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace mt {

// A clip's samples on one device. The world deletes the buffers it made when it closes; a clip
// that dies first deletes its own.
struct AlBuffer {
    ALuint id = 0;
    ALCcontext* context = nullptr;
    std::weak_ptr<char> device;
    ~AlBuffer() {
        // The weak pointer expires with the Device, so a clip that outlives the device makes no
        // call into a closed one.
        if (id && !device.expired()) {
            alcMakeContextCurrent(context);
            alDeleteBuffers(1, &id);
        }
    }
};

struct AudioWorld::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;   // loopback only
    bool directChannels = false;
    // Ownership token rather than data: each AlBuffer watches it to learn whether its device still
    // exists.
    std::shared_ptr<char> alive = std::make_shared<char>(0);
    std::vector<std::weak_ptr<AlBuffer>> buffers;
};

namespace {
// A streamed voice keeps this many buffers of this many frames queued: 1.1 s at 44.1 kHz, enough
// for a long hitch, and every chunk the loopback mixes is refilled before it.
constexpr std::size_t kFeedBuffers = 6;
constexpr std::size_t kFeedFrames = 8192;
}  // namespace

struct AudioWorld::Feed {
    explicit Feed(std::shared_ptr<const AudioClip> clip) : stream(std::move(clip)) {}
    AudioStream stream;
    // Every buffer name of the feed, kept for deletion; spare and queued track which of them are
    // in use.
    std::array<ALuint, kFeedBuffers> buffers{};
    std::vector<ALuint> spare;          // not queued: the stream had nothing for them
    std::deque<std::size_t> queued;     // frames in each queued buffer, oldest first
    // OpenAL reports a position within the current queue only, so VoiceTime adds this to get the
    // position in the whole stream.
    std::uint64_t played = 0;           // frames in the buffers already played and taken back
    std::vector<std::int16_t> scratch;
};

// A slot that is reused from sound to sound. Its OpenAL source stays with it after Release, and
// inUse tells whether the other fields describe a live sound.
struct AudioWorld::Voice {
    bool inUse = false;
    ALuint source = 0;
    AudioSource* owner = nullptr;
    bool oneShot = false;
    float volumeScale = 1.0f;
    std::shared_ptr<const AudioClip> clip;
    std::uint32_t serial = 0;
    bool paused = false;
    double elapsed = 0.0;   // None backend: clip seconds played
    // The values last applied. ApplySettings compares against them and calls OpenAL only for a
    // change; -1 is outside the range of each, so it forces the first update.
    float gain = -1.0f, pitch = -1.0f;
    int looping = -1;
    std::unique_ptr<Feed> feed;   // streamed clips only
};

namespace {

struct AudioDefaults {
    AudioBackend backend = AudioBackend::Auto;
};
constexpr int kLoopbackRate = 44100;
// No effect sends: nothing we play goes through an effect slot, and each of OpenAL's 256 voices
// would keep filter state for every send.
constexpr ALCint kContextAttributes[] = {ALC_MAX_AUXILIARY_SENDS, 0, 0};
constexpr double kMaxMixPerFrame = 5.0;   // seconds; bounds the work after a long hitch
// Mixing in pieces lets streams be refilled in between. Even at pitch 4, a 44.1 kHz clip uses
// about 16384 frames per piece, well below the 49152 that a full queue holds.
constexpr std::size_t kMixChunk = 4096;

// The environment variable outranks the default set in code; an unknown value is ignored.
AudioBackend FromEnvironment(AudioBackend fallback) {
    const char* env = std::getenv("MOSSYTRAIL_AUDIO");
    if (!env) return fallback;
    std::string_view v(env);
    if (v == "device") return AudioBackend::Device;
    if (v == "loopback") return AudioBackend::Loopback;
    if (v == "none") return AudioBackend::None;
    return fallback;
}

// Probing for a device where there is plainly none makes ALSA print pages of errors.
bool OutputLikely() {
    // With an error code, exists() returns false on a failed lookup instead of throwing.
    std::error_code ec;
    if (std::getenv("PULSE_SERVER")) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
        std::string base(run);
        if (std::filesystem::exists(base + "/pulse/native", ec) || std::filesystem::exists(base + "/pipewire-0", ec))
            return true;
    }
    return std::filesystem::exists("/dev/snd", ec);
}

}  // namespace

AudioWorld::AudioWorld() { Open(FromEnvironment(EngineState<AudioDefaults>().backend)); }

AudioWorld::~AudioWorld() { Close(); }

void AudioWorld::SetDefaultBackend(AudioBackend backend) { EngineState<AudioDefaults>().backend = backend; }

// Auto tries the device, then loopback, then settles for None. An explicit request for Device or
// Loopback falls straight to None if it fails, and an explicit Device skips the OutputLikely test.
void AudioWorld::Open(AudioBackend wanted) {
    Close();
    bool ok = false;
    if (wanted == AudioBackend::Device || (wanted == AudioBackend::Auto && OutputLikely())) {
        ok = OpenDevice();
        if (ok) backend_ = AudioBackend::Device;
        else Log::Info("Audio: no output device");
    }
    if (!ok && (wanted == AudioBackend::Auto || wanted == AudioBackend::Loopback)) {
        ok = OpenLoopback();
        if (ok) backend_ = AudioBackend::Loopback;
        else Log::Warning("Audio: OpenAL loopback mixing is not available");
    }
    if (!ok) backend_ = AudioBackend::None;
    if (wanted == AudioBackend::Auto && backend_ != AudioBackend::Device)
        Log::Info(backend_ == AudioBackend::Loopback ? "Audio: mixing silently" : "Audio: sound is off");
}

bool AudioWorld::OpenDevice() {
    ALCdevice* dev = alcOpenDevice(nullptr);
    if (!dev) return false;
    ALCcontext* ctx = alcCreateContext(dev, kContextAttributes);
    if (!ctx) {
        alcCloseDevice(dev);
        return false;
    }
    // Set only once both device and context exist, so a non-null device_ means that OpenAL can be
    // used.
    device_ = std::make_unique<Device>();
    device_->device = dev;
    device_->context = ctx;
    alcMakeContextCurrent(ctx);
    ALCint rate = 0;
    alcGetIntegerv(dev, ALC_FREQUENCY, 1, &rate);
    sampleRate_ = rate > 0 ? rate : 44100;
    // This asks about the current context, so it has to follow alcMakeContextCurrent.
    device_->directChannels = alIsExtensionPresent("AL_SOFT_direct_channels");
    return true;
}

bool AudioWorld::OpenLoopback() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported =
        reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    // The functions are looked up at run time; without all three, loopback cannot be set up.
    if (!open || !supported || !render) return false;
    ALCdevice* dev = open(nullptr);
    if (!dev) return false;
    if (!supported(dev, kLoopbackRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(dev);
        return false;
    }
    // No HRTF and no limiter: what is mixed is exactly sources x gains, repeatable in tests.
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                            ALC_FREQUENCY, kLoopbackRate, ALC_HRTF_SOFT, ALC_FALSE,
                            ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, ALC_MAX_AUXILIARY_SENDS, 0, 0};
    ALCcontext* ctx = alcCreateContext(dev, attrs);
    if (!ctx) {
        alcCloseDevice(dev);
        return false;
    }
    device_ = std::make_unique<Device>();
    device_->device = dev;
    device_->context = ctx;
    device_->render = render;
    alcMakeContextCurrent(ctx);
    sampleRate_ = kLoopbackRate;
    device_->directChannels = alIsExtensionPresent("AL_SOFT_direct_channels");
    return true;
}

// Returns false when no device is open, so callers also use it to choose between the OpenAL path
// and the None path.
bool AudioWorld::MakeCurrent() const {
    if (!device_) return false;
    if (alcGetCurrentContext() != device_->context) alcMakeContextCurrent(device_->context);
    return true;
}

void AudioWorld::Close() {
    // Owners may outlive the voices, so their slot numbers are cleared while the voices still
    // exist. One-shots were never recorded in voice_.
    for (auto& v : voices_)
        if (v.owner && !v.oneShot) v.owner->voice_ = -1;
    if (MakeCurrent()) {
        for (auto& v : voices_)
            if (v.source) {
                // Stopping and detaching come first: OpenAL refuses to delete a buffer that a
                // source still uses.
                alSourceStop(v.source);
                alSourcei(v.source, AL_BUFFER, 0);
                EndFeed(v);
                alDeleteSources(1, &v.source);
            }
        for (auto& w : device_->buffers)
            if (auto b = w.lock()) {
                alDeleteBuffers(1, &b->id);
                // The clip may live on; a zero id makes BufferFor upload it again and keeps
                // ~AlBuffer from deleting the name twice.
                b->id = 0;
            }
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(device_->context);
        alcCloseDevice(device_->device);
    }
    // This also expires the alive token, before clearing voices_ can drop the last reference to a
    // clip.
    device_.reset();
    voices_.clear();
    backend_ = AudioBackend::None;
    mixDebt_ = 0.0;
}

unsigned AudioWorld::BufferFor(const AudioClip& clip) {
    // The stored buffer is reused only if it belongs to the device open now; one from another
    // device has to be uploaded afresh. The caller must have made the context current.
    if (clip.buffer_ && clip.buffer_->id && clip.buffer_->device.lock() == device_->alive) return clip.buffer_->id;
    auto b = std::make_shared<AlBuffer>();
    alGenBuffers(1, &b->id);
    alBufferData(b->id, clip.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, clip.pcm().data(),
                 ALsizei(clip.pcm().size() * sizeof(std::int16_t)), clip.frequency());
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Audio clip \"" + clip.name() + "\" could not be uploaded");
        alDeleteBuffers(1, &b->id);
        // Buffer 0 attaches nothing to the source, so the voice is silent and Finished soon
        // reports it done.
        return 0;
    }
    b->context = device_->context;
    b->device = device_->alive;
    // Entries of clips that have died are dropped here, so the list does not grow with every
    // upload.
    std::erase_if(device_->buffers, [](const std::weak_ptr<AlBuffer>& w) { return w.expired(); });
    device_->buffers.push_back(b);
    clip.buffer_ = std::move(b);
    clip.DropPcm();   // OpenAL has its own copy now
    return clip.buffer_->id;
}

// ---- voices ---------------------------------------------------------------------------------

int AudioWorld::StartVoice(AudioSource& owner, std::shared_ptr<const AudioClip> clip, bool oneShot,
                           float volumeScale) {
    // A missing or empty clip takes no slot; -1 is what callers store for no voice.
    if (!clip || clip->samples() == 0) return -1;
    std::size_t slot = voices_.size();
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (!voices_[i].inUse) {
            slot = i;
            break;
        }
    if (slot == voices_.size() && voices_.size() >= std::size_t(kMaxVoices)) {
        // All busy: the oldest one-shot makes room; music and loops are never cut.
        std::size_t oldest = voices_.size();
        for (std::size_t i = 0; i < voices_.size(); ++i)
            if (voices_[i].oneShot && (oldest == voices_.size() || voices_[i].serial < voices_[oldest].serial))
                oldest = i;
        if (oldest == voices_.size()) {
            if (!warnedFull_) Log::Warning("Audio: all voices are busy; a sound was skipped");
            warnedFull_ = true;
            return -1;
        }
        // Release leaves the OpenAL source in the slot, so the new sound can take it over
        // directly.
        Release(oldest);
        slot = oldest;
    }
    if (slot == voices_.size()) {
        voices_.emplace_back();
        if (MakeCurrent()) {
            alGenSources(1, &voices_.back().source);
            if (alGetError() != AL_NO_ERROR) {
                // Removing the new slot again means no voice is left without a source while a
                // device is open.
                voices_.pop_back();
                if (!warnedFull_) Log::Warning("Audio: out of OpenAL sources; a sound was skipped");
                warnedFull_ = true;
                return -1;
            }
        }
    }
    Voice& v = voices_[slot];
    v.inUse = true;
    v.owner = &owner;
    v.oneShot = oneShot;
    v.volumeScale = volumeScale;
    v.clip = std::move(clip);
    v.serial = nextSerial_++;
    v.paused = false;
    v.elapsed = 0.0;
    // Values that ApplySettings cannot produce, so every setting is sent again and nothing from
    // the slot's previous sound remains on the source.
    v.gain = v.pitch = -1.0f;
    v.looping = -1;
    if (MakeCurrent() && v.source) {
        alSourceStop(v.source);
        // Attaching buffer 0 empties the source, including any queue, so a slot can change between
        // a plain and a streamed clip.
        alSourcei(v.source, AL_BUFFER, 0);
        if (!v.clip->streamed()) alSourcei(v.source, AL_BUFFER, ALint(BufferFor(*v.clip)));
        // Non-positional: at the listener, no distance attenuation.
        alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
        if (device_->directChannels) alSourcei(v.source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        ApplySettings(v);
        if (v.clip->streamed()) StartFeed(v);   // after the settings: the first buffers must know if it loops
        alSourcePlay(v.source);
    } else {
        // Without OpenAL the recorded pitch and looping are still needed, for the elapsed time and
        // for Finished.
        ApplySettings(v);
    }
    return int(slot);
}

void AudioWorld::ApplySettings(Voice& v) {
    const AudioSource& s = *v.owner;
    // The volume is held to 0..1 but volumeScale only from below. Volume 0.8, scale 0.5 and a
    // group at -20 dB give 0.8 * 0.5 * 0.1 = 0.04.
    float gain = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f) * std::max(v.volumeScale, 0.0f);
    if (s.outputGroup) gain *= s.outputGroup->gain();
    // An infinite or NaN pitch plays at normal speed.
    float pitch = std::isfinite(s.pitch) ? std::clamp(s.pitch, 0.01f, 4.0f) : 1.0f;
    // One-shots ignore the loop flag of their owner, otherwise they would never end.
    int looping = !v.oneShot && s.loop ? 1 : 0;
    bool al = v.source && device_;
    if (gain != v.gain) {
        v.gain = gain;
        if (al) alSourcef(v.source, AL_GAIN, gain);
    }
    if (pitch != v.pitch) {
        v.pitch = pitch;
        if (al) alSourcef(v.source, AL_PITCH, pitch);
    }
    if (looping != v.looping) {
        v.looping = looping;
        // A streamed clip loops in its decoder; the queue itself never repeats.
        if (al) alSourcei(v.source, AL_LOOPING, looping && !v.clip->streamed() ? AL_TRUE : AL_FALSE);
    }
}

// With a device open, the caller must have made its context current, as this asks the source for
// its state.
bool AudioWorld::Finished(const Voice& v) const {
    if (!v.inUse) return true;
    if (v.source && device_) {
        ALint state = AL_STOPPED;
        alGetSourcei(v.source, AL_SOURCE_STATE, &state);
        bool stopped = state == AL_STOPPED || state == AL_INITIAL;
        if (!v.feed || !stopped) return stopped;
        // A stream that ran dry before its end (a long hitch) is started again by Refill.
        ALint queued = 0, processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        // A stream is over only when the decoder has nothing more and every queued buffer has been
        // played.
        return v.feed->stream.ended() && queued == processed;
    }
    // Without OpenAL the end is judged by time alone; paused and looping voices never reach it.
    return !v.paused && v.looping != 1 && v.elapsed >= double(v.clip->length());
}

void AudioWorld::Release(std::size_t i) {
    Voice& v = voices_[i];
    if (v.source && MakeCurrent()) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        EndFeed(v);
    }
    // Cleared only if the owner still refers to this slot.
    if (v.owner && !v.oneShot && v.owner->voice_ == int(i)) v.owner->voice_ = -1;
    v.inUse = false;
    v.owner = nullptr;
    v.clip.reset();
}

void AudioWorld::StopVoice(int voice) {
    if (voice >= 0 && std::size_t(voice) < voices_.size() && voices_[std::size_t(voice)].inUse)
        Release(std::size_t(voice));
}

void AudioWorld::StopVoicesOf(AudioSource& owner) {
    for (std::size_t i = 0; i < voices_.size(); ++i)
        if (voices_[i].inUse && voices_[i].owner == &owner) Release(i);
}

void AudioWorld::PauseVoicesOf(AudioSource& owner, bool paused) {
    MakeCurrent();
    // Voices already in the wanted state are skipped, because alSourcePlay on a playing source
    // would start it again from the beginning. One-shots are paused along with the main voice.
    for (auto& v : voices_)
        if (v.inUse && v.owner == &owner && v.paused != paused) {
            v.paused = paused;
            if (v.source && device_) paused ? alSourcePause(v.source) : alSourcePlay(v.source);
        }
}

std::uint32_t AudioWorld::VoiceSerial(int voice) const {
    return voice >= 0 && std::size_t(voice) < voices_.size() ? voices_[std::size_t(voice)].serial : 0;
}

bool AudioWorld::VoicePlaying(int voice, std::uint32_t serial) const {
    if (voice < 0 || std::size_t(voice) >= voices_.size()) return false;
    const Voice& v = voices_[std::size_t(voice)];
    // If slot 3 was given out with serial 41 and now holds serial 57, the old handle no longer
    // matches and reports not playing.
    if (!v.inUse || v.serial != serial || v.paused) return false;
    if (v.source && device_) MakeCurrent();
    return !Finished(v);
}

float AudioWorld::VoiceTime(int voice, std::uint32_t serial) const {
    if (voice < 0 || std::size_t(voice) >= voices_.size()) return 0.0f;
    const Voice& v = voices_[std::size_t(voice)];
    if (!v.inUse || v.serial != serial) return 0.0f;
    if (v.source && MakeCurrent()) {
        if (v.feed) {
            ALint offset = 0;
            alGetSourcei(v.source, AL_SAMPLE_OFFSET, &offset);
            // For a looping clip of 100000 frames, 13 buffers of 8192 taken back and an offset of
            // 1000 make 107496; the remainder is frame 7496, or 0.17 s at 44.1 kHz.
            std::uint64_t frame = v.feed->played + std::uint64_t(std::max(offset, 0));
            if (v.clip->samples() > 0) frame %= v.clip->samples();
            return float(double(frame) / v.clip->frequency());
        }
        ALfloat t = 0.0f;
        alGetSourcef(v.source, AL_SEC_OFFSET, &t);
        return t;
    }
    double len = v.clip->length();
    // A looping clip wraps around its length, while any other stops at its end.
    return float(v.looping == 1 && len > 0 ? std::fmod(v.elapsed, len) : std::min(v.elapsed, len));
}

std::size_t AudioWorld::playingVoices() const {
    std::size_t n = 0;
    for (std::size_t i = 0; i < voices_.size(); ++i) n += VoicePlaying(int(i), voices_[i].serial) ? 1 : 0;
    return n;
}

// ---- frame ----------------------------------------------------------------------------------

void AudioWorld::Render() {
    // Settings go first, so that refilling and mixing below use this frame's looping and gain.
    for (auto& v : voices_)
        if (v.inUse && v.owner) ApplySettings(v);
    double dt = Time::unscaledDeltaTime();
    // A real device plays by itself, so only the stream queues need attention here.
    if (backend_ == AudioBackend::Device && MakeCurrent()) FeedStreams();
    if (backend_ == AudioBackend::Loopback) {
        Mix(dt);
    } else if (backend_ == AudioBackend::None) {
        clock_ += dt;
        // Elapsed counts clip time, not real time: half a second at pitch 2 adds one second.
        for (auto& v : voices_)
            if (v.inUse && !v.paused) v.elapsed += dt * v.pitch;
    }
}

void AudioWorld::EndFrame() {
    // MakeCurrent fails for the None backend, yet its voices have to be released too.
    if (MakeCurrent() || backend_ == AudioBackend::None)
        for (std::size_t i = 0; i < voices_.size(); ++i)
            if (voices_[i].inUse && !voices_[i].paused && Finished(voices_[i])) Release(i);
}

void AudioWorld::Mix(double seconds) {
    if (backend_ != AudioBackend::Loopback || !MakeCurrent() || !(seconds > 0.0)) return;
    // The fraction of a frame is carried over so that rounding does not build up: 0.0167 s at
    // 44100 Hz is 736.47 frames, so 736 are mixed now and 0.47 is kept for the next call.
    mixDebt_ += std::min(seconds, kMaxMixPerFrame) * sampleRate_;
    auto frames = std::size_t(mixDebt_);
    mixDebt_ -= double(frames);
    scratch_.resize(kMixChunk * 2);
    while (frames > 0) {
        std::size_t n = std::min(frames, kMixChunk);
        FeedStreams();
        device_->render(device_->device, scratch_.data(), ALCsizei(n));
        // The last piece may be shorter than the scratch buffer, so only n stereo frames are
        // copied.
        if (capturing_) capture_.insert(capture_.end(), scratch_.begin(), scratch_.begin() + std::ptrdiff_t(n * 2));
        frames -= n;
    }
}

// ---- streamed clips -------------------------------------------------------------------------

void AudioWorld::StartFeed(Voice& v) {
    v.feed = std::make_unique<Feed>(v.clip);
    Feed& f = *v.feed;
    alGenBuffers(ALsizei(kFeedBuffers), f.buffers.data());
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("Audio clip \"" + v.clip->name() + "\" could not be streamed");
        f.buffers.fill(0);
        v.feed.reset();
        // Without a feed the source has no buffers, and Finished treats the voice as done.
        return;
    }
    // Reversed because Refill takes from the back, which hands out the first buffer first.
    f.spare.assign(f.buffers.rbegin(), f.buffers.rend());
    f.scratch.resize(kFeedFrames * std::size_t(v.clip->channels()));
    // No restart here, as StartVoice starts the source itself once the queue is filled.
    Refill(v, false);
}

// Takes back the buffers already played, fills the spare ones with newly decoded samples and, if
// asked, starts a source that ran dry. It needs the context current and a voice with a feed.
void AudioWorld::Refill(Voice& v, bool restart) {
    Feed& f = *v.feed;
    ALint processed = 0;
    alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0 && !f.queued.empty(); --processed) {
        ALuint id = 0;
        alSourceUnqueueBuffers(v.source, 1, &id);
        // OpenAL returns buffers in the order they were queued, so the front entry holds the frame
        // count of this one.
        f.played += f.queued.front();
        f.queued.pop_front();
        f.spare.push_back(id);
    }
    const ALenum format = v.clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    while (!f.spare.empty()) {
        std::size_t n = f.stream.Read(f.scratch, v.looping == 1);
        // The unused buffers stay spare and are tried again at the next refill, for instance after
        // looping was switched on.
        if (n == 0) break;
        ALuint id = f.spare.back();
        f.spare.pop_back();
        alBufferData(id, format, f.scratch.data(), ALsizei(n * sizeof(std::int16_t)), v.clip->frequency());
        alSourceQueueBuffers(v.source, 1, &id);
        // Read counts samples over all channels: 16384 from a stereo clip are 8192 frames.
        f.queued.push_back(n / std::size_t(v.clip->channels()));
    }
    ALint state = AL_STOPPED;
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
    // The source stopped because its queue ran out. Taking the played buffers back first keeps the
    // restart from repeating them.
    if (restart && state == AL_STOPPED && !v.paused && !f.queued.empty()) alSourcePlay(v.source);
}

void AudioWorld::FeedStreams() {
    for (auto& v : voices_)
        if (v.inUse && v.feed && !v.paused) Refill(v, true);
}

// The source must have let go of its queue before this, as in Release and Close, or OpenAL would
// refuse the deletion.
void AudioWorld::EndFeed(Voice& v) {
    if (!v.feed) return;
    alDeleteBuffers(ALsizei(kFeedBuffers), v.feed->buffers.data());
    v.feed.reset();
}

void AudioWorld::StartCapture() {
    capturing_ = true;
    // TakeCapture moves the samples out, which leaves the vector in an unspecified state, so it is
    // emptied before reuse.
    capture_.clear();
}

// Returns interleaved stereo floats; only loopback mixing adds any, so with other backends the
// result is empty.
std::vector<float> AudioWorld::TakeCapture() {
    capturing_ = false;
    return std::move(capture_);
}

}  // namespace mt
