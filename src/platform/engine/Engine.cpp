/*
 * Drives the game one frame at a time: it advances the clocks, calls modules and behaviours in a
 * fixed order of stages, resumes waiting sequences, then carries out queued destroys and scene
 * switches. Most changes are only recorded when requested and take effect at set points of Frame,
 * so loops over behaviours, modules and sequences can run user code without losing their place.
 * Behaviours leave a null slot in their list until the frame ends, and sequences are marked dead
 * before their coroutine frames are freed. Teardown runs callbacks first, then frees sequence
 * frames, then the objects those frames may refer to.
 */
#include "Engine.h"

#include <algorithm>
#include <cmath>

#include "Component.h"
#include "GameObject.h"
#include "Log.h"
#include "Scene.h"

namespace mt {
namespace {
// The live engines, newest last; the newest is current. A test may keep two alive and destroy
// them in any order, so each one is current while it tears itself down.
std::vector<Engine*>& Engines() {
    static std::vector<Engine*> engines;
    return engines;
}
Engine* g_current = nullptr;
constexpr double kStepEpsilon = 1e-6;
}  // namespace

// Held by unique_ptr in sequences_, so a reference to one stays valid when the vector grows while
// its coroutine runs.
struct Engine::Running {
    Sequence::Handle handle;
    Behaviour* owner = nullptr;
    std::uint64_t id = 0;
    // Finished or stopped: it is never resumed again and waits for CompactSequences to free its
    // frame.
    bool dead = false;
    // True while the coroutine is on the call stack; its frame must not be resumed again or
    // destroyed then.
    bool executing = false;
    std::vector<std::uint64_t> waiters;   // sequences awaiting this one
};

Engine::Engine() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad")), current_(std::make_unique<Scene>("")) {
    Engines().push_back(this);
    g_current = this;
    persistent_->live_ = true;
    current_->live_ = true;
}

Engine::~Engine() {
    g_current = this;
    // Sequences first (their frames may refer to behaviours), then the scenes with their
    // OnDisable/OnDestroy (which may still talk to modules), then modules and services.
    for (auto& r : sequences_) r->dead = true;
    CompactSequences();
    if (backgroundLoad_) backgroundLoad_->scene.reset();
    UnloadScene(std::move(current_));
    UnloadScene(std::move(persistent_));
    modules_.clear();
    moduleIndex_.clear();
    services_.clear();
    std::erase(Engines(), this);
    g_current = Engines().empty() ? nullptr : Engines().back();
}

// Needs a live engine, since it dereferences the pointer unchecked; ask HasCurrent first where
// there may be none.
Engine& Engine::Current() { return *g_current; }
bool Engine::HasCurrent() { return g_current != nullptr; }

Scene& Engine::activeScene() {
    // While a build step runs, code asking for the active scene gets the one under construction,
    // not the one on screen.
    if (building_) return *building_;
    return *current_;
}

const std::string& Engine::currentSceneName() const { return currentSceneName_; }

void Engine::AddModule(std::type_index key, std::unique_ptr<EngineModule> m, int order) {
    moduleIndex_[key] = m.get();
    modules_.push_back({order, std::move(m)});
    // Sorting waits for the start of the next Frame, so adding a module never reorders the list
    // while a stage is walking it.
    modulesDirty_ = true;
}

template <class F>
void Engine::ForEachBehaviour(F&& f) {
    // New behaviours land past `n`; they need their Start first anyway.
    std::size_t n = behaviours_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        // A slot is null once its behaviour has been destroyed. The active check is made just
        // before each call, so a behaviour disabled by an earlier one in the same pass is skipped.
        if (b && b->started_ && b->isActiveAndEnabled()) f(*b);
    }
}

#define MT_FOR_MODULES(call)                                                        \
    for (std::size_t mi = 0, mn = modules_.size(); mi < mn; ++mi) modules_[mi].module->call

