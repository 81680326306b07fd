// The settings panel as a player sees it: every text against what lies under it reads at a
// contrast of 4.5:1 or more, and every widget stays inside the panel's stitched border.
#include <gtest/gtest.h>

#include "MenuWorld.h"
#include "core/Constants.h"
#include "kit/PanelLook.h"
#include "platform/input/Input.h"

namespace mt {
namespace {

using kit::ScreenRect;
using test::MenuWorld;

TEST(PanelLookTest, SettingsTextsReadOnTheirGroundAndEveryWidgetSitsInsideThePanel) {
    MenuWorld world;
    world.store->SetInt("consent", Constants::CONSENT_AGREE);
    world.OpenMainMenu();
    world.Step();
    // Opened as a player does: a tap on the gear.
    const glm::vec2 gear = ScreenRect(world.Object("MenuCanvas/ConfigButton")).center();
    InputFeed::PointerDown(0, gear);
    world.Step();
    InputFeed::PointerUp(0, gear);
    world.Step(2);
    GameObject& panel = world.Object("MenuCanvas/SettingsPanel");
    ASSERT_TRUE(panel.activeInHierarchy());

    EXPECT_GT(kit::ExpectPanelReads(panel, world.Object("MenuCanvas/SettingsPanel/ControlBoard")), 10);
}

}  // namespace
}  // namespace mt
