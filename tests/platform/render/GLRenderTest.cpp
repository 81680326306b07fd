#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "kit/DrawingTest.h"
#include "platform/engine/Engine.h"
#include "platform/render/BlurEffect.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GpuTimer.h"
#include "platform/render/Image.h"
#include "platform/render/Light.h"
#include "platform/render/Overlay2D.h"
#include "platform/render/ProgramBinaries.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/render/ShadowPass.h"

namespace mt {
namespace {

using kit::Px;

// Renders with a real GL ES context on SDL's offscreen driver (no X server); skipped when no
// context can be made.
class GLRenderTest : public kit::DrawingTest<> {
protected:
    // A scene with a camera at the origin looking along +Z, a sun and what `extra` adds.
    Camera& Build(const std::function<void(Scene&)>& extra) {
        Camera* cam = nullptr;
        world->Open("Test", [&](Scene& s) {
            GameObject& c = s.CreateObject("Main Camera");
            c.SetTag("MainCamera");
            cam = &c.AddComponent<Camera>();
            cam->backgroundColor = {0.0f, 0.0f, 1.0f, 1.0f};
            GameObject& sun = s.CreateObject("Sun");
            sun.transform().SetEulerAngles({50, 30, 0});
            sun.AddComponent<Light>();
            extra(s);
        });
        return *cam;
    }

    MeshRenderer& Shape(Scene& s, std::shared_ptr<Mesh> mesh, glm::vec4 colour, glm::vec3 pos) {
        GameObject& o = s.CreateObject("Shape");
        o.transform().SetPosition(pos);
        auto mat = Material::Create(colour);
        mat->lit = false;
        return o.AddComponent<MeshRenderer>(std::move(mesh), mat);
    }

    // A grey ground with a white box standing on it, seen from above and behind, and the sun low
    // in the +X sky: with shadows on, the box's shadow falls on the ground towards -X.
    struct ShadowScene {
        Camera& camera;
        Light& sun;
        MeshRenderer& ground;
        GameObject& box;
    };
    ShadowScene BuildShadowScene(float groundScale = 1.0f, float cameraDistance = 6.0f) {
        MeshRenderer* ground = nullptr;
        GameObject* box = nullptr;
        Camera& cam = Build([&](Scene& s) {
            GameObject& g = s.CreateObject("Ground");
            g.transform().SetLocalScale(glm::vec3(groundScale, 1, groundScale));
            ground = &g.AddComponent<MeshRenderer>(Mesh::Plane(), Material::Create({0.8f, 0.8f, 0.8f, 1}));
            box = &s.CreateObject("Box");
            box->transform().SetPosition({0, 1.0f, 0});
            box->AddComponent<MeshRenderer>(Mesh::Box(), Material::Create({1, 1, 1, 1}));
        });
        cam.transform().SetPosition({0, cameraDistance, -cameraDistance});
        cam.transform().SetEulerAngles({45, 0, 0});
        Light* sun = Light::sun();
        if (!sun) throw std::runtime_error("the scene has no sun");
        sun->transform().SetEulerAngles({45, -90, 0});
        return {cam, *sun, *ground, *box};
    }
    // The red of the picture where the ground at (x, 0, 0) shows.
    static int GroundAt(const Image& img, const Camera& cam, float x) {
        return Px(img, glm::vec2(cam.WorldToScreenPoint({x, 0, 0}))).r;
    }
};

TEST_F(GLRenderTest, ProjectedPointMatchesTheRenderedPixel) {
    MeshRenderer* box = nullptr;
    Camera& cam = Build([&](Scene& s) { box = &Shape(s, Mesh::Box(glm::vec3(0.6f)), {1, 0, 0, 1}, {1.5f, 0.8f, 8}); });
    Image img = Frame();
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 180);
    glm::vec3 centre = cam.WorldToScreenPoint(box->bounds().center);
    EXPECT_EQ(Px(img, centre), glm::ivec3(255, 0, 0));
    // Just outside the box's projected edge it is background again.
    glm::vec3 edge = cam.WorldToScreenPoint(box->bounds().center + glm::vec3(0.45f, 0, -0.3f));
    EXPECT_EQ(Px(img, edge), glm::ivec3(0, 0, 255));
    EXPECT_GE(renderer->stats().meshDraws, 1);
}

TEST_F(GLRenderTest, CornerCameraDrawsInItsViewportRect) {
    Build([&](Scene& s) {
        GameObject& f = s.CreateObject("FaceCamera");
        auto& face = f.AddComponent<Camera>();
        face.rect = {0.82f, 0.0f, 0.18f, 0.33f};
        face.depth = 1;
        face.backgroundColor = {0, 1, 0, 1};
    });
    Image img = Frame();
    EXPECT_EQ(Px(img, {300, 20}), glm::ivec3(0, 255, 0));    // inside x >= 262.4, y < 59.4
    EXPECT_EQ(Px(img, {255, 20}), glm::ivec3(0, 0, 255));
    EXPECT_EQ(Px(img, {300, 65}), glm::ivec3(0, 0, 255));
    EXPECT_EQ(renderer->stats().cameras, 2);
}

TEST_F(GLRenderTest, CaptureOfACameraSurvivesAJpegRoundTrip) {
    Camera& cam = Build([&](Scene& s) { Shape(s, Mesh::Sphere(), {1, 1, 0, 1}, {0, 0, 3}); });
    Image shot = ScreenCapture::CaptureCamera(cam, 200, 100);
    ASSERT_EQ(shot.width, 200);
    ASSERT_EQ(shot.height, 100);
    auto back = Jpeg::Decode(Jpeg::Encode(shot));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 200);
    EXPECT_EQ(back->height, 100);
    auto near = [](const std::uint8_t* p, glm::ivec3 want) {
        return std::abs(p[0] - want.r) < 20 && std::abs(p[1] - want.g) < 20 && std::abs(p[2] - want.b) < 20;
    };
    EXPECT_TRUE(near(back->at(100, 50), {255, 255, 0}));   // the sphere in the middle
    EXPECT_TRUE(near(back->at(5, 5), {0, 0, 255}));
    // Rows are top-down: a box above the centre shows in the upper half of the image.
    auto& high = Shape(*world->engine().currentScene(), Mesh::Box(glm::vec3(0.3f)), {1, 0, 0, 1}, {0, 0.9f, 3});
    (void)high;
    Image shot2 = ScreenCapture::CaptureCamera(cam, 200, 100);
    glm::vec3 p = cam.WorldToViewportPoint({0, 0.9f, 3});
    EXPECT_TRUE(near(shot2.at(100, int((1.0f - p.y) * 100)), {255, 0, 0}));
}

