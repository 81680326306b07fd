// Hint spots: the first roll into one shows its text once; nothing else sets it off.
#include <gtest/gtest.h>

#include "core/Messages.h"
#include "platform/ui/Text.h"
#include "player/ControlsWorld.h"
#include "player/Hint.h"

namespace mt {
namespace {

struct HintWorld : test::ControlsWorld {
    Hint* hint = nullptr;
    GameObject* hintLine = nullptr;
    GameObject* bear = nullptr;

    // The line object starts inactive, so a later true from activeSelf means the spot switched it
    // on. messageID is set inside the build callback, before any step runs; the first test reads
    // hint->text right after Open, so the text must already be looked up once these five steps are
    // done.
    void Open(int messageId) {
        OpenLevel(2, true, [this, messageId](Scene& s) {
            hintLine = &GameObject::Create("Hint", &canvas->transform());
            hintLine->AddComponent<ui::RectTransform>();
            hintLine->AddComponent<ui::Text>();
            hintLine->SetActive(false);
            camera->GetComponent<CameraFly>()->hint = hintLine;

            GameObject& spot = s.CreateObject("HintSpot");
            // With a size of 2 the volume spans x 4 to 6 and y -1 to 1. The teleport target (5,
            // 0.5, 0) lies inside it, while the bear's start at x = -5 and the way out at x = 0
            // lie well clear.
            spot.transform().SetPosition({5, 0, 0});
            auto& volume = spot.AddComponent<BoxCollider>();
            volume.isTrigger = true;
            volume.size = {2, 2, 2};
            hint = &spot.AddComponent<Hint>();
            hint->messageID = messageId;

            bear = &s.CreateObject("Bear");
            bear->transform().SetPosition({-5, 0.5f, 0});
            bear->AddComponent<Rigidbody>();
            bear->AddComponent<SphereCollider>();
        });
        StepPhysics(5);
    }
    void Teleport(GameObject& o, glm::vec3 p) {
        o.transform().SetPosition(p);
        // Clearing the velocity keeps earlier motion from carrying the body out of the volume
        // before the three steps below report the entry.
        if (auto* body = o.GetComponent<Rigidbody>()) body->SetVelocity(glm::vec3(0.0f));
        StepPhysics(3);
    }
    std::string shown() const { return hintLine->GetComponent<ui::Text>()->text; }
};

TEST(HintTest, ShowsItsTextOnceForThePlayerOnly) {
    HintWorld world;
    world.Open(Messages::SWIM);
    std::string expected = GameManager::Text(Messages::SWIM);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(world.hint->text, expected);

    world.Teleport(*world.bear, {5, 0.5f, 0});
    EXPECT_FALSE(world.hintLine->activeSelf()) << "a bear in the spot shows nothing";
    EXPECT_FALSE(world.hint->showed);

    world.Teleport(world.pc->gameObject(), {5, 0.5f, 0});
    EXPECT_TRUE(world.hint->showed);
    EXPECT_TRUE(world.hintLine->activeSelf());
    EXPECT_EQ(world.shown(), expected);

    world.StepSeconds(6.2f);
    EXPECT_FALSE(world.hintLine->activeSelf()) << "the line goes after six seconds";

    // Out and back in: not again in this level.
    world.Teleport(world.pc->gameObject(), {0, 0.5f, 0});
    world.Teleport(world.pc->gameObject(), {5, 0.5f, 0});
    world.Step(2);
    EXPECT_FALSE(world.hintLine->activeSelf());
}

TEST(HintTest, AnIdWithoutTextStaysSilent) {
    HintWorld world;
    // 9999 stands for an id with no text. The warning is expected from opening the level alone,
    // before anyone enters. Entering still sets showed, so that flag records the entry and not
    // that a line was seen.
    world.Open(9999);
    EXPECT_TRUE(world.log().Contains(LogLevel::Warning, "Hint: no text for message 9999"));
    world.Teleport(world.pc->gameObject(), {5, 0.5f, 0});
    EXPECT_TRUE(world.hint->showed);
    EXPECT_FALSE(world.hintLine->activeSelf());
}

}  // namespace
}  // namespace mt
