// Two engines alive in one process, the newer one current: what one sets up stays its own, and
// the older finds its state as it left it once the newer is gone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/audio/AudioWorld.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Overlay2D.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Screen.h"
#include "platform/ui/Font.h"

namespace mt {
namespace {

Camera& MainCamera(const char* name) {
    GameObject& o = GameObject::Create(name);
    o.SetTag("MainCamera");
    return o.AddComponent<Camera>();
}

void Overlay() { Overlay2D::Quad(nullptr, {0, 0}, {10, 10}, {0, 0, 1, 1}, glm::vec4(1.0f)); }

TEST(TwoEngines, RenderSettingsScreenOverlayAndCamerasStayWithTheirEngine) {
    auto first = std::make_unique<Engine>();
    RenderSettings::Current().fog = true;
    RenderSettings::Current().fogColor = {0.1f, 0.2f, 0.3f};
    Screen::SetSize(800, 600);
    Screen::SetFullScreenFlag(true);
    Overlay();
    Camera& firstCamera = MainCamera("First Camera");
    ASSERT_EQ(Camera::main(), &firstCamera);
    {
        Engine second;
        EXPECT_FALSE(RenderSettings::Current().fog) << "the second engine starts from the defaults";
        EXPECT_EQ(Screen::size(), glm::ivec2(1280, 720));
        EXPECT_FALSE(Screen::fullScreen());
        EXPECT_TRUE(Overlay2D::batches().empty()) << "the first engine's overlay is not drawn here";
        EXPECT_EQ(Camera::main(), nullptr) << "the first engine's camera is not this one's";
        EXPECT_TRUE(Camera::allCameras().empty());

        RenderSettings::Current().shadowDistance = 5.0f;
        Screen::SetSize(320, 200);
        Overlay();
        Overlay();
        Camera& secondCamera = MainCamera("Second Camera");
        EXPECT_EQ(Camera::main(), &secondCamera);
    }
    EXPECT_TRUE(RenderSettings::Current().fog);
    EXPECT_EQ(RenderSettings::Current().fogColor, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(RenderSettings::Current().shadowDistance, RenderSettings{}.shadowDistance);
    EXPECT_EQ(Screen::size(), glm::ivec2(800, 600));
    EXPECT_TRUE(Screen::fullScreen());
    // One quad, or two merged into one batch, would both be one batch: count the vertices.
    ASSERT_EQ(Overlay2D::batches().size(), 1u);
    EXPECT_EQ(Overlay2D::batches()[0].vertices.size(), 6u);
    EXPECT_EQ(Camera::main(), &firstCamera);
    EXPECT_EQ(Camera::allCameras().size(), 1u);
    EXPECT_EQ(RenderBackend::current(), nullptr);
}

// The atlas is per engine and so are the places of the glyphs in it: a glyph a font rasterised
// for the first engine is rasterised again into the second's atlas, not looked up at the first's.
TEST(TwoEngines, EachEngineRasterisesIntoItsOwnGlyphAtlas) {
    const std::shared_ptr<ui::Font> font = ui::Font::Default();
    if (!font || !font->HasGlyph(U'W')) GTEST_SKIP() << "no font with a W on this machine";
    Engine first;
    ui::GlyphAtlas& firstAtlas = ui::GlyphAtlas::Instance();
    ASSERT_GE(font->GetGlyph(U'W', 37).page, 0);
    EXPECT_EQ(firstAtlas.pageCount(), 1u);
    {
        Engine second;
        ui::GlyphAtlas& secondAtlas = ui::GlyphAtlas::Instance();
        EXPECT_NE(&secondAtlas, &firstAtlas);
        EXPECT_NE(secondAtlas.generation(), firstAtlas.generation());
        EXPECT_EQ(secondAtlas.pageCount(), 0u);
        EXPECT_GE(font->GetGlyph(U'W', 37).page, 0);
        EXPECT_EQ(secondAtlas.pageCount(), 1u) << "the glyph was placed in this engine's atlas";
    }
    EXPECT_EQ(&ui::GlyphAtlas::Instance(), &firstAtlas);
}

// Auto opens the device or, without one, the loopback mixer: never no sound at all.
TEST(TwoEngines, ASilencedEngineLeavesTheNextOneItsSound) {
    if (std::getenv("MOSSYTRAIL_AUDIO")) GTEST_SKIP() << "MOSSYTRAIL_AUDIO chooses the backend for every engine";
    Engine first;
    AudioWorld::SetDefaultBackend(AudioBackend::None);
    EXPECT_EQ(first.Module<AudioWorld>().backend(), AudioBackend::None);
    Engine second;
    EXPECT_NE(second.Module<AudioWorld>().backend(), AudioBackend::None);
}

}  // namespace
}  // namespace mt