TEST_F(GLRenderTest, BlurSoftensAnEdgeAndAlphaBlendsOverTheBackground) {
    MeshRenderer* glass = nullptr;
    Camera& cam = Build([&](Scene& s) {
        Shape(s, Mesh::Box(glm::vec3(20, 20, 0.1f)), {1, 1, 1, 1}, {10, 0, 10});   // left edge at x = 0
        glass = &Shape(s, Mesh::Box(glm::vec3(0.5f)), {1, 0, 0, 1}, {-1.5f, 0, 5});
        glass->material().blendMode = BlendMode::AlphaBlend;
        glass->material().SetFloat("_Alpha", 0.5f);
    });
    Image sharp = Frame();
    glm::vec3 g = cam.WorldToScreenPoint({-1.5f, 0, 5});
    glm::ivec3 mix = Px(sharp, g);
    EXPECT_NEAR(mix.r, 128, 3);
    EXPECT_EQ(mix.g, 0);
    EXPECT_NEAR(mix.b, 127, 3);
    EXPECT_EQ(Px(sharp, {161, 90}), glm::ivec3(255, 255, 255));
    EXPECT_EQ(Px(sharp, {158, 90}), glm::ivec3(0, 0, 255));

    cam.gameObject().AddComponent<BlurEffect>();
    Image soft = Frame();
    glm::ivec3 a = Px(soft, {158, 90}), b = Px(soft, {161, 90});
    EXPECT_GT(a.r, 20);    // white bled over the edge
    EXPECT_LT(b.r, 240);   // and blue into the white
    cam.gameObject().GetComponent<BlurEffect>()->SetEnabled(false);
    EXPECT_EQ(Px(Frame(), {158, 90}), glm::ivec3(0, 0, 255));
}

TEST_F(GLRenderTest, ShadowsDarkenTheGroundUnderAShape) {
    auto [cam, sun, ground, box] = BuildShadowScene();
    glm::vec2 under = glm::vec2(cam.WorldToScreenPoint({-1.2f, 0, 0}));
    glm::vec2 open = glm::vec2(cam.WorldToScreenPoint({2.5f, 0, 0}));
    Image lit = Frame();
    EXPECT_FALSE(renderer->holdsShadowMaps()) << "no sun has cast shadows yet";
    sun.shadows = LightShadows::Soft;
    Image shaded = Frame();
    EXPECT_TRUE(renderer->holdsShadowMaps());
    EXPECT_EQ(Px(lit, under), Px(lit, open));
    EXPECT_LT(Px(shaded, under).r, Px(lit, under).r - 60);
    EXPECT_EQ(Px(shaded, open), Px(lit, open));
    EXPECT_GT(renderer->stats().shadowDraws, 0);
}

// Two strips of ground of one material, each under a box: only the one that takes shadows is
// darkened; the other looks as it does with shadows off.
TEST_F(GLRenderTest, AnObjectThatTakesNoShadowsShowsNoneWhereItsTwinDoes) {
    auto strip = Mesh::Plane(glm::vec2(10.0f, 3.0f));
    auto grey = Material::Create({0.8f, 0.8f, 0.8f, 1});
    MeshRenderer* bare = nullptr;
    Camera& cam = Build([&](Scene& s) {
        for (float z : {0.0f, 4.0f}) {
            GameObject& ground = s.CreateObject("Ground");
            ground.transform().SetPosition({0, 0, z});
            bare = &ground.AddComponent<MeshRenderer>(strip, grey);
            GameObject& box = s.CreateObject("Box");
            box.transform().SetPosition({0, 1.0f, z});
            box.AddComponent<MeshRenderer>(Mesh::Box(), Material::Create({1, 1, 1, 1}));
        }
    });
    bare->receiveShadows = false;   // the far strip
    cam.transform().SetPosition({0, 6, -6});
    cam.transform().SetEulerAngles({45, 0, 0});
    Light* sun = Light::sun();
    ASSERT_TRUE(sun);
    sun->transform().SetEulerAngles({45, -90, 0});   // the shadows fall towards -X
    auto at = [&](glm::vec3 p) { return glm::vec2(cam.WorldToScreenPoint(p)); };
    const glm::vec2 underNear = at({-1.2f, 0, 0}), underFar = at({-1.2f, 0, 4}), openFar = at({2.5f, 0, 4});
    const Image lit = Frame();
    sun->shadows = LightShadows::Soft;
    const Image shaded = Frame();
    EXPECT_GT(renderer->stats().shadowDraws, 0);
    EXPECT_LT(Px(shaded, underNear).r, Px(lit, underNear).r - 60) << "the strip that takes shadows";
    EXPECT_EQ(Px(shaded, underFar), Px(lit, underFar)) << "the strip that takes none";
    EXPECT_EQ(Px(shaded, openFar), Px(lit, openFar));
    EXPECT_EQ(Px(lit, underFar), Px(lit, openFar)) << "the far strip is in view";
}

struct QualityCase {
    GraphicsQuality quality;
    int shadowMapSize;
    bool shadows;
};
void PrintTo(const QualityCase& c, std::ostream* os) { *os << QualityName(c.quality); }

