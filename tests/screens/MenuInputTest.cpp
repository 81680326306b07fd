// The main menu played with real input only: keys, gamepad buttons and pointer presses at screen
// points, through the input module, the UI's hit testing and its focus.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "MenuWorld.h"
#include "core/Constants.h"
#include "cloud/SaveGameData.h"
#include "core/Messages.h"
#include "kit/PlayerInput.h"
#include "platform/savedgames/LocalSavedGames.h"
#include "platform/services/Files.h"
#include "platform/services/SettingsArrays.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"
#include "screens/Settings.h"

namespace mt {
namespace {

using test::MenuWorld;

// Adds real input to MenuWorld. The base is built before `input` binds to `*this`, and every test
// then makes its own moves through that one member.
struct MenuPlayer : MenuWorld {
    kit::PlayerInput input{*this};

    // The answer is stored here, before any test calls OpenMainMenu, so the menu finds it when it
    // opens. Passing false writes nothing, and the consent question then comes up first.
    explicit MenuPlayer(bool answered = true) {
        if (answered) store->SetInt("consent", Constants::CONSENT_AGREE);
    }
    // Returns "(none)" when nothing has the focus, so a failed comparison prints a readable name
    // instead of going through a null pointer.
    std::string Focused() {
        const ui::Selectable* s = engine().Module<ui::UiModule>().focused();
        return s ? s->gameObject().name() : "(none)";
    }
    // False both for an object that can't be found and for one that is inactive itself or through
    // a parent. A negative check can't tell these apart, so its path must match the menu's object
    // names exactly.
    bool Shown(const char* path) {
        GameObject* o = GameObject::Find(path);
        return o && o->activeInHierarchy();
    }
    // Closing dialogs shrink away first.
    void WaitForDialogs() { StepSeconds(0.3f); }
};

// Plays a first start from the unanswered question to a changed setting, using keys plus one tap
// that must fail. Each stage starts from the focus the one before it left, so the order of the key
// presses matters.
TEST(MenuInputTest, AKeyboardPlayerAnswersTheFirstStartQuestionAndReachesTheSettings) {
    MenuPlayer world(false);
    world.OpenMainMenu();
    world.Step();   // the focus follows a panel at the start of the next frame, before keys count
    ASSERT_TRUE(world.Shown("MenuCanvas/ConsentPanel"));
    EXPECT_EQ(world.Focused(), "PrivacyButton") << "the keys start on no answer";

    // The question must be answered: back does not open the quit dialog over it, and a press on
    // the settings button beside it reaches nothing.
    world.input.Key(Key::Back);
    EXPECT_TRUE(world.Shown("MenuCanvas/ConsentPanel"));
    EXPECT_FALSE(world.Shown("MenuCanvas/Quit"));
    // The button is visible but the question blocks it, so the tap is sent to its screen point
    // without expecting it to arrive.
    world.input.TapOn("MenuCanvas/ConfigButton");
    EXPECT_FALSE(world.Shown("MenuCanvas/SettingsPanel"));

    // A stray Enter reads the privacy text and answers nothing; back returns to the question.
    world.input.Key(Key::Enter);
    EXPECT_TRUE(world.Shown("MenuCanvas/PrivacyPanel"));
    world.input.Key(Key::Back);
    world.WaitForDialogs();
    EXPECT_FALSE(world.Shown("MenuCanvas/PrivacyPanel"));
    ASSERT_TRUE(world.Shown("MenuCanvas/ConsentPanel"));
    // Reading the text must not count as an answer, so the value has to be the unset one still,
    // and not just the panel open again.
    EXPECT_EQ(world.gm->consent, Constants::CONSENT_NOT_SET);
    EXPECT_EQ(world.Focused(), "PrivacyButton");

    // From PrivacyButton, Down and then Left end on AgreeButton. Agreeing therefore takes two
    // deliberate moves before Enter.
    world.input.Key(Key::Down);
    world.input.Key(Key::Left);
    EXPECT_EQ(world.Focused(), "AgreeButton");
    world.input.Key(Key::Enter);
    EXPECT_FALSE(world.Shown("MenuCanvas/ConsentPanel"));
    // Dropping unsaved values first makes the next read prove that the answer was really saved,
    // not just set in memory.
    world.store->DiscardUnsaved();
    EXPECT_EQ(world.store->GetInt("consent"), Constants::CONSENT_AGREE);
    EXPECT_EQ(world.Focused(), "MapButton");

    // Down from the play button lands on the cloud switch, right of it the settings.
    world.input.Key(Key::Down);   // shows the focus
    // The first Down only made the focus visible and left it on MapButton. This second one is the
    // press that moves it.
    world.input.Key(Key::Down);
    EXPECT_EQ(world.Focused(), "GPlayButton");
    world.input.Key(Key::Right);
    EXPECT_EQ(world.Focused(), "ConfigButton");
    world.input.Key(Key::Enter);
    ASSERT_TRUE(world.Shown("MenuCanvas/SettingsPanel"));
    EXPECT_EQ(world.Focused(), "MusicSlider");
    // The volume is read first so the check depends on the size of the step and not on the
    // default. On a slider Left changes the value instead of moving the focus: 80 / 10 = 8, so -20
    // would become -28.
    const float music = world.gm->musicVolume;
    world.input.Key(Key::Left);
    EXPECT_FLOAT_EQ(world.gm->musicVolume, music - 8.0f) << "a tenth of -80..0 down";

    world.input.Key(Key::Back);
    world.WaitForDialogs();
    EXPECT_FALSE(world.Shown("MenuCanvas/SettingsPanel"));
    EXPECT_EQ(world.Focused(), "ConfigButton") << "the focus comes back to the button that opened the panel";
}

// Runs once for each stored value in a fresh world, so the toggle has to follow the store and
// can't pass by matching a default.
TEST(MenuInputTest, TheSoundToggleSaysSoundAndShowsTheStoredChoice) {
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored);
        MenuPlayer world;
        // Must be written before the menu opens, because the panel and the game manager are
        // expected to start from it.
        world.store->SetInt("masterVol", stored ? 1 : 0);
        world.OpenMainMenu();
        world.input.TapOn("MenuCanvas/ConfigButton");
        // The `class` keyword makes the name mean the type even where something else called
        // Settings is in scope.
        class Settings* panel = world.menu->settingsPanel->GetComponent<class Settings>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->soundToggle->label()->text, GameManager::Text(Messages::SOUND));
        // The comparison above would also hold if both texts were empty, so this check rules that
        // out.
        EXPECT_FALSE(panel->soundToggle->label()->text.empty());
        EXPECT_EQ(panel->soundToggle->isOn(), stored);
        EXPECT_EQ(world.gm->IsSoundEnabled(), stored);
        // The first press changes it.
        world.input.TapOn("MenuCanvas/SettingsPanel/SoundToggle/Label");
        // One tap must flip the widget and the game's setting together. If they had started out of
        // step, one of these two checks would fail.
        EXPECT_EQ(panel->soundToggle->isOn(), !stored);
        EXPECT_EQ(world.gm->IsSoundEnabled(), !stored);
    }
}