void Engine::Frame(float unscaledDeltaTime) {
    inFrame_ = true;
    // Before the scene switch, so a switch is booked to the frame that pays for it.
    profile_.BeginFrame(time_.frameCount + 1);
    if (modulesDirty_) {
        // A stable sort keeps modules of equal order in the sequence they were added.
        std::stable_sort(modules_.begin(), modules_.end(),
                         [](const ModuleEntry& a, const ModuleEntry& b) { return a.order < b.order; });
        modulesDirty_ = false;
    }
    // Serves a LoadScene made between frames or before the first one; requests made during a frame
    // are normally served at its end.
    if (pendingSceneSet_) SwitchScenes();

    TimeState& t = time_;
    float unscaled = std::max(0.0f, unscaledDeltaTime);
    t.unscaledDeltaTime = unscaled;
    t.realtime += unscaled;
    // The cap comes before the scale: 0.5 s of real time with a maximum of 0.1 and a scale of 2
    // gives 0.2. realtime still advances by the full 0.5, so the two clocks drift apart on long
    // frames.
    t.deltaTime = std::min(unscaled, t.maximumDeltaTime) * t.timeScale;
    t.time += t.deltaTime;
    ++t.frameCount;

    using Stage = FrameProfile::Stage;
    {
        StageTimer timer(profile_, Stage::Input);
        MT_FOR_MODULES(BeginFrame());
    }
    {
        StageTimer timer(profile_, Stage::Update);
        // Starts run once per frame, ahead of the fixed steps, so a behaviour enabled later in the
        // frame gets its first FixedUpdate or Update in the next one.
        RunStarts();
    }

    {
        StageTimer timer(profile_, Stage::FixedSteps);
        t.accumulator += t.deltaTime;
        // Runs as many whole steps as the accumulated time covers and carries the rest over: with
        // a step of 0.02, 0.05 gives two steps and leaves 0.01. The epsilon keeps rounding error
        // from pushing a due step into the next frame.
        while (t.accumulator + kStepEpsilon >= t.fixedDeltaTime) {
            t.accumulator -= t.fixedDeltaTime;
            t.fixedTime += t.fixedDeltaTime;
            t.inFixedStep = true;
            ForEachBehaviour([](Behaviour& b) { b.FixedUpdate(); });
            MT_FOR_MODULES(FixedStep(t.fixedDeltaTime));
            // Counted before the sequences resume, so a physics wait begun in this step's
            // FixedUpdate is met by this same step: stamped at 40, it sees 41.
            ++physicsSteps_;
            ResumeSequences(WaitState::Kind::PhysicsStep);
            t.inFixedStep = false;
        }
        // The epsilon can let a step run slightly early, leaving a tiny negative remainder.
        if (t.accumulator < 0) t.accumulator = 0;
    }

    {
        StageTimer timer(profile_, Stage::Update);
        ForEachBehaviour([](Behaviour& b) { b.Update(); });
        ResumeSequences(WaitState::Kind::NextFrame);
    }
    {
        StageTimer timer(profile_, Stage::Animation);
        MT_FOR_MODULES(AfterUpdate());
    }
    {
        StageTimer timer(profile_, Stage::Update);
        ForEachBehaviour([](Behaviour& b) { b.LateUpdate(); });
    }
    {
        StageTimer timer(profile_, Stage::Render);
        MT_FOR_MODULES(Render());
    }

    ResumeSequences(WaitState::Kind::EndOfFrame);
    ProcessDestroys(true);
    MT_FOR_MODULES(EndFrame());
    StepBackgroundLoad();
    // A LoadScene request goes ahead at once, while a finished background load can be held back by
    // modules. SwitchHeld is reached only when such a load is ready, so its counter measures only
    // the frames actually held.
    if (pendingSceneSet_ || (backgroundLoad_ && backgroundLoad_->done_ && !SwitchHeld())) SwitchScenes();

    if (behavioursDirty_) {
        // Null slots are removed only here, when no loop is walking the list; every registryIndex_
        // must then be renumbered, because destruction finds a behaviour's slot through it.
        std::erase(behaviours_, nullptr);
        for (std::size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->registryIndex_ = i;
        behavioursDirty_ = false;
    }
    inFrame_ = false;
}

#undef MT_FOR_MODULES

void Engine::Quit() {
    ForEachBehaviour([](Behaviour& b) { b.OnApplicationQuit(); });
    quitRequested_ = true;
}

// ---- behaviours -----------------------------------------------------------------------------

void Engine::RegisterBehaviour(Behaviour& b) {
    // SIZE_MAX means not in the list, so registering twice has no effect.
    if (b.registryIndex_ != SIZE_MAX) return;
    b.registryIndex_ = behaviours_.size();
    behaviours_.push_back(&b);
}

void Engine::RequestStart(Behaviour& b) { pendingStart_.push_back(&b); }

// Swaps the queue out and repeats until it stays empty, so a behaviour requested from inside
// another's Start is started in the same frame. One that is inactive at its turn is dropped and
// needs a new request; duplicates are stopped by started_.
void Engine::RunStarts() {
    while (!pendingStart_.empty()) {
        std::vector<Behaviour*> list;
        list.swap(pendingStart_);
        for (Behaviour* b : list)
            if (b && !b->started_ && b->isActiveAndEnabled()) {
                b->started_ = true;
                b->Start();
            }
    }
}

// ---- destruction ----------------------------------------------------------------------------

void Engine::ScheduleDestroy(GameObject& object, float delay) {
    if (!object.lifetime_.alive()) return;
    // The delay counts in game time, and -1 means the next ProcessDestroys. At time 10, a delay of
    // 2.5 falls due in the first frame whose time reaches 12.5.
    double at = delay > 0 ? time_.time + delay : -1.0;
    pendingDestroys_.push_back({Handle<GameObject>(&object), at});
}

void Engine::ScheduleDestroy(Component& component) { pendingComponentDestroys_.emplace_back(&component); }

void Engine::ProcessDestroys(bool) {
    // Destroy callbacks may schedule more destroys; those wait for the next frame.
    std::vector<Handle<Component>> components;
    components.swap(pendingComponentDestroys_);
    for (auto& h : components)
        if (Component* c = h.get()) DestroyComponentNow(*c);

    std::vector<PendingDestroy> due, later;
    for (auto& p : pendingDestroys_) (p.at < 0 || p.at <= time_.time ? due : later).push_back(p);
    // Stored before any callback runs, so a destroy scheduled from OnDestroy is added to the new
    // list instead of being overwritten.
    pendingDestroys_ = std::move(later);
    for (auto& p : due)
        if (GameObject* o = p.object.get()) DestroyNow(*o);
}

// Works in two passes over the whole subtree: the first disables everything and stops its
// sequences, the second calls OnDestroy. An OnDestroy can therefore still reach its relatives,
// which are disabled but not yet freed. Nothing is released here; the callers do that afterwards.
void Engine::DeliverDestroyCallbacks(GameObject& root) {
    std::vector<GameObject*> subtree;
    std::vector<Transform*> stack{&root.transform()};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        subtree.push_back(&t->gameObject());
        // Pushed in reverse so that the first child is popped first: parents come before children,
        // and siblings keep their order.
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
    for (GameObject* o : subtree) {
        o->destroyPending_ = true;
        o->activeState_ = false;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->enabledNotified_) {
                c->enabledNotified_ = false;
                c->OnDisable();
            }
            if (auto* b = dynamic_cast<Behaviour*>(c)) StopSequencesOf(b);
        }
    }
    for (GameObject* o : subtree)
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyed_) continue;
            c->destroyed_ = true;
            // Only a component that received Awake gets the matching OnDestroy.
            if (c->awoken_) c->OnDestroy();
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                StopSequencesOf(b);
                if (b->registryIndex_ != SIZE_MAX && b->registryIndex_ < behaviours_.size() &&
                    behaviours_[b->registryIndex_] == b) {
                    // Nulled instead of erased, since erasing would shift the slots that other
                    // behaviours have stored.
                    behaviours_[b->registryIndex_] = nullptr;
                    behavioursDirty_ = true;
                }
                b->registryIndex_ = SIZE_MAX;
                std::replace(pendingStart_.begin(), pendingStart_.end(), b, static_cast<Behaviour*>(nullptr));
            }
        }
}

