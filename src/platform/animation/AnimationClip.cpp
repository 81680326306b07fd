/*
 * Stores keyframed animation as curves per node path and writes the sampled values onto a
 * hierarchy of objects. A clip is filled through the Add methods and knows its targets only as
 * paths; a BoundClip resolves those paths once for one root. On playback, LocalTime maps elapsed
 * time into the clip, Curve::Evaluate samples each track, and Apply sets or blends the result.
 * Bound targets are matched to tracks by index, so a clip must not gain tracks once it is bound.
 */
#include "AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Transform.h"

namespace mt {

namespace {

glm::vec3 Lerp(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }
glm::vec4 Lerp(const glm::vec4& a, const glm::vec4& b, float t) { return a + (b - a) * t; }
// Normalised lerp along the shorter arc: between neighbouring keys and within a fade it is
// indistinguishable from slerp and needs no trigonometry (4,000 nodes a frame).
glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) {
    // q and -q are the same rotation, so flipping one end when the dot product is negative picks
    // the shorter way round.
    glm::quat c = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(glm::quat(a.w + (c.w - a.w) * t, a.x + (c.x - a.x) * t, a.y + (c.y - a.y) * t,
                                    a.z + (c.z - a.z) * t));
}

GameObject* Resolve(GameObject& root, const std::string& path) {
    if (path.empty()) return &root;
    Transform* t = root.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

}  // namespace

// lower_bound gives the first key not earlier than the new time, which is either the key to
// replace or the place to insert. With keys at 0 and 0.3, a key at 0.12 goes between them, while
// another at 0.3 overwrites the value. Times match only when exactly equal.
template <class T>
void Curve<T>::Add(float time, const T& value) {
    auto it = std::lower_bound(keys.begin(), keys.end(), time,
                               [](const Keyframe<T>& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == time)
        it->value = value;
    else
        keys.insert(it, Keyframe<T>{time, value});
}

template <class T>
T Curve<T>::Evaluate(float time) const {
    // An empty curve yields a default value that means nothing as a pose, so Apply checks empty()
    // first.
    if (keys.empty()) return T{};
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // The two checks above leave only times strictly between the first and last key, so next is
    // never the first key or the end, and prev is valid. For scale keys 1 at 0, 1.25 at 0.12 and 1
    // at 0.3, time 0.21 falls halfway through the second span and gives 1.125.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe<T>& k) { return t < k.time; });
    auto prev = next - 1;
    if (interpolation == Interpolation::Step) return prev->value;
    float span = next->time - prev->time;
    float f = span > 0.0f ? (time - prev->time) / span : 1.0f;
    return Lerp(prev->value, next->value, f);
}

// The member templates are defined in this source file, so other files can link only against the
// types listed here. A new type needs a line here and a Lerp overload.
template struct Curve<glm::vec3>;
template struct Curve<glm::quat>;
template struct Curve<glm::vec4>;

PropertyBinding ActiveProperty() {
    PropertyBinding b;
    b.name = "m_IsActive";
    b.get = [](GameObject& o, glm::vec4& out) {
        out = glm::vec4(o.activeSelf() ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
        return true;
    };
    b.set = [](GameObject& o, const glm::vec4& v) {
        bool on = v.x >= 0.5f;
        // SetActive is called only on a real change, not on every frame the clip is applied.
        if (o.activeSelf() != on) o.SetActive(on);
    };
    return b;
}

// ---- clip -----------------------------------------------------------------------------------

float AnimationClip::length() const {
    // Walks all tracks on every call; nothing is cached, so keys added later count at once.
    float end = 0.0f;
    for (const auto& t : transforms_)
        end = std::max({end, t.position.endTime(), t.rotation.endTime(), t.scale.endTime()});
    for (const auto& p : properties_) end = std::max(end, p.curve.endTime());
    return end;
}

TransformTrack& AnimationClip::Node(std::string_view path) {
    for (auto& t : transforms_)
        if (t.path == path) return t;
    // Adding a track may move the vector's storage, so a reference returned earlier must not be
    // used after a new path is added.
    transforms_.push_back(TransformTrack{std::string(path), {}, {}, {}});
    return transforms_.back();
}

AnimationClip& AnimationClip::AddPosition(std::string_view path, float time, const glm::vec3& p) {
    Node(path).position.Add(time, p);
    return *this;
}

AnimationClip& AnimationClip::AddRotation(std::string_view path, float time, const glm::quat& q) {
    // Normalised on entry because Evaluate returns the first and last keys as they are stored.
    Node(path).rotation.Add(time, glm::normalize(q));
    return *this;
}

AnimationClip& AnimationClip::AddEuler(std::string_view path, float time, const glm::vec3& eulerDegrees) {
    return AddRotation(path, time, EulerToQuat(eulerDegrees));
}

AnimationClip& AnimationClip::AddScale(std::string_view path, float time, const glm::vec3& s) {
    Node(path).scale.Add(time, s);
    return *this;
}

Curve<glm::vec4>& AnimationClip::AddProperty(std::string_view path, PropertyBinding binding,
                                             Interpolation interpolation) {
    // Unlike Node, this appends a new track even if the path is already in use. The returned curve
    // reference holds only until the next property is added.
    properties_.push_back(PropertyTrack{std::string(path), std::move(binding), {}});
    properties_.back().curve.interpolation = interpolation;
    return properties_.back().curve;
}

AnimationClip& AnimationClip::AddFloat(std::string_view path, PropertyBinding binding,
                                       std::initializer_list<std::pair<float, float>> keys,
                                       Interpolation interpolation) {
    Curve<glm::vec4>& c = AddProperty(path, std::move(binding), interpolation);
    for (auto& [t, v] : keys) c.Add(t, glm::vec4(v, 0.0f, 0.0f, 0.0f));
    return *this;
}

// For a clip 2 s long, time 5 gives 1 when looping and 2 when not; time -0.5 gives 1.5 when
// looping and 0 when not. A looping clip at exactly 2 s is back at 0.
float AnimationClip::LocalTime(float time) const {
    float len = length();
    if (len <= 0.0f) return 0.0f;
    if (!loop) return std::clamp(time, 0.0f, len);
    float t = std::fmod(time, len);
    return t < 0.0f ? t + len : t;
}

void AnimationClip::SampleAnimation(GameObject& root, float time) const {
    // A non-owning shared_ptr: the binding lives only for this call.
    BoundClip bound(std::shared_ptr<const AnimationClip>(std::shared_ptr<const AnimationClip>(), this), root);
    // Paths are resolved anew on each call, so repeated playback is cheaper through a BoundClip
    // that is kept.
    bound.Apply(LocalTime(time), 1.0f);
}

// ---- binding --------------------------------------------------------------------------------

BoundClip::BoundClip(std::shared_ptr<const AnimationClip> clip, GameObject& root) : clip_(std::move(clip)) {
    // A path that is not found still adds an empty entry, which keeps the targets in step with the
    // track indices.
    for (const auto& t : clip_->transformTracks()) transformTargets_.emplace_back(Resolve(root, t.path));
    for (const auto& p : clip_->propertyTracks()) propertyTargets_.emplace_back(Resolve(root, p.path));
}

std::size_t BoundClip::boundNodeCount() const {
    std::size_t n = 0;
    // Counts transform tracks only; property targets are left out.
    for (auto& h : transformTargets_) n += h ? 1 : 0;
    return n;
}

void BoundClip::Apply(float time, float weight) const {
    // The time is used as given, so callers pass it through LocalTime first. A weight of zero or
    // less leaves the objects untouched.
    if (!clip_ || weight <= 0.0f) return;
    const bool full = weight >= 1.0f;
    const auto& tracks = clip_->transformTracks();
    for (std::size_t i = 0; i < tracks.size(); ++i) {
        GameObject* o = transformTargets_[i].get();
        if (!o) continue;
        const TransformTrack& tr = tracks[i];
        Transform& t = o->transform();
        if (!tr.position.empty()) {
            glm::vec3 p = tr.position.Evaluate(time);
            // Blending starts from the object's present value, so what was applied before matters:
            // at weight 0.25, a coordinate at 4 with a clip value of 8 becomes 5. Channels without
            // keys keep their value.
            t.SetLocalPosition(full ? p : Lerp(t.localPosition(), p, weight));
        }
        if (!tr.rotation.empty()) {
            glm::quat q = tr.rotation.Evaluate(time);
            t.SetLocalRotation(full ? q : Lerp(t.localRotation(), q, weight));
        }
        if (!tr.scale.empty()) {
            glm::vec3 s = tr.scale.Evaluate(time);
            t.SetLocalScale(full ? s : Lerp(t.localScale(), s, weight));
        }
    }
    const auto& props = clip_->propertyTracks();
    for (std::size_t i = 0; i < props.size(); ++i) {
        GameObject* o = propertyTargets_[i].get();
        const PropertyTrack& pr = props[i];
        // A setter is required, but a getter is not: without one, or when it returns false, the
        // value is written in full even at partial weight.
        if (!o || pr.curve.empty() || !pr.binding.set) continue;
        glm::vec4 v = pr.curve.Evaluate(time);
        glm::vec4 current;
        // Flags and stepped values switch at the half-way point of a fade instead of drifting.
        if (!full && pr.binding.get && pr.binding.get(*o, current)) {
            if (pr.curve.interpolation == Interpolation::Step)
                v = weight >= 0.5f ? v : current;
            else
                v = Lerp(current, v, weight);
        }
        pr.binding.set(*o, v);
    }
}

}  // namespace mt