class GLRenderQualityTest : public GLRenderTest, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(GLRenderQualityTest, LevelSetsTheShadowMapAndWhetherShadowsAreDrawn) {
    const QualityCase& c = GetParam();
    auto [cam, sun, ground, box] = BuildShadowScene();
    glm::vec2 under = glm::vec2(cam.WorldToScreenPoint({-1.2f, 0, 0}));
    Image lit = Frame();
    sun.shadows = LightShadows::Soft;
    EXPECT_EQ(renderer->quality(), GraphicsQuality::High) << "the full picture unless asked";
    renderer->SetQuality(c.quality);
    EXPECT_EQ(renderer->quality(), c.quality);
    EXPECT_EQ(renderer->shadowMapSize(), c.shadowMapSize);
    EXPECT_EQ(renderer->qualitySettings().shadows, c.shadows);
    Image shaded = Frame();
    EXPECT_EQ(renderer->holdsShadowMaps(), c.shadows) << "no maps where no shadows are drawn";
    if (c.shadows) {
        EXPECT_GT(renderer->stats().shadowDraws, 0);
        EXPECT_LT(Px(shaded, under).r, Px(lit, under).r - 60);
    } else {
        EXPECT_EQ(renderer->stats().shadowDraws, 0);
        EXPECT_EQ(Px(shaded, under), Px(lit, under));
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, GLRenderQualityTest,
                         ::testing::Values(QualityCase{GraphicsQuality::High, 1024, true},
                                           QualityCase{GraphicsQuality::Medium, 512, true},
                                           QualityCase{GraphicsQuality::Low, 512, false}));

// The cheaper levels blur a smaller picture: still soft across the edge, not the same pixels.
TEST_F(GLRenderTest, CheaperLevelsStillBlurAtASmallerSize) {
    Camera& cam = Build([&](Scene& s) { Shape(s, Mesh::Box(glm::vec3(20, 20, 0.1f)), {1, 1, 1, 1}, {10, 0, 10}); });
    cam.gameObject().AddComponent<BlurEffect>();
    Image high = Frame();
    renderer->SetQuality(GraphicsQuality::Low);
    Image low = Frame();
    EXPECT_GT(Px(low, {158, 90}).r, 20);
    EXPECT_LT(Px(low, {161, 90}).r, 240);
    int differing = 0;
    for (int x = 150; x < 170; ++x) differing += Px(low, {x, 90}) != Px(high, {x, 90});
    EXPECT_GT(differing, 0) << "the working size did not change";
}

TEST_F(GLRenderTest, OverlayDrawsOnTopInScreenPixels) {
    Build([](Scene&) {});
    auto tex = Texture::FromRGBA(1, 2, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}.data());
    tex->linearFilter = false;
    world->Step();
    Overlay2D::Quad(nullptr, {10, 10}, {50, 30}, {0, 0, 1, 1}, {1, 1, 1, 1});
    Overlay2D::Quad(tex, {100, 100}, {140, 160}, {0, 0, 1, 1}, {1, 1, 1, 1});
    // The UI submits in the Render phase; the renderer draws what is there, then clears it.
    renderer->Render();
    Image img = renderer->ReadScreen();
    EXPECT_EQ(Px(img, {30, 20}), glm::ivec3(255, 255, 255));
    EXPECT_EQ(Px(img, {60, 20}), glm::ivec3(0, 0, 255));
    EXPECT_EQ(Px(img, {120, 150}), glm::ivec3(255, 0, 0));   // texture row 0 is the top
    EXPECT_EQ(Px(img, {120, 110}), glm::ivec3(0, 255, 0));
    EXPECT_TRUE(Overlay2D::batches().empty());

    // A faded-out quad is not drawn at all; a half-faded one still is.
    Overlay2D::Quad(nullptr, {10, 10}, {50, 30}, {0, 0, 1, 1}, {1, 0, 0, 0});
    EXPECT_TRUE(Overlay2D::batches().empty());
    Overlay2D::Quad(nullptr, {10, 10}, {50, 30}, {0, 0, 1, 1}, {1, 0, 0, 0.5f});
    renderer->Render();
    EXPECT_EQ(renderer->stats().overlayDraws, 1);
    EXPECT_NEAR(Px(renderer->ReadScreen(), {30, 20}).r, 128, 3);
}

// A coverage texture (the glyph atlas's pages) keeps a byte a pixel and draws as the quad's colour
// with that coverage as alpha, top row at the top, as a white RGBA picture would.
TEST_F(GLRenderTest, ACoverageTextureDrawsItsColourWithTheCoverageAsAlpha) {
    Build([](Scene&) {});
    auto tex = std::make_shared<Texture>(2, 3, std::vector<std::uint8_t>{255, 255, 128, 128, 0, 0},
                                         Texture::Format::Coverage8);
    tex->linearFilter = false;
    EXPECT_EQ(tex->pixels().size(), 6u);
    world->Step();
    Overlay2D::Quad(tex, {100, 60}, {160, 150}, {0, 0, 1, 1}, {1, 0, 0, 1});
    renderer->Render();
    Image img = renderer->ReadScreen();
    EXPECT_EQ(Px(img, {130, 135}), glm::ivec3(255, 0, 0)) << "full coverage at the top";
    const glm::ivec3 half = Px(img, {130, 105});
    EXPECT_NEAR(half.r, 128, 3);
    EXPECT_EQ(half.g, 0);
    EXPECT_NEAR(half.b, 127, 3);
    EXPECT_EQ(Px(img, {130, 75}), glm::ivec3(0, 0, 255)) << "no coverage: the background";

    tex->Update(std::vector<std::uint8_t>(6 * 4, 255));   // an RGBA picture's size: refused
    tex->Update({0, 0, 0, 0, 255, 255});
    Overlay2D::Quad(tex, {100, 60}, {160, 150}, {0, 0, 1, 1}, {0, 1, 0, 1});
    renderer->Render();
    img = renderer->ReadScreen();
    EXPECT_EQ(Px(img, {130, 135}), glm::ivec3(0, 0, 255));
    EXPECT_EQ(Px(img, {130, 75}), glm::ivec3(0, 255, 0));
}

