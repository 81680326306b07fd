/*
 * Builds the main menu screen in code: backdrop, title, main buttons and the dialogs, with
 * listeners that call the menu controller. BuildMainMenuUi makes a dormant controller, hands it
 * and the canvas root to one helper per part, pins the edge buttons and then activates the
 * controller. Each helper stores in the controller the pointers it will need, and the dialogs
 * start hidden. The order of the helper calls is also the stacking order, so later dialogs lie
 * over earlier ones. BuildSettingsPanel does not depend on the menu controller: it attaches its
 * own Settings component to the parent it is given.
 */
#include "screens/MainMenuSceneUi.h"

#include <memory>
#include <string>

#include "core/CaptionFonts.h"
#include "core/Version.h"
#include "core/HashIDs.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/Files.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "screens/AutoEnableGraphicRaycast.h"
#include "screens/MenuController.h"
#include "screens/MenuWidgets.h"
#include "screens/Settings.h"
#include "screens/ToggleButton.h"

namespace mt {

namespace {

using menu_ui::Art;

// "SettingsOut" shrinks a dialog away in the time its controller waits before hiding it.
std::shared_ptr<const AnimatorController> DialogController() {
    // One controller serves each animated dialog in each scene; it is built on first use and is
    // const afterwards.
    static std::shared_ptr<const AnimatorController> shared = [] {
        auto out = std::make_shared<AnimationClip>("DialogOut");
        out->AddScale("", 0.0f, glm::vec3(1.0f));
        // The dialog is gone after 0.2. The controller's wait before hiding has to match this
        // time, so change the two together.
        out->AddScale("", 0.2f, glm::vec3(0.0f));
        auto c = std::make_shared<AnimatorController>("Dialog");
        c->AddTrigger("SettingsOut");
        // "Shown" has no clip, so the dialog keeps its own scale until the trigger fires. No
        // transition leads back from "Out".
        c->AddState("Shown");
        c->AddState("Out", out);
        c->AddTransition("Shown", "Out").If("SettingsOut");
        return c;
    }();
    return shared;
}

// The common base of the dialogs: a centred panel with its own raycaster, modal, and hidden before
// the caller adds any content. Of the dialogs made here only the settings panel asks for the
// animation; the quit dialog is put together separately.
GameObject& Dialog(Transform& parent, const std::string& name, glm::vec2 size, bool animated = false) {
    GameObject& panel = menu_ui::Panel(parent, name, {0, 0}, size);
    if (animated) panel.AddComponent<Animator>().SetController(DialogController());
    panel.AddComponent<ui::GraphicRaycaster>();
    panel.AddComponent<AutoEnableGraphicRaycast>();
    panel.AddComponent<ui::Modal>();
    panel.SetActive(false);
    return panel;
}

// Returning the button lets callers chain: store its address in the controller, or set mainAction,
// in the same statement.
template <class F>
ui::Button& Wired(ui::Button& b, F&& f) {
    b.onClick.AddListener(std::forward<F>(f));
    return b;
}

}  // namespace

// Adds the Settings component to `parent` itself and fills in its widgets one by one. The parent
// should be inactive at this point, as Dialog leaves it: on an active object the component would
// wake at once, before its sliders and toggles are set.
class Settings& BuildSettingsPanel(Transform& parent) {
    using namespace menu_ui;
    class Settings& settings = parent.gameObject().AddComponent<class Settings>();
    // Copied into each listener below. The component sits on the parent of the widgets, so the
    // pointer stays good for as long as they hang below that parent.
    class Settings* s = &settings;
    settings.musicSlider = &Slider(parent, "MusicSlider", {150, 300}, 700);
    settings.sfxSlider = &Slider(parent, "SfxSlider", {150, 200}, 700);
    settings.musicSlider->onValueChanged.AddListener([s](float v) { s->SetMusicVol(v); });
    settings.sfxSlider->onValueChanged.AddListener([s](float v) { s->SetSfxVol(v); });

    // The toggles' labels take the fixed light label colour, which reads only on a dark ground:
    // a dark board under them and the "Controls" caption, below the sliders.
    GameObject& board = Panel(parent, "ControlBoard", {0, 0}, {1500, 310}, "panel_inset.png");
    // The board is only a background, so it must not catch presses.
    board.GetComponent<ui::Image>()->raycastTarget = false;
    // The board was just added after the caption and would cover it. Taking over the caption's
    // sibling index puts the board in front of it in the order, so it is drawn first. The toggles
    // are created later and lie on top anyway. A parent without this caption simply keeps the
    // board where it is.
    if (Transform* caption = parent.Find("ControlCaption")) {
        board.transform().SetSiblingIndex(caption->GetSiblingIndex());
        if (auto* text = caption->gameObject().GetComponent<ui::Text>()) text->color = kTextOnBoard;
    }