// The taps land on the Label child, not on the toggle, so the caption has to pass the press on.
TEST(MenuInputTest, APressOnAToggleCaptionFlipsTheToggle) {
    MenuPlayer world;
    // Starts on touch so that the tap on the joystick caption makes a real change.
    world.store->SetInt("inputType", Constants::INPUT_TYPE_TOUCH);
    world.OpenMainMenu();
    world.input.TapOn("MenuCanvas/ConfigButton");
    world.input.TapOn("MenuCanvas/SettingsPanel/JoystickToggle/Label");
    EXPECT_EQ(world.gm->inputType, Constants::INPUT_TYPE_JOYSTICK);
    world.input.TapOn("MenuCanvas/SettingsPanel/LeftToggle/Label");
    EXPECT_EQ(world.gm->inputPosition, Constants::INPUT_POS_LEFT);
    world.input.TapOn("MenuCanvas/SettingsPanel/LanguageButton");
    world.input.TapOn("MenuCanvas/LanguagePanel/Lang_de/Label");
    EXPECT_EQ(GameManager::gameLang, "de");
}

// Each dialog of the menu: how a keyboard player opens it, what Enter does there and what the
// back key does.
struct DialogCase {
    // Goes into the trace with " + Enter" or " + back", so a failure names both the dialog and the
    // key.
    const char* name;
    // Must be showing once `open` has run, and is looked up again after the back key.
    const char* panel;
    // Runs on a freshly opened menu whose focus isn't visible yet, so the first direction key it
    // sends only shows the focus.
    std::function<void(MenuPlayer&)> open;
    // Runs after Enter has been pressed and closing dialogs have had time to go. It is not called
    // on the back run.
    std::function<void(MenuPlayer&)> expectEnter;
    // False for the consent question, which back must leave open even when an answer is already
    // stored.
    bool backCloses;
};

