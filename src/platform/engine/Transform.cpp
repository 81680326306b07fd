/*
 * Keeps position, rotation and scale relative to the parent and derives world values from them on
 * demand. World setters convert into the parent's space and end in the local setters, which stamp
 * the transform with a new revision. Descendants are not notified: the cached world matrix is
 * checked against the newest stamp on the parent chain when it is next read. SetParent also keeps
 * the sibling lists, scene roots, object ownership and activation in step with the hierarchy.
 */
#include "Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "GameObject.h"
#include "Scene.h"

namespace mt {
namespace {

// fmod keeps the sign of its input, so -30 stays -30 and needs the added turn to become 330.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // Values a hair below 360 come from rounding of 0.
    if (d >= 359.9995f) d = 0.0f;
    return d;
}

}  // namespace

glm::quat EulerToQuat(const glm::vec3& e) {
    glm::vec3 r = glm::radians(e);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    // Applied right to left: roll about Z, then pitch about X, then heading about Y. QuatToEuler
    // relies on this order.
    return qy * qx * qz;
}

glm::vec3 QuatToEuler(const glm::quat& q) {
    // M = Ry * Rx * Rz; glm indexes [column][row].
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can push the sine just past 1, where asin would return NaN.
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    // asin covers only -90 to 90 degrees, so angles may come back in another form of the same
    // rotation: (100, 0, 0) returns as (80, 180, 180).
    float x = std::asin(sx), y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: heading and roll turn about the same axis; keep roll 0.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    Touch();
}

void Transform::SetLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    Touch();
}

void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    Touch();
}

glm::mat4 Transform::localToWorldMatrix() const {
    std::uint64_t r = revision();
    // An equal stamp means neither this transform nor an ancestor has changed since world_ was
    // built.
    if (r == worldRevision_) return world_;
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
    worldRevision_ = r;
    return world_;
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

glm::vec3 Transform::lossyScale() const {
    // A per-axis product, which leaves out the skew that a rotated child gets under a
    // non-uniformly scaled parent.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const glm::vec3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(const glm::quat& q) {
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetForward(const glm::vec3& dir) {
    // A direction shorter than about 1e-6 gives no heading, so the rotation is kept.
    if (glm::dot(dir, dir) < 1e-12f) return;
    glm::vec3 f = glm::normalize(dir);
    // An up vector almost parallel to the direction can't define a roll, so within about 2.6
    // degrees of vertical +Z takes its place.
    glm::vec3 up = std::abs(f.y) > 0.999f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    // quatLookAtLH builds a rotation whose +Z is the direction, matching our forward.
    SetRotation(glm::quatLookAtLH(f, up));
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}

void Transform::Translate(const glm::vec3& delta, bool worldSpace) {
    // A local delta is rotated but not scaled: at heading 90, (0, 0, 2) moves 2 units along world
    // +X.
    SetPosition(position() + (worldSpace ? delta : rotation() * delta));
}

// Multiplying on the left turns about the world axes, on the right about the object's own.
void Transform::Rotate(const glm::vec3& eulerDegrees, bool worldSpace) {
    glm::quat r = EulerToQuat(eulerDegrees);
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}

void Transform::RotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    // The axis must not be zero, as normalising it would give NaN.
    glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Swings the offset from the point: around the origin, 90 degrees about +Y takes (0, 0, 1) to
    // (1, 0, 0).
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 d = target - position();
    if (glm::dot(d, d) < 1e-12f) return;
    glm::vec3 f = glm::normalize(d);
    glm::vec3 up = std::abs(glm::dot(f, glm::normalize(worldUp))) > 0.999f ? glm::vec3(0, 0, 1) : worldUp;
    SetRotation(glm::quatLookAtLH(f, up));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf also counts the transform itself, so parenting to itself is refused too.
    if (parent && parent->IsChildOf(*this)) return;   // would make a cycle
    // The world pose must be read before parent_ changes, since it is computed through the old
    // parent.
    glm::vec3 worldPos = position();
    glm::quat worldRot = rotation();
    glm::vec3 worldScale = lossyScale();

    GameObject& self = gameObject();
    Scene* oldScene = self.scene_;
    // Detaching to the root keeps the object in its present scene.
    Scene* newScene = parent ? parent->gameObject().scene_ : oldScene;
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    } else if (oldScene) {
        oldScene->RemoveRoot(*this);
    }
    if (newScene != oldScene && oldScene && newScene) {
        // Ownership of the whole subtree follows the new parent's scene.
        Scene::MoveSubtree(self, *oldScene, *newScene);
    }
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    else if (newScene)
        newScene->AddRoot(*this);

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // Divides out the new parent's scale: world scale 6 under a parent of 2 becomes local 3.
        // An axis where the parent's scale is 0 gets 0 instead of a division by zero.
        SetLocalScale(glm::vec3(ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                                ps.z != 0 ? worldScale.z / ps.z : 0));
    }
    // Needed when the world pose isn't kept, as no setter has stamped the change of parent then.
    Touch();
    // The new parent may be active where the old one was not, or the reverse.
    self.PropagateActivation();
}

int Transform::GetSiblingIndex() const {
    // Objects from CreateTemplate are not listed among the roots, so without a parent they get -1.
    const auto& list = parent_ ? parent_->children_ : gameObject().scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == this) return int(i);
    return -1;
}

void Transform::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : gameObject().scene_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the removal, so the size is the last valid slot: moving A in [A, B, C] to 9
    // gives index 2 and [B, C, A].
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, this);
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        // Empty parts are skipped, so "/Panel//Button" finds the same object as "Panel/Button".
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->gameObject().name() == part) {
                // The first child with a matching name is taken; there is no return to a later
                // namesake if the rest of the path fails.
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    // Still being at the start means the path named nothing, which counts as not found.
    return t == this ? nullptr : const_cast<Transform*>(t);
}

std::string Transform::path() const {
    std::string p = gameObject().name();
    for (const Transform* t = parent_; t; t = t->parent_) p = t->gameObject().name() + "/" + p;
    return p;
}

namespace {
std::uint64_t g_revisionCounter = 0;
}

// Stamps from one rising counter: the largest stamp along the parent chain changes whenever
// this transform or an ancestor changes, including a change of parent.
void Transform::Touch() { revision_ = ++g_revisionCounter; }

std::uint64_t Transform::revision() const {
    std::uint64_t r = 0;
    // With stamps 5 here and 9 on the parent the result is 9; touching either one next gives at
    // least 10.
    for (const Transform* t = this; t; t = t->parent_) r = std::max(r, t->revision_);
    return r;
}

}  // namespace mt
