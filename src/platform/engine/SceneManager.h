#pragma once
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace mt {

class Scene;

// Handed to a scene's build function. The function builds into scene(); to spread a long build
// over several frames of a background load it queues further steps with Then().
class SceneBuild {
public:
    explicit SceneBuild(Scene& scene) : scene_(scene) {}
    Scene& scene() { return scene_; }
    void Then(std::function<void(Scene&)> step) { steps_.push_back(std::move(step)); }

private:
    friend class SceneManager;
    friend class Engine;
    Scene& scene_;
    std::deque<std::function<void(Scene&)>> steps_;
};

using SceneFunction = std::function<void(SceneBuild&)>;

// A background load in progress. progress() never decreases; the switch happens at the end of
// the frame in which isDone() becomes true.
class SceneLoad {
public:
    const std::string& sceneName() const { return name_; }
    float progress() const { return progress_; }
    bool isDone() const { return done_; }

private:
    friend class SceneManager;
    friend class Engine;
    std::string name_;
    float progress_ = 0;
    bool done_ = false;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SceneBuild> build;
    std::size_t stepsDone = 0;
};

class SceneManager {
public:
    static void Register(const std::string& name, SceneFunction build);
    static bool IsRegistered(const std::string& name);
    // Switches at the end of the current frame (or at the start of the next one when called
    // outside a frame). Unknown names are logged and ignored.
    static void LoadScene(const std::string& name);
    // Builds over the following frames, one step per frame; switches when done.
    static std::shared_ptr<const SceneLoad> LoadSceneAsync(const std::string& name);
    static void ReloadScene();
    static Scene* activeScene();
    static std::string activeSceneName();
};

}  // namespace mt
