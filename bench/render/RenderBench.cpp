// Frames per second of the GL renderer at 1280 x 720: 2,000 lit meshes, the corner camera and
// the demo's UI panel, on whatever GL the machine has (Mesa llvmpipe with SDL_VIDEODRIVER=offscreen).
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/Light.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "scenes/DemoUi.h"

namespace {

// Builds the same field for every variant, with the flags changing only the sun's shadows, the UI
// panel and the choice of mesh.
void BuildField(mt::Scene& s, bool shadows, bool ui, bool cubesOnly) {
    using namespace mt;
    GameObject& sun = s.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, 330, 0});
    sun.AddComponent<Light>().shadows = shadows ? LightShadows::Soft : LightShadows::None;
    s.CreateObject("Ground").AddComponent<MeshRenderer>(Mesh::Plane(glm::vec2(120.0f), 30),
                                                        Material::Create({0.4f, 0.6f, 0.3f, 1}));
    // The box has to stay first, because cubesOnly always picks index 0.
    std::shared_ptr<Mesh> meshes[] = {Mesh::Box(), Mesh::Sphere(0.5f, 12, 8), Mesh::Cylinder(0.5f, 2.0f, 12),
                                      Mesh::Cone(0.5f, 1.0f, 12)};
    std::shared_ptr<Material> mats[8];
    // The factors keep every channel between 0 and 1: material 7 comes out as 0.86, 0.31, 0.45.
    for (int i = 0; i < 8; ++i)
        mats[i] = Material::Create({0.3f + 0.08f * i, 0.8f - 0.07f * i, 0.4f + 0.05f * (i % 3), 1});
    Random::InitState(7);
    for (int i = 0; i < 2000; ++i) {   // a 40 x 50 field in front of the camera
        GameObject& o = s.CreateObject("Mesh");
        // Integer division gives the row and the remainder the column, so x runs from -31.2 to
        // 31.2 and z from 0 to 78.4.
        o.transform().SetPosition({(i % 40 - 19.5f) * 1.6f, 0.5f, (i / 40) * 1.6f});
        o.transform().SetEulerAngles({0, Random::Range(0.0f, 360.0f), 0});
        // Since 8 is a multiple of 4, a material always meets the same mesh: material 5 appears
        // only on spheres. That leaves 8 mesh and material pairs of 250 objects each, which
        // matters for any change to how draws are grouped.
        o.AddComponent<MeshRenderer>(meshes[cubesOnly ? 0 : i % 4], mats[i % 8]);
    }
    GameObject& cam = s.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 14, -14});
    cam.transform().SetEulerAngles({35, 0, 0});
    cam.AddComponent<Camera>().farClipPlane = 300.0f;
    GameObject& face = s.CreateObject("FaceCamera");
    face.transform().SetPosition({0, 2, -3});
    face.transform().SetEulerAngles({15, 0, 0});
    auto& f = face.AddComponent<Camera>();
    // The rectangle is in fractions of the window and ends at its right edge, as 0.82 + 0.18 = 1.
    // At 1280 x 720 it covers about 230 x 238 pixels.
    f.rect = {0.82f, 0.0f, 0.18f, 0.33f};
    f.depth = 1;
    if (ui) BuildDemoUi(s);
}

// Opens a window, loads the field and times whole frames up to the end of their drawing. Without a
// GL context the benchmark is skipped with the reason.
void Frames(benchmark::State& state, bool shadows, bool ui, bool cubesOnly = false) {
    // The last argument 0 leaves a value already in the environment alone, so another video driver
    // can be chosen from outside. It must run before the window opens.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    mt::WindowOptions o;
    // Waiting for the display's refresh would cap the frame rate and hide the real cost.
    o.vsync = false;
    std::string error;
    auto window = mt::Window::Open(o, &error);
    if (!window) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    {
        // The engine lives in an inner block so that it and its renderer are destroyed while the
        // window still exists.
        mt::Engine engine;
        auto& renderer = engine.Module<mt::GLRenderer>();
        // The flags are captured by value, so the stored builder holds no references into this
        // call.
        mt::SceneManager::Register("Field", [=](mt::SceneBuild& b) { BuildField(b.scene(), shadows, ui, cubesOnly); });
        mt::SceneManager::LoadScene("Field");
        for (int i = 0; i < 5; ++i) {   // uploads and first layout
            engine.Frame(1.0f / 60.0f);
            window->SwapBuffers();
        }
        // Waits for the warm-up's GL work, which would otherwise be charged to the first timed
        // frame.
        glFinish();
        for (auto _ : state) {
            engine.Frame(1.0f / 60.0f);
            window->SwapBuffers();
            // GL may queue commands and return early, so without this wait the loop could time the
            // submission instead of the drawing.
            glFinish();
        }
        const auto& st = renderer.stats();
        // Only this counter is divided by the elapsed time: 300 frames in 3 s give 100. The others
        // are plain values.
        state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
        state.counters["draw_calls"] = st.drawCalls;
        state.counters["mesh_draws"] = st.meshDraws;
        state.counters["shadow_draws"] = st.shadowDraws;
        state.counters["overlay_draws"] = st.overlayDraws;
        state.counters["triangles"] = double(st.triangles);
        state.counters["objects_drawn"] = st.instances;
        state.SetLabel(window->glDescription());
    }
}

void BM_Frame2000LitMeshesCornerCameraUi(benchmark::State& s) { Frames(s, false, true); }
void BM_Frame2000LitMeshesCornerCameraUiShadows(benchmark::State& s) { Frames(s, true, true); }
// The same field as plain cubes, for comparing with other measurements of this machine.
void BM_Frame2000LitCubesCornerCameraUi(benchmark::State& s) { Frames(s, false, true, true); }

}  // namespace

// Wall-clock time is needed because a software driver such as llvmpipe draws on worker threads,
// which the main thread's CPU time leaves out.
BENCHMARK(BM_Frame2000LitMeshesCornerCameraUi)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_Frame2000LitMeshesCornerCameraUiShadows)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
BENCHMARK(BM_Frame2000LitCubesCornerCameraUi)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();
