/*
 * Exercises LevelController in a test world, first by handing record arrays straight to
 * CreateBinObjectsByName and then by letting a whole level file load. The builder tests look at
 * the scene right after the call, without stepping frames. The load tests ship a file before
 * opening the level, then step the world, because the load runs over several frames. They
 * recognise a finished load by the levelStart event, and a failed one by its error line and a
 * preload screen that stays up.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "core/Messages.h"
#include "level/BinaryLevelFile.h"
#include "level/LevelStreamClasses.h"
#include "level/LevelWorld.h"
#include "level/ObjectStreamWriter.h"
#include "level/SampleLevels.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/Files.h"
#include "platform/ui/Font.h"

namespace mt {
namespace {

namespace fs = std::filesystem;
using test::Record;
using test::SameRotation;

// Rounds each component to three decimals, so 1.23456 becomes 1.235. Exact comparison would
// otherwise trip over the float noise that transforms add.
glm::vec3 Near(const glm::vec3& v) { return glm::round(v * 1000.0f) / 1000.0f; }

// A uniform scale wins over the per-axis values, those apply when it is zero, and with all four at
// zero the copy keeps its template's scale. The sands row shows the first rule: 1.5 is used
// although 2, 3 and 4 are also set.
TEST(LevelBuilder, ScaleComesFromTheUniformValueThePerAxisValuesOrTheTemplate) {
    test::LevelWorld world;
    LevelController& c = world.OpenLevel(7);
    struct Case {
        ObjectType type;
        float scale, sx, sy, sz;
        glm::vec3 expected;
    };
    // The smallest positive float is greater than zero, so a plain "scale > 0" test would accept
    // it and shrink the log to nothing. The expected {2, 3, 4} shows that it has to be treated
    // like zero.
    const float tiny = std::numeric_limits<float>::denorm_min();
    const Case cases[] = {
        {ObjectType::walls, 2, 0, 0, 0, {2, 2, 2}},
        {ObjectType::cubes, 0, 1, 3, 0.5f, {1, 3, 0.5f}},
        {ObjectType::rocks, 0, 0, 0, 0, test::kTemplateScale},
        {ObjectType::sands, 1.5f, 2, 3, 4, {1.5f, 1.5f, 1.5f}},
        {ObjectType::logs, tiny, 2, 3, 4, {2, 3, 4}},   // the smallest float does not count
    };
    for (const Case& k : cases) {
        LevelObject o = Record(k.type, {1, 2, 3});
        o.scale = k.scale;
        o.scaleX = k.sx;
        o.scaleY = k.sy;
        o.scaleZ = k.sz;
        c.CreateBinObjectsByName(test::Array({o}), k.type);
        GameObject* group = c.GroupFor(k.type);
        // Each case uses a different kind, so its group starts empty and must hold exactly one
        // copy. The assertion also protects the GetChild(0) that follows.
        ASSERT_EQ(group->transform().childCount(), 1u) << ObjectTypeName(k.type);
        const Transform& copy = group->transform().GetChild(0);
        EXPECT_EQ(Near(copy.localScale()), Near(k.expected)) << ObjectTypeName(k.type);
        EXPECT_EQ(Near(copy.position()), glm::vec3(1, 2, 3));
    }
}

TEST(LevelBuilder, RotationGoesToTheSelfOrToTheNamedPart) {
    test::LevelWorld world;
    LevelController& c = world.OpenLevel(7);
    // The stump's 120 degrees belong to an inner part, while the wall's 90 degrees turn the object
    // itself. The rotation entry of the kind table decides which, not the record.
    c.CreateBinObjectsByName(test::Array({Record(ObjectType::stumps, {0, 0, 5}, {0, 0, 120}, 1)}), ObjectType::stumps);
    c.CreateBinObjectsByName(test::Array({Record(ObjectType::walls, {0, 0, 0}, {0, 90, 0})}), ObjectType::walls);

    const Transform& stump = world.Group("Environment/Stumps").transform().GetChild(0);
    EXPECT_TRUE(SameRotation(stump.rotation(), glm::quat(1, 0, 0, 0)));
    const Transform* part = stump.Find("stump_main/stump 1");
    ASSERT_NE(part, nullptr);
    EXPECT_TRUE(SameRotation(part->localRotation(), EulerToQuat({0, 0, 120})));
    // Only the last part of the path is turned. If stump_main turned as well, its child would end
    // up rotated twice.
    EXPECT_TRUE(SameRotation(stump.Find("stump_main")->localRotation(), glm::quat(1, 0, 0, 0)));

    const Transform& wall = world.Group("Environment/Walls").transform().GetChild(0);
    EXPECT_TRUE(SameRotation(wall.rotation(), EulerToQuat({0, 90, 0})));
}

TEST(LevelBuilder, BearsTakeRecordPointsOnlyWhenTheRecordHasSomeAndAbsentPointsAreReported) {
    test::LevelWorld world;
    LevelController& c = world.OpenLevel(7);
    LevelObject patrolling = Record(ObjectType::bears, {5, 0, 5}, {0, 45, 0}, 1.2f);
    // The gap at index 1 is deliberate: the report names the index in the record, and the
    // remaining three points must close up in their original order.
    patrolling.waypoints =
        std::vector<std::optional<Waypoint>>{Waypoint{1, 0, 1}, std::nullopt, Waypoint{2, 0, 3}, Waypoint{-4, 0.5f, 6}};
    LevelObject emptyPoints = Record(ObjectType::bears, {6, 0, 6});
    // emplace makes the list present but empty, which differs from the wolf's record below, where
    // it is absent. Both cases must leave the template's patrol in place.
    emptyPoints.waypoints.emplace();
    LevelObject noPoints = Record(ObjectType::wolfs, {7, 0, 7});
    c.CreateBinObjectsByName(test::Array({patrolling, emptyPoints}), ObjectType::bears);
    c.CreateBinObjectsByName(test::Array({noPoints}), ObjectType::wolfs);
    EXPECT_EQ(world.log().Count("waypoint 1 is absent for TYPE: bears"), 1);

    const GameObject& bears = world.Group("Environment/Bears");
    ASSERT_EQ(bears.transform().childCount(), 2u);
    const auto& first = bears.transform().GetChild(0).gameObject().GetComponent<EnemyAI>()->patrolWayPoints;
    EXPECT_EQ(first, (std::vector<glm::vec3>{{1, 0, 1}, {2, 0, 3}, {-4, 0.5f, 6}}));
    EXPECT_TRUE(SameRotation(bears.transform().GetChild(0).rotation(), EulerToQuat({0, 45, 0})));
    EXPECT_EQ(bears.transform().GetChild(1).gameObject().GetComponent<EnemyAI>()->patrolWayPoints,
              test::kTemplatePatrol);
    const GameObject& wolf = world.Group("Environment/Wolfs").transform().GetChild(0).gameObject();
    EXPECT_EQ(wolf.GetComponent<EnemyAI>()->patrolWayPoints, test::kTemplatePatrol);
}

TEST(LevelBuilder, HintIdIsWrittenBeforeTheSpotsFirstFrame) {
    test::LevelWorld world;
    LevelController& c = world.OpenLevel(7);
    LevelObject o = Record(ObjectType::hints, {3, 0, 3}, {0, 180, 0}, 1);
    o.id = 24;
    c.CreateBinObjectsByName(test::Array({o}), ObjectType::hints);
    const Transform& spot = world.Group("Environment/Hints").transform().GetChild(0);
    const Hint* hint = spot.gameObject().GetComponent<Hint>();
    EXPECT_EQ(hint->messageID, 24);
    // No frame has been stepped since the build, so the hint hasn't started yet. The id has to be
    // in place by now if the hint is to see it when it starts.
    EXPECT_FALSE(hint->started());
    EXPECT_TRUE(SameRotation(spot.rotation(), EulerToQuat({0, 180, 0})));
    EXPECT_EQ(Near(spot.localScale()), Near(test::kTemplateScale));   // hint spots keep their scale
}

TEST(LevelBuilder, ExitsMoveTheOneExitHoleAndTheLastWins) {
    test::LevelWorld world;
    LevelController& c = world.OpenLevel(7);
    // Both records act on the same hole, in array order, so the position and turn of the second
    // replace those of the first. No copy is made, which is why the group count stays at one.
    c.CreateBinObjectsByName(test::Array({Record(ObjectType::holeexits, {1, 0, 1}, {0, 10, 0}),
                                          Record(ObjectType::holeexits, {8, 0.5f, -3}, {0, 270, 0})}),
                             ObjectType::holeexits);
    EXPECT_EQ(Near(c.holeExit->transform().position()), Near({8, 0.5f, -3}));
    EXPECT_TRUE(SameRotation(c.holeExit->transform().rotation(), EulerToQuat({0, 270, 0})));
    EXPECT_EQ(world.Count("Environment/Exit"), 1u);

    // Taken before the move, because a player record sets only the position: its 90 degree turn
    // must leave this rotation unchanged.
    const glm::quat playerTurn = c.player->transform().rotation();
    c.CreateBinObjectsByName(test::Array({Record(ObjectType::players, {4, 1, 4}, {0, 90, 0})}), ObjectType::players);
    EXPECT_EQ(c.player->transform().position(), glm::vec3(4, 1, 4));
    EXPECT_TRUE(SameRotation(c.player->transform().rotation(), playerTurn));
}

TEST(LevelBuilder, AbsentRecordsAreReportedAndSkippedAndMissingGroupsLeaveCopiesAtTheTop) {
    test::LevelWorld world;
    LevelController& c = world.OpenLevel(7);
    // Two of the three slots are empty, so two reports are expected and one wall, built from the
    // middle slot.
    c.CreateBinObjectsByName(test::Array({std::nullopt, Record(ObjectType::walls, {1, 0, 0}, {}, 3), std::nullopt}),
                             ObjectType::walls);
    EXPECT_EQ(world.log().Count("levelObj is NULL for TYPE: walls"), 2);
    EXPECT_EQ(world.Count("Environment/Walls"), 1u);

    // An absent array and a type number without a table row are both accepted quietly and build
    // nothing.
    c.CreateBinObjectsByName(std::nullopt, ObjectType::cubes);
    c.CreateBinObjectsByName(test::Array({Record(ObjectType::walls, {0, 0, 0})}), static_cast<ObjectType>(40));
    EXPECT_EQ(world.Count("Environment/Cubes"), 0u);

    // With no group to hold it, the copy is still made but stays a root of the scene. It also
    // misses the rest of its setup: the record asks for scale 4, yet the template's scale remains.
    c.rocks = nullptr;
    c.CreateBinObjectsByName(test::Array({Record(ObjectType::rocks, {2, 0, 2}, {}, 4)}), ObjectType::rocks);
    EXPECT_EQ(world.Count("Environment/Rocks"), 0u);
    GameObject* rock = nullptr;
    for (Transform* root : world.engine().currentScene()->roots())
        if (root->gameObject().name() == "rock") rock = &root->gameObject();
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(Near(rock->transform().localScale()), Near(test::kTemplateScale));
}

TEST(LevelBuilder, FoodTotalSetsTheStarThresholds) {
    test::LevelWorld world;
    LevelController& c = world.OpenLevel(7);
    std::vector<std::optional<LevelObject>> amanitas, pears;
    // The food only has to exist in the scene; positions merely keep the pieces apart.
    for (int i = 0; i < 4; ++i) amanitas.push_back(Record(ObjectType::amanitas, {float(i), 0, 0}, {}, 1));
    for (int i = 0; i < 2; ++i) pears.push_back(Record(ObjectType::pears, {float(i), 0, 4}, {}, 1));
    c.CreateBinObjectsByName(amanitas, ObjectType::amanitas);
    c.CreateBinObjectsByName(pears, ObjectType::pears);
    // Cleared so that the total found in the log can only come from the CountFoods call below.
    world.log().Clear();
    EXPECT_EQ(c.CountFoods(), 90);
    EXPECT_TRUE(world.log().Contains(LogLevel::Info, "TOTAL score = 90"));
    GameManager& gm = *GameManager::Instance();
    EXPECT_EQ(gm.getTotalLevelScore(), 90);
    // The stars sit at one and two thirds of the total: 90 / 3 = 30 and 2 * 30 = 60.
    EXPECT_EQ(gm.getFirstStarPoints(), 30);
    EXPECT_EQ(gm.getSecondStarPoints(), 60);
    // Level numbers start at 1 and this array at 0, so level 7 is stored at index 6.
    EXPECT_EQ(GameManager::levelMaxScores[6], 90);
}

TEST(LevelBuilder, CaptionsAreLocalisedAndTakeTheLanguagesFont) {
    test::LevelWorld world;
    LevelController& c = world.OpenLevel(7);
    EXPECT_EQ(c.loadingCaption->text, GameManager::Text(Messages::LOADING));
    EXPECT_FALSE(c.loadingCaption->text.empty());
    EXPECT_EQ(c.igyroCaption->text, GameManager::Text(Messages::GYROSCOPE));
    EXPECT_TRUE(c.magicCaption->text.empty());

    // Four separate font objects make the pointer comparison conclusive. Both Chinese codes share
    // one font, and a language without a font of its own, such as de, gets the normal one.
    c.normalFont = std::make_shared<ui::Font>();
    c.jaFont = std::make_shared<ui::Font>();
    c.cnFont = std::make_shared<ui::Font>();
    c.koFont = std::make_shared<ui::Font>();
    const std::pair<const char*, std::shared_ptr<ui::Font>> langs[] = {
        {"ja", c.jaFont}, {"zh-tw", c.cnFont}, {"zh-cn", c.cnFont}, {"ko", c.koFont}, {"de", c.normalFont}};
    for (const auto& [lang, font] : langs) {
        GameManager::gameLang = lang;
        c.SetFonts();
        EXPECT_EQ(c.loadingCaption->font, font) << lang;
        EXPECT_EQ(c.magicCaption->font, font) << lang;
    }
}

TEST(LevelBuilder, AnyStateChangeDuringTheLevelSetsTheGameState) {
    test::LevelWorld world;
    world.OpenLevel(7);
    GameManager& gm = *GameManager::Instance();
    // The request is for PAUSED, but the level answers the change by putting the state back to
    // GAME.
    gm.SetGameState(GameState::PAUSED);
    EXPECT_EQ(gm.gameState, GameState::GAME);
}

// ---- the load sequence -------------------------------------------------------------------------

TEST(LevelLoad, ShippedFileIsBuiltKindByKindThenTheLevelStarts) {
    test::LevelWorld world;
    world.Menu();
    GameLevelBinHolder level = test::RichLevel();
    level.levelNo = 31;   // exported from another level: built all the same
    world.Ship(42, ObjectStreamWriter::Write(level));

    LevelController& c = world.OpenLevel(42);
    EXPECT_TRUE(c.preloadScreen->activeSelf());
    // Opening the level only starts the load; nothing is built until the world is stepped.
    EXPECT_EQ(world.Count("Environment/Walls"), 0u);
    ASSERT_TRUE(world.StepUntil([&] { return world.analytics->Count("levelStart") > 0; }, 10));
    EXPECT_FALSE(c.preloadScreen->activeSelf());
    EXPECT_TRUE(MusicHandler::Instance()->audio->isPlaying());
    // The event carries the number of the opened level, not the 31 stored in the file.
    EXPECT_EQ(std::get<int>(world.analytics->Last("levelStart")->fields.at("levelNum")), 42);

    for (const BinaryLevelKind& kind : kBinaryLevelBuildOrder) {
        const KindInfo& info = *FindKind(kind.type);
        std::size_t present = 0;
        // Empty slots build nothing, so only filled ones count towards the expected number of
        // children.
        for (const auto& slot : *(level.*kind.array)) present += slot.has_value();
        // Exit records move the existing hole instead of adding copies, so their number says
        // nothing about the children of that group.
        if (kind.type == ObjectType::holeexits) continue;
        EXPECT_EQ(world.Count(info.groupPath), present) << kind.field;
    }
    int total = 0;
    // The expected total is summed from the source records, independently of the scene that the
    // controller counts.
    for (const BinaryLevelKind& kind : kBinaryLevelMemberOrder)
        for (const auto& slot : *(level.*kind.array))
            if (slot) total += test::TestFoodPoints(kind.type);
    EXPECT_EQ(GameManager::Instance()->getTotalLevelScore(), total);
    EXPECT_TRUE(world.log().Contains(LogLevel::Info, "TOTAL score = " + std::to_string(total)));
}

TEST(LevelLoad, EmptyLevelStillStartsAndMovesNothing) {
    test::LevelWorld world;
    world.Menu();
    GameLevelBinHolder empty;
    // Each array is present with no entries. Left absent, the arrays would describe a different
    // file, not a level without objects.
    for (const BinaryLevelKind& kind : kBinaryLevelMemberOrder) (empty.*kind.array).emplace();
    world.Ship(3, ObjectStreamWriter::Write(empty));

    LevelController& c = world.OpenLevel(3);
    ASSERT_TRUE(world.StepUntil([&] { return world.analytics->Count("levelStart") > 0; }, 10));
    EXPECT_EQ(GameManager::Instance()->getTotalLevelScore(), 0);
    EXPECT_TRUE(world.log().Contains(LogLevel::Info, "TOTAL score = 0"));
    EXPECT_TRUE(MusicHandler::Instance()->audio->isPlaying());
    // Without records the player and the exit hole must stay where the scene put them.
    EXPECT_EQ(c.player->transform().position(), test::kPlayerStart);
    EXPECT_EQ(c.holeExit->transform().position(), test::kExitStart);
    EXPECT_FALSE(c.preloadScreen->activeSelf());
}

TEST(LevelLoad, MissingFileEndsTheLoadOnlyAfterTheFetchCompletes) {
    test::LevelWorld world;
    world.Menu();
    LevelController& c = world.OpenLevel(7);
    // A missing file isn't reported from within the opening call; the error may only appear once
    // the fetch has finished during the steps below.
    EXPECT_FALSE(world.log().Contains(LogLevel::Error, "No level file found!"));
    world.Step(3);
    // Count proves that the line appears once, and Contains adds that it was logged as an error.
    EXPECT_EQ(world.log().Count("No level file found!"), 1);
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "No level file found!"));
    EXPECT_TRUE(c.preloadScreen->activeSelf());
    EXPECT_EQ(world.analytics->Count("levelStart"), 0);
    EXPECT_FALSE(MusicHandler::Instance()->audio->isPlaying());
}

TEST(LevelLoad, DamagedFileEndsTheLoadWithTheReadersError) {
    test::LevelWorld world;
    world.Menu();
    std::vector<std::uint8_t> bytes = ObjectStreamWriter::Write(test::RichLevel());
    // Cutting off two thirds leaves a stream that starts properly and breaks off in the middle, so
    // the failure comes from the reader and not from the fetch.
    bytes.resize(bytes.size() / 3);
    world.Ship(5, bytes);
    LevelController& c = world.OpenLevel(5);
    world.Step(3);
    EXPECT_TRUE(test::HasLineStarting(world.log(), LogLevel::Error, "the stream ends before MessageEnd"));
    EXPECT_FALSE(world.log().Contains("No level file found!"));
    EXPECT_TRUE(c.preloadScreen->activeSelf());
    EXPECT_EQ(world.analytics->Count("levelStart"), 0);
    // The file must be read completely before building starts; otherwise a damaged one would leave
    // part of a level behind.
    EXPECT_EQ(world.Count("Environment/Walls"), 0u);
}

}  // namespace
}  // namespace mt
