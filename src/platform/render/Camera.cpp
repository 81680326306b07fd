/*
 * Tracks the enabled cameras and converts points between world space, viewport fractions and
 * target pixels. OnEnable and OnDisable maintain a shared list of raw pointers that main and
 * allCameras read. The screen conversions wrap the viewport ones, with pixelRect supplying offset
 * and scale. Render hands the camera to the current backend, which is stored beside the list.
 */
#include "Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "../engine/Engine.h"
#include "../engine/GameObject.h"
#include "RenderBackend.h"
#include "RenderTexture.h"
#include "Screen.h"

namespace mt {

namespace {
struct CameraState {
    std::vector<Camera*> all;
    RenderBackend* backend = nullptr;
};
CameraState& State() { return EngineState<CameraState>(); }
std::vector<Camera*>& Registry() { return State().all; }
}  // namespace

RenderBackend* RenderBackend::current() { return State().backend; }
void RenderBackend::SetCurrent(RenderBackend* backend) { State().backend = backend; }

// The registry holds raw pointers, so a camera must leave it before its memory goes; after an
// earlier OnDisable this does nothing.
Camera::~Camera() { OnDisable(); }

void Camera::OnEnable() {
    if (registered_) return;
    Registry().push_back(this);
    registered_ = true;
}

void Camera::OnDisable() {
    if (!registered_) return;
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    registered_ = false;
}

Camera* Camera::main() {
    for (Camera* c : Registry())
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    // Sorts a copy, because main depends on the registry staying in the order cameras were
    // enabled.
    std::vector<Camera*> out = Registry();
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

glm::ivec2 Camera::targetSize() const {
    if (targetTexture) return {targetTexture->width(), targetTexture->height()};
    return Screen::size();
}

glm::vec4 Camera::pixelRect() const {
    glm::vec2 size = glm::vec2(targetSize());
    // Clamping the corners, not the size, cuts off an overhanging rect: x 0.5 with width 0.75 on
    // an 800-pixel target gives lo 0.5, hi 1 and a width of 400.
    glm::vec2 lo = glm::clamp(glm::vec2(rect.x, rect.y), 0.0f, 1.0f);
    glm::vec2 hi = glm::clamp(glm::vec2(rect.x + rect.z, rect.y + rect.w), 0.0f, 1.0f);
    return {lo.x * size.x, lo.y * size.y, (hi.x - lo.x) * size.x, (hi.y - lo.y) * size.y};
}

float Camera::aspect() const {
    glm::vec4 r = pixelRect();
    return r.w > 0.0f ? r.z / r.w : 1.0f;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    // Camera space looks along +Z like the object; GL's eye space looks along -Z.
    glm::mat4 rigid = glm::translate(glm::mat4(1.0f), transform().position()) * glm::mat4_cast(transform().rotation());
    // Only position and rotation are inverted, so the object's scale does not distort the view. A
    // point 5 units ahead ends up at z = -5.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(rigid);
}

glm::mat4 Camera::projectionMatrix() const {
    float a = aspect();
    // Keeps the depth range from collapsing: near 10 with far 5 becomes 10 and 10.001.
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic)
        return glm::ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize, n, f);
    return glm::perspective(glm::radians(fieldOfView), a, n, f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    glm::vec4 clip = viewProjectionMatrix() * glm::vec4(world, 1.0f);
    // The returned z is the distance along the camera's forward axis, not clip depth, so
    // ViewportToWorldPoint can take the result back.
    glm::vec3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, local.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    glm::vec3 v = WorldToViewportPoint(world);
    glm::vec4 r = pixelRect();
    return {r.x + v.x * r.z, r.y + v.y * r.w, v.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    glm::vec2 ndc = glm::vec2(viewport) * 2.0f - 1.0f;
    float a = aspect();
    glm::vec3 local;
    if (orthographic) {
        local = {ndc.x * orthographicSize * a, ndc.y * orthographicSize, viewport.z};
    } else {
        // The view's half height grows with distance as z * t. With a 90 degree field of view,
        // aspect 2 and viewport (1, 0.5, 10), local is (20, 0, 10).
        float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        local = {ndc.x * viewport.z * t * a, ndc.y * viewport.z * t, viewport.z};
    }
    return transform().position() + transform().rotation() * local;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    glm::vec4 r = pixelRect();
    glm::vec3 v{r.z > 0 ? (screen.x - r.x) / r.z : 0.0f, r.w > 0 ? (screen.y - r.y) / r.w : 0.0f, screen.z};
    return ViewportToWorldPoint(v);
}

Ray Camera::ViewportPointToRay(const glm::vec2& viewport) const {
    Ray ray;
    ray.origin = ViewportToWorldPoint({viewport, nearClipPlane});
    if (orthographic) {
        ray.direction = glm::normalize(transform().forward());
    } else {
        // Distance 1 gives a usable direction even when the near plane is 0 and the ray's origin
        // coincides with the camera.
        glm::vec3 far = ViewportToWorldPoint({viewport, 1.0f});
        ray.direction = glm::normalize(far - transform().position());
    }
    return ray;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    glm::vec4 r = pixelRect();
    return ViewportPointToRay({r.z > 0 ? (screen.x - r.x) / r.z : 0.0f, r.w > 0 ? (screen.y - r.y) / r.w : 0.0f});
}

void Camera::Render() {
    if (RenderBackend* backend = RenderBackend::current()) {
        backend->RenderCamera(*this);
    } else if (targetTexture) {
        targetTexture->headlessColor = backgroundColor;
    }
}

}  // namespace mt