// The first Down shows the focus, the second reaches GPlayButton, Right goes to ConfigButton and
// Enter opens the panel. It works only from a menu whose focus is still hidden on MapButton.
void OpenSettings(MenuPlayer& w) {
    for (Key k : {Key::Down, Key::Down, Key::Right, Key::Enter}) w.input.Key(k);
    ASSERT_TRUE(w.Shown("MenuCanvas/SettingsPanel"));
}
// From the settings' first control, Tab in reading order to the named button, then Enter.
void TabToAndPress(MenuPlayer& w, const std::string& name) {
    // The name is checked before each Tab, so a button that already has the focus needs none. The
    // limit of 20 turns a missing button into a failed assertion instead of an endless loop.
    for (int i = 0; i < 20 && w.Focused() != name; ++i) w.input.Key(Key::Tab);
    // A failed ASSERT leaves only this helper, so Enter isn't sent to the wrong button, but the
    // calling test carries on.
    ASSERT_EQ(w.Focused(), name);
    w.input.Key(Key::Enter);
}

// Each case runs twice in its own world, once with Enter and once with back, so seven dialogs give
// fourteen runs and none inherits another's open panels or focus.
TEST(MenuInputTest, EnterAndTheBackKeyOnEveryDialog) {
    const DialogCase cases[] = {
        {"settings", "MenuCanvas/SettingsPanel", OpenSettings,
         [](MenuPlayer& w) { EXPECT_TRUE(w.Shown("MenuCanvas/SettingsPanel")) << "Enter on a slider moves nothing"; },
         true},
        {"languages", "MenuCanvas/LanguagePanel",
         [](MenuPlayer& w) {
             OpenSettings(w);
             TabToAndPress(w, "LanguageButton");
             EXPECT_EQ(w.Focused(), "Lang_en") << "opens on the language in use";
             // Moves from Lang_en to the German entry without choosing it. The shared Enter that
             // follows picks it, while on the other run back leaves the panel.
             w.input.Key(Key::Right);
         },
         [](MenuPlayer& w) {
             EXPECT_EQ(GameManager::gameLang, "de");
             w.input.Key(Key::Back);
             EXPECT_EQ(w.Focused(), "LanguageButton") << "back in the settings where it was";
         },
         true},
        {"credits", "MenuCanvas/CreditsPanel",
         [](MenuPlayer& w) {
             OpenSettings(w);
             TabToAndPress(w, "CreditsButton");
         },
         [](MenuPlayer& w) { EXPECT_TRUE(w.Shown("MenuCanvas/SettingsPanel")); }, true},
        {"consent from the settings", "MenuCanvas/ConsentPanel",
         [](MenuPlayer& w) {
             OpenSettings(w);
             TabToAndPress(w, "ConsentButton");
         },
         [](MenuPlayer& w) {
             EXPECT_TRUE(w.Shown("MenuCanvas/PrivacyPanel")) << "Enter reads the privacy text";
             w.store->DiscardUnsaved();
             EXPECT_EQ(w.store->GetInt("consent"), Constants::CONSENT_AGREE) << "the answer given stays";
         },
         false},
        {"rating", "MenuCanvas/RatePanel",
         [](MenuPlayer& w) {
             // Left only shows the focus, Down goes to GPlayButton and the second Left reaches
             // RateButton beside it.
             w.input.Key(Key::Left);   // shows the focus
             w.input.Key(Key::Down);
             w.input.Key(Key::Left);
             ASSERT_EQ(w.Focused(), "RateButton");
             w.input.Key(Key::Enter);
         },
         [](MenuPlayer& w) {
             w.store->DiscardUnsaved();
             EXPECT_TRUE(GetBool(*w.store, "rated"));
             // Exactly one entry: the Enter that opened the dialog must not also count as
             // accepting it.
             EXPECT_EQ(w.device->opened.size(), 1u);
         },
         true},
        {"quit", "MenuCanvas/Quit", [](MenuPlayer& w) { w.input.Key(Key::Back); },
         [](MenuPlayer& w) {
             EXPECT_EQ(w.device->quits, 0) << "Enter keeps the game";
             EXPECT_FALSE(w.Shown("MenuCanvas/Quit"));
         },
         true},
        {"cloud message", "MenuCanvas/MessagePanel",
         [](MenuPlayer& w) {
             // Set before the load button is pressed, so the press ends in the no-internet
             // message.
             w.gm->internet = false;
             OpenSettings(w);
             TabToAndPress(w, "GPlayLoadButton");
             EXPECT_EQ(w.menu->messageText->text, GameManager::Text(Messages::NO_INTERNET));
         },
         [](MenuPlayer& w) { EXPECT_TRUE(w.Shown("MenuCanvas/MapButton")); }, true},
    };
    for (const DialogCase& c : cases) {
        for (const bool enter : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (enter ? " + Enter" : " + back"));
            MenuPlayer world;
            // Stored before the menu opens, so that the sign-in is under way by the step below.
            SetBool(*world.store, "gplay_connected", true);
            world.OpenMainMenu();
            world.Step();   // the cloud sign-in answers
            c.open(world);
            // Also stops the run when a helper inside `open` failed, since its own ASSERT could
            // not end this test.
            ASSERT_TRUE(world.Shown(c.panel));
            world.input.Key(enter ? Key::Enter : Key::Back);
            world.WaitForDialogs();
            if (enter) {
                c.expectEnter(world);
            } else {
                // Covers both kinds of dialog: with backCloses true the panel must be gone, with
                // false it must still be there.
                EXPECT_EQ(world.Shown(c.panel), !c.backCloses);
                EXPECT_EQ(world.device->quits, 0);
            }
        }
    }
}

