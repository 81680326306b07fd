/*
 * Checks the packaged translations as data and then the code that picks, loads and falls back
 * between them. The resource tests parse the XML and privacy files directly and compare all
 * languages with one another and with English. The language tests set a stored code or a device
 * language, open the menu and read the chosen code and texts from GameManager's static members.
 * The DamagedResources fixture points the packaged data path, which the whole process shares, at a
 * temporary folder with broken files, and puts it back afterwards.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CoreWorld.h"
#include "core/CaptionFonts.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/LanguageCodes.h"
#include "core/LevelManager.h"
#include "core/Messages.h"
#include "platform/services/Device.h"
#include "platform/services/Files.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

namespace mt {
namespace {

using test::CoreWorld;
namespace fs = std::filesystem;

// Has to hold the same codes as GameManager::langs. The first test compares the sizes and looks up
// each code, so a language added in one place only fails there.
const char* const kCodes[] = {"en", "de", "ru", "es", "fr", "pt", "sv", "da", "nl",
                              "cs", "pl", "tr", "it", "zh-cn", "zh-tw", "ja", "ko"};

// Screen columns of a text: Chinese, kana and Hangul take two.
int Columns(const std::string& utf8) {
    // Counts decoded characters, not bytes: "設定" is six bytes and two characters, and gives four
    // columns. Cyrillic and accented Latin letters lie below the wide ranges and count one each.
    int columns = 0;
    for (char32_t c : ui::DecodeUtf8(utf8)) columns += (c >= 0x1100 && (c <= 0x115f || (c >= 0x2e80 && c <= 0xd7a3) || (c >= 0xf900 && c <= 0xfaff) || (c >= 0xff00 && c <= 0xff60))) ? 2 : 1;
    return columns;
}

// Room on the captions, in columns.
int CaptionRoom(int id) {
    // A message not named here falls to the default of 32, the tightest limit, so a new long text
    // needs a case of its own.
    switch (id) {
        case Messages::BEARS: case Messages::JUMP: case Messages::WOLF: case Messages::THORNS:
        case Messages::SWIM: case Messages::FOODS: case Messages::MAGIC_DEFENCE: case Messages::SAFE:
        case Messages::MAGIC_WATER: case Messages::MAGIC_MAP: case Messages::RATE:
        case Messages::TAP_TO_START: case Messages::PRESS_TO_START: case Messages::STEER_KEYS:
            return 76;   // the hint line and the rating prompt
        case Messages::PROGR_DESC: case Messages::ART_DESC: case Messages::MUSIC_NAME: case Messages::SOUND_NAME:
            return 60;   // credit lines
        case Messages::SHARE_MSG:
            return 90;
        case Messages::CONSENT_1: case Messages::CONSENT_2: case Messages::CONSENT_3:
            return 120;   // paragraphs of the consent panel
        case Messages::CANNOT_SAVE: case Messages::LEVEL_NOT_LOADED:
            return 64;    // message boxes
        default:
            return 32;    // buttons, labels, titles
    }
}

// The messages of a language resource in file order, repeats included.
void ReadMessages(const std::string& code, std::vector<std::pair<int, std::string>>& out) {
    // Returns its result through `out` because the ASSERT macros only work in functions returning
    // void. They end this function alone, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to
    // stop as well.
    const std::string path = "locale/" + code + "/i18n_" + code + ".xml";
    auto text = Files::ReadPackagedText(path);
    ASSERT_TRUE(text) << path;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(text->data(), text->size())) << path;
    // The root element may have any name; only its `messages` child is looked up by name.
    pugi::xml_node messages = doc.document_element().child("messages");
    ASSERT_TRUE(messages);
    for (pugi::xml_node m : messages.children()) {
        // Stray text between the entries would be a node of another type and fails here, instead
        // of being read as a message without attributes.
        ASSERT_EQ(m.type(), pugi::node_element);
        // An entry without an id is filed under -1, which then upsets the check for the lowest id
        // instead of passing unnoticed.
        out.emplace_back(m.attribute("id").as_int(-1), m.attribute("text").as_string());
    }
}

// What a translation must carry over unchanged: printf and brace placeholders, [TOKENS].
std::multiset<std::string> Placeholders(const std::string& text) {
    // Static, so the pattern is compiled once. It finds "%d", "%%", "{0}" and names such as
    // "[NAME]". A space counts as a printf flag, so "50% off" yields "% o", and a translation
    // would have to carry that along too.
    static const std::regex token(R"(%[-+ #0-9.]*[a-zA-Z%]|\{[^{}]*\}|\[[A-Z_]+\])");
    // A multiset ignores order, since a translation may rearrange its placeholders, but it still
    // notices one that is dropped or doubled.
    std::multiset<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), token); it != std::sregex_iterator(); ++it)
        out.insert(it->str());
    return out;
}

TEST(LanguageResourcesTest, EveryLanguageHasAllMessagesOnceAndShortEnough) {
    EXPECT_EQ(std::size(kCodes), GameManager::langs.size());
    // Collects each message's texts across the languages. Equal texts fall together, so a set
    // smaller than the number of languages means that a text was copied.
    std::map<int, std::set<std::string>> distinctTexts;
    for (const char* code : kCodes) {
        SCOPED_TRACE(code);
        EXPECT_EQ(GameManager::langs.count(code), 1u);
        std::vector<std::pair<int, std::string>> entries;
        ASSERT_NO_FATAL_FAILURE(ReadMessages(code, entries));
        std::map<int, std::string> seen;
        for (const auto& [id, t] : entries) {
            // emplace keeps the first text and reports false for a repeated id.
            EXPECT_TRUE(seen.emplace(id, t).second) << "repeated id " << id;
            EXPECT_NE(t.find_first_not_of(' '), std::string::npos) << "empty text " << id;
            EXPECT_LE(Columns(t), CaptionRoom(id)) << id << ": " << t;
            distinctTexts[id].insert(t);
        }
        // The ids are distinct, so with numbering from 1 a size of LAST, a lowest id of FIRST and
        // a highest of LAST leave no gap. It is an ASSERT because the next lines read the first
        // and last entry, which an empty map doesn't have.
        ASSERT_EQ(seen.size(), std::size_t(Messages::LAST));
        EXPECT_EQ(seen.begin()->first, Messages::FIRST);
        EXPECT_EQ(seen.rbegin()->first, Messages::LAST);
        EXPECT_EQ(seen[Messages::GAME_NAME], "Mossy Trail");
        EXPECT_NE(seen[Messages::SHARE_MSG].find(Constants::HASHTAG), std::string::npos);
        for (int id : {Messages::PROGR_DESC, Messages::ART_DESC, Messages::MUSIC_NAME, Messages::SOUND_NAME})
            EXPECT_NE(seen[id].find("Mossy Trail"), std::string::npos) << id;
        // The label and score texts are followed directly by a number, the share text by an address.
        for (int id : {Messages::LEVEL, Messages::SHARE_MSG})
            EXPECT_EQ(seen[id].back(), ' ') << id;
    }
    // Translated, not copied: the long texts differ in every language.
    for (int id : {Messages::BEARS, Messages::CONSENT_1, Messages::CONSENT_2, Messages::SAFE})
        EXPECT_EQ(distinctTexts[id].size(), std::size(kCodes)) << id;
}

// Each message keeps English's placeholders, and the start and steering lines keep the names
// printed on the keys and the gamepad.
TEST(LanguageResourcesTest, EveryTranslationKeepsThePlaceholdersAndKeyNamesOfEnglish) {
    std::vector<std::pair<int, std::string>> english;
    ASSERT_NO_FATAL_FAILURE(ReadMessages("en", english));
    std::map<int, std::multiset<std::string>> expected;
    for (const auto& [id, t] : english) expected[id] = Placeholders(t);
    // Guards the reference itself. If the pattern matched nothing, the comparisons below would be
    // between empty sets and would all pass.
    EXPECT_EQ(expected[Messages::SHARE_MSG], std::multiset<std::string>{Constants::HASHTAG});
    // A lone capital A (the gamepad button), not part of a word in Latin letters.
    auto hasButtonA = [](const std::string& t) {
        // Works on bytes. In the default C locale the bytes of a non-Latin character are not
        // letters, so an A beside Japanese text counts as standing alone, while the A in "WASD"
        // has W and S around it and is passed over. The casts are needed because isalpha is
        // undefined for negative values.
        for (std::size_t i = t.find('A'); i != std::string::npos; i = t.find('A', i + 1)) {
            const bool before = i > 0 && std::isalpha(static_cast<unsigned char>(t[i - 1]));
            const bool after = i + 1 < t.size() && std::isalpha(static_cast<unsigned char>(t[i + 1]));
            if (!before && !after) return true;
        }
        return false;
    };
    for (const char* code : kCodes) {
        SCOPED_TRACE(code);
        std::vector<std::pair<int, std::string>> entries;
        ASSERT_NO_FATAL_FAILURE(ReadMessages(code, entries));
        for (const auto& [id, t] : entries) EXPECT_EQ(Placeholders(t), expected[id]) << id << ": " << t;
        std::map<int, std::string> byId(entries.begin(), entries.end());
        EXPECT_TRUE(hasButtonA(byId[Messages::PRESS_TO_START])) << byId[Messages::PRESS_TO_START];
        EXPECT_NE(byId[Messages::STEER_KEYS].find("WASD"), std::string::npos) << byId[Messages::STEER_KEYS];
    }
}

TEST(LanguageResourcesTest, EveryLanguageShipsItsOwnPrivacyText) {
    std::set<std::string> texts;
    for (const char* code : kCodes) {
        const std::string path = std::string("locale/") + code + "/privacy_" + code + ".txt";
        auto text = Files::ReadPackagedText(path);
        ASSERT_TRUE(text) << path;
        EXPECT_NE(text->find("Mossy Trail"), std::string::npos) << path;
        // Counted in characters, because a Chinese text takes about three bytes for each and would
        // pass a byte limit with far less content.
        EXPECT_GT(ui::DecodeUtf8(*text).size(), 100u) << path;
        texts.insert(*text);

        // A new world for each language, because the stored code is read when the menu opens. This
        // ties the file checked above to what the game really shows.
        CoreWorld world;
        world.store->SetString("language", code);
        world.OpenMenu();
        EXPECT_EQ(GameManager::PrivacyText(), *text) << code;
    }
    EXPECT_EQ(texts.size(), std::size(kCodes));   // translated, not copied
}

TEST(LanguageTest, DeviceLanguagesMapToTheSupportedCodes) {
    using L = SystemLanguage;
    struct Case {
        L language;
        const char* code;
    } cases[] = {
        {L::Chinese, "zh-cn"}, {L::ChineseSimplified, "zh-cn"}, {L::ChineseTraditional, "zh-tw"},
        {L::Czech, "cs"},      {L::Danish, "da"},   {L::Dutch, "nl"},   {L::French, "fr"},
        {L::German, "de"},     {L::Italian, "it"},  {L::Japanese, "ja"}, {L::Korean, "ko"},
        {L::Polish, "pl"},     {L::Portuguese, "pt"}, {L::Russian, "ru"}, {L::Spanish, "es"},
        {L::Swedish, "sv"},    {L::Turkish, "tr"},  {L::English, "en"}, {L::Finnish, "en"},
        {L::Norwegian, "en"},  {L::Unknown, "en"},
    };
    // Plain Chinese goes to the simplified texts. Norwegian gets English and not Danish or
    // Swedish, the same as a language without a translation and an unknown one.
    for (const auto& c : cases) EXPECT_EQ(LanguageCodeFor(c.language), c.code) << c.code;
}

TEST(LanguageTest, StartsInTheDeviceLanguageWithoutStoringIt) {
    struct Case {
        SystemLanguage device;
        const char* code;
        const char* settings;
    } cases[] = {{SystemLanguage::ChineseTraditional, "zh-tw", "設定"},
                 {SystemLanguage::Finnish, "en", "Settings"},
                 {SystemLanguage::Polish, "pl", "Ustawienia"}};
    for (const auto& c : cases) {
        CoreWorld world;
        // Has to be set before the menu opens, which is when the language is chosen.
        world.device->language = c.device;
        world.OpenMenu();
        EXPECT_EQ(GameManager::gameLang, c.code);
        EXPECT_EQ(GameManager::Text(Messages::SETTINGS), c.settings);
        // The choice isn't stored, so a later start can ask the device again. A stored code would
        // take precedence from then on.
        EXPECT_FALSE(world.store->HasKey("language"));
    }
}

TEST(LanguageTest, DesktopLanguageComesFromTheEnvironmentOverride) {
    CoreWorld world;
    world.engine().SetService<IDevice>(std::make_shared<DesktopDevice>());
    ::setenv(DesktopDevice::kLanguageVariable, "zh_TW.UTF-8", 1);
    // The variable belongs to the whole process. It is needed only while the menu opens and is
    // removed before the checks, so that later tests don't start in Chinese.
    world.OpenMenu();
    ::unsetenv(DesktopDevice::kLanguageVariable);
    EXPECT_EQ(GameManager::gameLang, "zh-tw");
    EXPECT_FALSE(world.store->HasKey("language"));
}

TEST(LanguageTest, UnknownCodesShowEnglishButAreStoredAsGiven) {
    CoreWorld world;
    GameManager& gm = world.OpenMenu();
    // SetLang only settles which code is in use. SetLanguage further down also stores the code and
    // loads the table.
    GameManager::SetLang("xx");
    EXPECT_EQ(GameManager::gameLang, "en");
    GameManager::SetLang("de");
    EXPECT_EQ(GameManager::gameLang, "de");
    EXPECT_EQ(GameManager::Text(Messages::SETTINGS), "Settings");   // SetLang loads nothing

    gm.SetLanguage("xx");
    EXPECT_EQ(GameManager::gameLang, "en");
    EXPECT_EQ(GameManager::Text(Messages::SETTINGS), "Settings");
    // The store keeps the code as it was picked although English is shown, so the stored value
    // can't be taken for a supported code.
    EXPECT_EQ(world.store->GetString("language"), "xx");
    EXPECT_EQ(world.store->saveCount(), 0);
}

TEST(LanguageTest, StoredCodeWithoutAResourceStartsInEnglish) {
    CoreWorld world;
    // The same kind of unsupported code as in the test above, but met at start, from the store,
    // and not through a call to SetLanguage.
    world.store->SetString("language", "fi");
    world.OpenMenu();
    EXPECT_EQ(GameManager::gameLang, "en");
    EXPECT_EQ(GameManager::Text(Messages::LOADING), "Loading...");
    EXPECT_EQ(world.store->GetString("language"), "fi");   // written back unchanged
}

TEST(LanguageTest, PickingJapaneseStoresItReloadsTheTableAndSwitchesTheFont) {
    CoreWorld world;
    GameManager& gm = world.OpenMenu();
    gm.SetLanguage("ja");
    EXPECT_EQ(world.store->GetString("language"), "ja");
    EXPECT_EQ(GameManager::Text(Messages::SETTINGS), "設定");
    // A size of exactly LAST shows that the Japanese table took the place of the English one and
    // left no extra entries.
    EXPECT_EQ(GameManager::I18N.size(), std::size_t(Messages::LAST));

    CaptionFonts fonts;
    // Four separate, empty fonts. Only their addresses are compared, so nothing has to be loaded
    // from disk.
    fonts.normalFont = std::make_shared<ui::Font>();
    fonts.cnFont = std::make_shared<ui::Font>();
    fonts.jaFont = std::make_shared<ui::Font>();
    fonts.koFont = std::make_shared<ui::Font>();
    EXPECT_EQ(fonts.For(GameManager::gameLang), fonts.jaFont);
    struct Case {
        const char* lang;
        // A reference to a member of `fonts`, which therefore has to outlive the table of cases.
        const std::shared_ptr<ui::Font>& font;
    } cases[] = {{"zh-cn", fonts.cnFont}, {"zh-tw", fonts.cnFont}, {"ko", fonts.koFont}, {"en", fonts.normalFont},
                 {"ru", fonts.normalFont}, {"xx", fonts.normalFont}};
    // Both kinds of Chinese share one font, and a code without a font of its own gets the normal
    // one.
    for (const auto& c : cases) EXPECT_EQ(fonts.For(c.lang), c.font) << c.lang;
}

TEST(LanguageTest, DefaultFontsCoverTheirLanguages) {
    CaptionFonts fonts = CaptionFonts::Defaults();
    // Fatal, because the lines below dereference all four pointers.
    ASSERT_TRUE(fonts.normalFont && fonts.cnFont && fonts.jaFont && fonts.koFont);
    EXPECT_NE(fonts.normalFont->faceName(0).find("Noto"), std::string::npos) << fonts.normalFont->faceName(0);
    EXPECT_NE(fonts.cnFont->faceName(0).find("WenQuanYi"), std::string::npos) << fonts.cnFont->faceName(0);
    // One font serves both kinds of Chinese, so it is tested with a simplified and a traditional
    // character.
    EXPECT_TRUE(fonts.cnFont->HasGlyph(U'设'));
    EXPECT_TRUE(fonts.cnFont->HasGlyph(U'設'));
    EXPECT_TRUE(fonts.jaFont->HasGlyph(U'レ'));
    EXPECT_TRUE(fonts.koFont->HasGlyph(U'설'));
    // The normal font serves Czech and Russian as well as English, hence a letter with a caron and
    // a Cyrillic one.
    EXPECT_TRUE(fonts.normalFont->HasGlyph(U'ž'));
    EXPECT_TRUE(fonts.normalFont->HasGlyph(U'Ж'));
}

TEST(LanguageTest, LoadingTheTableTwiceReplacesIt) {
    CoreWorld world;
    world.OpenMenu();
    // A copy, not a reference, as the table itself is changed and reloaded below.
    const std::map<int, std::string> first = GameManager::I18N;
    // A number no resource uses. Loading into the old table without clearing it would leave this
    // entry behind.
    GameManager::I18N[999] = "left over";
    GameManager::LoadI18N();
    EXPECT_EQ(GameManager::I18N, first);
    EXPECT_EQ(GameManager::I18N.count(999), 0u);
}

TEST(LanguageTest, LevelLabelShowsTheWordAndTheNumber) {
    CoreWorld world;
    world.store->SetString("language", "ja");
    world.OpenMenu();
    LevelManager* label = nullptr;
    world.Open("Level", [&](Scene& s) {
        GameObject& o = s.CreateObject("LevelLabel");
        // Added before the LevelManager, so that the text is already there when the label looks
        // for it. The check on levelText below confirms that it was found.
        o.AddComponent<ui::Text>();
        label = &o.AddComponent<LevelManager>();
    });
    ASSERT_NE(label->levelText, nullptr);
    label->level = 7;
    label->SetCurrentLevel();
    // The space comes from the end of the translated word and the number follows directly, which
    // is why the resource test insists on that trailing space.
    EXPECT_EQ(label->levelText->text, "レベル 7");
}

// Packaged data of our own making, for damaged and missing resources.
class DamagedResources : public ::testing::Test {
protected:
    // Builds a small data folder from the real English and config files plus three damaged
    // languages. French gets no folder at all, which makes it the missing case.
    void SetUp() override {
        // The path is shared by the whole process, so the old one is kept for TearDown and also
        // serves as the source of the copies.
        saved_ = Files::PackagedDataPath();
        // The process id keeps test programs that run at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("mossytrail-locale-" + std::to_string(::getpid()));
        // Clears what an interrupted run with the same process id may have left.
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "locale");
        fs::copy(fs::path(saved_) / "locale/en", dir_ / "locale/en", fs::copy_options::recursive);
        fs::copy(fs::path(saved_) / "config", dir_ / "config", fs::copy_options::recursive);
        Write("de", "<i18n><messages><message id=\"2\" text=\"Einstellu");   // cut short
        Write("ru", "<i18n><texts/></i18n>");                              // no messages
        // The ids are read as numbers: "x" gives 0 and " 5 " gives 5, so the third entry repeats
        // the second. The unusual element names show that only `messages` and the attributes
        // matter.
        Write("it", R"(<r><messages><m id="x" text="zero"/><m id=" 5 " text="Lingua"/><m id="5" text="again"/></messages></r>)");
        Files::SetPackagedDataPath(dir_.string());
    }
    void TearDown() override {
        // Restored before the folder is deleted, so the path never points at a folder that is
        // gone.
        Files::SetPackagedDataPath(saved_);
        fs::remove_all(dir_);
    }
    void Write(const std::string& code, const std::string& text) {
        // Creates the language's folder when it isn't there yet, which also lets a test write one
        // again after deleting it.
        fs::create_directories(dir_ / "locale" / code);
        // Replaces an existing file. The unnamed stream closes at the end of the statement, so the
        // file is complete when Write returns.
        std::ofstream(dir_ / "locale" / code / ("i18n_" + code + ".xml")) << text;
    }

    std::string saved_;
    fs::path dir_;
};

TEST_F(DamagedResources, BrokenOrMissingResourcesFallBackToEnglish) {
    for (const char* code : {"de", "ru", "fr"}) {   // cut short, no messages, no file
        CoreWorld world;
        world.store->SetString("language", code);
        GameManager& gm = world.OpenMenu();
        EXPECT_EQ(GameManager::gameLang, "en") << code;
        EXPECT_EQ(GameManager::Text(Messages::SETTINGS), "Settings") << code;
        EXPECT_TRUE(test::HasLineStarting(world.log(), LogLevel::Error, "Language resource unusable, using English: ")) << code;
        // The fallback has to hold on the second way in as well: loading at start above, and a
        // change of language while the game runs here.
        gm.SetLanguage(code);   // picked again from the menu
        EXPECT_EQ(GameManager::Text(Messages::EXIT), "Exit") << code;
    }
}

TEST_F(DamagedResources, OddIdentifiersAreFiledAsReadAndTheFirstOfARepeatWins) {
    CoreWorld world;
    GameManager& gm = world.OpenMenu();
    gm.SetLanguage("it");
    EXPECT_EQ(GameManager::gameLang, "it");
    EXPECT_EQ(GameManager::Text(0), "zero");
    EXPECT_EQ(GameManager::Text(5), "Lingua");
    EXPECT_TRUE(test::HasLineStarting(world.log(), LogLevel::Warning, "locale/it/i18n_it.xml: message 5 repeated"));
    // Every message the resource lacks is shown in English, and the log says which.
    EXPECT_EQ(GameManager::Text(Messages::SETTINGS), "Settings");
    EXPECT_EQ(GameManager::Text(Messages::EXIT), "Exit");
    // The list leaves out 5, which the resource supplies. The text filed under 0 fills none of the
    // gaps.
    EXPECT_TRUE(test::HasLineStarting(world.log(), LogLevel::Warning,
                                      "locale/it/i18n_it.xml: no text for message(s) 1, 2, 3, 4, 6, 7,"));
    // Gaps are filled one message at a time and only warned about. The resource as a whole stays
    // in use, so the language remains Italian.
    EXPECT_FALSE(world.log().Contains("Language resource unusable"));
}

TEST_F(DamagedResources, ADamagedEnglishResourceFallsBackToTheBuiltInTexts) {
    // The order matters little to the results: the first round deletes the English folder, and
    // Write creates it again for the second with a file that is cut short.
    for (bool missing : {true, false}) {
        if (missing)
            fs::remove_all(dir_ / "locale/en");
        else
            Write("en", "<i18n><messages><message id=\"2\" te");
        // Italian can be read but lacks messages, and filling them needs English. So it too ends
        // up with the built-in texts and logs the same error.
        for (const char* code : {"en", "de", "it"}) {   // English itself, a broken one, one with gaps
            CoreWorld world;
            world.store->SetString("language", code);
            world.OpenMenu();
            EXPECT_EQ(GameManager::Text(Messages::SETTINGS), "Settings") << code << missing;
            EXPECT_EQ(GameManager::Text(Messages::LOADING), "Loading...") << code << missing;
            EXPECT_TRUE(test::HasLineStarting(world.log(), LogLevel::Error,
                                              "Language resource unusable, using the built-in English texts: "))
                << code << missing;
        }
    }
}

TEST_F(DamagedResources, ALanguageWithoutAPrivacyTextShowsTheEnglishOne) {
    CoreWorld world;
    world.store->SetString("language", "it");
    world.OpenMenu();
    // Fatal, because if the language itself had fallen back to English, the English privacy text
    // would prove nothing.
    ASSERT_EQ(GameManager::gameLang, "it");
    // The fixture gave Italian a message file but no privacy file, so the two fall back
    // independently of each other.
    EXPECT_EQ(GameManager::PrivacyText(), *Files::ReadPackagedText("locale/en/privacy_en.txt"));
    EXPECT_TRUE(world.log().Contains(LogLevel::Warning, "locale/it/privacy_it.txt not found; showing the English privacy text"));
}

}  // namespace
}  // namespace mt