void Engine::DestroyNow(GameObject& object) {
    DeliverDestroyCallbacks(object);
    // Frees the stopped coroutine frames while the behaviours they may refer to still exist.
    CompactSequences();
    Transform& t = object.transform();
    Scene* scene = object.scene_;
    if (Transform* p = t.parent_) {
        auto& siblings = p->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), &t));
        t.parent_ = nullptr;
    }
    if (!scene) return;
    // Release children before parents so nothing points at freed memory meanwhile.
    std::vector<GameObject*> order;
    std::vector<Transform*> stack{&t};
    while (!stack.empty()) {
        Transform* x = stack.back();
        stack.pop_back();
        order.push_back(&x->gameObject());
        for (Transform* c : x->children_) stack.push_back(c);
    }
    std::vector<std::unique_ptr<GameObject>> owned;
    // Walking the list backwards puts children first: for A with children B and C, and D under B,
    // the order is A, C, B, D and the release runs D, B, C, A. Holding them all in `owned` keeps
    // every object allocated until the whole subtree has left the scene.
    for (auto it = order.rbegin(); it != order.rend(); ++it) owned.push_back(scene->Release(**it));
    owned.clear();
}

void Engine::DestroyComponentNow(Component& c) {
    GameObject& o = *c.owner_;
    if (c.destroyed_) return;
    if (c.enabledNotified_) {
        c.enabledNotified_ = false;
        c.OnDisable();
    }
    c.destroyed_ = true;
    if (c.awoken_) c.OnDestroy();
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        StopSequencesOf(b);
        CompactSequences();
        if (b->registryIndex_ < behaviours_.size() && behaviours_[b->registryIndex_] == b) {
            behaviours_[b->registryIndex_] = nullptr;
            behavioursDirty_ = true;
        }
        std::replace(pendingStart_.begin(), pendingStart_.end(), b, static_cast<Behaviour*>(nullptr));
    }
    // Looked up only now, because the callbacks above may have changed the component list. Erasing
    // the entry frees the component, so `c` must not be used afterwards.
    auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == &c; });
    if (it != o.components_.end()) o.components_.erase(it);
}

