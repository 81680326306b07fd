#pragma once
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "FrameProfile.h"
#include "Handle.h"
#include "SceneManager.h"
#include "Sequence.h"
#include "Time.h"

namespace mt {

class Behaviour;
class Component;
class GameObject;
class Scene;

// A subsystem that joins the frame loop: physics, navigation, animation, audio, rendering, input.
// Modules are created on first use through Engine::Module<T>(); T::kOrder sorts them.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    virtual void BeginFrame() {}              // input, polling of background work
    virtual void FixedStep(float /*dt*/) {}   // after FixedUpdate: the physics step, triggers
    virtual void AfterUpdate() {}             // after Update and sequences: animation, agents
    virtual void Render() {}                  // after LateUpdate
    virtual void EndFrame() {}
    virtual void OnSceneUnloading(Scene&) {}
    // True to keep a finished background load waiting (its scene not switched in yet) while the
    // module still makes ready what that scene needs; asked once a frame, for a bounded time.
    virtual bool HoldsSceneSwitch() { return false; }
};

// One running game: scenes, clocks, behaviours, sequences, modules and services. There is one
// current engine; the static facades (Time, SceneManager, GameObject::Find) talk to it.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static bool HasCurrent();

    // One frame of `unscaledDeltaTime` real seconds, in the engine's frame order.
    void Frame(float unscaledDeltaTime);
    // Delivers OnApplicationQuit to every live behaviour.
    void Quit();
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    TimeState& time() { return time_; }
    std::uint64_t physicsStepCount() const { return physicsSteps_; }
    // Where the last frame's time went (for --stats).
    FrameProfile& profile() { return profile_; }
    // Notes `what` in the current engine's frame profile (see FrameProfile::Note).
    static void Note(std::string_view kind, std::string_view what = {});

    // The scene objects are created in: the scene being built, else the current scene.
    Scene& activeScene();
    Scene* currentScene() { return current_.get(); }
    Scene& persistentScene() { return *persistent_; }

    template <class T>
    T& Module() {
        auto key = std::type_index(typeid(T));
        auto it = moduleIndex_.find(key);
        if (it != moduleIndex_.end()) return *static_cast<T*>(it->second);
        auto m = std::make_unique<T>();
        T& ref = *m;
        AddModule(key, std::move(m), T::kOrder);
        return ref;
    }
    template <class T>
    T* FindModule() {
        auto it = moduleIndex_.find(std::type_index(typeid(T)));
        return it == moduleIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Services (settings store, files, web, ...) are set by the app or by a test and found
    // by interface type. The engine owns what it is given.
    template <class I>
    void SetService(std::shared_ptr<I> service) {
        services_[std::type_index(typeid(I))] = std::static_pointer_cast<void>(std::move(service));
    }
    // What a module or a facade keeps for this engine alone (render settings, the screen, the
    // camera list, ...): made on first use, destroyed after the modules and services, so two
    // engines in one process never share it.
    template <class T>
    T& State() {
        std::shared_ptr<void>& slot = states_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    template <class I>
    I* FindService() {
        auto it = services_.find(std::type_index(typeid(I)));
        return it == services_.end() ? nullptr : static_cast<I*>(it->second.get());
    }

    // Internal hooks used by GameObject, Behaviour and the sequence types.
    void RegisterBehaviour(Behaviour& b);
    void RequestStart(Behaviour& b);
    void ScheduleDestroy(GameObject& object, float delay);
    void ScheduleDestroy(Component& component);
    SequenceRef StartSequence(Behaviour* owner, Sequence sequence);
    // Starts `child` for the same owner as the running sequence `parent`.
    SequenceRef StartChildSequence(Sequence::Handle parent, Sequence child);
    void StopSequence(std::uint64_t id);
    void StopSequencesOf(const Behaviour* owner);
    bool SequenceRunning(std::uint64_t id) const;
    void WaitOnSequence(Sequence::Handle waiter, std::uint64_t id);
    void BeginWait(Sequence::Handle h, WaitState::Kind kind, double amount, std::function<bool()> pred);

    // Scene switching (SceneManager's state).
    void RegisterScene(const std::string& name, SceneFunction build);
    bool IsSceneRegistered(const std::string& name) const { return sceneFunctions_.count(name) != 0; }
    void LoadScene(const std::string& name);
    std::shared_ptr<const class SceneLoad> LoadSceneAsync(const std::string& name);
    // Longest a module may keep a finished background load from switching in (HoldsSceneSwitch):
    // one that keeps finding work never keeps the player on a loading screen.
    static constexpr int kMaxSwitchHoldFrames = 300;
    const std::string& currentSceneName() const;
    bool inFrame() const { return inFrame_; }
    void MoveToPersistent(GameObject& root);

private:
    // First, so it outlives every other member.
    std::map<std::type_index, std::shared_ptr<void>> states_;

    struct Running;
    void AddModule(std::type_index key, std::unique_ptr<EngineModule> m, int order);
    void RunStarts();
    template <class F>
    void ForEachBehaviour(F&& f);
    void ResumeSequences(WaitState::Kind phase);
    void Resume(Running& r);
    void FinishSequence(std::uint64_t id);
    void CompactSequences();
    void ProcessDestroys(bool endOfFrame);
    void DestroyNow(GameObject& object);
    void DeliverDestroyCallbacks(GameObject& root);
    void UnloadScene(std::unique_ptr<Scene> scene);
    void DestroyComponentNow(Component& c);
    void SwitchScenes();
    void StepBackgroundLoad();
    bool SwitchHeld();
    void ActivateScene(std::unique_ptr<Scene> scene);

    TimeState time_;
    std::uint64_t physicsSteps_ = 0;
    FrameProfile profile_;
    bool inFrame_ = false;
    bool quitRequested_ = false;

    std::unique_ptr<Scene> persistent_;
    std::unique_ptr<Scene> current_;
    Scene* building_ = nullptr;

    std::vector<Behaviour*> behaviours_;
    bool behavioursDirty_ = false;
    std::vector<Behaviour*> pendingStart_;

    struct PendingDestroy {
        Handle<GameObject> object;
        double at;
    };
    std::vector<PendingDestroy> pendingDestroys_;
    std::vector<Handle<Component>> pendingComponentDestroys_;

    std::vector<std::unique_ptr<Running>> sequences_;
    std::map<std::uint64_t, Running*> sequenceIndex_;
    std::uint64_t nextSequenceId_ = 1;

    std::map<std::string, SceneFunction> sceneFunctions_;
    std::string pendingScene_;
    bool pendingSceneSet_ = false;
    std::shared_ptr<SceneLoad> backgroundLoad_;
    int switchHeldFrames_ = 0;
    std::string currentSceneName_;

    struct ModuleEntry {
        int order;
        std::unique_ptr<EngineModule> module;
    };
    std::vector<ModuleEntry> modules_;
    bool modulesDirty_ = false;
    std::uint64_t phaseSerial_ = 0;
    std::map<std::type_index, EngineModule*> moduleIndex_;
    std::map<std::type_index, std::shared_ptr<void>> services_;
};

// The current engine's T; with no engine running, one kept for engine-less code (tools, the
// facades' own unit tests) alone.
template <class T>
T& EngineState() {
    if (Engine::HasCurrent()) return Engine::Current().State<T>();
    static T detached;
    return detached;
}

}  // namespace mt
