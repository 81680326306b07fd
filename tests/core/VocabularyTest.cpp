/*
 * Checks the fixed names and identifiers that the game looks up: animator hashes, level numbers as
 * text, toggle colours, analytics events and the build settings read from XML. The settings tests
 * parse text directly to see errors and warnings, and open a HeadlessWorld where the loaded
 * settings are wanted. The tests share one piece of state, the packaged data path, which the last
 * test changes and must put back.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/BuildSettings.h"
#include "core/Constants.h"
#include "core/HashIDs.h"
#include "core/Messages.h"
#include "core/Tags.h"
#include "core/Utilz.h"
#include "kit/HeadlessWorld.h"
#include "platform/animation/AnimatorController.h"
#include "platform/services/Files.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace mt {
namespace {

// Reads the table on its first frame, as the game's behaviours do.
class HashReader : public Behaviour {
    MT_COMPONENT(HashReader)
public:
    // Stays null until Start has run; the test reads the hashes through it afterwards.
    const HashIDs* table = nullptr;
    bool filledAtStart = false;
    void Start() override {
        table = GameObject::FindWithTag(Tags::gameController)->GetComponent<HashIDs>();
        // A field that was not filled would be 0. The table pointer is tested first, so a missing
        // component gives false and not a crash.
        filledAtStart = table && table->idle2State != 0 && table->mapOutTrigger != 0;
    }
};

// The reader is created first and still has to find a filled table in its Start, so the hashes
// can't depend on the order in which objects are created.
TEST(HashIDsTest, FilledBeforeTheFirstFrameWithTheAnimatorIdentifiers) {
    kit::HeadlessWorld world;
    HashReader* reader = nullptr;
    world.Open("Level", [&](Scene& s) {
        reader = &s.CreateObject("Reader").AddComponent<HashReader>();   // created before the table
        GameObject& controller = s.CreateObject("GameController");
        controller.SetTag(Tags::gameController);
        controller.AddComponent<HashIDs>();
    });
    // Stops here on failure, because a false flag may mean that the table pointer read next is
    // null.
    ASSERT_TRUE(reader->filledAtStart);
    const HashIDs& h = *reader->table;
    struct Case {
        int value;
        const char* name;
    } cases[] = {
        {h.idle2State, "Idle2"},          {h.tumbleState, "Tumble"},       {h.idle2Trigger, "Idle2"},
        {h.rollingBool, "Rolling"},       {h.damageTrigger, "Damage"},     {h.fadeInTrigger, "FadeIn"},
        {h.fadeOutTrigger, "FadeOut"},    {h.fadeInState, "FadeInImage"},  {h.fadeOutState, "FadeOutImage"},
        {h.settingsOutTrigger, "SettingsOut"}, {h.visibleBool, "Visible"}, {h.treeAppearState, "TreeAppear"},
        {h.idleBool, "Idle"},             {h.scoreTrigger, "Score"},       {h.selectedBool, "Selected"},
        {h.panelOutTrigger, "PanelOut"},  {h.hitTrigger, "Hit"},           {h.deathBool, "Death"},
        {h.deathState, "Death"},          {h.swimSwampTrigger, "Swimming"}, {h.victoryTrigger, "Victory"},
        {h.strikeLeftTrigger, "Strike_Left"}, {h.strikeRightTrigger, "Strike_Right"}, {h.walkingState, "Walking"},
        {h.plan2Trigger, "Plan2"},        {h.plan3Trigger, "Plan3"},       {h.plan4Trigger, "Plan4"},
        {h.plan5Trigger, "Plan5"},        {h.plan6Trigger, "Plan6"},       {h.plan7Trigger, "Plan7"},
        {h.plan8Trigger, "Plan8"},        {h.plan9Trigger, "Plan9"},       {h.Star1stTrigger, "Star1st"},
        {h.Star2ndTrigger, "Star2nd"},    {h.Star3rdTrigger, "Star3rd"},   {h.shadowTrigger, "Shadow"},
        {h.biteTrigger, "Bite"},          {h.magicDefenceTrigger, "MagicDefence"},
        {h.magicWaterTrigger, "MagicWater"}, {h.magicMapTrigger, "MagicMap"},
        {h.magicPanelOutTrigger, "MagicPanelOut"}, {h.mapOutTrigger, "MapOut"},
    };
    // Gathers the different hashes, so that two unlike names falling on one value would lower the
    // count checked at the end.
    std::set<int> distinct;
    for (const auto& c : cases) {
        EXPECT_NE(c.value, 0) << c.name;
        EXPECT_EQ(c.value, AnimatorStringToHash(c.name)) << c.name;
        distinct.insert(c.value);
    }
    // The hash depends on the name alone, not on whether it names a state, a trigger or a bool.
    EXPECT_EQ(h.deathBool, h.deathState);
    EXPECT_EQ(h.idle2State, h.idle2Trigger);
    EXPECT_EQ(distinct.size(), std::size(cases) - 2);   // only the two shared names coincide
}

// Three digits are a minimum width: 7 becomes "007", while 1234 keeps all four digits and is not
// cut.
TEST(UtilzTest, LevelNumStringPadsToThreeDigits) {
    struct Case {
        int num;
        const char* text;
    } cases[] = {{1, "001"}, {7, "007"}, {9, "009"}, {10, "010"}, {42, "042"}, {99, "099"}, {100, "100"}, {1234, "1234"}};
    for (const auto& c : cases) EXPECT_EQ(Utilz::LevelNumString(c.num), c.text) << c.num;
}

TEST(UtilzTest, DisablingAndEnablingAToggleRestoresItsColours) {
    kit::HeadlessWorld world;
    ui::Toggle* toggle = nullptr;
    ui::Text* label = nullptr;
    ui::Image* check = nullptr;
    world.Open("Menu", [&](Scene& s) {
        GameObject& t = s.CreateObject("Toggle");
        toggle = &t.AddComponent<ui::Toggle>();
        GameObject& l = GameObject::Create("Label", &t.transform());
        label = &l.AddComponent<ui::Text>();
        GameObject& c = GameObject::Create("Checkmark", &t.transform());
        check = &c.AddComponent<ui::Image>();
        // The checkmark is assigned by hand. The label is not; label() has to find the Text on the
        // child object.
        toggle->graphic = check;
    });
    ASSERT_EQ(toggle->label(), label);

    Utilz::EnableToggle(*toggle, false);
    EXPECT_FALSE(toggle->interactable);
    // The two parts get greys of their own: a fixed opaque mid-grey for the label, the shared
    // disabled colour for the checkmark.
    EXPECT_EQ(label->color, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(check->color, Constants::COLOR_GRAY_DISABLED());

    Utilz::EnableToggle(*toggle, true);
    EXPECT_TRUE(toggle->interactable);
    // The label returns to the font colour and the checkmark to plain white, so the two must not
    // be handled alike here either.
    EXPECT_EQ(label->color, Constants::COLOR_FONT());
    EXPECT_EQ(label->color, glm::vec4(0.118f, 0.8f, 0.894f, 1.0f));
    EXPECT_EQ(check->color, glm::vec4(1.0f));
}

// The table counts from 0, so level n is entry n - 1.
TEST(ConstantsTest, BeatLevelEventsNameEveryLevelInOrder) {
    // A slip in the hand-written table (a level twice, one skipped) reports the wrong level.
    for (int n = 1; n <= 50; ++n)
        EXPECT_EQ(std::string(Constants::ANALYTIC_BEAT_LEVELS[n - 1]), "beatLevel_" + std::to_string(n)) << n;
}

// Reads the real packaged file, so a slip made while editing it fails here and not first in the
// running game.
TEST(BuildSettingsTest, ShippedSettingsHoldEveryServiceIdentifier) {
    auto text = Files::ReadPackagedText(BuildSettings::kPath);
    ASSERT_TRUE(text);
    std::string error;
    std::vector<std::string> warnings;
    auto s = BuildSettings::Parse(*text, error, &warnings);
    ASSERT_TRUE(s) << error;
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    // rfind with position 0 can match only at the very start, which makes it a test for a prefix.
    EXPECT_EQ(s->storePageUrl.rfind("https://", 0), 0u);
    // No page of ours on the web yet: the menu shows the shipped text instead.
    EXPECT_TRUE(s->privacyPageUrl.empty() || NamesAPublicPage(s->privacyPageUrl)) << s->privacyPageUrl;
    EXPECT_EQ(s->connectivityCheckUrl.rfind("http", 0), 0u);
    EXPECT_FALSE(s->cloudAppId.empty());
    // A set, so that two levels sharing one identifier would leave fewer than 50 entries.
    std::set<std::string> ids;
    for (int level = 1; level <= 50; ++level) {
        EXPECT_FALSE(s->AchievementId(level).empty()) << level;
        ids.insert(s->AchievementId(level));
    }
    EXPECT_EQ(ids.size(), 50u);
    // Levels just outside 1 to 50 give an empty identifier instead of an error.
    EXPECT_EQ(s->AchievementId(0), "");
    EXPECT_EQ(s->AchievementId(51), "");
    EXPECT_EQ(s->adNetworks.size(), 2u);

    kit::HeadlessWorld world;
    EXPECT_EQ(Constants::APP_GOOGLE_PLAY_URL(), s->storePageUrl);
    EXPECT_EQ(Constants::APP_PRIVACY_URL(), s->privacyPageUrl);
}

// Separates two outcomes: broken XML or a wrong root element gives no settings and an error, while
// a readable file with gaps gives settings and one warning for each gap.
TEST(BuildSettingsTest, DamagedSettingsAreReportedAndLeaveGapsEmpty) {
    std::string error;
    EXPECT_FALSE(BuildSettings::Parse("<settings><store page=", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(BuildSettings::Parse("<other/>", error));

    std::vector<std::string> warnings;
    auto s = BuildSettings::Parse(R"(<settings>
        <store page="https://store"/>
        <achievements>
          <achievement level="1" id="first"/>
          <achievement level="1" id="again"/>
          <achievement level="x" id="bad"/>
          <achievement level="51" id="beyond"/>
          <achievement level="2"/>
        </achievements></settings>)",
                                  error, &warnings);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->storePageUrl, "https://store");
    EXPECT_EQ(s->privacyPageUrl, "");
    // The first entry for a level is kept and the repeat is dropped.
    EXPECT_EQ(s->AchievementId(1), "first");
    // An entry without an identifier counts as one gap: level 2 is warned about once and is not
    // among the 48 missing levels, which are 3 to 50.
    EXPECT_EQ(s->AchievementId(2), "");
    EXPECT_EQ(s->AchievementId(3), "");
    // check address, cloud id; repeat, two bad levels, no id for 2; 48 levels missing. A missing
    // privacy page is no gap: the game ships its privacy text.
    EXPECT_EQ(warnings.size(), 2u + 4u + 48u);
}

// A page needs the http or https scheme and a host that is not empty, local or reserved. User
// name, port and path don't matter, nor do capitals or a closing dot, and a host that merely
// begins like a reserved one still counts.
TEST(BuildSettingsTest, OnlyAnAddressOnThePublicWebCountsAsAPrivacyPage) {
    const struct {
        const char* url;
        bool page;
    } cases[] = {
        {"https://play.google.com/store/apps/details?id=com.zel.vemly", true},
        {"http://user@mossytrail.org:8080/privacy#top", true},
        {"https://examples.com/privacy", true},
        {"", false},
        {"https://mossytrail.example/privacy", false},
        {"https://privacy.invalid/", false},
        {"https://run.test", false},
        {"http://localhost:8080/privacy", false},
        {"HTTPS://WWW.Example.COM./privacy", false},
        {"https://example.org", false},
        {"ftp://mossytrail.org/privacy", false},
        {"mossytrail.org/privacy", false},
        {"https:///privacy", false},
    };
    for (const auto& c : cases) EXPECT_EQ(NamesAPublicPage(c.url), c.page) << c.url;
}

TEST(BuildSettingsTest, MissingFileGivesEmptySettingsAndAnError) {
    // The path is global to the process, so it is kept here and set back at the end for the tests
    // that follow.
    std::string saved = Files::PackagedDataPath();
    Files::SetPackagedDataPath("/nonexistent-mossytrail-assets");
    {
        // Opened only after the path has changed, so its settings are looked up in the missing
        // folder. The block ends this world before the path is restored.
        kit::HeadlessWorld world;
        // A missing file leaves empty strings to read, so callers need no special case.
        EXPECT_EQ(BuildSettings::Current().connectivityCheckUrl, "");
        EXPECT_TRUE(world.log().Contains(LogLevel::Error, "Build settings not found: config/settings.xml"));
    }
    Files::SetPackagedDataPath(saved);
}

}  // namespace
}  // namespace mt