void Destroy(GameObject* object, float delay) {
    if (object) Engine::Current().ScheduleDestroy(*object, delay);
}

void Destroy(Component* component) {
    if (component) Engine::Current().ScheduleDestroy(*component);
}

void DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    if (&root != &object)
        Log::Warning("DontDestroyOnLoad works on root objects; keeping \"" + root.name() + "\" with its children");
    Engine::Current().MoveToPersistent(root);
}

void Engine::MoveToPersistent(GameObject& root) {
    Scene* from = root.scene_;
    if (!from || from == persistent_.get() || root.isTemplate_) return;
    Scene::MoveSubtree(root, *from, *persistent_);
    persistent_->AddRoot(root.transform());
    // A scene still being built activates only its own roots later, so an object that has moved
    // out of it is noted here for ActivateScene to activate as well.
    if (!from->live_) from->survivors_.emplace_back(&root);
}

// ---- sequences ------------------------------------------------------------------------------

SequenceRef Engine::StartSequence(Behaviour* owner, Sequence sequence) {
    if (!sequence.valid()) return {};
    if (owner && (!owner->owner_ || !owner->owner_->activeState_)) {
        Log::Warning("A timed sequence was started on an inactive object and does not run");
        return {};
    }
    auto r = std::make_unique<Running>();
    r->handle = sequence.release();
    r->owner = owner;
    r->id = nextSequenceId_++;
    r->handle.promise().id = r->id;
    Running& ref = *r;
    // Indexed before the first resume, because the body may start or await a child straight away
    // and is then looked up by id.
    sequenceIndex_[r->id] = r.get();
    sequences_.push_back(std::move(r));
    Resume(ref);
    return {ref.id};
}

SequenceRef Engine::StartChildSequence(Sequence::Handle parent, Sequence child) {
    auto it = sequenceIndex_.find(parent.promise().id);
    // The child takes its parent's owner, so both stop when that behaviour's object goes away.
    Behaviour* owner = it == sequenceIndex_.end() ? nullptr : it->second->owner;
    return StartSequence(owner, std::move(child));
}

void Engine::Resume(Running& r) {
    if (r.dead || r.executing) return;
    // Clears the wait that was just met; the coroutine sets a new one if it suspends on another
    // wait.
    r.handle.promise().wait = WaitState{};
    r.executing = true;
    r.handle.resume();
    r.executing = false;
    if (r.handle.done()) FinishSequence(r.id);
}

// Shared by normal completion and StopSequence, so waiters continue in both cases. They resume
// inside this call, after the sequence is marked dead. Swapping the list out means a second call
// for the same id wakes nobody twice.
void Engine::FinishSequence(std::uint64_t id) {
    auto it = sequenceIndex_.find(id);
    if (it == sequenceIndex_.end()) return;
    Running& r = *it->second;
    r.dead = true;
    std::vector<std::uint64_t> waiters;
    waiters.swap(r.waiters);
    for (std::uint64_t w : waiters) {
        auto wi = sequenceIndex_.find(w);
        if (wi != sequenceIndex_.end() && !wi->second->dead &&
            wi->second->handle.promise().wait.kind == WaitState::Kind::Sequence)
            Resume(*wi->second);
    }
}