    // No group is passed, so sound switches independently of the other toggles.
    settings.soundToggle = &Toggle(parent, "SoundToggle", {-560, 100}, nullptr);
    settings.soundToggle->onValueChanged.AddListener([s](bool on) { s->EnableSound(on); });

    // This object only carries the group; the four toggles are children of `parent` and refer to
    // the group by pointer. The group makes the control methods exclusive. They stand in one row,
    // 380 apart.
    GameObject& controls = GameObject::Create("ControlGroup", &parent);
    auto& controlGroup = controls.AddComponent<ui::ToggleGroup>();
    settings.touchToggle = &Toggle(parent, "TouchToggle", {-560, 0}, &controlGroup);
    settings.joystickToggle = &Toggle(parent, "JoystickToggle", {-180, 0}, &controlGroup);
    settings.gyroToggle = &Toggle(parent, "GyroToggle", {200, 0}, &controlGroup);
    settings.buttonsToggle = &Toggle(parent, "ButtonsToggle", {580, 0}, &controlGroup);
    // Each listener passes on its toggle's new state, so a handler can be called with false as
    // well as true.
    settings.touchToggle->onValueChanged.AddListener([s](bool v) { s->ToggleTouch(v); });
    settings.joystickToggle->onValueChanged.AddListener([s](bool v) { s->ToggleJoystick(v); });
    settings.gyroToggle->onValueChanged.AddListener([s](bool v) { s->ToggleGyro(v); });
    settings.buttonsToggle->onValueChanged.AddListener([s](bool v) { s->ToggleButtons(v); });

