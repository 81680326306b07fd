#pragma once
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/BuildSettings.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/MusicHandler.h"
#include "kit/HeadlessWorld.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/Advertising.h"
#include "platform/services/Device.h"
#include "platform/services/WebRequest.h"

namespace mt::test {

// Whether a line of `level` begins with `prefix` (LogCapture matches whole lines).
inline bool HasLineStarting(const LogCapture& log, LogLevel level, std::string_view prefix) {
    for (const std::string& t : log.texts(level))
        if (t.rfind(prefix, 0) == 0) return true;
    return false;
}

// A web request whose outcome the test chose; finished as soon as it starts.
class ScriptedRequest : public WebRequest {
public:
    ScriptedRequest(std::string url, std::size_t bytes, std::string error)
        : url_(std::move(url)), bytes_(bytes), error_(std::move(error)) {}
    const std::string& url() const override { return url_; }
    bool isDone() const override { return true; }
    std::size_t bytesReceived() const override { return bytes_; }
    std::string error() const override { return error_; }
    std::string text() const override { return std::string(bytes_, 'x'); }

private:
    std::string url_;
    std::size_t bytes_;
    std::string error_;
};

// Hands out scripted outcomes in turn (then failures) and records when each request started.
class ScriptedWeb : public IWebService {
public:
    struct Outcome {
        std::size_t bytes;
        std::string error;
    };
    std::deque<Outcome> outcomes;
    std::vector<std::string> urls;
    std::vector<float> startTimes;   // game time

    std::shared_ptr<WebRequest> Get(const std::string& url) override {
        urls.push_back(url);
        startTimes.push_back(Time::time());
        Outcome o{0, "Could not resolve host: offline"};
        if (!outcomes.empty()) {
            o = outcomes.front();
            outcomes.pop_front();
        }
        return std::make_shared<ScriptedRequest>(url, o.bytes, o.error);
    }
};

// Passes requests to a real service and records each and when it started.
class RecordingWeb : public IWebService {
public:
    explicit RecordingWeb(std::shared_ptr<IWebService> inner) : inner_(std::move(inner)) {}
    std::vector<float> startTimes;
    std::vector<std::shared_ptr<WebRequest>> requests;
    std::shared_ptr<WebRequest> Get(const std::string& url) override {
        startTimes.push_back(Time::time());
        requests.push_back(inner_->Get(url));
        return requests.back();
    }

private:
    std::shared_ptr<IWebService> inner_;
};

class FakeDevice : public IDevice {
public:
    SystemLanguage language = SystemLanguage::English;
    std::vector<std::string> opened;
    int quits = 0;
    SystemLanguage systemLanguage() const override { return language; }
    bool OpenURI(const std::string& uri) override {
        opened.push_back(uri);
        return true;
    }
    void Quit() override { ++quits; }
};

// A headless game with faked services and no game manager yet: each test opens the scenes it needs.
class CoreWorld : public kit::HeadlessWorld {
public:
    CoreWorld() {
        GameManager::ResetStaticsForTests();
        store = &UseMemorySettings();
        web = std::make_shared<ScriptedWeb>();
        device = std::make_shared<FakeDevice>();
        ads = std::make_shared<SilentAdvertising>();
        engine().SetService<IWebService>(web);
        engine().SetService<IDevice>(device);
        engine().SetService<IAdvertising>(ads);
        BuildSettings settings;
        settings.connectivityCheckUrl = "https://check.invalid/";
        BuildSettings::SetCurrent(settings);
    }

    // The main menu's persistent objects: the game manager with its mixer, and the music player.
    static void BuildMenu(Scene& scene) {
        GameObject& gm = scene.CreateObject("GameManager");
        gm.SetTag("GameController");
        gm.AddComponent<GameManager>().mixer = AudioMixer::CreateDefault();
        GameObject& music = scene.CreateObject("Music");
        music.AddComponent<AudioSource>().playOnAwake = false;
        music.AddComponent<MusicHandler>();
    }
    GameManager& OpenMenu() {
        Open("MainMenu", BuildMenu);
        return *GameManager::Instance();
    }

    template <class T>
    int CountLive() {
        int n = 0;
        Scene* scenes[] = {engine().currentScene(), &engine().persistentScene()};
        for (Scene* s : scenes)
            for (Transform* root : s->roots())
                for (T* c : root->gameObject().GetComponentsInChildren<T>(true))
                    if (!c->gameObject().destroyed()) ++n;
        return n;
    }

    MemorySettingsStore* store = nullptr;
    std::shared_ptr<ScriptedWeb> web;
    std::shared_ptr<FakeDevice> device;
    std::shared_ptr<SilentAdvertising> ads;
};

}  // namespace mt::test
