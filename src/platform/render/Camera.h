#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "../engine/Component.h"

namespace mt {

class RenderTexture;

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};   // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

enum class CameraClearFlags { SolidColor, Depth, Nothing };

// A view of the scene. It looks along its object's +Z; the view matrix flips Z for GL.
// Screen points are pixels of the camera's target (the screen or its targetTexture) with the
// origin at the bottom-left; their z is the distance in front of the camera in world units.
class Camera : public Component {
    MT_COMPONENT(Camera)
public:
    Camera() = default;
    Camera(const Camera& other) = default;
    ~Camera() override;

    float fieldOfView = 60.0f;   // vertical, degrees
    bool orthographic = false;
    float orthographicSize = 5.0f;   // half the view height in world units
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};   // normalised viewport x, y, width, height
    float depth = 0.0f;                       // lower draws first
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    std::uint32_t cullingMask = 0xffffffffu;  // object layers drawn
    std::shared_ptr<RenderTexture> targetTexture;

    glm::ivec2 targetSize() const;     // targetTexture's size, else the screen's
    glm::vec4 pixelRect() const;       // x, y, width, height in target pixels
    int pixelWidth() const { return int(pixelRect().z); }
    int pixelHeight() const { return int(pixelRect().w); }
    float aspect() const;

    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;   // x, y in 0..1 of the rect
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;   // z: distance in front
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;
    Ray ViewportPointToRay(const glm::vec2& viewport) const;

    // Renders this camera now into its target (used for captures). Needs the GPU renderer;
    // headless it only records the clear colour in a target texture.
    void Render();

    // The first enabled camera on an active object tagged "MainCamera"; nullptr if none.
    static Camera* main();
    // Every enabled camera on an active object, by depth (stable).
    static std::vector<Camera*> allCameras();

    void OnEnable() override;
    void OnDisable() override;

private:
    bool registered_ = false;
};

}  // namespace mt
