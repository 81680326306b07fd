#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"

namespace mt {

class AudioClip;
class AudioSource;

enum class AudioBackend {
    Auto,       // the system's output device, else Loopback
    Device,     // the system's output device only (None when there is none)
    Loopback,   // OpenAL Soft mixing into memory as the frame loop runs: silent and deterministic
    None,       // no mixing at all; sources only keep time
};

// Owns the OpenAL device and the voices the sources play on. Never stops the game: without an
// output device it mixes into memory (loopback) frame by frame, so a source plays exactly as
// long as with a device, and tests can read what was mixed.
class AudioWorld : public EngineModule {
public:
    static constexpr int kOrder = 800;
    static constexpr int kMaxVoices = 64;

    AudioWorld();
    ~AudioWorld() override;

    // What the current engine's world opens when it is made. $MOSSYTRAIL_AUDIO ("device",
    // "loopback", "none") overrides Auto.
    static void SetDefaultBackend(AudioBackend backend);
    // Reopens with another backend; every voice stops.
    void Open(AudioBackend backend);
    AudioBackend backend() const { return backend_; }
    int sampleRate() const { return sampleRate_; }

    // Loopback only: mixes `seconds` of sound now (the frame loop does this each frame with
    // the real frame duration: audio runs on real time, also while the game is paused).
    void Mix(double seconds);
    // Keeps every mixed frame (interleaved stereo floats) until TakeCapture.
    void StartCapture();
    std::vector<float> TakeCapture();

    std::size_t playingVoices() const;

    void Render() override;
    void EndFrame() override;

private:
    friend class AudioSource;
    struct Voice;
    struct Device;
    struct Feed;

    // Voice management for AudioSource.
    int StartVoice(AudioSource& owner, std::shared_ptr<const AudioClip> clip, bool oneShot, float volumeScale);
    void StopVoice(int voice);
    void StopVoicesOf(AudioSource& owner);
    void PauseVoicesOf(AudioSource& owner, bool paused);
    bool VoicePlaying(int voice, std::uint32_t serial) const;
    float VoiceTime(int voice, std::uint32_t serial) const;
    std::uint32_t VoiceSerial(int voice) const;

    void Close();
    bool OpenDevice();
    bool OpenLoopback();
    bool MakeCurrent() const;
    unsigned BufferFor(const AudioClip& clip);
    void ApplySettings(Voice& v);
    bool Finished(const Voice& v) const;
    // Streamed clips: decoded a few buffers ahead of what plays.
    void StartFeed(Voice& v);
    void FeedStreams();
    void Refill(Voice& v, bool restart);   // restart: play again a stream that ran dry
    void EndFeed(Voice& v);
    void Release(std::size_t i);

    AudioBackend backend_ = AudioBackend::None;
    int sampleRate_ = 44100;
    std::unique_ptr<Device> device_;
    std::vector<Voice> voices_;
    std::uint32_t nextSerial_ = 1;
    double clock_ = 0.0;          // real seconds, for the None backend
    double mixDebt_ = 0.0;        // loopback frames owed (fractional)
    std::vector<float> scratch_;
    bool capturing_ = false;
    std::vector<float> capture_;
    bool warnedFull_ = false;
};

}  // namespace mt
