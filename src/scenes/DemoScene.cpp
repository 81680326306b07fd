/*
 * Builds the "Demo" scene from generated shapes: tinted ground, sample solids, scattered stones, a
 * ball to roll and two cameras. DemoRoller moves the ball in Update and DemoFaceFollow places the
 * corner camera in LateUpdate, so that view uses the ball's position of the same frame.
 * RegisterDemoScene hands the builder to the SceneManager under its name, and DescribeDemoState
 * writes the active scene's objects out as text.
 */
#include "DemoScene.h"

#include <cstdio>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "DemoEffects.h"
#include "DemoUi.h"

namespace mt {

namespace {

// Rolls its object over the ground: tilt pushes it, a click on the ground calls it there.
class DemoRoller : public Behaviour {
    MT_COMPONENT(DemoRoller)
public:
    float speed = 4.0f;
    float limit = 9.0f;

    void Update() override {
        glm::vec3 a = Input::acceleration();
        // Tilt on the device's x and y becomes a push along the ground's x and z.
        glm::vec3 push(a.x, 0.0f, a.y);
        if (Input::GetPointerDown())
            if (Camera* cam = Camera::main()) {
                Ray ray = cam->ScreenPointToRay(Input::pointerPosition());
                // Only a ray that points clearly down can meet the ground at y = 0; the threshold
                // also keeps the division away from zero. From a height of 6.5 with direction y of
                // -0.5, the hit lies 6.5 / 0.5 = 13 along the ray.
                if (ray.direction.y < -1e-4f) {
                    target_ = ray.GetPoint(-ray.origin.y / ray.direction.y);
                    hasTarget_ = true;
                }
            }
        glm::vec3 p = transform().position();
        if (hasTarget_) {
            glm::vec3 to = target_ - p;
            // The target is on the ground and the ball's centre is 0.5 above it; with the height
            // left in, the distance could never fall below 0.1.
            to.y = 0;
            // Counts as arrived within 0.1, which also keeps a zero vector out of normalize.
            if (glm::length(to) < 0.1f) hasTarget_ = false;
            else push += glm::normalize(to);
        }
        // Caps tilt and click together at full speed, while a slight tilt alone still rolls
        // slowly.
        if (glm::length(push) > 1.0f) push = glm::normalize(push);
        glm::vec3 step = push * speed * Time::deltaTime();
        // The y bounds are both the current height, so only x and z are limited.
        p = glm::clamp(p + step, glm::vec3(-limit, p.y, -limit), glm::vec3(limit, p.y, limit));
        transform().SetPosition(p);
        // Roll: turn about the axis across the motion, by distance over radius.
        float dist = glm::length(step);
        if (dist > 1e-6f) {
            // Up cross motion gives the rolling axis: a step toward +x turns about -z, which
            // carries the top of the ball forward. A step of 0.1 over the radius 0.5 is 0.2
            // radians. The turn is multiplied from the left because the axis is in world space.
            glm::vec3 axis = glm::normalize(glm::cross(glm::vec3(0, 1, 0), step));
            transform().SetRotation(glm::angleAxis(dist / 0.5f, axis) * transform().rotation());
        }
    }

private:
    glm::vec3 target_{0.0f};
    bool hasTarget_ = false;
};

// Space switches the blur on the main camera.
class DemoBlurSwitch : public Behaviour {
    MT_COMPONENT(DemoBlurSwitch)
public:
    void Update() override {
        if (!Input::GetKeyDown(Key::Space)) return;
        if (auto* blur = gameObject().GetComponent<BlurEffect>()) blur->SetEnabled(!blur->enabled());
    }
};

// Keeps the corner camera in front of the ball, looking back at it.
class DemoFaceFollow : public Behaviour {
    MT_COMPONENT(DemoFaceFollow)
public:
    Transform* target = nullptr;
    // After a clone, the target has to be the copy's ball rather than the original's.
    void RemapReferences(const CloneMap& map) override { target = map.Remap(target); }
    void LateUpdate() override {
        if (!target) return;
        glm::vec3 p = target->position();
        // The offset is in world axes; as a child of the ball, the camera would tumble with it.
        transform().SetPosition(p + glm::vec3(0.0f, 0.6f, -2.2f));
        transform().LookAt(p);
    }
};

// A new material per call, so the glass below can change its blending without touching other
// shapes.
std::shared_ptr<Material> Lit(glm::vec3 rgb) { return Material::Create(glm::vec4(rgb, 1.0f)); }

GameObject& Shape(Scene& s, const char* name, std::shared_ptr<Mesh> mesh, glm::vec3 rgb, glm::vec3 pos,
                  glm::vec3 euler = glm::vec3(0.0f)) {
    GameObject& o = s.CreateObject(name);
    o.transform().SetPosition(pos);
    o.transform().SetEulerAngles(euler);
    o.AddComponent<MeshRenderer>(std::move(mesh), Lit(rgb));
    return o;
}

void BuildDemo(Scene& s) {
    RenderSettings::Reset();
    RenderSettings::Current().ambientLight = {0.38f, 0.42f, 0.48f};
    RenderSettings::Current().fog = true;
    RenderSettings::Current().fogColor = {0.62f, 0.74f, 0.86f};
    // The plane's far edge is at z = 45 and the camera at z = -8.5, so that edge is 53.5 ahead,
    // beyond the end of the fog. The main camera's background has the fog's colour, so the edge
    // melts into it.
    RenderSettings::Current().fogStartDistance = 20.0f;
    RenderSettings::Current().fogEndDistance = 45.0f;

    GameObject& sun = s.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, 330, 0});
    Light& light = sun.AddComponent<Light>();
    light.intensity = 1.0f;
    light.shadows = LightShadows::Soft;

