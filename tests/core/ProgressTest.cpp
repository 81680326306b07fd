/*
 * Exercises how progress and preferences travel from the settings store into GameManager and back.
 * Apart from the LevelInfo tests, each test opens a CoreWorld; where stored values matter they are
 * put into world.store before OpenMenu, because that call does the loading. Results are then read
 * from the manager's fields and from its static tables, where level n sits at index n - 1. Playing
 * changes the store at once, but only Save commits it, so the tests about lasting results save
 * before they read back.
 */
#include <gtest/gtest.h>

#include <vector>

#include "CoreWorld.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/LevelInfo.h"
#include "platform/services/SettingsArrays.h"

namespace mt {
namespace {

using test::CoreWorld;

// Gives consecutive values so that neighbouring entries differ: Range(7, 10) is 10 to 16, and a
// table read one place off shows up as a wrong number.
std::vector<int> Range(int n, int first) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(first + i);
    return v;
}

// A level earns its stars by thirds of its total. Until a total is set the count is -1, which is
// not the same as 0 stars for a poor score.
TEST(LevelInfoTest, StarsForATotalOfTen) {
    LevelInfo info(3);
    EXPECT_EQ(info.getNumber(), 3);
    EXPECT_EQ(info.getStarsCount(), -1);   // no total yet
    info.setTotalScore(10);
    EXPECT_EQ(info.getFirstPart(), 3);
    EXPECT_EQ(info.getSecondPart(), 6);
    // The scores sit on both sides of each threshold: 2 and 3, 5 and 6, 9 and 10. Three stars need
    // the full total, and 11, a score above it, gives 0 instead of 3.
    struct Case {
        int score, stars;
    } cases[] = {{2, 0}, {3, 1}, {5, 1}, {6, 2}, {9, 2}, {10, 3}, {11, 0}};
    for (const auto& c : cases) {
        // One object takes all the scores in turn, so the count has to follow each new score;
        // going from 10 to 11 it must fall from 3 to 0.
        info.setLevelScore(c.score);
        EXPECT_EQ(info.getStarsCount(), c.stars) << c.score;
        EXPECT_EQ(info.getLevelScore(), c.score);
    }
}

// A total of zero or less counts as no total. Zero is in the list because a score of 0 would
// otherwise reach every third of it.
TEST(LevelInfoTest, NoTotalMeansNoStarsWhateverTheScore) {
    for (int total : {0, -5}) {
        LevelInfo info(1);
        info.setTotalScore(total);
        for (int score : {0, 1, 10}) {
            info.setLevelScore(score);
            EXPECT_EQ(info.getStarsCount(), -1) << total << " " << score;
        }
        // A count set by hand does not get past the missing total either.
        info.setStarsCount(3);
        EXPECT_EQ(info.getStarsCount(), -1);
    }
    LevelInfo odd(1);
    odd.setTotalScore(7);   // thirds truncate: 2 and 4
    EXPECT_EQ(odd.getFirstPart(), 2);
    EXPECT_EQ(odd.getSecondPart(), 4);
}

// Fixes the defaults that the other tests fall back to when a key is absent or unusable.
TEST(ProgressTest, FirstStartWithAnEmptyStore) {
    CoreWorld world;
    GameManager& gm = world.OpenMenu();
    EXPECT_EQ(gm.currLevel, 1);
    EXPECT_EQ(gm.maxUnlockedLevel, 1);
    // The loop below indexes up to entry 49, so a shorter table has to stop the test here.
    ASSERT_EQ(GameManager::levelInfo.size(), 50u);
    for (int level = 1; level <= 50; ++level) {
        // Unplayed is marked by -1 in the stars only. Scores and totals use 0, so they alone can't
        // tell an unplayed level from one played without points.
        EXPECT_EQ(GameManager::levelStars[level - 1], -1) << level;
        EXPECT_EQ(GameManager::levelScores[level - 1], 0) << level;
        EXPECT_EQ(GameManager::levelMaxScores[level - 1], 0) << level;
        EXPECT_EQ(GameManager::levelInfo[level - 1].getNumber(), level);
        EXPECT_EQ(gm.getLevelStars(level), -1);
    }
    EXPECT_FALSE(gm.mapEndReached);
    EXPECT_EQ(gm.musicVolume, 0.0f);
    EXPECT_EQ(gm.sfxVolume, 0.0f);
    EXPECT_TRUE(gm.soundEnabled);
    EXPECT_EQ(gm.inputType, Constants::INPUT_TYPE_TOUCH);
    EXPECT_EQ(gm.inputPosition, Constants::INPUT_POS_RIGHT);
    EXPECT_EQ(gm.consent, Constants::CONSENT_NOT_SET);
    EXPECT_FALSE(gm.rated);
    EXPECT_FALSE(gm.gPlayConnected);
    // The two fields move together: the default counter 1 leaves oldSaveDeleted false, while the
    // stored counter 3 in the next test makes it true.
    EXPECT_EQ(gm.saveCounter, 1);
    EXPECT_FALSE(gm.oldSaveDeleted);
    EXPECT_EQ(GameManager::gameLang, "en");
    // Loading writes nothing but the language choice it did not make.
    EXPECT_FALSE(world.store->HasKey("language"));
    EXPECT_FALSE(world.store->HasKey("curr_level"));
}

// The volumes, the sound switch, the levels and the language all differ from what an empty store
// gives, so a key that is not read is noticed.
TEST(ProgressTest, StoredPreferencesAreLoaded) {
    CoreWorld world;
    ISettingsStore& s = *world.store;
    s.SetFloat("musicVol", -20.0f);
    s.SetFloat("sfxVol", -7.5f);
    // The sound switch is stored as an int, and 0 turns soundEnabled off.
    s.SetInt("masterVol", 0);
    s.SetInt("curr_level", 12);
    s.SetInt("max_level", 80);   // capped
    SetBool(s, "rated", true);
    SetBool(s, "gplay_connected", true);
    s.SetInt("save_counter", 3);
    s.SetInt("inputType", 2);
    s.SetInt("inputPos", 2);
    s.SetInt("consent", 2);
    s.SetString("language", "de");
    GameManager& gm = world.OpenMenu();
    EXPECT_EQ(gm.musicVolume, -20.0f);
    EXPECT_EQ(gm.sfxVolume, -7.5f);
    EXPECT_FALSE(gm.soundEnabled);
    EXPECT_EQ(gm.currLevel, 12);
    EXPECT_EQ(gm.maxUnlockedLevel, 50);
    EXPECT_TRUE(gm.rated);
    EXPECT_TRUE(gm.gPlayConnected);
    EXPECT_EQ(gm.saveCounter, 3);
    EXPECT_TRUE(gm.oldSaveDeleted);
    EXPECT_EQ(gm.inputType, 2);
    EXPECT_EQ(gm.inputPosition, 2);
    EXPECT_EQ(gm.consent, 2);
    // The stored consent has to reach the ads service as well as the manager's own field.
    EXPECT_EQ(world.ads->consent(), 2);
    EXPECT_EQ(GameManager::gameLang, "de");
    // Looks up a real text, since the right language code alone would not show that the German
    // texts are in use.
    EXPECT_EQ(GameManager::Text(2), "Einstellungen");
}

// Here the keys exist but hold values out of range, of another type or undecodable. Loading must
// go on, put a usable value in each place and warn.
TEST(ProgressTest, DamagedValuesFallBackToSafeOnes) {
    CoreWorld world;
    ISettingsStore& s = *world.store;
    // Too high for a volume: it comes out as 0, the same as with an empty store. Negative values
    // such as -20 are kept as they are.
    s.SetFloat("musicVol", 35.0f);
    s.SetString("sfxVol", "loud");        // another type reads as absent
    s.SetInt("curr_level", 0);
    s.SetInt("max_level", -3);
    // No other progress table is stored, so there is nothing to rebuild from and level 1 stays
    // unplayed.
    s.SetString("level_scores", "1,2,x");
    s.SetInt("inputType", 9);
    s.SetInt("inputPos", 0);
    s.SetInt("save_counter", 17);
    GameManager& gm = world.OpenMenu();
    EXPECT_EQ(gm.musicVolume, 0.0f);
    EXPECT_EQ(gm.sfxVolume, 0.0f);
    EXPECT_EQ(gm.currLevel, 1);
    EXPECT_EQ(gm.maxUnlockedLevel, 1);
    EXPECT_EQ(gm.inputType, 1);
    EXPECT_EQ(gm.inputPosition, 1);
    EXPECT_EQ(gm.saveCounter, 1);
    EXPECT_EQ(GameManager::levelStars[0], -1);
    // A lower bound: eight bad values were stored, and the exact number of warnings is left open.
    EXPECT_GE(world.log().texts(LogLevel::Warning).size(), 6u);
}

TEST(ProgressTest, ValuesOfAnotherTypeWarnAndReadAsTheDefault) {
    CoreWorld world;
    // With an empty store the default device gives "en", so German makes it visible that the
    // fallback really asks the device.
    world.device->language = SystemLanguage::German;
    ISettingsStore& s = *world.store;
    s.SetString("masterVol", "off");
    s.SetString("musicVol", "-20");
    s.SetInt("language", 3);
    s.SetString("inputType", "joystick");
    s.SetFloat("consent", 1.0f);
    // A sound current level beside an unusable highest one: the highest is then taken from the
    // current level, 5, and not from the default of 1.
    s.SetInt("curr_level", 5);
    s.SetString("max_level", "9");
    GameManager& gm = world.OpenMenu();
    EXPECT_TRUE(gm.soundEnabled);
    EXPECT_EQ(gm.musicVolume, 0.0f);
    EXPECT_EQ(GameManager::gameLang, "de");   // as with no stored language: the device's
    EXPECT_EQ(gm.inputType, Constants::INPUT_TYPE_TOUCH);
    EXPECT_EQ(gm.consent, Constants::CONSENT_NOT_SET);
    EXPECT_EQ(gm.currLevel, 5);
    EXPECT_EQ(gm.maxUnlockedLevel, 5);   // no usable highest level: the current one
    // Each warning names both the key and the type that was expected, so the full text is compared
    // for all six mismatched keys.
    for (const char* line : {"the stored value of \"masterVol\" is not an int", "the stored value of \"musicVol\" is not a float",
                             "the stored value of \"language\" is not a string", "the stored value of \"inputType\" is not an int",
                             "the stored value of \"consent\" is not an int", "the stored value of \"max_level\" is not an int"})
        EXPECT_TRUE(world.log().Contains(LogLevel::Warning, std::string("Settings store: ") + line + "; using the default"))
            << line;
}

// Both numbers are valid alone and only contradict each other. The highest unlocked level wins; a
// current level raises it only when the highest has no usable value.
TEST(ProgressTest, ACurrentLevelAboveTheHighestUnlockedIsBroughtDownToIt) {
    CoreWorld world;
    world.store->SetInt("curr_level", 30);
    world.store->SetInt("max_level", 12);
    GameManager& gm = world.OpenMenu();
    EXPECT_EQ(gm.currLevel, 12);
    EXPECT_EQ(gm.maxUnlockedLevel, 12);
    EXPECT_TRUE(world.log().Contains(LogLevel::Warning,
                                     "Stored current level 30 is above the highest unlocked level 12; using 12"));
}

// A table with as many entries as the current level means that this level has already been
// finished, so play goes on one level further and that level is unlocked too.
TEST(ProgressTest, ScoreTableOfSevenWithCurrentLevelSevenStartsAtEight) {
    CoreWorld world;
    ISettingsStore& s = *world.store;
    s.SetInt("curr_level", 7);
    s.SetInt("max_level", 7);
    // The last entry is 10 + 6 = 16 and, for the totals, 20 + 6 = 26; both must stay with level 7
    // after the shift.
    SetIntArray(s, "level_scores", Range(7, 10));
    SetIntArray(s, "level_maxscores", Range(7, 20));
    SetIntArray(s, "level_stars", {3, 2, 1, 0, 3, 2, 1});
    GameManager& gm = world.OpenMenu();
    EXPECT_EQ(gm.currLevel, 8);
    EXPECT_EQ(gm.maxUnlockedLevel, 8);
    EXPECT_EQ(GameManager::levelScores[6], 16);
    EXPECT_EQ(GameManager::levelMaxScores[6], 26);
    // Level 1 scored 10 of 20, which by thirds (6 and 13) would be one star. The stored 3 is what
    // comes out.
    EXPECT_EQ(gm.getLevelStars(1), 3);
    EXPECT_EQ(gm.getLevelStars(7), 1);
    EXPECT_EQ(gm.getLevelStars(8), -1);
}

// Tables shorter than 50 are accepted when all three agree in length; the missing levels get the
// unplayed values.
TEST(ProgressTest, ThirtyStoredEntriesLeaveTheRestUnplayed) {
    CoreWorld world;
    ISettingsStore& s = *world.store;
    s.SetInt("curr_level", 31);
    s.SetInt("max_level", 31);
    SetIntArray(s, "level_scores", std::vector<int>(30, 9));
    SetIntArray(s, "level_maxscores", std::vector<int>(30, 9));
    SetIntArray(s, "level_stars", std::vector<int>(30, 3));
    GameManager& gm = world.OpenMenu();
    EXPECT_EQ(gm.currLevel, 31);   // the table length differs from the level: no shift
    for (int level = 1; level <= 50; ++level) {
        bool played = level <= 30;
        EXPECT_EQ(gm.getLevelStars(level), played ? 3 : -1) << level;
        EXPECT_EQ(GameManager::levelScores[level - 1], played ? 9 : 0) << level;
        EXPECT_EQ(GameManager::levelInfo[level - 1].getTotalScore(), played ? 9 : 0) << level;
    }
    EXPECT_FALSE(gm.mapEndReached);
}

// Levels 1..10 won against a total of 30 (odd ones with every point: 3 stars, even ones with 20:
// 2 stars), level 11 built but not won, the rest never played.
struct StoredProgress {
    // Starts with every level unplayed: no score, no total and -1 stars. The constructor then
    // fills in the first eleven.
    std::vector<int> scores = std::vector<int>(50, 0), totals = std::vector<int>(50, 0), stars = std::vector<int>(50, -1);
    StoredProgress() {
        // k is the level minus one, so even k are the odd levels. A score of 20 out of 30 lies
        // exactly on the second third, which gives 2 stars.
        for (int k = 0; k < 10; ++k) {
            totals[k] = 30;
            scores[k] = k % 2 == 0 ? 30 : 20;
            stars[k] = k % 2 == 0 ? 3 : 2;
        }
        // Level 11 has a total but no win. Its stars must stay -1, although a score of 0 against
        // 30 would reckon to 0 stars.
        totals[10] = 30;
    }
};

struct DamageCase {
    const char* key;
    const char* damage;   // "text": undecodable, "int": another type, "short": one entry
};

// GoogleTest prints a test parameter through this operator; without it a failing case would be
// shown as raw bytes.
std::ostream& operator<<(std::ostream& out, const DamageCase& c) { return out << c.key << " " << c.damage; }

class ProgressDamageTest : public ::testing::TestWithParam<DamageCase> {};

// Spoils one of the three progress tables, checks what loading rebuilds from the other two, then
// wins level 11 and checks that writing back leaves levels 1 to 10 as they were.
TEST_P(ProgressDamageTest, OneDamagedTableCostsNoOtherAndIsRebuilt) {
    const DamageCase c = GetParam();
    const StoredProgress p;
    CoreWorld world;
    ISettingsStore& s = *world.store;
    s.SetInt("curr_level", 11);
    s.SetInt("max_level", 11);
    SetIntArray(s, "level_scores", p.scores);
    SetIntArray(s, "level_maxscores", p.totals);
    SetIntArray(s, "level_stars", p.stars);
    const std::string damage = c.damage;
    // The two readable entries are not salvaged: with the scores damaged this way, level 2 is
    // expected to have 0 below, not the 20 that stands in the text.
    if (damage == "text") s.SetString(c.key, "30,20,x");
    if (damage == "int") s.SetInt(c.key, 7);
    // One entry decodes well, but it does not fit the other two tables, which hold 50 each.
    if (damage == "short") SetIntArray(s, c.key, {5});
    s.Save();
    GameManager& gm = world.OpenMenu();
    const std::string key = c.key;

    EXPECT_TRUE(world.log().Contains(LogLevel::Warning, "Stored \"" + key + "\" is damaged; rebuilt from the other progress tables"));
    // The intact tables are taken whole; the map shows every won level's stars.
    if (key != "level_scores") {
        EXPECT_EQ(GameManager::levelScores, p.scores);
    }
    if (key != "level_maxscores") {
        EXPECT_EQ(GameManager::levelMaxScores, p.totals);
    }
    // Holds for damaged stars too, because they follow from the other tables: 30 of 30 gives 3, 20
    // of 30 gives 2, and level 11 without a score stays at -1.
    EXPECT_EQ(GameManager::levelStars, p.stars);
    for (int level = 1; level <= 50; ++level) EXPECT_EQ(gm.getLevelStars(level), p.stars[level - 1]) << level;
    // What the intact tables tell of the damaged one: a three-star score is the total, a won
    // level's total is at least its score.
    for (int k = 0; k < 10; ++k) {
        // Three stars mean the full 30 points, so that score can be recovered. Two stars fit
        // anything from 20 to 29, so an even level's lost score is left at 0.
        EXPECT_EQ(GameManager::levelScores[k], key == "level_scores" && k % 2 ? 0 : p.scores[k]) << k;
        EXPECT_GE(GameManager::levelMaxScores[k], GameManager::levelScores[k]) << k;
    }

    // The next level's result writes the tables back: nothing of the other levels is lost.
    gm.setTotalLevelScore(40);
    // Level 11 is the current one. Its total is set before the score because the stars depend on
    // both, and 40 of 40 gives three.
    gm.setLevelScore(40);
    gm.IncrementLevel();
    s.Save();
    // Drops whatever was not saved, so the tables read next are the ones a restart would find.
    world.store->DiscardUnsaved();
    const std::vector<int> stars = GetIntArray(s, "level_stars");
    const std::vector<int> totals = GetIntArray(s, "level_maxscores");
    const std::vector<int> scores = GetIntArray(s, "level_scores");
    ASSERT_EQ(stars.size(), 50u);
    ASSERT_EQ(totals.size(), 50u);
    ASSERT_EQ(scores.size(), 50u);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(stars[k], p.stars[k]) << k;
        // Rebuilt totals and scores may differ from the originals, so the damaged table is left
        // out of the exact comparison. The stars are compared in every case.
        if (key != "level_maxscores") {
            EXPECT_EQ(totals[k], p.totals[k]) << k;
        }
        if (key != "level_scores") {
            EXPECT_EQ(scores[k], p.scores[k]) << k;
        }
    }
    EXPECT_EQ(stars[10], 3);
    EXPECT_EQ(totals[10], 40);
    EXPECT_EQ(scores[10], 40);
}