// A band of changed rows (a glyph added to an atlas page) goes up alone, where those rows are;
// a change marked for the whole picture sends all of it.
TEST_F(GLRenderTest, AChangedBandOfRowsGoesUpAloneWhereItsRowsAre) {
    Build([](Scene&) {});
    auto tex = std::make_shared<Texture>(1, 6, std::vector<std::uint8_t>(6, 0), Texture::Format::Coverage8);
    tex->linearFilter = false;
    world->Step();
    auto draw = [&] {
        Overlay2D::Quad(tex, {100, 60}, {160, 150}, {0, 0, 1, 1}, {1, 0, 0, 1});
        renderer->Render();
        return renderer->ReadScreen();
    };
    auto rowAt = [](int row) { return glm::vec2(130, 150 - 15 * row - 7); };   // 15 pixels a row, row 0 at the top
    draw();
    std::vector<std::uint8_t>& px = tex->EditPixels();
    px[1] = px[2] = 255;
    px[4] = 255;   // written, but outside the band marked
    tex->MarkChanged(1, 2);
    Image img = draw();
    const glm::ivec3 red(255, 0, 0), background(0, 0, 255);
    for (int row : {1, 2}) EXPECT_EQ(Px(img, rowAt(row)), red) << row;
    for (int row : {0, 3, 4, 5}) EXPECT_EQ(Px(img, rowAt(row)), background) << row;
    tex->MarkChanged();
    img = draw();
    for (int row : {1, 2, 4}) EXPECT_EQ(Px(img, rowAt(row)), red) << row;
    for (int row : {0, 3, 5}) EXPECT_EQ(Px(img, rowAt(row)), background) << row;
}

// A picture read from a file goes up a band of rows at a time (this one takes three bands) and
// then lives only on the GPU; a texture changed in memory keeps its pixels.
TEST_F(GLRenderTest, AFileTextureGoesUpInBandsAndThenLivesOnTheGpuOnly) {
    Image stripes(1024, 600, 3);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 1024; ++x) {
            std::uint8_t* p = stripes.at(x, y);
            p[0] = y < 256 ? 255 : 0;
            p[1] = y >= 256 && y < 512 ? 255 : 0;
            p[2] = y >= 512 ? 255 : 0;
        }
    const std::string path = ::testing::TempDir() + "/gl_render_stripes.png";
    ASSERT_TRUE(Png::Write(path, stripes));
    auto tex = Texture::Load(path);
    ASSERT_TRUE(tex);
    tex->linearFilter = false;
    Build([](Scene&) {});
    world->Step();
    Overlay2D::Quad(tex, {0, 0}, {320, 180}, {0, 0, 1, 1}, {1, 1, 1, 1});
    renderer->Render();
    Image img = renderer->ReadScreen();
    EXPECT_EQ(Px(img, {160, 170}), glm::ivec3(255, 0, 0)) << "the file's top rows at the top";
    EXPECT_EQ(Px(img, {160, 60}), glm::ivec3(0, 255, 0));
    EXPECT_EQ(Px(img, {160, 10}), glm::ivec3(0, 0, 255));
    EXPECT_FALSE(tex->pixelsInMemory()) << "uploaded: the CPU copy is gone";
    EXPECT_EQ(tex->pixels()[0], 255) << "and read from the file again when asked for";

    tex->Update(std::vector<std::uint8_t>(std::size_t(1024) * 600 * 4, 255));
    Overlay2D::Quad(tex, {0, 0}, {320, 180}, {0, 0, 1, 1}, {1, 1, 1, 1});
    renderer->Render();
    EXPECT_EQ(Px(renderer->ReadScreen(), {160, 60}), glm::ivec3(255, 255, 255));
    EXPECT_TRUE(tex->pixelsInMemory()) << "no longer the file's picture: kept";
}

// The still casters' map is drawn once and reused; a caster that moves must take its shadow
// along every frame, and joins the reused map again once it has kept still.
TEST_F(GLRenderTest, ShadowOfAMovingCasterFollowsItWhileStillOnesAreReused) {
    const ShadowScene scene = BuildShadowScene(4.0f, 8.0f);
    Camera& cam = scene.camera;
    GameObject& box = scene.box;
    scene.sun.shadows = LightShadows::Soft;
    auto shadowAt = [&](const Image& img, float x) { return GroundAt(img, cam, x); };

    world->Step(ShadowPass::kSettleFrames + 2);
    Image settled = renderer->ReadScreen();
    int redraws = 0;
    for (int i = 0; i < 5; ++i) redraws += (world->Step(), renderer->stats().stillShadowRedraws);
    EXPECT_EQ(redraws, 0) << "nothing moved, so the still casters' map is reused";
    EXPECT_LT(shadowAt(settled, -1.2f), shadowAt(settled, 2.5f) - 60);

    box.transform().SetPosition({3, 1.0f, 0});   // the box moves: it leaves the reused map once
    Image moved = Frame();
    EXPECT_EQ(renderer->stats().stillShadowRedraws, 1);
    EXPECT_LT(shadowAt(moved, 1.8f), shadowAt(moved, -1.2f) - 60) << "the shadow went with the box";
    EXPECT_EQ(shadowAt(moved, -1.2f), shadowAt(settled, 2.5f)) << "no shadow left behind";
    for (int i = 0; i < 5; ++i) {
        box.transform().SetPosition({3.0f + 0.1f * float(i), 1.0f, 0});
        EXPECT_EQ((world->Step(), renderer->stats().stillShadowRedraws), 0) << "a moving caster alone is redrawn";
    }
    EXPECT_LT(shadowAt(renderer->ReadScreen(), 2.2f), shadowAt(settled, 2.5f) - 60);
}

// What draws after the level (the forest backdrop, queue above 0) stays out of the depth pass:
// it still hides behind the level, and the nearer of two backdrop walls shows whichever draws last.
TEST_F(GLRenderTest, BackdropStaysOutOfTheDepthPassAndStillSortsByDepth) {
    for (const bool greenNear : {true, false}) {
        SCOPED_TRACE(greenNear);
        Camera& cam = Build([&](Scene& s) {
            Shape(s, Mesh::Box(glm::vec3(0.5f)), {1, 0, 0, 1}, {0, 0, 5});
            for (const auto& [colour, z] : {std::pair{glm::vec4(0, 1, 0, 1), greenNear ? 8.0f : 12.0f},
                                            std::pair{glm::vec4(1, 1, 1, 1), greenNear ? 12.0f : 8.0f}})
                Shape(s, Mesh::Box(glm::vec3(30, 30, 0.1f)), colour, {0, 0, z}).material().renderQueue = 10;
        });
        const Image img = Frame();
        EXPECT_EQ(renderer->stats().prepassDraws, 1) << "the level's box alone";
        EXPECT_EQ(Px(img, glm::vec2(cam.WorldToScreenPoint({0, 0, 5}))), glm::ivec3(255, 0, 0));
        EXPECT_EQ(Px(img, {40, 40}), greenNear ? glm::ivec3(0, 255, 0) : glm::ivec3(255, 255, 255));
    }
}

