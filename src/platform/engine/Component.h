#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <unordered_map>

#include "Handle.h"
#include "Sequence.h"

namespace mt {

class GameObject;
class Transform;
class Collider;

// Maps the objects and components of a template onto those of its copy, so that a component
// holding references inside its own template can point them at the copy.
class CloneMap {
public:
    void Add(const void* original, void* copy) { map_[original] = copy; }
    template <class T>
    T* Remap(T* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? original : static_cast<T*>(it->second);
    }

private:
    std::unordered_map<const void*, void*> map_;
};

// Anything attached to a GameObject. Lifecycle callbacks arrive only while the object is in a
// live scene; Awake once, on the first activation.
class Component {
public:
    Component() = default;
    Component(const Component& other) : enabled_(other.enabled_) {}  // a copy has no owner yet
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool awoken() const { return awoken_; }
    const Lifetime& lifetime() const { return lifetime_; }

    template <class T>
    T* GetComponent() const;

    // Copies itself for Instantiate; MT_COMPONENT writes it.
    virtual std::unique_ptr<Component> Clone() const = 0;
    // Called on a fresh copy before its Awake, with the template-to-copy map.
    virtual void RemapReferences(const CloneMap&) {}

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledNotified_ = false;   // OnEnable delivered, OnDisable not yet
    bool destroyed_ = false;
    Lifetime lifetime_;
};

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0.0f};       // screen pixels, origin bottom-left
    glm::vec2 pressPosition{0.0f};
    glm::vec2 delta{0.0f};
};

// A component with per-frame callbacks and timed sequences.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other) {}
    ~Behaviour() override;

    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationQuit() {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}

    // Runs the sequence at once up to its first wait; it ends with this behaviour's object
    // (destroyed or deactivated). Disabling the behaviour alone does not stop it.
    SequenceRef StartSequence(Sequence sequence);
    void StopSequence(SequenceRef ref);
    void StopAllSequences();

    bool started() const { return started_; }

private:
    friend class Engine;
    friend class GameObject;
    bool started_ = false;
    std::size_t registryIndex_ = SIZE_MAX;   // slot in the engine's behaviour list
};

// Declares Clone() for a component class: copies are made with the copy constructor.
#define MT_COMPONENT(Class)                                                          \
public:                                                                              \
    std::unique_ptr<::mt::Component> Clone() const override {                       \
        return std::make_unique<Class>(*this);                                       \
    }

}  // namespace mt
