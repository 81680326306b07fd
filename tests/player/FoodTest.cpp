#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "PlacesWorld.h"
#include "core/Constants.h"
#include "platform/particles/ParticleSystem.h"
#include "player/FoodEffect.h"
#include "player/FoodPickup.h"
#include "player/PlaceTemplates.h"
#include "player/SpringBoardJump.h"

using namespace mt;
using namespace mt::test;

namespace {

constexpr int kApple = Constants::FOOD_TYPE_APPLE;

struct FoodWorld : PlacesWorld {
    const GameObject* apple = nullptr;
    const GameObject* board = nullptr;
    const GameObject* jumpEffect = nullptr;

    // A level whose foods total 30: stars at 10, 20 and 30.
    void Build() {
        PlacesWorld::Build(glm::vec3(0, 0.5f, -20), [&](Scene& scene) {
            apple = &BuildFoodTemplate(scene, kApple);
            board = &BuildSpringBoardTemplate(scene);
            jumpEffect = &BuildJumpEffectTemplate(scene);
            pc->jumpEffect = jumpEffect;
            pc->amanitaFoodEffectTemplate = &BuildFoodEffectTemplate(scene, Constants::FOOD_TYPE_AMANITA);
            pc->boletusFoodEffectTemplate = &BuildFoodEffectTemplate(scene, Constants::FOOD_TYPE_BOLETUS);
            pc->appleFoodEffectTemplate = &BuildFoodEffectTemplate(scene, kApple);
            pc->pearFoodEffectTemplate = &BuildFoodEffectTemplate(scene, Constants::FOOD_TYPE_PEAR);
        });
        GM->setTotalLevelScore(30);
    }
    std::vector<GameObject*> EffectObjects() const {
        return {pc->amanitaFoodEffectObj, pc->boletusFoodEffectObj, pc->appleFoodEffectObj, pc->pearFoodEffectObj};
    }
    int PlayingSources() const {
        int n = 0;
        for (GameObject* o : EffectObjects())
            for (AudioSource* a : o->GetComponents<AudioSource>()) n += a->isPlaying() ? 1 : 0;
        return n;
    }
    std::vector<bool> Stars() const { return {score->star1, score->star2, score->star3}; }
};

}  // namespace

// Rolling over an apple eats it once: its points count, it hides and is gone at the end of the
// frame, and the apple effect plays where the character is.
TEST(Food, EatenAppleScoresOnceAndPlaysItsEffectAtTheCharacter) {
    FoodWorld w;
    w.Build();
    GameObject& food = Instantiate(*w.apple, glm::vec3(3, 0, 0), glm::quat(1, 0, 0, 0));
    FoodPickup* pickup = food.GetComponent<FoodPickup>();
    ASSERT_NE(pickup, nullptr);
    ASSERT_NE(pickup->render, nullptr);   // the model's mesh below the food object
    EXPECT_EQ(pickup->foodType, kApple);
    const int points = pickup->scorePoints;
    EXPECT_GT(points, 0);
    Handle<GameObject> alive(&food);

    w.MoveCharacter(glm::vec3(3, 0.5f, 0));
    w.StepPhysics(1);
    EXPECT_EQ(w.score->score, points);
    EXPECT_FALSE(alive);

    GameObject* effect = w.pc->appleFoodEffectObj;
    ASSERT_NE(effect, nullptr);
    EXPECT_NEAR(glm::distance(effect->transform().position(), glm::vec3(3, 0.5f, 0)), 0.0f, 0.05f);
    EXPECT_EQ(w.PlayingSources(), 1);
    EXPECT_EQ(effect->GetComponent<ParticleSystem>()->particleCount(), std::size_t(FoodEffect::kParticleCount));

    w.StepPhysics(5);   // still standing where the apple was
    EXPECT_EQ(w.score->score, points);
}

struct StarCase {
    const char* name;
    std::vector<int> foods;
    // Stars shown after each food: star1, star2, star3.
    std::vector<std::vector<bool>> after;
};

class FoodStars : public ::testing::TestWithParam<StarCase> {};