// The sun's map covers only the ground near the camera: beyond it the ground is lit, even where a
// caster reaches over the map's edge (a lookup outside is clamped to the edge's texels).
TEST_F(GLRenderTest, GroundBeyondTheShadowMapIsLitWhereACasterCoversTheMapsEdge) {
    const ShadowScene scene = BuildShadowScene(10.0f);
    Camera& cam = scene.camera;
    scene.box.SetActive(false);
    // A roof wider than the map, unseen by the camera, shades all the ground the map covers.
    GameObject& roof = world->engine().currentScene()->CreateObject("Roof");
    roof.SetLayer(5);
    roof.transform().SetPosition({0, 1.5f, 0});
    roof.AddComponent<MeshRenderer>(Mesh::Box(glm::vec3(200, 0.1f, 200)), Material::Create({1, 1, 1, 1}));
    cam.cullingMask = ~(1u << 5);
    RenderSettings::Current().shadowDistance = 8.0f;
    Image lit = Frame();
    scene.sun.shadows = LightShadows::Soft;
    Image shaded = Frame();
    ASSERT_GT(renderer->stats().shadowDraws, 0);
    // The map is centred where the sun's ray through a point ahead of the camera meets the ground.
    const glm::vec3 ahead = cam.transform().position() + cam.transform().forward() * 4.0f;
    const glm::vec3 dir = scene.sun.direction();
    const glm::vec3 centre = ahead - dir * (ahead.y / dir.y);
    auto red = [&](const Image& img, glm::vec3 p) { return Px(img, glm::vec2(cam.WorldToScreenPoint(p))).r; };
    EXPECT_LT(red(shaded, centre), red(lit, centre) - 60) << "under the roof, inside the map";
    for (const glm::vec3 far : {glm::vec3(0, 0, 7), glm::vec3(-3, 0, 9), glm::vec3(3, 0, 10)}) {
        SCOPED_TRACE(far.z);
        EXPECT_EQ(red(shaded, far), red(lit, far)) << "beyond the map";
    }
}

// Behind a pause menu the clock stands still: the blurred scene is drawn once, then reused, and
// the sun's map is not drawn for the kept picture.
TEST_F(GLRenderTest, PausedBlurIsDrawnOnceAndReused) {
    Camera& cam = Build([&](Scene& s) {
        Shape(s, Mesh::Box(glm::vec3(20, 20, 0.1f)), {1, 1, 1, 1}, {10, 0, 10});
    });
    cam.gameObject().AddComponent<BlurEffect>();
    Light::sun()->shadows = LightShadows::Soft;
    Image running = Frame();
    EXPECT_GT(renderer->stats().meshDraws, 0);
    EXPECT_GT(renderer->stats().shadowDraws, 0);
    world->SetTimeScale(0.0f);   // nothing moves any more: last frame's blurred picture is right
    for (int i = 0; i < 2; ++i) {
        Image paused = Frame();
        EXPECT_EQ(renderer->stats().meshDraws, 0);
        EXPECT_EQ(renderer->stats().shadowDraws, 0);
        EXPECT_EQ(Px(paused, {158, 90}), Px(running, {158, 90}));
        EXPECT_EQ(Px(paused, {161, 90}), Px(running, {161, 90}));
    }
    cam.transform().SetPosition({1, 0, 0});   // a camera that moves is drawn again, paused or not
    Frame();
    EXPECT_GT(renderer->stats().meshDraws, 0);
    world->SetTimeScale(1.0f);
    Frame();
    EXPECT_GT(renderer->stats().meshDraws, 0);
}

// Behind the control-choice panel the clock runs and the camera settles by hair's breadths; a
// held picture is blurred once and kept through that, but not through a real move, and a move
// made of many small steps cannot creep past the check.
TEST_F(GLRenderTest, HeldBlurIsKeptWithTheClockRunningUntilTheCameraReallyMoves) {
    Camera& cam = Build([&](Scene& s) {
        Shape(s, Mesh::Box(glm::vec3(20, 20, 0.1f)), {1, 1, 1, 1}, {10, 0, 10});
    });
    BlurEffect& fx = cam.gameObject().AddComponent<BlurEffect>();
    fx.holdPicture = true;
    Image first = Frame();
    EXPECT_GT(renderer->stats().meshDraws, 0);
    Image kept = Frame();
    EXPECT_EQ(renderer->stats().meshDraws, 0);
    EXPECT_EQ(Px(kept, {158, 90}), Px(first, {158, 90}));
    EXPECT_EQ(Px(kept, {161, 90}), Px(first, {161, 90}));

    // Settling: far below a pixel a frame, and below a pixel in all.
    cam.transform().SetPosition({1e-5f, 0, 0});
    Frame();
    EXPECT_EQ(renderer->stats().meshDraws, 0);
    // Creeping: each step as small, but they add up to a visible move.
    int drawnAfter = 0;
    for (int i = 1; i <= 400 && drawnAfter == 0; ++i) {
        cam.transform().SetPosition({1e-4f * float(i), 0, 0});
        Frame();
        if (renderer->stats().meshDraws > 0) drawnAfter = i;
    }
    EXPECT_GT(drawnAfter, 1);
    EXPECT_LT(drawnAfter, 400);

    cam.transform().SetPosition({1, 0, 0});
    Frame();
    EXPECT_GT(renderer->stats().meshDraws, 0);
    Frame();
    EXPECT_EQ(renderer->stats().meshDraws, 0);
    fx.holdPicture = false;   // with the clock running, an unheld blur draws every frame
    Frame();
    EXPECT_GT(renderer->stats().meshDraws, 0);
}