// The last argument builds names such as level_scores_text: GoogleTest needs them unique and made
// of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EachTable, ProgressDamageTest,
                         ::testing::Values(DamageCase{"level_scores", "text"}, DamageCase{"level_scores", "short"},
                                           DamageCase{"level_maxscores", "text"}, DamageCase{"level_maxscores", "int"},
                                           DamageCase{"level_stars", "text"}, DamageCase{"level_stars", "short"},
                                           DamageCase{"level_stars", "int"}),
                         [](const auto& info) { return std::string(info.param.key) + "_" + info.param.damage; });

// Winning always moves on to the next level up to 50, but the highest level rises only when the
// level won was itself the highest. Reaching 50 from 49 does not end the map; winning 50 does.
TEST(ProgressTest, WinningLevelsUnlocksOnlyFromTheFrontier) {
    struct Case {
        int curr, max, nextCurr, nextMax;
        bool end;
    } cases[] = {{5, 9, 6, 9, false}, {9, 9, 10, 10, false}, {49, 49, 50, 50, false}, {50, 50, 50, 50, true}};
    for (const auto& c : cases) {
        // A new world for each case, so that neither the store nor mapEndReached carries over from
        // the case before.
        CoreWorld world;
        GameManager& gm = world.OpenMenu();
        gm.currLevel = c.curr;
        gm.maxUnlockedLevel = c.max;
        gm.IncrementLevel();
        EXPECT_EQ(gm.currLevel, c.nextCurr) << c.curr;
        EXPECT_EQ(gm.maxUnlockedLevel, c.nextMax) << c.curr;
        EXPECT_EQ(gm.mapEndReached, c.end) << c.curr;
        EXPECT_EQ(world.store->GetInt("curr_level"), c.nextCurr);
        EXPECT_EQ(world.store->GetInt("max_level"), c.nextMax);
        EXPECT_EQ(world.store->saveCount(), 0);   // written, not flushed
    }
}

