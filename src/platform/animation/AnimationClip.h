#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"

namespace mt {

enum class Interpolation { Linear, Step };

template <class T>
struct Keyframe {
    float time = 0.0f;
    T value{};
};

// Keys of one channel, sorted by time. Before the first key the first value holds, after the
// last key the last one.
template <class T>
struct Curve {
    std::vector<Keyframe<T>> keys;
    Interpolation interpolation = Interpolation::Linear;

    bool empty() const { return keys.empty(); }
    void Add(float time, const T& value);   // keeps the keys sorted; a key at an existing time replaces it
    T Evaluate(float time) const;
    float endTime() const { return keys.empty() ? 0.0f : keys.back().time; }
};

// Anything a clip can drive besides a transform: a UI group's alpha, a material colour, the
// active flag. The animation module knows none of those types; whoever owns the type supplies
// the binding (see ComponentProperty below and the render module's material bindings).
// Values travel as vec4: a float in x, a colour as rgba, a flag as x >= 0.5.
struct PropertyBinding {
    std::string name;   // for log lines
    // Reads the current value; false when the object does not have the property.
    std::function<bool(GameObject&, glm::vec4&)> get;
    std::function<void(GameObject&, const glm::vec4&)> set;
};

// The object's own active flag (keys 0 or 1, step interpolation).
PropertyBinding ActiveProperty();

// A property of the first component of type C on the target object.
template <class C>
PropertyBinding ComponentProperty(std::string name, std::function<glm::vec4(const C&)> get,
                                  std::function<void(C&, const glm::vec4&)> set) {
    PropertyBinding b;
    b.name = std::move(name);
    b.get = [get](GameObject& o, glm::vec4& out) {
        C* c = o.GetComponent<C>();
        if (!c) return false;
        out = get(*c);
        return true;
    };
    b.set = [set](GameObject& o, const glm::vec4& v) {
        if (C* c = o.GetComponent<C>()) set(*c, v);
    };
    return b;
}

// A float member of the first component of type C (CanvasGroup::alpha and the like).
template <class C>
PropertyBinding ComponentFloat(std::string name, float C::*member) {
    return ComponentProperty<C>(
        std::move(name), [member](const C& c) { return glm::vec4(c.*member, 0.0f, 0.0f, 0.0f); },
        [member](C& c, const glm::vec4& v) { c.*member = v.x; });
}

// Position, rotation and scale keys for one node, found by its path below the animated object
// ("" is the object itself, "a/b/c" a descendant).
struct TransformTrack {
    std::string path;
    Curve<glm::vec3> position;
    Curve<glm::quat> rotation;
    Curve<glm::vec3> scale;
};

struct PropertyTrack {
    std::string path;
    PropertyBinding binding;
    Curve<glm::vec4> curve;
};

class BoundClip;

// A keyframed animation of an object hierarchy. Clips are shared, immutable while played, and
// never hold pointers into a scene; an animator binds them to its own object (BoundClip).
class AnimationClip {
public:
    explicit AnimationClip(std::string name = "", bool loop = false) : name(std::move(name)), loop(loop) {}

    std::string name;
    bool loop = false;

    // The time of the last key of any track; 0 for an empty clip.
    float length() const;

    // The track of the node at `path`, created on first use.
    TransformTrack& Node(std::string_view path);
    AnimationClip& AddPosition(std::string_view path, float time, const glm::vec3& p);
    AnimationClip& AddRotation(std::string_view path, float time, const glm::quat& q);
    AnimationClip& AddEuler(std::string_view path, float time, const glm::vec3& eulerDegrees);
    AnimationClip& AddScale(std::string_view path, float time, const glm::vec3& s);
    // A property track; keys are added to the returned curve.
    Curve<glm::vec4>& AddProperty(std::string_view path, PropertyBinding binding,
                                  Interpolation interpolation = Interpolation::Linear);
    // Shorthand for a float property with the given keys (time, value).
    AnimationClip& AddFloat(std::string_view path, PropertyBinding binding,
                            std::initializer_list<std::pair<float, float>> keys,
                            Interpolation interpolation = Interpolation::Linear);

    const std::vector<TransformTrack>& transformTracks() const { return transforms_; }
    const std::vector<PropertyTrack>& propertyTracks() const { return properties_; }

    // Where playback `time` seconds after the start lands in the clip (wraps when looping).
    float LocalTime(float time) const;

    // Poses `root` and its descendants at `time` (binds, applies at full weight).
    void SampleAnimation(GameObject& root, float time) const;

private:
    std::vector<TransformTrack> transforms_;
    std::vector<PropertyTrack> properties_;
};

// A clip bound to one object hierarchy: the nodes its tracks drive, found once by path.
// Nodes destroyed later are skipped; missing paths are skipped too.
class BoundClip {
public:
    BoundClip() = default;
    BoundClip(std::shared_ptr<const AnimationClip> clip, GameObject& root);

    const AnimationClip* clip() const { return clip_.get(); }
    // Writes the clip's values at clip-local `time`; weight < 1 blends from the current values.
    void Apply(float localTime, float weight) const;
    std::size_t boundNodeCount() const;

private:
    std::shared_ptr<const AnimationClip> clip_;
    std::vector<Handle<GameObject>> transformTargets_;   // parallel to clip tracks
    std::vector<Handle<GameObject>> propertyTargets_;
};

}  // namespace mt