// An effect kept hidden until it is needed (a splash, a pickup's sparkle) gets its shader built
// and its mesh and texture uploaded with the level, not in the frame it first shows.
TEST_F(GLRenderTest, HiddenObjectsAreReadyToDrawBeforeTheyFirstShow) {
    GameObject* hidden = nullptr;
    Build([&](Scene& s) {
        Shape(s, Mesh::Box(glm::vec3(20, 20, 0.1f)), {1, 1, 1, 1}, {0, 0, 12});
        hidden = &s.CreateObject("Sparkle");
        hidden->transform().SetPosition({0, 0, 5});
        auto mat = Material::Create({1, 1, 1, 1});   // lit and textured: a variant nothing else uses
        mat->texture = Texture::FromRGBA(1, 2, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}.data());
        hidden->AddComponent<MeshRenderer>(Mesh::Box(glm::vec3(1, 1, 1)), mat);
        hidden->SetActive(false);
    });
    FrameProfile& profile = world->engine().profile();
    profile.keepNotes = true;
    Frame();
    Frame();
    const int drawsBefore = renderer->stats().meshDraws;
    hidden->SetActive(true);
    Frame();
    EXPECT_GT(renderer->stats().meshDraws, drawsBefore);   // it does show
    const std::string notes = profile.NotesText();
    for (const char* late : {"shader built", "mesh uploaded", "texture uploaded"})
        EXPECT_EQ(notes.find(late), std::string::npos) << late << " in the frame it first showed: " << notes;
}

// Every way an object can come to be drawn has its variant made before it shows: without shadows
// on it (a water's shore), with the fog lifted (the map view), in a scene that is still loading.
TEST_F(GLRenderTest, VariantsForEveryWayAnObjectCanBeDrawnAreMadeBeforeItShows) {
    struct Case {
        const char* name;
        bool receiveShadows, fogLifted, textured, vertexColors;
    };
    // Each with a material of its own feature set, so no case finds its variant made by another.
    for (const Case& c : {Case{"no shadow on it", false, false, false, true},
                          Case{"fog lifted", true, true, false, false},
                          Case{"textured, no shadow, fog lifted", false, true, true, true}}) {
        SCOPED_TRACE(c.name);
        GameObject* hidden = nullptr;
        Build([&](Scene& s) {
            Shape(s, Mesh::Box(glm::vec3(20, 20, 0.1f)), {1, 1, 1, 1}, {0, 0, 12});
            hidden = &s.CreateObject("Late");
            hidden->transform().SetPosition({0, 0, 5});
            auto mat = Material::Create({1, 1, 1, 1});
            mat->vertexColors = c.vertexColors;
            if (c.textured)
                mat->texture = Texture::FromRGBA(1, 2, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255}.data());
            hidden->AddComponent<MeshRenderer>(Mesh::Box(glm::vec3(1, 1, 1)), mat).receiveShadows = c.receiveShadows;
            hidden->SetActive(false);
        });
        RenderSettings::Current().fog = true;
        for (int i = 0; i < 100 && renderer->Preparing(); ++i) Frame();
        ASSERT_FALSE(renderer->Preparing());
        const int built = renderer->variantsBuilt();
        const int drawsBefore = renderer->stats().meshDraws;
        hidden->SetActive(true);
        if (c.fogLifted) RenderSettings::Current().fog = false;
        Frame();
        EXPECT_GT(renderer->stats().meshDraws, drawsBefore);   // it does show
        EXPECT_EQ(renderer->variantsBuilt(), built);
    }
}

// A scene that never blurs (a menu, the map) has no blur programs linked; one whose camera has a
// blur switched off (a level, for its pause menu) gets them while it loads, so the frame the blur
// first shows builds nothing and is blurred.
TEST_F(GLRenderTest, BlurProgramsAreMadeOnlyForScenesThatCanBlurAndBeforeTheyDo) {
    Camera& cam = Build([&](Scene& s) { Shape(s, Mesh::Box(glm::vec3(20, 20, 0.1f)), {1, 1, 1, 1}, {10, 0, 10}); });
    FrameProfile& profile = world->engine().profile();
    profile.keepNotes = true;
    auto notesUntilReady = [&] {
        std::string notes;
        for (int i = 0; i < 100 && (i < 2 || renderer->Preparing()); ++i) notes += (Frame(), profile.NotesText()) + "\n";
        return notes;
    };
    EXPECT_EQ(notesUntilReady().find("shader built blur"), std::string::npos) << "nothing here blurs";
    EXPECT_FALSE(renderer->holdsBlurPrograms());
    cam.gameObject().AddComponent<BlurEffect>().SetEnabled(false);
    EXPECT_NE(notesUntilReady().find("shader built blur"), std::string::npos) << "made while nothing blurs yet";
    EXPECT_TRUE(renderer->holdsBlurPrograms());
    EXPECT_EQ(Px(Frame(), {158, 90}), glm::ivec3(0, 0, 255));
    cam.gameObject().GetComponent<BlurEffect>()->SetEnabled(true);
    Image soft = Frame();
    EXPECT_EQ(profile.NotesText().find("shader built"), std::string::npos) << profile.NotesText();
    EXPECT_GT(Px(soft, {158, 90}).r, 20) << "white bled over the edge";
}

// Once a scene's programs are made the renderer lets the GLSL compiler go (a software driver holds
// several MB for it); a program wanted later is compiled again and draws right.
TEST_F(GLRenderTest, TheShaderCompilerIsLetGoOnceAScenesProgramsAreMadeAndComesBackWhenWanted) {
    GameObject* late = nullptr;
    Build([&](Scene& s) {
        Shape(s, Mesh::Box(glm::vec3(20, 20, 0.1f)), {1, 1, 1, 1}, {0, 0, 12});
        late = &Shape(s, Mesh::Box(glm::vec3(1, 1, 1)), {1, 0, 0, 1}, {0, 0, 5}).gameObject();
        late->SetActive(false);
    });
    for (int i = 0; i < 100 && (i < 2 || renderer->Preparing()); ++i) Frame();
    EXPECT_FALSE(ReleaseShaderCompiler()) << "the renderer had let it go";
    const int built = renderer->variantsBuilt();
    auto mat = Material::Create({1, 1, 1, 1});   // textured and lit: a variant not made yet
    mat->texture = Texture::FromRGBA(1, 1, std::vector<std::uint8_t>{0, 255, 0, 255}.data());
    late->GetComponent<MeshRenderer>()->SetSharedMaterial(mat);
    late->SetActive(true);
    for (int i = 0; i < 100 && (i < 2 || renderer->Preparing()); ++i) Frame();
    EXPECT_EQ(renderer->variantsBuilt(), built + 1);
    const glm::ivec3 centre = Px(Frame(), {160, 90});
    EXPECT_GT(centre.g, 100) << "the program compiled after the release draws";
    EXPECT_LT(centre.r, 30);
    EXPECT_FALSE(ReleaseShaderCompiler()) << "let go again";
}