    // The ground, tinted per vertex so it is not one flat colour.
    auto ground = Mesh::Plane(glm::vec2(90.0f), 45);
    std::vector<glm::vec4> tint;
    for (const auto& v : ground->vertices()) {
        // The noise value mixes two greens: 0.5 gives (0.39, 0.59, 0.25). One colour is pushed per
        // vertex, in the mesh's own order, as SetColors takes them by position in the list.
        float n = PerlinNoise(v.x * 0.15f + 3.1f, v.z * 0.15f + 7.7f);
        tint.push_back(glm::vec4(glm::mix(glm::vec3(0.30f, 0.52f, 0.22f), glm::vec3(0.48f, 0.66f, 0.28f), n), 1.0f));
    }
    ground->SetColors(std::move(tint));
    // White, so that the vertex tint shows unaltered.
    Shape(s, "Ground", ground, {1, 1, 1}, {0, 0, 0});

    Shape(s, "Box", Mesh::Box(), {0.80f, 0.45f, 0.20f}, {-5.0f, 0.5f, 2.0f}, {0, 30, 0});
    Shape(s, "Sphere", Mesh::Sphere(), {0.90f, 0.85f, 0.30f}, {-3.2f, 0.5f, 3.5f});
    Shape(s, "Capsule", Mesh::Capsule(), {0.35f, 0.55f, 0.85f}, {-1.0f, 1.0f, 3.0f});
    Shape(s, "Cylinder", Mesh::Cylinder(), {0.75f, 0.30f, 0.55f}, {1.0f, 1.0f, 2.2f});
    Shape(s, "Cone", Mesh::Cone(0.6f, 1.4f), {0.25f, 0.60f, 0.35f}, {2.6f, 0.7f, 4.5f});
    GameObject& glass = Shape(s, "Glass", Mesh::Box(glm::vec3(1.2f, 1.6f, 0.2f)), {0.6f, 0.9f, 1.0f}, {-2.0f, 0.8f, 5.5f});
    glass.GetComponent<MeshRenderer>()->material().blendMode = BlendMode::AlphaBlend;
    glass.GetComponent<MeshRenderer>()->material().SetFloat("_Alpha", 0.45f);

    // Stones placed from the run's random seed: a replay with the same seed puts them back.
    auto stone = Mesh::Sphere(0.5f, 10, 6);
    for (int i = 0; i < 12; ++i) {
        // The draws run in a fixed order per stone: x, z, size, then the turn. An extra draw in
        // between would shift all later stones for the same seed.
        float x = Random::Range(-9.0f, 9.0f), z = Random::Range(-2.0f, 10.0f);
        float size = Random::Range(0.25f, 0.6f);
        // The stones share one mesh and differ by scale. At size 0.5 the centre is at 0.15 and the
        // half height is 0.5 * 0.4 = 0.2, so the stone sinks 0.05 into the ground.
        GameObject& o = Shape(s, "Stone", stone, {0.55f, 0.55f, 0.52f}, {x, size * 0.3f, z},
                              {0, Random::Range(0.0f, 360.0f), 0});
        o.transform().SetLocalScale({size * 1.4f, size * 0.8f, size});
    }

    // DemoBurst finds this object by the name "Ball"; renamed, it would no longer draw the sparks
    // to it.
    GameObject& ball = Shape(s, "Ball", Mesh::Sphere(), {0.85f, 0.25f, 0.20f}, {0.0f, 0.5f, 0.0f});
    ball.AddComponent<DemoRoller>();

    GameObject& cam = s.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({1.5f, 6.5f, -8.5f});
    cam.transform().SetEulerAngles({32, 0, 0});
    Camera& main = cam.AddComponent<Camera>();
    main.backgroundColor = {0.62f, 0.74f, 0.86f, 1.0f};
    main.farClipPlane = 200.0f;
    // Starts switched off; DemoBlurSwitch looks for it on this same object.
    cam.AddComponent<BlurEffect>().SetEnabled(false);
    cam.AddComponent<DemoBlurSwitch>();

    // The small corner camera, as the level's face camera: lower right.
    GameObject& face = s.CreateObject("FaceCamera");
    Camera& faceCam = face.AddComponent<Camera>();
    // 0.82 + 0.18 = 1, so the picture ends at the right edge of the screen.
    faceCam.rect = {0.82f, 0.0f, 0.18f, 0.33f};
    faceCam.depth = 1;
    faceCam.fieldOfView = 40.0f;
    faceCam.backgroundColor = {0.93f, 0.86f, 0.70f, 1.0f};
    face.AddComponent<DemoFaceFollow>().target = &ball.transform();

    BuildDemoEffects(s);

#ifdef MT_DEMO_UI
    BuildDemoUi(s);
#endif
}

// Appends one line per object, a parent before its children: path, the object's own active flag as
// 0 or 1, and the world position to five decimals. An inactive parent does not change a child's
// flag.
void Describe(const Transform& t, std::string& out) {
    const GameObject& o = t.gameObject();
    glm::vec3 p = t.position();
    char buf[256];
    std::snprintf(buf, sizeof buf, "%s %d %.5f %.5f %.5f\n", t.path().c_str(), int(o.activeSelf()), double(p.x),
                  double(p.y), double(p.z));
    out += buf;
    for (const Transform* c : t.children()) Describe(*c, out);
}

}  // namespace

void RegisterDemoScene() {
    SceneManager::Register("Demo", [](SceneBuild& b) { BuildDemo(b.scene()); });
}

// With no active scene, the scene part stays empty.
std::string DescribeDemoState() {
    std::string out;
    if (Scene* s = SceneManager::activeScene())
        for (const Transform* root : s->roots()) Describe(*root, out);
#ifdef MT_DEMO_UI
    out += DemoUiState();
#endif
    return out;
}

}  // namespace mt