// Thresholds 10 and 20 and a total of 30. The star tests are independent with strict upper
// bounds: a big food can skip star 1 for good, and star 3 needs every point.
TEST_P(FoodStars, StarsLightAsTheScoreCrossesTheThresholds) {
    const StarCase& c = GetParam();
    FoodWorld w;
    w.Build();
    ASSERT_EQ(w.GM->getFirstStarPoints(), 10);
    ASSERT_EQ(w.GM->getSecondStarPoints(), 20);
    for (std::size_t i = 0; i < c.foods.size(); ++i) {
        w.pc->EatFruit(c.foods[i], kApple);
        EXPECT_EQ(w.Stars(), c.after[i]) << c.name << " after food " << i;
        for (int s = 0; s < 3; ++s) EXPECT_EQ(w.stars[s]->activeSelf(), c.after[i][std::size_t(s)]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scores, FoodStars,
    ::testing::Values(
        StarCase{"FivesOneByOne",
                 {5, 5, 5, 5, 5, 5},
                 {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}, {1, 1, 1}}},
        StarCase{"TwentyFiveAtOnce", {25, 5}, {{0, 1, 0}, {0, 1, 1}}},
        StarCase{"StraightToTheTotal", {30}, {{0, 0, 1}}},
        StarCase{"PastTheTotal", {15, 20}, {{1, 0, 0}, {1, 0, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A kind outside 1 to 4 still scores and plays nothing.
TEST(Food, UnknownKindScoresWithoutAnEffect) {
    FoodWorld w;
    w.Build();
    w.pc->EatFruit(4, 7);
    EXPECT_EQ(w.score->score, 4);
    EXPECT_EQ(w.PlayingSources(), 0);
    for (GameObject* o : w.EffectObjects()) EXPECT_EQ(o->GetComponent<ParticleSystem>()->particleCount(), 0u);
}

// Quick bites share the effect's three sources; with all of them busy the first is cut off and
// reused.
TEST(Food, BitesOverlapUpToTheEffectsSources) {
    FoodWorld w;
    w.Build();
    FoodEffect* effect = w.pc->appleFoodEffectObj->GetComponent<FoodEffect>();
    ASSERT_EQ(effect->audio.size(), 3u);
    ASSERT_EQ(effect->sounds.size(), 2u);
    for (int bite = 0; bite < 3; ++bite) {
        w.pc->EatFruit(1, kApple);
        w.Step(2);
        for (int s = 0; s < 3; ++s) EXPECT_EQ(effect->audio[std::size_t(s)]->isPlaying(), s <= bite);
    }
    const float secondTime = effect->audio[1]->time();
    w.pc->EatFruit(1, kApple);
    w.Step();
    EXPECT_TRUE(effect->audio[0]->isPlaying());
    EXPECT_LT(effect->audio[0]->time(), 0.05f);
    EXPECT_GT(effect->audio[1]->time(), secondTime);   // the others play on
}

struct BoardCase {
    const char* name;
    glm::vec3 velocity;
    glm::vec3 boardForward;
    bool thrown;
};

class SpringBoards : public ::testing::TestWithParam<BoardCase> {};

// Only a clear movement toward +x or +z (rounding to more than 1) is checked against the board's
// facing on that axis, in tenths; movement toward - is never refused.
TEST_P(SpringBoards, DirectionTestDecidesTheThrow) {
    const BoardCase& c = GetParam();
    FoodWorld w;
    w.Build();
    const float heading = glm::degrees(std::atan2(c.boardForward.x, c.boardForward.z));
    GameObject& board = Instantiate(*w.board, glm::vec3(0, 0, 0), EulerToQuat(glm::vec3(0, heading, 0)));
    SpringBoardJump* jump = board.GetComponent<SpringBoardJump>();
    ASSERT_NEAR(board.transform().forward().x, c.boardForward.x, 1e-4f);

    // One step short of the board's volume, coming at it with this velocity.
    const glm::vec3 dir = glm::normalize(c.velocity);
    w.MoveCharacter(glm::vec3(0, 0.5f, 0) - dir * 1.2f);
    w.body->SetVelocity(c.velocity);
    ASSERT_TRUE(w.StepUntil([&] { return jump->triggered; }, 200)) << c.name;
    EXPECT_EQ(w.log().Contains("WRONG DIRECTION!!!"), !c.thrown) << c.name;
    EXPECT_EQ(jump->audio->isPlaying(), c.thrown);
    w.StepPhysics(2);
    if (c.thrown) {
        // 450 upward over one step of 0.02 s on a body of mass 1.
        EXPECT_GT(w.body->velocity().y, 7.0f) << c.name;
        EXPECT_EQ(w.pc->audio->clip, w.pc->jump1);
        EXPECT_TRUE(w.pc->audio->isPlaying());
    } else {
        EXPECT_LT(std::abs(w.body->velocity().y), 0.5f) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Directions, SpringBoards,
    ::testing::Values(BoardCase{"PlusXAgainstBoard", {3, 0, 0}, {-0.3f, 0, 0.9539f}, false},
                      BoardCase{"MinusXSameBoard", {-3, 0, 0}, {-0.3f, 0, 0.9539f}, true},
                      BoardCase{"PlusZSameBoard", {0, 0, 3}, {-0.3f, 0, 0.9539f}, true},
                      BoardCase{"SlowPlusXIsNotChecked", {1.4f, 0, 0}, {-0.3f, 0, 0.9539f}, true},
                      BoardCase{"PlusXRoundingToTwo", {1.6f, 0, 0}, {-0.3f, 0, 0.9539f}, false},
                      BoardCase{"FacingJustBelowZeroRoundsToZero", {3, 0, 0}, {-0.04f, 0, 0.9992f}, true},
                      BoardCase{"FacingRoundingToMinusATenth", {3, 0, 0}, {-0.06f, 0, 0.9982f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A refusal holds until the character leaves; a throw makes the puff above the character, turned
// Euler (340, board heading, 0), gone a second later.
TEST(SpringBoard, RefusedUntilReenteredThenThrowsWithItsPuff) {
    FoodWorld w;
    w.Build();
    const float heading = glm::degrees(std::atan2(-0.3f, 0.9539f));
    GameObject& board = Instantiate(*w.board, glm::vec3(0, 0, 0), EulerToQuat(glm::vec3(0, heading, 0)));
    SpringBoardJump* jump = board.GetComponent<SpringBoardJump>();

    w.MoveCharacter(glm::vec3(-1.2f, 0.5f, 0));
    w.body->SetVelocity(glm::vec3(3, 0, 0));
    ASSERT_TRUE(w.StepUntil([&] { return jump->triggered; }, 200));
    EXPECT_EQ(w.log().Count("WRONG DIRECTION!!!"), 1);
    w.body->SetVelocity(glm::vec3(-3, 0, 0));   // turning round inside: still refused
    w.StepPhysics(3);
    EXPECT_LT(std::abs(w.body->velocity().y), 0.5f);
    ASSERT_TRUE(w.StepUntil([&] { return !jump->triggered; }, 200));

    w.body->SetVelocity(glm::vec3(0, 0, 0));
    w.MoveCharacter(glm::vec3(1.2f, 0.5f, 0));
    w.body->SetVelocity(glm::vec3(-3, 0, 0));
    ASSERT_TRUE(w.StepUntil([&] { return jump->triggered; }, 200));
    const glm::vec3 at = w.pc->transform().position();
    const float thrownAt = Time::time();
    EXPECT_EQ(w.log().Count("WRONG DIRECTION!!!"), 1);

    GameObject* puff = nullptr;
    for (Transform* root : w.engine().currentScene()->roots())
        if (root->gameObject().name() == "JumpEffect") puff = &root->gameObject();
    ASSERT_NE(puff, nullptr);
    EXPECT_NEAR(glm::distance(puff->transform().position(), at + glm::vec3(0, 1.5f, 0)), 0.0f, 1e-3f);
    const glm::vec3 euler = puff->transform().eulerAngles();
    EXPECT_NEAR(euler.x, 340.0f, 0.01f);
    EXPECT_NEAR(euler.y, std::fmod(heading + 360.0f, 360.0f), 0.01f);
    EXPECT_NEAR(euler.z, 0.0f, 0.01f);
    Handle<GameObject> alive(puff);
    w.StepUntil([&] { return !alive; }, 200);
    EXPECT_NEAR(Time::time() - thrownAt, PlayerController::jumpEffectDelay, 0.03f);
}

// Too slow: no throw and no refusal, and speeding up inside the volume does not throw either.
TEST(SpringBoard, TooSlowCharacterMustLeaveAndComeBackFaster) {
    FoodWorld w;
    w.Build();
    GameObject& board = Instantiate(*w.board, glm::vec3(0, 0, 0), glm::quat(1, 0, 0, 0));
    SpringBoardJump* jump = board.GetComponent<SpringBoardJump>();
    ASSERT_GT(jump->minPlayerVelocity, 0.5f * 0.5f);

    w.MoveCharacter(glm::vec3(0, 0.5f, -1.0f));
    w.body->SetVelocity(glm::vec3(0, 0, 0.5f));
    w.StepPhysics(10);
    EXPECT_FALSE(jump->triggered);
    w.body->SetVelocity(glm::vec3(0, 0, 3.0f));
    w.StepPhysics(5);
    EXPECT_FALSE(jump->triggered);
    EXPECT_LT(std::abs(w.body->velocity().y), 0.5f);

    w.MoveCharacter(glm::vec3(0, 0.5f, -3.0f));
    w.body->SetVelocity(glm::vec3(0, 0, 3.0f));
    ASSERT_TRUE(w.StepUntil([&] { return jump->triggered; }, 200));
    w.StepPhysics(2);
    EXPECT_GT(w.body->velocity().y, 7.0f);
}