// The variant the renderer makes at start, to learn whether the driver takes the lit program, is
// one a level draws with, not one more program held for nothing: a model's lit, linear vertex
// colours under the sun's shadows, and the same without them for the frames before the sun's map
// is first drawn are all a level of such models builds.
TEST_F(GLRenderTest, TheVariantMadeAtStartIsOneALevelDrawsWith) {
    EXPECT_EQ(renderer->variantsBuilt(), 1);
    Camera& cam = Build([&](Scene& s) {
        auto model = Material::Create({0.8f, 0.8f, 0.8f, 1});
        model->linearVertexColors = true;   // as the model importer sets
        s.CreateObject("Ground").AddComponent<MeshRenderer>(Mesh::Plane(), model);
        GameObject& box = s.CreateObject("Box");
        box.transform().SetPosition({0, 1.0f, 0});
        box.AddComponent<MeshRenderer>(Mesh::Box(), model);
    });
    Light* sun = Light::sun();
    ASSERT_NE(sun, nullptr);
    sun->transform().SetEulerAngles({45, -90, 0});
    sun->shadows = LightShadows::Soft;
    cam.transform().SetPosition({0, 6, -6});
    cam.transform().SetEulerAngles({45, 0, 0});
    for (int i = 0; i < 100 && renderer->Preparing(); ++i) Frame();
    Image img = Frame();
    EXPECT_LT(GroundAt(img, cam, -1.2f), GroundAt(img, cam, 2.5f) - 60) << "drawn with its shadow";
    EXPECT_EQ(renderer->variantsBuilt(), 2);
}

// Fog and lighting are variants of their own; switching them must still change the picture.
TEST_F(GLRenderTest, FogVariantFadesDistantLitSurfacesToTheFogColour) {
    Camera& cam = Build([&](Scene& s) {
        GameObject& wall = s.CreateObject("Wall");
        wall.transform().SetPosition({0, 0, 30});
        wall.AddComponent<MeshRenderer>(Mesh::Box(glm::vec3(40, 40, 0.1f)), Material::Create({1, 0, 0, 1}));
    });
    (void)cam;
    RenderSettings::Current().fogColor = {0, 1, 0};
    RenderSettings::Current().fogStartDistance = 1.0f;
    RenderSettings::Current().fogEndDistance = 10.0f;
    RenderSettings::Current().fog = false;
    glm::ivec3 clear = Px(Frame(), {160, 90});
    EXPECT_GT(clear.r, 0);
    EXPECT_EQ(clear.g, 0);
    RenderSettings::Current().fog = true;
    EXPECT_EQ(Px(Frame(), {160, 90}), glm::ivec3(0, 255, 0));
    // Halfway into the fog (the wall 30 away, fog from 0 to 60), half of each colour.
    RenderSettings::Current().fogStartDistance = 0.0f;
    RenderSettings::Current().fogEndDistance = 60.0f;
    const glm::ivec3 half = Px(Frame(), {160, 90});
    EXPECT_NEAR(half.g, 128, 2);
    EXPECT_NEAR(half.r, clear.r / 2, 2);
}

// A program the driver refuses is logged with its name, its stage and the driver's reason, and
// gives no program; a sound one links without a word.
// A program linked once is kept as the driver's binary and taken on the next start, drawing the
// same; a file that cannot be trusted (cut short, another driver's, a binary the driver refuses)
// is never taken: the program is compiled, draws right, and the file is replaced.
TEST_F(GLRenderTest, ALinkedProgramIsKeptForTheNextStartUnlessItsFileCannotBeTrusted) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("mt-programs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::remove_all(dir);
    ProgramBinaries::SetDirectory(dir.string());
    const ShaderSource source{
        "kept", "#version 300 es\nvoid main() { vec2 p[3] = vec2[3](vec2(-1, -1), vec2(3, -1), vec2(-1, 3));\n"
                "gl_Position = vec4(p[gl_VertexID], 0.0, 1.0); }\n",
        "#version 300 es\nprecision mediump float;\nout vec4 colour;\nvoid main() { colour = vec4(1.0, 0.5, 0.0, 1.0); }\n"};
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    auto draws = [&](GLuint program) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 8, 8);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        std::uint8_t px[4] = {};
        glReadPixels(4, 4, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glUseProgram(0);
        return glm::ivec3(px[0], px[1], px[2]);
    };
    const std::string file = ProgramBinaries::PathFor(source);
    auto link = [&] {
        const int before = ProgramBinaries::loaded();
        const GLuint p = LinkProgram(source);
        EXPECT_NE(p, 0u);
        const glm::ivec3 drawn = draws(p);
        EXPECT_EQ(drawn.r, 255);
        EXPECT_NEAR(drawn.g, 128, 1);
        EXPECT_EQ(drawn.b, 0);
        ProgramBinaries::SavePending();
        glDeleteProgram(p);
        return ProgramBinaries::loaded() - before;
    };
    EXPECT_EQ(link(), 0) << "nothing kept yet";
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto kept = std::filesystem::file_size(file);
    struct Case {
        const char* name;
        std::function<void(std::vector<char>&)> spoil;
        int loaded;
    };
    for (const Case& c : {Case{"intact", [](std::vector<char>&) {}, 1},
                          Case{"cut short", [](std::vector<char>& b) { b.resize(b.size() / 2); }, 0},
                          Case{"another driver's", [](std::vector<char>& b) { b[30] ^= 0x20; }, 0},
                          Case{"refused by the driver",
                               [](std::vector<char>& b) {
                                   for (std::size_t i = b.size() - 64; i < b.size(); ++i) b[i] = char(0x5a);
                               },
                               0}}) {
        SCOPED_TRACE(c.name);
        std::vector<char> bytes(kept);
        std::ifstream(file, std::ios::binary).read(bytes.data(), std::streamsize(kept));
        c.spoil(bytes);
        std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
        EXPECT_EQ(link(), c.loaded);
        EXPECT_EQ(std::filesystem::file_size(file), kept) << "kept again whole";
        EXPECT_EQ(link(), 1) << "and taken the time after";
    }
    glDeleteVertexArrays(1, &vao);
    ProgramBinaries::SetDirectory("");
    std::filesystem::remove_all(dir);
}

