#pragma once
#include <string>
#include <vector>

namespace mt {

// The advertising layer. The game shows no adverts: it only initialises the networks with the
// player's privacy consent, again when the consent changes, and tells them once that the
// internet is up (the second network waits for that).
class IAdvertising {
public:
    virtual ~IAdvertising() = default;
    virtual void Initialize(int consent) = 0;
    virtual void OnInternetAvailable() = 0;
};

// Accepts the calls and remembers them; nothing leaves the device.
class SilentAdvertising : public IAdvertising {
public:
    void Initialize(int consent) override {
        consent_ = consent;
        ++initializeCount_;
    }
    void OnInternetAvailable() override { ++internetNotices_; }

    int consent() const { return consent_; }
    int initializeCount() const { return initializeCount_; }
    int internetNotices() const { return internetNotices_; }

private:
    int consent_ = 0;
    int initializeCount_ = 0;
    int internetNotices_ = 0;
};

// The engine's advertising service (set by the app or a test); a SilentAdvertising on first use.
IAdvertising& AdvertisingService();

}  // namespace mt