void Engine::StopSequence(std::uint64_t id) {
    auto it = sequenceIndex_.find(id);
    if (it == sequenceIndex_.end() || it->second->dead) return;
    // The frame is freed later, never while it may be running; a stopped sequence never resumes.
    FinishSequence(id);
}

void Engine::StopSequencesOf(const Behaviour* owner) {
    // Ids are collected first, because stopping one can resume a waiter that starts new sequences
    // and so grows the vector being walked.
    std::vector<std::uint64_t> ids;
    for (auto& r : sequences_)
        if (r->owner == owner && !r->dead) ids.push_back(r->id);
    for (std::uint64_t id : ids) StopSequence(id);
}

bool Engine::SequenceRunning(std::uint64_t id) const {
    auto it = sequenceIndex_.find(id);
    return it != sequenceIndex_.end() && !it->second->dead;
}

void Engine::WaitOnSequence(Sequence::Handle waiter, std::uint64_t id) {
    WaitState& w = waiter.promise().wait;
    w = WaitState{};
    w.kind = WaitState::Kind::Sequence;
    w.sequence = id;
    auto it = sequenceIndex_.find(id);
    // FinishSequence is the only thing that ends this kind of wait, as ResumeSequences has no case
    // for it, so the waiter is registered only with a sequence that is still running.
    if (it != sequenceIndex_.end() && !it->second->dead) it->second->waiters.push_back(waiter.promise().id);
}

void Engine::BeginWait(Sequence::Handle h, WaitState::Kind kind, double amount, std::function<bool()> pred) {
    WaitState& w = h.promise().wait;
    w = WaitState{};
    w.kind = kind;
    // The frame, physics step and phase at which the wait began are stamped on it; ResumeSequences
    // compares them to decide whether enough has passed.
    w.frame = time_.frameCount;
    w.physicsStep = physicsSteps_;
    w.phase = phaseSerial_;
    w.predicate = std::move(pred);
    if (kind == WaitState::Kind::GameTime) w.until = time_.time + amount;
    if (kind == WaitState::Kind::RealTime) w.until = time_.realtime + amount;
}

void Engine::ResumeSequences(WaitState::Kind phase) {
    using K = WaitState::Kind;
    // Waits begun during this pass carry the new serial and are skipped below. If the serial goes
    // from 7 to 8, a wait stamped 7 can be met and one stamped 8 must wait for a later pass, so no
    // sequence loops within a single pass.
    ++phaseSerial_;
    std::size_t n = sequences_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Running& r = *sequences_[i];
        if (r.dead || r.executing) continue;
        const WaitState& w = r.handle.promise().wait;
        if (w.phase >= phaseSerial_) continue;
        // Keeps a wait begun in this frame, for example in FixedUpdate, from ending in the same
        // frame's Update stage.
        bool laterFrame = time_.frameCount > w.frame;
        bool ready = false;
        switch (w.kind) {
            case K::NextFrame: ready = phase == K::NextFrame && laterFrame; break;
            case K::GameTime: ready = phase == K::NextFrame && laterFrame && time_.time + kStepEpsilon >= w.until; break;
            case K::RealTime: ready = phase == K::NextFrame && laterFrame && time_.realtime + kStepEpsilon >= w.until; break;
            case K::Until: ready = phase == K::NextFrame && laterFrame && w.predicate && w.predicate(); break;
            case K::PhysicsStep: ready = phase == K::PhysicsStep && physicsSteps_ > w.physicsStep; break;
            case K::EndOfFrame: ready = phase == K::EndOfFrame; break;
            default: break;
        }
        if (ready) Resume(r);
    }
    CompactSequences();
}

void Engine::CompactSequences() {
    for (std::size_t i = 0; i < sequences_.size();) {
        Running& r = *sequences_[i];
        if (r.dead && !r.executing) {
            sequenceIndex_.erase(r.id);
            Sequence::Handle h = r.handle;
            // Taken out of both containers before the frame is destroyed, since the destructors of
            // its locals may call back into the engine. `r` dangles from here on, hence the copied
            // handle; `i` stays put because the next entry moves into its place.
            sequences_.erase(sequences_.begin() + i);
            h.destroy();
        } else {
            ++i;
        }
    }
}

// ---- scenes ---------------------------------------------------------------------------------

void Engine::Note(std::string_view kind, std::string_view what) {
    if (HasCurrent()) Current().profile_.Note(kind, what);
}

void Engine::RegisterScene(const std::string& name, SceneFunction build) { sceneFunctions_[name] = std::move(build); }