TEST_F(GLRenderTest, RefusedShadersAreLoggedWithTheDriversReasonAndGiveNoProgram) {
    const std::string vert = "#version 300 es\nin vec3 aPosition;\nvoid main() { gl_Position = vec4(aPosition, 1.0); }\n";
    const std::string frag =
        "#version 300 es\nprecision mediump float;\nout vec4 colour;\nvoid main() { colour = vec4(1.0); }\n";
    const std::string broken = "#version 300 es\nvoid main() { undeclared = 1.0; }\n";
    // Compiles alone, but reads a value the vertex stage never writes: refused at link time.
    const std::string unmatched = "#version 300 es\nprecision mediump float;\nin vec3 vNormal;\nout vec4 colour;\n"
                                  "void main() { colour = vec4(vNormal, 1.0); }\n";
    struct Case {
        ShaderSource source;
        std::string logged;
    };
    for (const Case& c : {Case{{"brokenvert", broken, frag}, "GLRenderer: shader brokenvert.vert: "},
                          Case{{"brokenfrag", vert, broken}, "GLRenderer: shader brokenfrag.frag: "},
                          Case{{"unmatched", vert, unmatched}, "GLRenderer: program unmatched: "}}) {
        SCOPED_TRACE(c.source.name);
        world->log().Clear();
        EXPECT_EQ(LinkProgram(c.source), 0u);
        const std::vector<std::string> errors = world->log().texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind(c.logged, 0), 0u) << errors[0];
        EXPECT_GT(errors[0].size(), c.logged.size() + 2) << "the driver's reason is missing";
    }
    world->log().Clear();
    EXPECT_NE(LinkProgram({"sound", vert, frag}), 0u);
    EXPECT_TRUE(world->log().texts(LogLevel::Error).empty());
}

}  // namespace
}  // namespace mt

namespace mt {
namespace {

// The per-pass breakdown of --stats, from the GPU's timer queries or from fenced wall time: every
// pass of a frame that has them all is named, and the passes' times add up to no more than the
// time the frames took (a wrong unit or a pass booked twice would not).
class PassTimesTest : public GLRenderTest, public ::testing::WithParamInterface<GLRenderer::PassClock> {};

TEST_P(PassTimesTest, NameEveryPassAndFitInTheFramesTime) {
    const GLRenderer::PassClock clock = GetParam();
    if (clock == GLRenderer::PassClock::TimerQueries && !renderer->hasTimerQueries())
        GTEST_SKIP() << "this context has no GPU timer queries";
    Camera& cam = Build([&](Scene& s) {
        Shape(s, Mesh::Box(glm::vec3(20, 20, 0.1f)), {1, 1, 1, 1}, {0, 0, 12});
        GameObject& caster = s.CreateObject("Caster");
        caster.transform().SetPosition({0, 0, 8});
        caster.AddComponent<MeshRenderer>(Mesh::Box(glm::vec3(2, 2, 2)), Material::Create({1, 0, 0, 1}));
        GameObject& f = s.CreateObject("FaceCamera");
        auto& face = f.AddComponent<Camera>();
        face.rect = {0.82f, 0.0f, 0.18f, 0.33f};
        face.depth = 1;
    });
    cam.gameObject().AddComponent<BlurEffect>();
    auto frame = [&] {
        Overlay2D::Quad(nullptr, {10, 10}, {50, 30}, {0, 0, 1, 1}, {1, 1, 1, 1});
        Frame();
    };
    frame();   // before the clock is set: nothing of this frame is booked below

    FrameProfile& profile = world->engine().profile();
    profile.fencedPasses = clock == GLRenderer::PassClock::Fenced;
    profile.gpuPassTimes = true;
    EXPECT_EQ(renderer->passClock(), clock);
    const std::vector<std::string> names = {"shadow", "main", "corner", "blur", "ui"};
    std::map<std::string, double> total;
    std::map<std::string, int> booked;
    const auto start = std::chrono::steady_clock::now();
    const int frames = 3 * int(GpuTimer::kFrames);
    for (int i = 0; i < frames; ++i) {
        frame();
        for (const auto& p : profile.passes())
            if (p.drawn) {
                total[p.name] += p.ms;
                ++booked[p.name];
            }
    }
    // Frame() read the screen back, so the GPU has finished every pass by now.
    const double wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    double sum = 0.0;
    for (const auto& [name, ms] : total) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << "unknown pass " << name;
        EXPECT_GE(ms, 0.0) << name;
        sum += ms;
    }
    for (const auto& name : names) {
        // Timer results come a few frames late; the last kFrames frames' may not be in yet.
        EXPECT_GE(booked[name], frames - int(GpuTimer::kFrames)) << name;
        EXPECT_GT(total[name], 0.0) << name;
    }
    EXPECT_GT(sum, 0.0);
    EXPECT_LE(sum, wallMs) << "pass times add up to more than the frames took";
    profile.fencedPasses = profile.gpuPassTimes = false;
}

INSTANTIATE_TEST_SUITE_P(Clocks, PassTimesTest,
                         ::testing::Values(GLRenderer::PassClock::TimerQueries, GLRenderer::PassClock::Fenced),
                         [](const auto& info) {
                             return info.param == GLRenderer::PassClock::TimerQueries ? std::string("TimerQueries")
                                                                                       : std::string("Fenced");
                         });

}  // namespace
}  // namespace mt
