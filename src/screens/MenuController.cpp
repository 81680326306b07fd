/*
 * Drives the main menu: one set of buttons with dialogs laid over it, plus language choice, cloud
 * sign-in and the jump to the map. Most dialogs opened from the menu call EnableUI(false) and undo
 * it on closing, while the back key in Update closes whichever one is on top. The message box is
 * shared by the cannot-save notice and the cloud load, which a sequence polls frame by frame.
 * Sign-in state lives in GameManager and is mirrored in the settings store and on the switch.
 * Awake must run before Start, because it fetches the GameManager, animators and trigger ids used
 * afterwards.
 */
#include "screens/MenuController.h"

#include <cmath>
#include <string>

#include "core/BuildSettings.h"
#include "core/CaptionFonts.h"
#include "core/Constants.h"
#include "core/GameEvent.h"
#include "core/GameManager.h"
#include "core/HashIDs.h"
#include "core/Messages.h"
#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/services/Analytics.h"
#include "platform/services/Device.h"
#include "platform/savedgames/SavedGames.h"
#include "platform/services/SettingsArrays.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "screens/ToggleButton.h"

namespace mt {

namespace {

// How long the cloud-load box waits before it offers its OK button anyway: a service that never
// answers must not keep the player behind the box.
constexpr float kLoadPatienceSeconds = 10.0f;

// An unset handle is skipped, so callers need not test whether the scene has the panel.
void Show(const Handle<GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}

// An unset handle counts as closed, which lets Update's chain of dialogs pass over it.
bool Active(const Handle<GameObject>& o) { return o && o->activeSelf(); }

void SetText(const Handle<ui::Text>& t, const std::string& text) {
    if (t) t->text = text;
}

// The other app's store page: the game's own store page (a build setting) with the other
// package, so that no store address is written into the code.
std::optional<std::string> OtherAppPage() {
    std::string page = Constants::APP_GOOGLE_PLAY_URL();
    // Swaps the value after "id=" and keeps the rest. In "a?id=abc&hl=en" the match is at 2 and
    // the '&' at 8, so 3 characters from position 5 are replaced; with no '&' the value runs to
    // the end of the string. A page without "id=" gives nullopt, which OpenBorrinPage logs.
    const std::size_t id = page.find("id=");
    if (id == std::string::npos) return std::nullopt;
    std::size_t end = page.find('&', id);
    page.replace(id + 3, (end == std::string::npos ? page.size() : end) - (id + 3), Constants::PLAY_APP_BORRIN);
    return page;
}

}  // namespace

// The one place that pairs a language code with its toggle. The pointers lead into this
// controller, so the array must not outlive it. The size is part of the type: with fewer rows than
// 17 the rest would hold null pointers, which the loops in SetLanguages and LanguageSelected
// dereference.
std::array<std::pair<const char*, Handle<ui::Toggle>*>, 17> MenuController::LanguageToggles() {
    return {{{Constants::LANG_EN, &engToggle},    {Constants::LANG_DE, &deToggle},    {Constants::LANG_RU, &ruToggle},
             {Constants::LANG_CS, &csToggle},    {Constants::LANG_DA, &daToggle},    {Constants::LANG_NL, &nlToggle},
             {Constants::LANG_ES, &esToggle},    {Constants::LANG_FR, &frToggle},    {Constants::LANG_IT, &itToggle},
             {Constants::LANG_PL, &plToggle},    {Constants::LANG_PT, &ptToggle},    {Constants::LANG_SV, &svToggle},
             {Constants::LANG_TR, &trToggle},    {Constants::LANG_ZH_CN, &cnToggle}, {Constants::LANG_ZH_TW, &twToggle},
             {Constants::LANG_JA, &jaToggle},    {Constants::LANG_KO, &koToggle}}};
}

void MenuController::Awake() {
    GM = GameManager::Instance();
    if (GM) GM->OnStateChange += EventListener::Bound(*this, [this] { HandleOnStateChange(); });
    if (settingsPanel) settingsAnim = settingsPanel->GetComponent<Animator>();
    if (quitPanel) quitAnim = quitPanel->GetComponent<Animator>();
    hash = GetComponent<HashIDs>();
}

// Whatever state change is announced while this menu listens, the answer is to set MAIN_MENU.
void MenuController::HandleOnStateChange() {
    if (GM) GM->SetGameState(GameState::MAIN_MENU);
}

void MenuController::Start() {
    if (GM) GM->SetAllSounds();
    // A scale of 0 carried over from a paused game would leave game time standing still in the
    // menu; other values are kept.
    if (Time::timeScale() == 0.0f) Time::SetTimeScale(1.0f);
    SetTexts();
    SetLanguages();
    Show(preloadPanel, false);
    loading = false;
    SetText(preloadCaption, "");
    if (borrinButton) borrinButton->gameObject().SetActive(false);
    // A player who was connected is signed in again without touching the switch; otherwise the
    // switch and the load button start in the off state.
    if (GM && GM->gPlayConnected) {
        GPActivate(false);
    } else {
        ShowCloudSwitch(false);
    }
    if (GM && GM->consent == Constants::CONSENT_NOT_SET) OpenConsentPanel();
    TellIfProgressCannotBeSaved();
}

void MenuController::TellIfProgressCannotBeSaved() {
    if (!GM || GM->toldCannotSave || Settings().writesToDisk()) return;
    // The flag sits in GameManager and not in this controller, so returning to the menu does not
    // repeat the notice.
    GM->toldCannotSave = true;   // once a run: the player cannot change it from here
    EnableUI(false);
    SetText(messageText, GameManager::Text(Messages::CANNOT_SAVE));
    // LoadSavedGame hides this button while it waits, so a box that needs no waiting has to turn
    // it on itself.
    if (okMessageButton) okMessageButton->gameObject().SetActive(true);
    Show(messagePanel, true);
}

void MenuController::Update() {
    // While the map loads, keys are not read. The percentage is rounded down and written only when
    // it rises, so a lower reading leaves the caption alone.
    if (loading && async) {
        currProgress = static_cast<int>(std::floor(async->progress() * 100.0f));
        if (currProgress > progress) {
            progress = currProgress;
            SetText(preloadCaption, std::to_string(progress) + " %");
        }
        return;
    }
    // The privacy panel is tested first because PrivacyButton opens it without hiding what lies
    // beneath, the consent question included. Consent comes before the message box, as Start can
    // open both and the question has to be answered first.
    if (!Input::GetKeyDown(Key::Back)) return;
    // The back key closes the dialog on top. The first-start question must be answered, and the
    // cloud box waits for its answer until it offers OK: the key does nothing over either.
    if (Active(privacyPanel))
        ClosePrivacyPanel();
    else if (Active(quit))
        CancelQuit();
    else if (Active(consentPanel))
        return;
    else if (Active(messagePanel)) {
        if (!okMessageButton || !okMessageButton->gameObject().activeSelf()) return;
        CloseMessagePanel();
    } else if (Active(settingsPanel))
        CloseSettings();
    else if (Active(languagePanel))
        CloseLanguages();
    else if (Active(creditsPanel))
        CloseCredits();
    else if (Active(ratePanel))
        RateCancelButton();
    else if (Active(borrinPanel))
        CloseBorrinPanel();
    else {
        // With no dialog open, the back key asks whether to quit.
        EnableUI(false);
        Show(quit, true);
    }
    // Reached only when the key did something; the branches that ignore it return earlier and
    // raise no event.
    onKeyAction.Invoke();
}

// ---- texts

void MenuController::SetTexts() {
    // The texts are looked up in the current language, so this must run again after a language
    // change. Some ids fill two captions, such as CREDITS for both the button and the window.
    const std::pair<Handle<ui::Text>*, int> captions[] = {
        {&settingsCaption, Messages::SETTINGS},       {&musicCaption, Messages::MUSIC_VOLUME},
        {&effectsCaption, Messages::EFFECTS_VOLUME},  {&languageCaption, Messages::LANGUAGE},
        {&controlCaption, Messages::CONTROL_TYPE},    {&touchCaption, Messages::TOUCHPAD},
        {&joyCaption, Messages::JOYSTICK},            {&gyroCaption, Messages::GYROSCOPE},
        {&buttonsCaption, Messages::BUTTONS},         {&credCaption, Messages::CREDITS},
        {&creditsCaption, Messages::CREDITS},         {&quitCaption, Messages::QUIT},
        {&leftCaption, Messages::LEFT},               {&rightCaption, Messages::RIGHT},
        {&rateCaption, Messages::RATE},               {&loadingCaption, Messages::LOADING},
        {&progrCaption, Messages::PROGR_DESC},        {&artCaption, Messages::ART_DESC},
        {&musicianCaption, Messages::MUSIC},          {&musicianDesc, Messages::MUSIC_NAME},
        {&sfxCaption, Messages::SOUND_FX},            {&sfxDesc, Messages::SOUND_NAME},
        {&consentCaption, Messages::CONSENT_CAPTION}, {&consent1Caption, Messages::CONSENT_1},
        {&consent2Caption, Messages::CONSENT_2},      {&consent3Caption, Messages::CONSENT_3},
        {&privacyCaption, Messages::PRIVACY},         {&agreeCaption, Messages::AGREE},
        {&disagreeCaption, Messages::DISAGREE},       {&consentButtonCaption, Messages::CONSENT},
        {&soundCaption, Messages::SOUND},
        {&privacyTitle, Messages::PRIVACY},
    };
    for (const auto& [caption, id] : captions) SetText(*caption, GameManager::Text(id));
    if (languageCaption) SetText(languageWindowCaption, languageCaption->text);
    // Kept for the message box, which LoadSavedGame and ProcessGameLoad fill later; reading them
    // here keeps them in step with the language.
    no_internet = GameManager::Text(Messages::NO_INTERNET);
    loadingText = GameManager::Text(Messages::LOADING);
    SetFonts();
}

// The list stands apart from the one in SetTexts, so a new caption belongs in both, or its text is
// set without the language's font. privacyText and messageText appear only here because their
// words are set when their panels open.
void MenuController::SetFonts() {
    const CaptionFonts fonts{normalFont, cnFont, jaFont, koFont};
    const std::shared_ptr<ui::Font>& font = fonts.For(GameManager::gameLang);
    for (Handle<ui::Text>* t :
         {&settingsCaption, &musicCaption, &effectsCaption, &languageCaption, &languageWindowCaption, &controlCaption,
          &touchCaption, &joyCaption, &gyroCaption, &buttonsCaption, &credCaption, &creditsCaption, &quitCaption,
          &leftCaption, &rightCaption, &rateCaption, &loadingCaption, &progrCaption, &artCaption, &musicianCaption,
          &musicianDesc, &sfxCaption, &sfxDesc, &consentCaption, &consent1Caption, &consent2Caption,
          &consent3Caption, &privacyCaption, &agreeCaption, &disagreeCaption, &consentButtonCaption, &soundCaption,
          &privacyTitle, &privacyText, &messageText})
        if (*t) (*t)->font = font;
}

void MenuController::SetLanguages() {
    // This pass must come before the next one, which copies isOn() into mainAction: turning a
    // toggle on changes what is copied.
    for (auto& [code, toggle] : LanguageToggles())
        if (*toggle && GameManager::gameLang == code) (*toggle)->SetIsOn(true);
    // The language panel opens on the language in use.
    for (auto& [code, toggle] : LanguageToggles())
        if (*toggle) (*toggle)->mainAction = (*toggle)->isOn();
}

void MenuController::LanguageSelected(const std::string& code) {
    for (auto& [c, toggle] : LanguageToggles()) {
        if (code != c) continue;
        // A call for a toggle that is now off changes nothing. Going from English to German, a
        // call with the English code is ignored and the one with the German code sets the
        // language.
        if (*toggle && (*toggle)->isOn() && GM) GM->SetLanguage(code);
        break;
    }
    for (auto& [c, toggle] : LanguageToggles())
        if (*toggle) (*toggle)->mainAction = (*toggle)->isOn();
    // Comes after SetLanguage, since both the texts and the fonts are chosen by the current
    // language.
    SetTexts();
}

// ---- dialogs

void MenuController::EnableUI(bool val) {
    // Swaps the sharp background and buttons for the blurred one, or back. It keeps no count of
    // open dialogs: the last call decides.
    if (blurImage) blurImage->gameObject().SetActive(!val);
    if (normImage) normImage->gameObject().SetActive(val);
    if (mapButton) mapButton->gameObject().SetActive(val);
    if (configButton) configButton->gameObject().SetActive(val);
    if (gPlayButton) gPlayButton->gameObject().SetActive(val);
    if (rateButton) rateButton->gameObject().SetActive(val);
}

// Hides a window after a delay, leaving its closing animation time to play. The handle is taken by
// value because the sequence resumes long after the caller has returned, when a reference could
// dangle.
Sequence MenuController::InactiveWindow(Handle<GameObject> window) {
    co_await WaitSeconds(Constants::CLOSE_WIN_WAIT);
    Show(window, false);
}

void MenuController::MapButtonClicked() {
    Show(preloadPanel, true);
    // From here on Update follows `async` and stops reading the back key.
    loading = true;
    async = SceneManager::LoadSceneAsync(Constants::SCENE_MAP);
}

void MenuController::ConfigButtonClicked() {
    EnableUI(false);
    Show(settingsPanel, true);
}

void MenuController::CloseSettings() {
    // Without an animator or trigger ids the panel simply stays until the delay ends. The menu
    // comes back at once, while the panel is still on its way out.
    if (settingsAnim && hash) settingsAnim->SetTrigger(hash->settingsOutTrigger);
    StartSequence(InactiveWindow(settingsPanel));
    Settings().Save();
    EnableUI(true);
}

void MenuController::LanguageButtonClicked() {
    // Replaces the settings panel without calling EnableUI: the menu behind was already blurred by
    // ConfigButtonClicked, and CloseLanguages leads back to the settings. The credits work the
    // same way.
    Show(settingsPanel, false);
    Show(languagePanel, true);
}

void MenuController::CloseLanguages() {
    Show(languagePanel, false);
    Show(settingsPanel, true);
}

void MenuController::CreditsButtonClicked() {
    Show(settingsPanel, false);
    Show(creditsPanel, true);
}

void MenuController::CloseCredits() {
    Show(creditsPanel, false);
    Show(settingsPanel, true);
}

void MenuController::RateButtonClicked() {
    EnableUI(false);
    Show(ratePanel, true);
}

void MenuController::RateOKButton() {
    Show(ratePanel, false);
    EnableUI(true);
    if (GM) GM->rated = true;
    ISettingsStore& store = Settings();
    SetBool(store, "rated", true);
    // Flushed before the store page opens, because that may take the player out of the game for
    // good.
    store.Save();
    DeviceService().OpenURI(Constants::APP_GOOGLE_PLAY_URL());
}

void MenuController::RateCancelButton() {
    Show(ratePanel, false);
    EnableUI(true);
}

void MenuController::PrivacyButton() {
    const std::string page = Constants::APP_PRIVACY_URL();
    if (NamesAPublicPage(page)) {
        DeviceService().OpenURI(page);
        return;
    }
    // No page of ours on the web: the text that ships with the game.
    SetText(privacyText, GameManager::PrivacyText());
    // Laid over whatever is open, with no EnableUI call, so that closing it uncovers the same
    // screen again.
    Show(privacyPanel, true);
}

void MenuController::ClosePrivacyPanel() { Show(privacyPanel, false); }

void MenuController::OpenConsentPanel() { Show(consentPanel, true); }

// Hides the question without recording an answer: if consent is still CONSENT_NOT_SET, the next
// Start asks again.
void MenuController::CloseConsentPanel() { Show(consentPanel, false); }

// The answer is flushed at once: a player who answered must not be asked again because the
// game was closed before some later flush.
void MenuController::AgreeConsentClicked() {
    if (GM) GM->SetConsent(Constants::CONSENT_AGREE);
    Settings().Save();
    Show(consentPanel, false);
}

void MenuController::DisagreeConsentClicked() {
    // A refusal is a stored answer of its own, so Start, which asks only on CONSENT_NOT_SET, does
    // not ask again.
    if (GM) GM->SetConsent(Constants::CONSENT_DISAGREE);
    Settings().Save();
    Show(consentPanel, false);
}

void MenuController::BorrinButtonClicked() {
    EnableUI(false);
    Show(borrinPanel, true);
}

void MenuController::CloseBorrinPanel() {
    EnableUI(true);
    Show(borrinPanel, false);
}

void MenuController::OpenBorrinPage() {
    // Closed first, so the menu is back whether or not a page can be opened.
    CloseBorrinPanel();
    if (std::optional<std::string> page = OtherAppPage())
        DeviceService().OpenURI(*page);
    else
        Log::Warning("The store page setting has no app id; the other app's page cannot be opened");
}

void MenuController::CancelQuit() {
    // The quit dialog uses the same trigger id as the settings panel, so its animator has to know
    // that trigger too.
    if (quitAnim && hash) quitAnim->SetTrigger(hash->settingsOutTrigger);
    StartSequence(InactiveWindow(quit));
    EnableUI(true);
}

void MenuController::QuitGame() { DeviceService().Quit(); }

// ---- cloud

void MenuController::ShowCloudSwitch(bool on) {
    if (gPlayButton) {
        if (on)
            gPlayButton->SetOnState();
        else
            gPlayButton->SetOffState();
    }
    // Loading from the cloud can be pressed only while the switch shows a connection.
    if (gPlayLoadButton) gPlayLoadButton->interactable = on;
}

// Start passes false and does nothing if the service is already active. When it is not active,
// either caller signs in. A call with true on an active service signs out if connected, and
// otherwise just puts the switch back.
void MenuController::GPActivate(bool fromMenu) {
    if (!GM) return;
    if (GM->GPActivated && !fromMenu) return;
    if (!GM->GPActivated || !fromMenu) {
        ISavedGamesService& service = SavedGamesService();
        service.InitializeInstance(PlayGamesClientConfiguration::Builder()
                                       .EnableSavedGames()
                                       .WithAppId(BuildSettings::Current().cloudAppId)
                                       .Build());
        service.Activate();
        // The answer may arrive after this menu is gone, so the callback holds a handle it can
        // test instead of a bare `this`.
        Handle<MenuController> self(this);
        service.Authenticate([self](bool success) {
            if (self) self->GPAuthCallback(success);
        });
    } else if (GM->gPlayConnected) {
        SavedGamesService().SignOut();
        GM->gPlayConnected = false;
        // Cleared along with gPlayConnected, so that the next press of the switch takes the
        // sign-in path.
        GM->GPActivated = false;
        ShowCloudSwitch(false);
        ISettingsStore& store = Settings();
        SetBool(store, "gplay_connected", false);
        store.Save();
    } else {
        ShowCloudSwitch(GM->gPlayConnected);   // undo the switch's own flip
    }
}

void MenuController::GPAuthCallback(bool success) {
    if (!GM) return;
    ISettingsStore& store = Settings();
    if (success) {
        Log::Info("GP LOGIN SUCCESS!");
        GM->GPActivated = true;
        GM->InitSaveSystem();
        GM->gPlayConnected = true;
        ShowCloudSwitch(true);
        SetBool(store, "gplay_connected", true);
    } else {
        // GPActivated is left alone here: still false after a failed sign-in, it lets the next
        // press try again.
        GM->gPlayConnected = false;
        ShowCloudSwitch(false);
        AnalyticsService().CustomEvent(Constants::ANALYTIC_EVENT_GP_LOGIN_FAILURE, {});
        Log::Info("GP LOGIN FAILURE!");
        SetBool(store, "gplay_connected", false);
    }
    store.Save();
}

void MenuController::ShowSavedGames() {
    if (GM) GM->ShowSavedGames();
}

void MenuController::LoadSavedGame() {
    EnableUI(false);
    Show(settingsPanel, false);
    if (!GM || !GM->internet) {
        SetText(messageText, no_internet);
        if (okMessageButton) okMessageButton->gameObject().SetActive(true);
        Show(messagePanel, true);
        return;
    }
    if (okMessageButton) okMessageButton->gameObject().SetActive(false);
    SetText(messageText, loadingText);
    // Both fields must be reset before the sequence starts. A Success left from an earlier load
    // would end its loop at once and show "OK!" before anything was loaded.
    GM->gameLoadStatus = GameManager::GameLoadStatus::Started;
    GM->gameLoadCancelled = false;
    Show(messagePanel, true);
    StartSequence(ProcessGameLoad());
    ShowSavedGames();
}

// Waits for the load's outcome by looking at GameManager once a frame. Real time is used, so the
// time scale has no effect on the patience: started at 30 s, the OK button appears on the first
// frame at or after 40 s. Offering it does not end the wait; the loop runs until the status leaves
// Started or the load is cancelled.
Sequence MenuController::ProcessGameLoad() {
    const float started = Time::realtimeSinceStartup();
    while (GM && GM->gameLoadStatus == GameManager::GameLoadStatus::Started && !GM->gameLoadCancelled) {
        if (Time::realtimeSinceStartup() - started >= kLoadPatienceSeconds && okMessageButton)
            okMessageButton->gameObject().SetActive(true);
        co_await NextFrame();
    }
    if (!GM) co_return;
    if (GM->gameLoadCancelled) {
        CloseMessagePanel();
        co_return;
    }
    // An outcome other than Success is reported with the no-internet text, whatever its cause.
    SetText(messageText, GM->gameLoadStatus == GameManager::GameLoadStatus::Success ? std::string("OK!") : no_internet);
    if (okMessageButton) okMessageButton->gameObject().SetActive(true);
}

// Leads to the main menu even after a cloud load, since LoadSavedGame hid the settings panel and
// nothing here shows it again.
void MenuController::CloseMessagePanel() {
    EnableUI(true);
    Show(messagePanel, false);
}

}  // namespace mt