void Engine::LoadScene(const std::string& name) {
    if (!IsSceneRegistered(name)) {
        Log::Error("Scene \"" + name + "\" is not registered");
        return;
    }
    // The latest request wins: this drops a background load in progress, just as LoadSceneAsync
    // cancels a pending LoadScene.
    backgroundLoad_.reset();
    pendingScene_ = name;
    pendingSceneSet_ = true;
}

std::shared_ptr<const SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
    auto load = std::make_shared<SceneLoad>();
    load->name_ = name;
    if (!IsSceneRegistered(name)) {
        Log::Error("Scene \"" + name + "\" is not registered");
        return load;   // never completes
    }
    pendingSceneSet_ = false;
    load->scene = std::make_unique<Scene>(name);
    load->build = std::make_unique<SceneBuild>(*load->scene);
    SceneFunction fn = sceneFunctions_[name];
    // The scene function itself runs as a build step in a later StepBackgroundLoad, so nothing is
    // built during this call.
    load->build->Then([fn, b = load->build.get()](Scene&) { fn(*b); });
    backgroundLoad_ = load;
    return load;
}

void Engine::StepBackgroundLoad() {
    if (!backgroundLoad_ || backgroundLoad_->done_) return;
    SceneLoad& load = *backgroundLoad_;
    auto& steps = load.build->steps_;
    if (!steps.empty()) {
        auto step = std::move(steps.front());
        // Removed before it runs, because a step may queue further steps.
        steps.pop_front();
        building_ = load.scene.get();
        step(*load.scene);
        building_ = nullptr;
        ++load.stepsDone;
    }
    float progress = steps.empty() ? 1.0f : float(load.stepsDone) / float(load.stepsDone + steps.size());
    // Never lets progress fall when a step queues more work: with 2 done and 1 left it is 0.67,
    // and if that last step adds 4, 3 of 7 would be 0.43, so 0.67 stays.
    load.progress_ = std::max(load.progress_, progress);
    if (steps.empty()) load.done_ = true;
}

bool Engine::SwitchHeld() {
    bool hold = false;
    for (auto& m : modules_) hold = m.module->HoldsSceneSwitch() || hold;
    // Limits how long modules can delay a switch: with a limit of 3, two checks are held and the
    // third lets it through and resets the count.
    if (hold && ++switchHeldFrames_ < kMaxSwitchHoldFrames) return true;
    switchHeldFrames_ = 0;
    return false;
}

void Engine::UnloadScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    for (auto& m : modules_) m.module->OnSceneUnloading(*scene);
    // Copied, since the callbacks may change the scene's root list.
    std::vector<Transform*> roots = scene->roots();
    for (Transform* r : roots) DeliverDestroyCallbacks(r->gameObject());
    CompactSequences();
    scene.reset();
}

void Engine::SwitchScenes() {
    std::unique_ptr<Scene> next;
    std::string name;
    if (pendingSceneSet_) {
        pendingSceneSet_ = false;
        name = pendingScene_;
        next = std::make_unique<Scene>(name);
        SceneBuild build(*next);
        building_ = next.get();
        sceneFunctions_[name](build);
        // An immediate load runs every step now, including those queued by other steps, while the
        // old scene is still loaded.
        while (!build.steps_.empty()) {
            auto step = std::move(build.steps_.front());
            build.steps_.pop_front();
            step(*next);
        }
        building_ = nullptr;
        profile_.Note("scene built", name);
    } else if (backgroundLoad_ && backgroundLoad_->done_) {
        name = backgroundLoad_->name_;
        profile_.Note("scene switched to", name);
        next = std::move(backgroundLoad_->scene);
        backgroundLoad_.reset();
    } else {
        return;
    }
    // The old scene's OnDisable and OnDestroy calls are finished before anything in the new scene
    // is activated.
    UnloadScene(std::move(current_));
    ActivateScene(std::move(next));
}

void Engine::ActivateScene(std::unique_ptr<Scene> scene) {
    current_ = std::move(scene);
    currentSceneName_ = current_->name();
    // Must precede the activation below, as lifecycle callbacks arrive only in a live scene.
    current_->live_ = true;
    std::vector<Transform*> roots = current_->roots();
    for (Transform* r : roots) r->gameObject().PropagateActivation();
    std::vector<Handle<GameObject>> survivors = std::move(current_->survivors_);
    for (const Handle<GameObject>& o : survivors)
        if (o) o->PropagateActivation();
}

}  // namespace mt