    // The side has a group of its own, so choosing left or right does not switch off the chosen
    // control method. The two toggles line up with the joystick and gyro toggles above them.
    GameObject& sides = GameObject::Create("SideGroup", &parent);
    auto& sideGroup = sides.AddComponent<ui::ToggleGroup>();
    settings.leftToggle = &Toggle(parent, "LeftToggle", {-180, -100}, &sideGroup);
    settings.rightToggle = &Toggle(parent, "RightToggle", {200, -100}, &sideGroup);
    settings.leftToggle->onValueChanged.AddListener([s](bool v) { s->ToggleLeft(v); });
    settings.rightToggle->onValueChanged.AddListener([s](bool v) { s->ToggleRight(v); });
    return settings;
}

namespace {

using namespace menu_ui;

// Creates the lowest layers of the canvas, so it has to run before the other helpers. Within it
// the order is picture, blur layer, title: when the blur layer is shown it covers the picture but
// not the title or the buttons.
void BuildBackdropAndTitle(MenuController& menu, Transform& root) {
    menu.normImage = Backdrop(root, "NormImage", glm::vec4(0.30f, 0.52f, 0.30f, 1.0f)).GetComponent<ui::Image>();
    // The first comic page (Vemly at home) behind the menu, dimmed so the title and buttons read;
    // without the file the plain moss colour stays.
    if (auto home = ui::Sprite::Load(Files::PackagedDataPath() + "/comics/page1.png")) {
        menu.normImage->sprite = home;
        menu.normImage->type = ui::Image::Type::Simple;
        // Only the picture inside the page's frame and margin (48 px of the 1280x720 page, clear of
        // its round corners), cut to the screen's shape: a 4:3 tablet sees less of the sides, not a
        // squeezed picture in a frame broken off at two edges.
        const glm::vec2 page = home->size();
        // The margin is kept as a fraction of the page, so it fits a picture of any resolution. A
        // 2560x1440 page gets an inset of 96 on each side and a visible part of 2368 by 1248.
        const glm::vec2 inset = page * glm::vec2(48.0f / 1280.0f, 48.0f / 720.0f);
        home->rect = {inset.x, inset.y, page.x - 2.0f * inset.x, page.y - 2.0f * inset.y};
        menu.normImage->cropToFill = true;
        // Replaces the moss colour given to Backdrop, which would otherwise tint the picture
        // green.
        menu.normImage->color = {0.78f, 0.78f, 0.74f, 1.0f};
    }
    GameObject& blur = Backdrop(root, "BlurImage", glm::vec4(0.16f, 0.28f, 0.17f, 1.0f));
    menu.blurImage = blur.GetComponent<ui::Image>();
    blur.SetActive(false);
    // The game's name over the backdrop; it reads the same in every language.
    ui::Text& title = Label(root, "Title", {0, 330}, {1400, 160}, 110);
    title.text = "Mossy Trail";
    title.color = {0.98f, 0.96f, 0.88f, 1.0f};
}

// Creates the buttons that lie directly on the backdrop. They come before the dialogs, so an open
// dialog covers them.
void BuildMenuButtons(MenuController& menu, Transform& root) {
    MenuController* m = &menu;
    menu.mapButton = &Wired(Button(root, "MapButton", {0, 0}, {260, 260}, "button_play.png"), [m] { m->MapButtonClicked(); });
    menu.mapButton->mainAction = true;
    menu.configButton =
        &Wired(Button(root, "ConfigButton", {820, -420}, {150, 150}, "button_settings.png"), [m] { m->ConfigButtonClicked(); });
    // Button writes the address of its label here, which gives access to the text inside the
    // button as well as to the button.
    ui::Text* rateText = nullptr;
    menu.rateButton = &Wired(Button(root, "RateButton", {-660, -420}, {460, 130}, "button_wide.png", &rateText),
                             [m] { m->RateButtonClicked(); });
    rateText->fontSize = 30;   // two lines of the question fit inside the button
    menu.rateCaption = rateText;
    ui::Button& gPlay = Wired(Button(root, "GPlayButton", {560, -420}, {150, 150}, "cloud_on.png"), [m] { m->GPActivate(true); });
    // The controller keeps this component rather than the button, because it holds both the on and
    // the off picture. The button itself is created with the same picture as onSprite.
    ToggleButton& toggleButton = gPlay.gameObject().AddComponent<ToggleButton>();
    toggleButton.onSprite = Art("cloud_on.png");
    toggleButton.offSprite = Art("cloud_off.png");
    menu.gPlayButton = &toggleButton;
    menu.borrinButton =
        &Wired(Button(root, "BorrinButton", {-820, 420}, {150, 150}, "app_icon.png"), [m] { m->BorrinButtonClicked(); });
}

// The captions beside the sliders and above the toggles belong to the menu controller, while the
// widgets themselves belong to the Settings component. This function joins the two halves in one
// dialog.
void BuildSettingsDialog(MenuController& menu, Transform& root) {
    MenuController* m = &menu;
    GameObject& settings = Dialog(root, "SettingsPanel", {1600, 900}, true);
    menu.settingsPanel = &settings;
    Transform& st = settings.transform();
    menu.settingsCaption = &Label(st, "SettingsCaption", {0, 380}, {1000, 90}, 60);
    menu.musicCaption = &Label(st, "MusicCaption", {-500, 300}, {400, 80});
    menu.effectsCaption = &Label(st, "EffectsCaption", {-500, 200}, {400, 80});
    // Must exist before BuildSettingsPanel runs, which looks it up by this name to slide the dark
    // board beneath it and recolour it.
    menu.controlCaption = &Label(st, "ControlCaption", {0, 80}, {1000, 70});
    class Settings& panel = BuildSettingsPanel(st);
    panel.musicSlider->mainAction = true;
    // The toggles were made inside BuildSettingsPanel, so their labels are collected afterwards
    // through the component it returns.
    menu.soundCaption = panel.soundToggle->label();
    menu.touchCaption = panel.touchToggle->label();
    menu.joyCaption = panel.joystickToggle->label();
    menu.gyroCaption = panel.gyroToggle->label();
    menu.buttonsCaption = panel.buttonsToggle->label();
    menu.leftCaption = panel.leftToggle->label();
    menu.rightCaption = panel.rightToggle->label();
    // Shared by the buttons below. Each Button call overwrites it, so its value has to be stored
    // or used before the next button is made.
    ui::Text* t = nullptr;
    Wired(Button(st, "LanguageButton", {-500, -225}, {420, 110}, "button_wide.png", &t), [m] { m->LanguageButtonClicked(); });
    menu.languageCaption = t;
    Wired(Button(st, "CreditsButton", {0, -225}, {420, 110}, "button_wide.png", &t), [m] { m->CreditsButtonClicked(); });
    menu.credCaption = t;
    Wired(Button(st, "ConsentButton", {500, -225}, {420, 110}, "button_wide.png", &t), [m] { m->OpenConsentPanel(); });
    menu.consentButtonCaption = t;
    // The waiting box opens the service's selection screen itself, and only when online. It sits
    // clear of the panel's stitched border.
    menu.gPlayLoadButton =
        &Wired(Button(st, "GPlayLoadButton", {-500, -340}, {420, 90}, "button_wide.png", &t), [m] { m->LoadSavedGame(); });
    // A fixed text: no pointer to this label goes to the controller, unlike the labels of the
    // three buttons above.
    t->text = "Cloud";
    Wired(Button(st, "CloseSettings", {700, 370}, {110, 110}, "button_close.png"), [m] { m->CloseSettings(); });
}

// Lays out one toggle per language in a grid of four columns and ties each to the controller's
// field for it.
void BuildLanguageDialog(MenuController& menu, Transform& root, const CaptionFonts& fonts) {
    MenuController* m = &menu;
    GameObject& languages = Dialog(root, "LanguagePanel", {1600, 900});
    menu.languagePanel = &languages;
    menu.languageWindowCaption = &Label(languages.transform(), "LanguageWindowCaption", {0, 390}, {1000, 90}, 60);
    GameObject& groupObject = GameObject::Create("LanguageGroup", &languages.transform());
    auto& group = groupObject.AddComponent<ui::ToggleGroup>();
    // Read by position in the loop below without a bounds check. The list from LanguageToggles
    // must have the same order and no more entries than there are names here; a new language needs
    // a change in both.
    static const char* const kNames[] = {"English", "Deutsch", "Русский", "Čeština", "Dansk", "Nederlands",
                                         "Español", "Français", "Italiano", "Polski", "Português", "Svenska",
                                         "Türkçe", "简体中文", "繁體中文", "日本語", "한국어"};
    int i = 0;
    for (auto& [code, toggle] : menu.LanguageToggles()) {
        // Columns are 380 apart and rows 110 apart, filled from the left. Entry 5 is in the second
        // column of the second row, at (-180, 150); entry 16, the last name, is alone in the fifth
        // row at (-560, -180).
        const glm::vec2 pos{-560.0f + 380.0f * float(i % 4), 260.0f - 110.0f * float(i / 4)};
        ui::Text* label = nullptr;
        ui::Toggle& tg = Toggle(languages.transform(), std::string("Lang_") + code, pos, &group, &label);
        label->text = kNames[i];
        // The font is chosen by the language of the entry, not by the language in use, so each
        // name can be read in its own script.
        label->font = fonts.For(code);
        // The listener holds its own copy of the code, so it does not depend on the loop's entry
        // once the loop has ended. The toggle's state is dropped: LanguageSelected gets the same
        // call whether the toggle went on or off.
        tg.onValueChanged.AddListener([m, c = std::string(code)](bool) { m->LanguageSelected(c); });
        *toggle = &tg;
        ++i;
    }
    Wired(Button(languages.transform(), "CloseLanguages", {720, 390}, {110, 110}, "button_back.png"), [m] { m->CloseLanguages(); });
}

// Fills the dialog with labels stored in the controller, except for the version line, whose text
// is complete here.
void BuildCreditsDialog(MenuController& menu, Transform& root) {
    MenuController* m = &menu;
    GameObject& credits = Dialog(root, "CreditsPanel", {1600, 900});
    menu.creditsPanel = &credits;
    Transform& ct = credits.transform();
    menu.creditsCaption = &Label(ct, "CreditsCaption", {0, 390}, {1000, 90}, 60);
    menu.artCaption = &Label(ct, "ArtCaption", {0, 250}, {1400, 80});
    menu.musicianCaption = &Label(ct, "MusicianCaption", {0, 130}, {1400, 70});
    menu.musicianDesc = &Label(ct, "MusicianDesc", {0, 60}, {1400, 70}, 34);
    menu.sfxCaption = &Label(ct, "SfxCaption", {0, -60}, {1400, 70});
    menu.sfxDesc = &Label(ct, "SfxDesc", {0, -130}, {1400, 70}, 34);
    menu.progrCaption = &Label(ct, "ProgrCaption", {0, -250}, {1400, 70});
    // Starting from a std::string makes + join text even if GameVersion returns a plain C string.
    Label(ct, "VersionCaption", {0, -380}, {1400, 50}, 30).text = std::string("Mossy Trail ") + GameVersion();
    Wired(Button(ct, "CloseCredits", {720, 390}, {110, 110}, "button_back.png"), [m] { m->CloseCredits(); });
}

// No close button is built here: the dialog offers the privacy text, agreement and refusal, and
// each has its own handler.
void BuildConsentDialog(MenuController& menu, Transform& root) {
    MenuController* m = &menu;
    GameObject& consent = Dialog(root, "ConsentPanel", {1500, 880});
    menu.consentPanel = &consent;
    Transform& cs = consent.transform();
    menu.consentCaption = &Label(cs, "ConsentCaption", {0, 370}, {1300, 90}, 56);
    menu.consent1Caption = &Label(cs, "Consent1Caption", {0, 240}, {1300, 130}, 34);
    menu.consent2Caption = &Label(cs, "Consent2Caption", {0, 100}, {1300, 130}, 34);
    menu.consent3Caption = &Label(cs, "Consent3Caption", {0, -40}, {1300, 130}, 34);
    // Reused for the three buttons in turn, each label being stored before the next call replaces
    // it.
    ui::Text* t = nullptr;
    // The keys start on the privacy text, not on an answer: a stray Enter or A gives no consent.
    Wired(Button(cs, "PrivacyButton", {0, -190}, {460, 100}, "button_wide.png", &t), [m] { m->PrivacyButton(); })
        .mainAction = true;
    menu.privacyCaption = t;
    Wired(Button(cs, "AgreeButton", {-300, -340}, {420, 110}, "button_wide.png", &t), [m] { m->AgreeConsentClicked(); });
    menu.agreeCaption = t;
    Wired(Button(cs, "DisagreeButton", {300, -340}, {420, 110}, "button_wide.png", &t), [m] { m->DisagreeConsentClicked(); });
    menu.disagreeCaption = t;
}

// The privacy text shipped with the game, over the consent panel.
void BuildPrivacyDialog(MenuController& menu, Transform& root) {
    // BuildMainMenuUi calls this after BuildConsentDialog, which is what puts this panel on top of
    // the other when both are open.
    MenuController* m = &menu;
    GameObject& privacy = Dialog(root, "PrivacyPanel", {1500, 900});
    menu.privacyPanel = &privacy;
    menu.privacyTitle = &Label(privacy.transform(), "PrivacyTitle", {0, 370}, {1300, 90}, 56);
    // The box is 680 high and centred on -40, so it runs from 300 down to -380 and stays clear of
    // the title, whose lower edge is at 325.
    menu.privacyText = &Label(privacy.transform(), "PrivacyText", {0, -40}, {1320, 680}, 32);
    // A long text has to begin at the top of its box; centred, a short one would float in the
    // middle.
    menu.privacyText->alignment = ui::TextAnchor::UpperLeft;
    Wired(Button(privacy.transform(), "ClosePrivacy", {670, 370}, {110, 110}, "button_close.png"), [m] { m->ClosePrivacyPanel(); });
}

void BuildRateDialog(MenuController& menu, Transform& root) {
    MenuController* m = &menu;
    GameObject& rate = Dialog(root, "RatePanel", {1100, 600});
    menu.ratePanel = &rate;
    // Five star signs read the same in each language, so the text is set once here and no pointer
    // is kept.
    Label(rate.transform(), "RateText", {0, 120}, {900, 200}, 48).text = "\u2605\u2605\u2605\u2605\u2605";
    ui::Text* t = nullptr;
    Wired(Button(rate.transform(), "RateOK", {-220, -180}, {320, 110}, "button_wide.png", &t), [m] { m->RateOKButton(); })
        .mainAction = true;
    t->text = "OK";
    Wired(Button(rate.transform(), "RateCancel", {220, -180}, {320, 110}, "button_close.png"), [m] { m->RateCancelButton(); });
}

// The label is left without text and its pointer goes to the controller, so one panel can show
// different messages.
void BuildMessageDialog(MenuController& menu, Transform& root) {
    MenuController* m = &menu;
    GameObject& message = Dialog(root, "MessagePanel", {1000, 520});
    menu.messagePanel = &message;
    menu.messageText = &Label(message.transform(), "MessageText", {0, 80}, {900, 200}, 44);
    ui::Text* t = nullptr;
    menu.okMessageButton =
        &Wired(Button(message.transform(), "OkMessageButton", {0, -160}, {320, 110}, "button_wide.png", &t), [m] { m->CloseMessagePanel(); });
    t->text = "OK";
}

void BuildOtherAppDialog(MenuController& menu, Transform& root) {
    MenuController* m = &menu;
    GameObject& borrin = Dialog(root, "BorrinPanel", {1100, 600});
    menu.borrinPanel = &borrin;
    // The picture is itself the button that opens the page, and the keys start on it rather than
    // on the close button.
    Wired(Button(borrin.transform(), "OpenBorrinPage", {0, 0}, {260, 260}, "app_icon.png"), [m] { m->OpenBorrinPage(); })
        .mainAction = true;
    Wired(Button(borrin.transform(), "CloseBorrin", {480, 230}, {110, 110}, "button_close.png"), [m] { m->CloseBorrinPanel(); });
}

// Built in two layers instead of through Dialog. The outer object fills the screen, is modal and
// is the one switched on and off; the inner panel carries the animator, so only the panel shrinks
// while the outer layer keeps its size.
void BuildQuitDialog(MenuController& menu, Transform& root) {
    MenuController* m = &menu;
    GameObject& quit = GameObject::Create("Quit", &root);
    quit.AddComponent<ui::RectTransform>().Stretch();
    quit.AddComponent<ui::Modal>();
    quit.SetActive(false);
    menu.quit = &quit;
    GameObject& quitPanel = menu_ui::Panel(quit.transform(), "QuitPanel", {0, 0}, {1000, 520});
    quitPanel.AddComponent<Animator>().SetController(DialogController());
    // The controller needs both pointers: `quit` to show or hide the whole, and `quitPanel` to
    // reach the animator.
    menu.quitPanel = &quitPanel;
    menu.quitCaption = &Label(quitPanel.transform(), "QuitCaption", {0, 110}, {900, 120}, 56);
    ui::Text* t = nullptr;
    Wired(Button(quitPanel.transform(), "QuitYes", {-220, -150}, {320, 110}, "button_wide.png", &t), [m] { m->QuitGame(); });
    t->text = "OK";
    // The keys start on staying: back then Enter (or B then A) must not end the game.
    Wired(Button(quitPanel.transform(), "QuitNo", {220, -150}, {320, 110}, "button_close.png"), [m] { m->CancelQuit(); })
        .mainAction = true;
}

// Has no buttons and therefore no listeners: being modal, it holds off input to the menu while it
// is shown. It is built last so that it covers whichever dialog was open.
void BuildPreloadDialog(MenuController& menu, Transform& root) {
    GameObject& preload = Dialog(root, "PreloadPanel", {900, 400});
    menu.preloadPanel = &preload;
    menu.loadingCaption = &Label(preload.transform(), "LoadingCaption", {0, 70}, {800, 100}, 56);
    menu.preloadCaption = &Label(preload.transform(), "PreloadCaption", {0, -70}, {800, 100}, 56);
}

}  // namespace

// Puts the whole screen together and returns the controller, already active. The controller object
// belongs to the scene.
MenuController& BuildMainMenuUi(Scene& scene) {
    GameObject& controllerObject = scene.CreateObject("MenuController");
    // Added while the object is still active, so it is awake before the controller that joins it
    // on the same object.
    controllerObject.AddComponent<HashIDs>();
    // Awake runs when the component is added, so the references are set on a dormant object
    // and the controller wakes once they are all in place.
    controllerObject.SetActive(false);
    MenuController& menu = controllerObject.AddComponent<MenuController>();

    GameObject& canvas = menu_ui::Canvas(scene, "MenuCanvas");
    Transform& root = canvas.transform();
    const CaptionFonts fonts = CaptionFonts::Defaults();
    BuildBackdropAndTitle(menu, root);
    BuildMenuButtons(menu, root);
    BuildSettingsDialog(menu, root);
    BuildLanguageDialog(menu, root, fonts);
    BuildCreditsDialog(menu, root);
    BuildConsentDialog(menu, root);
    BuildPrivacyDialog(menu, root);
    BuildRateDialog(menu, root);
    BuildMessageDialog(menu, root);
    BuildOtherAppDialog(menu, root);
    BuildQuitDialog(menu, root);
    BuildPreloadDialog(menu, root);
    // Has to follow the helpers, so that the widgets it is meant to place already exist below the
    // root.
    PinToEdges(root);   // the buttons along the edges stay on a screen of any shape

    // The same set of fonts the language dialog used, handed over before the controller wakes.
    menu.normalFont = fonts.normalFont;
    menu.cnFont = fonts.cnFont;
    menu.jaFont = fonts.jaFont;
    menu.koFont = fonts.koFont;

    controllerObject.SetActive(true);
    return menu;
}

// Adapts the builder to the scene set-up's signature; the returned controller is not needed there.
void BuildMainMenuScene(SceneBuild& build) { BuildMainMenuUi(build.scene()); }

}  // namespace mt