// The quit dialog starts on staying: a second press after the one that opened it keeps the
// game, and quitting takes a move to the OK button first.
TEST(MenuInputTest, TheQuitDialogQuitsOnlyOnItsOkButton) {
    struct Case {
        const char* name;
        kit::Action act;
        // The exact number of quit requests expected, so a doubled request fails as well.
        int quits;
    } cases[] = {
        {"back, Enter", [](kit::PlayerInput& in) { in.Key(Key::Back), in.Key(Key::Enter); }, 0},
        {"back, Space", [](kit::PlayerInput& in) { in.Key(Key::Back), in.Key(Key::Space); }, 0},
        {"pad B, A", [](kit::PlayerInput& in) { in.Pad(PadButton::B), in.Pad(PadButton::A); }, 0},
        {"back, left, Enter",
         [](kit::PlayerInput& in) {
             // Left is the one difference from the first case: it moves from the staying button to
             // OK, and the same Enter now quits.
             for (Key k : {Key::Back, Key::Left, Key::Enter}) in.Key(k);
         },
         1},
        {"pad B, d-pad left, A",
         [](kit::PlayerInput& in) {
             for (PadButton b : {PadButton::B, PadButton::DpadLeft, PadButton::A}) in.Pad(b);
         },
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuPlayer world;
        world.OpenMainMenu();
        c.act(world.input);
        world.WaitForDialogs();
        EXPECT_EQ(world.device->quits, c.quits);
        // Only a player who stayed has a menu to come back to, so it isn't checked after a quit.
        if (c.quits == 0) {
            EXPECT_FALSE(world.Shown("MenuCanvas/Quit"));
            EXPECT_TRUE(world.Shown("MenuCanvas/MapButton"));
        }
    }
}

TEST(MenuInputTest, TheGamepadAloneOpensTheSettingsAndClosesThem) {
    MenuPlayer world;
    world.OpenMainMenu();
    world.input.Pad(PadButton::DpadDown);   // shows the focus
    world.input.Pad(PadButton::DpadDown);
    world.input.Pad(PadButton::DpadRight);
    world.input.Pad(PadButton::A);
    ASSERT_TRUE(world.Shown("MenuCanvas/SettingsPanel"));
    world.input.Pad(PadButton::B);
    world.WaitForDialogs();
    EXPECT_FALSE(world.Shown("MenuCanvas/SettingsPanel"));
    // With no panel left open the same button now opens the quit dialog, and a third press closes
    // it again.
    world.input.Pad(PadButton::B);
    EXPECT_TRUE(world.Shown("MenuCanvas/Quit"));
    world.input.Pad(PadButton::B);
    world.WaitForDialogs();
    EXPECT_FALSE(world.Shown("MenuCanvas/Quit"));
    // The focus returned here from the settings and then again from the quit dialog, so neither
    // trip lost the player's place.
    EXPECT_EQ(world.Focused(), "ConfigButton");
}

// The desktop's own cloud save list, over the menu's waiting box: a player picks a save or leaves
// the list with the pointer, the keys or the gamepad.
TEST(MenuInputTest, TheCloudSaveListAnswersThePointerTheKeysAndTheGamepad) {
    const std::string list = savedgames_ui::kSelectionRoot;
    struct Case {
        const char* name;
        std::function<void(MenuPlayer&)> act;
        // True when the act picks the save, false when it leaves the list without loading.
        bool loads;
    } cases[] = {
        {"tap on the save", [&](MenuPlayer& w) { w.input.Press(list + "/Panel/Save Save_1"); }, true},
        {"Enter", [](MenuPlayer& w) { w.input.Key(Key::Enter); }, true},
        {"pad A", [](MenuPlayer& w) { w.input.Pad(PadButton::A); }, true},
        {"tap on OK", [&](MenuPlayer& w) { w.input.Press(list + "/Panel/Close"); }, false},
        {"back", [](MenuPlayer& w) { w.input.Key(Key::Back); }, false},
        {"pad B", [](MenuPlayer& w) { w.input.Pad(PadButton::B); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MenuPlayer world;
        const std::string path = Files::PersistentDataPath() + "/menu_load_list.db";
        // Every case uses the same file, so a save left by the case before has to go or the count
        // of one below would fail.
        std::filesystem::remove(path);
        auto local = std::make_shared<LocalSavedGames>(path);
        // Installed before the menu opens, so the sign-in and the list both work on this local
        // store.
        world.engine().SetService<ISavedGamesService>(local);
        SetBool(*world.store, "gplay_connected", true);
        world.OpenMainMenu();
        world.Step();   // signed in
        ASSERT_TRUE(world.gm->GPActivated);
        world.gm->internet = true;
        // One save in the list: level 7 reached.
        SaveGameData record(std::vector<std::int32_t>(50, 0), std::vector<std::int32_t>(50, -1),
                            std::vector<std::int32_t>(50, 0), 50, 7, 7);
        // The save is committed from inside the open callback, which is where its metadata
        // arrives. The callbacks hold `local` and `record` by reference, so both must outlive the
        // steps that follow.
        local->OpenWithAutomaticConflictResolution(
            "Save_1", DataSource::ReadCacheOrNetwork, ConflictResolutionStrategy::UseLongestPlaytime,
            [&](SavedGameRequestStatus, const SavedGameMetadata& m) {
                local->CommitUpdate(m, SavedGameMetadataUpdate::Builder().WithUpdatedDescription("Level 7").Build(),
                                    SaveGameData::ToByteArray(record), [](SavedGameRequestStatus, const SavedGameMetadata&) {});
            });
        world.Step(2);
        ASSERT_EQ(local->ListSaves().size(), 1u);

        OpenSettings(world);
        TabToAndPress(world, "GPlayLoadButton");
        world.Step(2);
        ASSERT_TRUE(world.Shown(list.c_str()));
        EXPECT_EQ(world.Focused(), "Save Save_1") << "the list takes the focus";
        c.act(world);
        world.Step(3);
        EXPECT_FALSE(world.Shown(list.c_str()));
        if (c.loads) {
            EXPECT_EQ(world.gm->gameLoadStatus, GameManager::GameLoadStatus::Success);
            EXPECT_EQ(world.gm->maxUnlockedLevel, 7);
        } else {
            world.WaitForDialogs();
            EXPECT_FALSE(world.Shown("MenuCanvas/MessagePanel")) << "the waiting box closes with the list";
            EXPECT_TRUE(world.Shown("MenuCanvas/MapButton"));
            // Level 7 exists only in the saved record, so any other value shows that leaving the
            // list loaded nothing.
            EXPECT_NE(world.gm->maxUnlockedLevel, 7);
        }
    }
}

}  // namespace
}  // namespace mt