// The second call starts at level 1 and must leave it there, since levels count from 1 and level 0
// has no table entry.
TEST(ProgressTest, DecrementLevelStopsAtOne) {
    CoreWorld world;
    GameManager& gm = world.OpenMenu();
    gm.currLevel = 2;
    gm.DecrementLevel();
    EXPECT_EQ(gm.currLevel, 1);
    gm.DecrementLevel();
    EXPECT_EQ(gm.currLevel, 1);
    EXPECT_EQ(world.store->GetInt("curr_level"), 1);
}

TEST(ProgressTest, AWonLevelIsStoredAndSurvivesARestart) {
    // Declared outside the block because the first world is gone before the second opens; only
    // this map passes between them.
    SettingsMap saved;
    {
        CoreWorld world;
        GameManager& gm = world.OpenMenu();
        gm.currLevel = 3;
        gm.maxUnlockedLevel = 5;
        gm.setTotalLevelScore(10);
        EXPECT_EQ(gm.getTotalLevelScore(), 10);
        EXPECT_EQ(gm.getFirstStarPoints(), 3);
        EXPECT_EQ(gm.getSecondStarPoints(), 6);
        gm.setLevelScore(6);
        EXPECT_EQ(gm.getLevelScore(), 6);
        // 6 points of 10 just reach the second threshold, hence two stars.
        EXPECT_EQ(gm.getLevelStars(3), 2);
        gm.IncrementLevel();
        // IncrementLevel writes without saving, so this call is what makes the result part of
        // committed().
        world.store->Save();

        std::vector<int> stars = GetIntArray(*world.store, "level_stars");
        ASSERT_EQ(stars.size(), 50u);
        EXPECT_EQ(stars[2], 2);
        EXPECT_EQ(stars[0], -1);
        EXPECT_EQ(GetIntArray(*world.store, "level_maxscores")[2], 10);
        EXPECT_EQ(GetIntArray(*world.store, "level_scores")[2], 6);
        saved = world.store->committed();
    }

    // The next start of the game.
    CoreWorld next;
    // Each value goes back through the setter of its own type, because a value read as another
    // type counts as unusable and gives the default.
    for (const auto& [key, value] : saved) {
        if (auto* i = std::get_if<int>(&value)) next.store->SetInt(key, *i);
        if (auto* f = std::get_if<float>(&value)) next.store->SetFloat(key, *f);
        if (auto* t = std::get_if<std::string>(&value)) next.store->SetString(key, *t);
    }
    GameManager& gm = next.OpenMenu();
    EXPECT_EQ(gm.currLevel, 4);
    EXPECT_EQ(gm.maxUnlockedLevel, 5);   // level 3 was not the frontier: nothing unlocked
    EXPECT_EQ(gm.getLevelStars(3), 2);
    EXPECT_EQ(gm.getLevelStars(1), -1);
}

// No separate entry is stored here for having reached the end of the map; it has to follow from
// level 50 having stars.
TEST(ProgressTest, FinishingLevelFiftyIsRememberedThroughItsStars) {
    CoreWorld world;
    ISettingsStore& s = *world.store;
    s.SetInt("curr_level", 50);
    s.SetInt("max_level", 50);
    SetIntArray(s, "level_scores", std::vector<int>(50, 4));
    // 4 points of 9 lie between the thirds 3 and 6, so a recomputed count would be one star.
    SetIntArray(s, "level_maxscores", std::vector<int>(50, 9));
    SetIntArray(s, "level_stars", std::vector<int>(50, 3));
    GameManager& gm = world.OpenMenu();
    EXPECT_TRUE(gm.mapEndReached);
    EXPECT_EQ(gm.getLevelStars(50), 3);   // the stored stars win over the recomputed one (1)
}

}  // namespace
}  // namespace mt
