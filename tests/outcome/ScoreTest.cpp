// The score label and its star icons.
#include <gtest/gtest.h>

#include "core/CoreWorld.h"
#include "core/HashIDs.h"
#include "core/Messages.h"
#include "outcome/OutcomeTemplates.h"
#include "outcome/ScoreManager.h"
#include "platform/animation/Animator.h"
#include "platform/services/Files.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

namespace mt {
namespace {

// Opens a scene with little more than a game manager and a canvas, and builds the score label on
// it. The assets path is set first, since the label's word comes from the game's texts.
struct ScoreWorld : test::CoreWorld {
    ScoreManager* score = nullptr;
    ScoreWorld() {
        Files::SetPackagedDataPath(MT_TEST_ASSETS);
        Open("Level", [this](Scene& s) {
            GameObject& gm = s.CreateObject("GameManager");
            gm.SetTag("GameController");
            gm.AddComponent<GameManager>();
            gm.AddComponent<HashIDs>();
            GameObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<ui::RectTransform>();
            canvas.AddComponent<ui::Canvas>();
            score = &BuildScoreLabel(canvas);
        });
    }
    std::string label() const { return score->scoreText->text; }
    // Counts a running transition as pulsing too, because the animator may still be blending into
    // the Score state a frame or two after the trigger.
    bool pulsing() const {
        return score->anim->GetCurrentAnimatorStateInfo(0).IsName("Score") || score->anim->IsInTransition(0);
    }
};

TEST(ScoreTest, LabelShowsTheWordAndTheScoreAndPulsesOnlyAboveZero) {
    ScoreWorld world;
    const std::string word = GameManager::Text(Messages::SCORE);
    // An empty word would let the label checks pass with the number alone.
    ASSERT_FALSE(word.empty());
    EXPECT_EQ(world.label(), word + "0");
    world.Step(3);
    EXPECT_FALSE(world.pulsing()) << "a score of 0 does not pulse";

    world.score->score = 25;
    world.score->setCurrentScore();
    EXPECT_EQ(world.label(), word + "25");
    world.Step(2);
    EXPECT_TRUE(world.pulsing());
}

TEST(ScoreTest, EachStarLightsItsOwnIcon) {
    ScoreWorld world;
    // Index 0 holds the icon of star 1, so EnableStar(n) is expected to light icons[n - 1].
    GameObject* icons[] = {world.score->firstStar.get(), world.score->secondStar.get(), world.score->thirdStar.get()};
    for (GameObject* icon : icons) {
        ASSERT_NE(icon, nullptr);
        EXPECT_FALSE(icon->activeSelf());
    }
    // 0 and 4 lie just outside the range 1 to 3 and must change neither an icon nor a flag.
    world.score->EnableStar(0);
    world.score->EnableStar(4);
    for (GameObject* icon : icons) EXPECT_FALSE(icon->activeSelf());
    EXPECT_FALSE(world.score->star1 || world.score->star2 || world.score->star3);

    // Star 2 goes first to show that lighting a star does not light the ones below it; the caller
    // has to enable each.
    world.score->EnableStar(2);
    EXPECT_TRUE(world.score->star2);
    EXPECT_FALSE(world.score->star1);
    EXPECT_FALSE(icons[0]->activeSelf());
    EXPECT_TRUE(icons[1]->activeSelf());
    world.score->EnableStar(1);
    world.score->EnableStar(3);
    EXPECT_TRUE(world.score->star1 && world.score->star3);
    for (GameObject* icon : icons) EXPECT_TRUE(icon->activeSelf());
}

}  // namespace
}  // namespace mt
