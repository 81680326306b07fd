/*
 * Drives the main menu by clicking its objects by path and checks both what is shown and what
 * reaches the settings store, the cloud service, the device and the analytics. Stored settings are
 * written before OpenMainMenu, since they decide how the menu starts: whether it asks for consent,
 * which language it uses and whether it signs in. Cloud answers arrive in later frames, so those
 * tests step the world between the click and the check. Where a setting has to survive a restart,
 * unsaved changes are dropped before it is read back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MenuWorld.h"
#include "core/Constants.h"
#include "core/Messages.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/services/Files.h"
#include "platform/services/MemorySettingsStore.h"
#include "platform/services/SettingsArrays.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "screens/ToggleButton.h"

namespace mt {
namespace {

using test::MenuWorld;

// A store without a consent entry brings the question up, so each answer gets a fresh world. The
// last world starts with an answer already stored and must not ask.
TEST(MenuControllerTest, FirstStartAsksForConsentOnceAndKeepsTheAnswer) {
    for (const char* answer : {"AgreeButton", "DisagreeButton"}) {
        MenuWorld world;
        world.OpenMainMenu();
        ASSERT_TRUE(world.menu->consentPanel->activeSelf());
        world.Click(std::string("MenuCanvas/ConsentPanel/") + answer);
        EXPECT_FALSE(world.menu->consentPanel->activeSelf());
        world.store->DiscardUnsaved();   // what a restart reads
        const int expected = std::string(answer) == "AgreeButton" ? Constants::CONSENT_AGREE : Constants::CONSENT_DISAGREE;
        EXPECT_EQ(world.store->GetInt("consent"), expected) << answer;
    }
    MenuWorld world;
    world.store->SetInt("consent", Constants::CONSENT_AGREE);
    world.OpenMainMenu();
    EXPECT_FALSE(world.menu->consentPanel->activeSelf());
}

TEST(MenuControllerTest, ChoosingALanguageRewritesEveryCaptionAndPicksTheFont) {
    MenuWorld world;
    world.store->SetString("language", "en");
    world.store->SetInt("consent", Constants::CONSENT_AGREE);
    world.OpenMainMenu();
    MenuController& m = *world.menu;
    EXPECT_TRUE(m.engToggle->isOn());
    // A copy, because the caption's own text is replaced when the language changes.
    const std::string english = m.settingsCaption->text;
    ASSERT_FALSE(english.empty());

    world.Click("MenuCanvas/ConfigButton");
    world.Click("MenuCanvas/SettingsPanel/LanguageButton");
    world.Click("MenuCanvas/LanguagePanel/Lang_ja");
    EXPECT_EQ(GameManager::gameLang, "ja");
    EXPECT_FALSE(m.engToggle->isOn());
    // The comparison with the English text is needed as well: if the language had not really
    // changed, the caption and GameManager::Text would still agree with each other.
    EXPECT_NE(m.settingsCaption->text, english);
    EXPECT_EQ(m.settingsCaption->text, GameManager::Text(Messages::SETTINGS));
    EXPECT_EQ(m.consentButtonCaption->text, GameManager::Text(Messages::CONSENT));
    EXPECT_EQ(m.languageWindowCaption->text, m.languageCaption->text);
    EXPECT_EQ(m.settingsCaption->font, m.jaFont);
    // This caption belongs to the consent panel, which is closed at this point; hidden captions
    // must get the new font too.
    EXPECT_EQ(m.agreeCaption->font, m.jaFont);
    EXPECT_EQ(world.store->GetString("language"), "ja");

    world.Click("MenuCanvas/LanguagePanel/Lang_de");
    // The font has to go back as well, so that German is not left in the Japanese one.
    EXPECT_EQ(m.settingsCaption->font, m.normalFont);
    EXPECT_EQ(m.settingsCaption->text, GameManager::Text(Messages::SETTINGS));
    m.LanguageSelected("xx");   // not one of the 17: only the texts refresh
    EXPECT_EQ(GameManager::gameLang, "de");
}

TEST(MenuControllerTest, TheCloudSwitchSignsInAtStartAndOutAndInOnTaps) {
    MenuWorld world;
    world.store->SetInt("consent", Constants::CONSENT_AGREE);   // the first-start question covers the menu
    // With this entry stored as true the menu signs in by itself while opening, before anything is
    // clicked.
    SetBool(*world.store, "gplay_connected", true);
    world.OpenMainMenu();
    world.Step();   // the sign-in answer
    MenuController& m = *world.menu;
    EXPECT_EQ(world.cloud->authenticateCalls, 1);   // no tap needed
    EXPECT_TRUE(world.cloud->config.savedGamesEnabled);
    EXPECT_TRUE(world.gm->GPActivated);
    EXPECT_TRUE(world.gm->gpgSaveSystem);
    EXPECT_TRUE(m.gPlayButton->state);
    EXPECT_TRUE(m.gPlayLoadButton->interactable);
    EXPECT_TRUE(world.log().Contains("GP LOGIN SUCCESS!"));

    world.Click("MenuCanvas/GPlayButton");
    EXPECT_EQ(world.cloud->signOutCalls, 1);
    EXPECT_FALSE(world.gm->GPActivated);
    EXPECT_FALSE(m.gPlayButton->state);
    EXPECT_FALSE(m.gPlayLoadButton->interactable);
    world.store->DiscardUnsaved();
    // The default passed here is true, so a missing entry would fail the check; only a false that
    // was really saved by the tap passes.
    EXPECT_FALSE(GetBool(*world.store, "gplay_connected", true));

    // From here the service refuses. The count of 2 below is the sign-in at the start plus this
    // tap, and the button must end up off although the tap asked for on.
    world.cloud->authenticateResult = false;
    world.Click("MenuCanvas/GPlayButton");
    world.Step();
    EXPECT_EQ(world.cloud->authenticateCalls, 2);
    EXPECT_FALSE(world.gm->GPActivated);
    EXPECT_FALSE(m.gPlayButton->state);
    EXPECT_FALSE(m.gPlayLoadButton->interactable);
    EXPECT_EQ(world.analytics->Count("gp_login_fail"), 1);
    // The next line dereferences the result, so a missing event has to stop the test here.
    ASSERT_TRUE(world.analytics->Last("gp_login_fail"));
    EXPECT_TRUE(world.analytics->Last("gp_login_fail")->fields.empty());
    EXPECT_TRUE(world.log().Contains("GP LOGIN FAILURE!"));
}

TEST(MenuControllerTest, WithTheSwitchOffTheMenuStartsSignedOut) {
    MenuWorld world;
    world.OpenMainMenu();
    // Gives an unwanted sign-in a frame in which to show itself before the calls are counted.
    world.Step();
    EXPECT_EQ(world.cloud->authenticateCalls, 0);
    EXPECT_FALSE(world.menu->gPlayButton->state);
    EXPECT_FALSE(world.menu->gPlayLoadButton->interactable);
    EXPECT_FALSE(world.menu->borrinButton->gameObject().activeSelf());
}

TEST(MenuControllerTest, TheBackKeyClosesTheOpenPanelOrOpensTheQuitDialog) {
    MenuWorld world;
    world.store->SetInt("consent", Constants::CONSENT_AGREE);
    world.OpenMainMenu();
    MenuController& m = *world.menu;

    world.Click("MenuCanvas/ConfigButton");
    EXPECT_TRUE(m.settingsPanel->activeSelf());
    // An open panel hides the map button and puts the blur behind itself; closing it has to undo
    // both.
    EXPECT_FALSE(m.mapButton->gameObject().activeSelf());
    EXPECT_TRUE(m.blurImage->gameObject().activeSelf());
    // Counted just before the key, so the check below sees exactly the one save that closing the
    // settings makes.
    const int saves = world.store->saveCount();
    InputFeed::KeyDown(Key::Back);
    world.Step();
    InputFeed::KeyUp(Key::Back);
    EXPECT_EQ(world.store->saveCount(), saves + 1);
    // The menu is usable again at once, while the panel stays active until its animation ends,
    // within the next 0.25 s.
    EXPECT_TRUE(m.mapButton->gameObject().activeSelf());
    EXPECT_TRUE(m.settingsPanel->activeSelf());   // its closing animation plays first
    world.StepSeconds(0.25f);
    EXPECT_FALSE(m.settingsPanel->activeSelf());
    // The first press was used up by the panel and must not open the quit dialog as well.
    EXPECT_FALSE(m.quit->activeSelf());

    // No panel is open now, so the same key leads to the quit dialog.
    InputFeed::KeyDown(Key::Back);
    world.Step();
    InputFeed::KeyUp(Key::Back);
    EXPECT_TRUE(m.quit->activeSelf());
    EXPECT_FALSE(m.mapButton->gameObject().activeSelf());
    world.Click("MenuCanvas/Quit/QuitPanel/QuitYes");
    EXPECT_EQ(world.device->quits, 1);
}

TEST(MenuControllerTest, RatingStoresTheAnswerAndOpensTheStorePageFromTheSettings) {
    MenuWorld world;
    // Works on a copy of the current settings, so the fields not named here keep their values when
    // it is set back.
    BuildSettings settings = BuildSettings::Current();
    settings.storePageUrl = "https://store.invalid/details?id=com.zel.vemly";
    settings.privacyPageUrl = "https://privacy.mossytrail.org/";
    BuildSettings::SetCurrent(settings);
    world.store->SetInt("consent", Constants::CONSENT_AGREE);
    world.OpenMainMenu();
    world.Click("MenuCanvas/RateButton");
    world.Click("MenuCanvas/RatePanel/RateOK");
    // Dropping unsaved changes first shows that the rating was written at the click and not merely
    // held in memory.
    world.store->DiscardUnsaved();
    EXPECT_TRUE(GetBool(*world.store, "rated"));
    world.menu->PrivacyButton();
    world.menu->OpenBorrinPage();
    // The whole list is compared, which checks the order of the three pages and that nothing else
    // was opened.
    EXPECT_EQ(world.device->opened, (std::vector<std::string>{"https://store.invalid/details?id=com.zel.vemly",
                                                               "https://privacy.mossytrail.org/",
                                                               "https://store.invalid/details?id=com.zel.borrin"}));
}

TEST(MenuControllerTest, WithoutAPublicPrivacyPageTheShippedTextIsShown) {
    // An empty address and one in the reserved example domain both count as having no public page,
    // so neither may be opened.
    for (const char* page : {"", "https://mossytrail.example/privacy"}) {
        MenuWorld world;
        BuildSettings settings = BuildSettings::Current();
        settings.privacyPageUrl = page;
        BuildSettings::SetCurrent(settings);
        // Only the language is stored, not the consent, so the menu opens on the consent question
        // with German texts.
        world.store->SetString("language", "de");
        world.OpenMainMenu();
        MenuController& m = *world.menu;
        ASSERT_TRUE(m.consentPanel->activeSelf());
        world.Click("MenuCanvas/ConsentPanel/PrivacyButton");
        EXPECT_TRUE(world.device->opened.empty()) << page;
        ASSERT_TRUE(m.privacyPanel->activeSelf()) << page;
        // The result is dereferenced directly, so the packaged data has to contain the German
        // privacy text.
        EXPECT_EQ(m.privacyText->text, *Files::ReadPackagedText("locale/de/privacy_de.txt")) << page;
        EXPECT_EQ(m.privacyTitle->text, GameManager::Text(Messages::PRIVACY)) << page;
        // The back key closes it, and the consent question is still there to answer.
        InputFeed::KeyDown(Key::Back);
        world.Step();
        InputFeed::KeyUp(Key::Back);
        world.Step();
        EXPECT_FALSE(m.privacyPanel->activeSelf()) << page;
        EXPECT_TRUE(m.consentPanel->activeSelf()) << page;
        // Opened a second time to try the other way out, the panel's own close button.
        world.Click("MenuCanvas/ConsentPanel/PrivacyButton");
        world.Click("MenuCanvas/PrivacyPanel/ClosePrivacy");
        EXPECT_FALSE(m.privacyPanel->activeSelf()) << page;
    }
}

TEST(MenuControllerTest, TheMapProgressCountsUpInWholePercent) {
    MenuWorld world;
    // Six empty build steps spread the load over several frames, so that there are percentages to
    // read. The scene must be registered before the map button is clicked.
    world.engine().RegisterScene("Map", [](SceneBuild& b) {
        for (int i = 0; i < 6; ++i) b.Then([](Scene&) {});
    });
    world.store->SetInt("consent", Constants::CONSENT_AGREE);
    world.OpenMainMenu();
    world.Click("MenuCanvas/MapButton");
    EXPECT_TRUE(world.menu->preloadPanel->activeSelf());
    std::vector<int> shown;
    // At most 20 frames; the caption belongs to the main menu, so the scene name is checked before
    // each reading.
    for (int i = 0; i < 20 && world.engine().currentSceneName() == "MainMenu"; ++i) {
        const std::string caption = world.menu->preloadCaption->text;
        if (!caption.empty()) {
            // For "50 %" the last two characters are " %", and stoi then reads the 50 in front of
            // them.
            ASSERT_EQ(caption.substr(caption.size() - 2), " %");
            shown.push_back(std::stoi(caption));
        }
        world.Step();
    }
    EXPECT_EQ(world.engine().currentSceneName(), "Map");
    // Fewer than three readings would leave the comparison below with next to nothing to compare.
    ASSERT_GE(shown.size(), 3u);
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GE(shown[i], shown[i - 1]);
}

// A later start: the consent given, the cloud switch left on, signed in again.
void OpenSignedIn(MenuWorld& world) {
    // Both entries must be in the store before the menu opens, because the consent question would
    // cover the buttons and the sign-in is decided at the start.
    world.store->SetInt("consent", Constants::CONSENT_AGREE);
    SetBool(*world.store, "gplay_connected", true);
    world.OpenMainMenu();
    // The answer to the sign-in arrives in this frame; without it the load button could not be
    // used yet.
    world.Step();
}

TEST(MenuControllerTest, LoadingACloudSaveShowsItsOutcome) {
    MenuWorld world;
    OpenSignedIn(world);
    MenuController& m = *world.menu;
    // Kept for two cases below: being offline and a selection that fails show the same text.
    const std::string noInternet = GameManager::Text(Messages::NO_INTERNET);

    // Offline: the box says so and offers OK; the service is not asked.
    world.gm->internet = false;
    world.Click("MenuCanvas/ConfigButton");
    world.Click("MenuCanvas/SettingsPanel/GPlayLoadButton");
    EXPECT_TRUE(m.messagePanel->activeSelf());
    EXPECT_EQ(m.messageText->text, noInternet);
    EXPECT_TRUE(m.okMessageButton->gameObject().activeSelf());
    // A request sent by mistake would have four frames to appear among the recorded calls.
    world.Step(4);
    EXPECT_TRUE(std::find(world.cloud->calls.begin(), world.cloud->calls.end(), "select") == world.cloud->calls.end());
    world.Click("MenuCanvas/MessagePanel/OkMessageButton");
    EXPECT_FALSE(m.messagePanel->activeSelf());

    // Online: the chosen save is read and merged, the box says OK!.
    world.gm->internet = true;
    world.cloud->saves["Save_1"] = {"Level 5", test::CloudWorld::Bytes(SaveGameData(
                                                   std::vector<int>(50, 0), std::vector<int>(50, -1),
                                                   std::vector<int>(50, 0), 50, 5, 5))};
    world.cloud->selectFilename = "Save_1";
    world.Click("MenuCanvas/ConfigButton");
    world.Click("MenuCanvas/SettingsPanel/GPlayLoadButton");
    // While the load runs the box shows the loading text without an OK button; the button comes
    // with the outcome.
    EXPECT_EQ(m.messageText->text, m.loadingText);
    EXPECT_FALSE(m.okMessageButton->gameObject().activeSelf());
    world.Step(6);
    EXPECT_EQ(m.messageText->text, "OK!");
    EXPECT_TRUE(m.okMessageButton->gameObject().activeSelf());
    // The level comes from the save: its data ends in 5 and 5, and the merge brings the furthest
    // level to 5.
    EXPECT_EQ(world.gm->maxUnlockedLevel, 5);
    world.Click("MenuCanvas/MessagePanel/OkMessageButton");

    // Leaving the selection without a choice closes the box as soon as the service says so.
    world.cloud->selectFilename.reset();
    world.Click("MenuCanvas/ConfigButton");
    world.Click("MenuCanvas/SettingsPanel/GPlayLoadButton");
    EXPECT_TRUE(m.messagePanel->activeSelf());
    world.Step(3);
    // No OK was clicked here, so the box was closed by the service's answer alone.
    EXPECT_FALSE(m.messagePanel->activeSelf());
    EXPECT_TRUE(m.configButton->gameObject().activeSelf());   // the menu is usable again
    // A selection left without a choice must not touch the progress merged before.
    EXPECT_EQ(world.gm->maxUnlockedLevel, 5);

    // A selection screen that fails says so, like a failed load.
    world.cloud->leaveStatus = SelectUIStatus::InternalError;
    // selectFilename is still empty from the case above, so the selection ends without a file
    // again, this time with the error status.
    world.Click("MenuCanvas/ConfigButton");
    world.Click("MenuCanvas/SettingsPanel/GPlayLoadButton");
    world.Step(3);
    EXPECT_TRUE(m.messagePanel->activeSelf());
    EXPECT_EQ(m.messageText->text, noInternet);
    EXPECT_TRUE(m.okMessageButton->gameObject().activeSelf());
    EXPECT_TRUE(world.log().Contains(LogLevel::Warning, "Save selection failed: InternalError"));
}

TEST(MenuControllerTest, AStoreThatCannotSaveIsToldOnceARun) {
    MenuWorld world;
    // The store as opened over a data folder that cannot be written: the progress it holds.
    auto store = std::make_shared<MemorySettingsStore>(
        SettingsMap{{"consent", Constants::CONSENT_AGREE}, {"curr_level", 6}, {"max_level", 6}}, false);
    // Replaces the world's own store before the menu opens, so both the warning and the progress
    // come from this one.
    world.engine().SetService<ISettingsStore>(store);
    world.OpenMainMenu();
    MenuController& m = *world.menu;
    // Being unable to save does not stop the stored progress from being read.
    EXPECT_EQ(world.gm->maxUnlockedLevel, 6);
    ASSERT_TRUE(m.messagePanel->activeSelf());
    EXPECT_EQ(m.messageText->text, GameManager::Text(Messages::CANNOT_SAVE));
    // The menu's buttons stay hidden behind the message until OK is clicked.
    EXPECT_FALSE(m.configButton->gameObject().activeSelf());
    world.Click("MenuCanvas/MessagePanel/OkMessageButton");
    EXPECT_FALSE(m.messagePanel->activeSelf());
    EXPECT_TRUE(m.configButton->gameObject().activeSelf());

    // Back at the menu later in the run: not again.
    world.OpenMainMenu();
    // Goes through world.menu because m still refers to the menu of the first opening.
    EXPECT_FALSE(world.menu->messagePanel->activeSelf());

    // A store that writes to disk says nothing.
    MenuWorld saving;
    saving.store->SetInt("consent", Constants::CONSENT_AGREE);
    saving.OpenMainMenu();
    // The world's usual store can save, so the same start shows no message.
    EXPECT_FALSE(saving.menu->messagePanel->activeSelf());
}

TEST(MenuControllerTest, ACloudLoadThatNeverAnswersOffersOkAfterAWhile) {
    MenuWorld world;
    OpenSignedIn(world);
    MenuController& m = *world.menu;
    world.gm->internet = true;
    // The service takes the request and never answers, so only the menu's own waiting time can
    // bring the OK button.
    world.cloud->holdSelection = true;
    world.Click("MenuCanvas/ConfigButton");
    world.Click("MenuCanvas/SettingsPanel/GPlayLoadButton");
    world.StepSeconds(2.0f);
    EXPECT_FALSE(m.okMessageButton->gameObject().activeSelf());
    // About 11 seconds have passed in all, after a check at 2 that found no button, so the wait
    // has to end somewhere between the two.
    world.StepSeconds(9.0f);
    EXPECT_TRUE(m.okMessageButton->gameObject().activeSelf());
    // Running out of time only offers a way to close the box; the text is not changed into an
    // error.
    EXPECT_EQ(m.messageText->text, m.loadingText);
}

}  // namespace
}  // namespace mt
