#pragma once
#include <array>
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Sequence.h"
#include "platform/ui/UiEvent.h"

namespace mt::ui {
class Button;
class Font;
class Image;
class Text;
class Toggle;
}  // namespace mt::ui

namespace mt {

class Animator;
class GameManager;
class GameObject;
class HashIDs;
class SceneLoad;
class ToggleButton;

// The main menu: sound settings applied, captions in the current language, the consent prompt
// once, rating prompt, privacy page, credits, languages, settings panel, cloud sign-in and cloud
// load, the back key, and the map loaded behind a progress panel.
class MenuController : public Behaviour {
    MT_COMPONENT(MenuController)
public:
    // ---- panels
    Handle<GameObject> settingsPanel;   // carries the animator taken as settingsAnim
    Handle<GameObject> quit;            // the quit dialog
    Handle<GameObject> quitPanel;       // carries the animator taken as quitAnim
    Handle<GameObject> languagePanel;
    Handle<GameObject> creditsPanel;
    Handle<GameObject> consentPanel;
    Handle<GameObject> privacyPanel;   // the privacy text shipped with the game
    Handle<ui::Text> privacyTitle, privacyText;
    Handle<GameObject> ratePanel;
    Handle<GameObject> messagePanel;
    Handle<ui::Text> messageText;
    Handle<ui::Button> okMessageButton;
    Handle<GameObject> preloadPanel;
    Handle<ui::Text> preloadCaption;
    Handle<ui::Image> normImage;
    Handle<ui::Image> blurImage;
    Handle<ui::Button> mapButton;
    Handle<ui::Button> configButton;
    Handle<ui::Button> rateButton;
    Handle<ToggleButton> gPlayButton;
    Handle<ui::Button> gPlayLoadButton;
    Handle<GameObject> borrinPanel;
    Handle<ui::Button> borrinButton;

    // ---- language toggles, one per code
    Handle<ui::Toggle> engToggle, deToggle, ruToggle, csToggle, daToggle, nlToggle, esToggle, frToggle, itToggle,
        plToggle, ptToggle, svToggle, trToggle, cnToggle, twToggle, jaToggle, koToggle;

    // ---- captions
    Handle<ui::Text> settingsCaption, musicCaption, effectsCaption, languageCaption, languageWindowCaption,
        controlCaption, touchCaption, joyCaption, gyroCaption, buttonsCaption, credCaption, creditsCaption,
        quitCaption, leftCaption, rightCaption, rateCaption, loadingCaption, progrCaption, artCaption,
        musicianCaption, musicianDesc, sfxCaption, sfxDesc, consentCaption, consent1Caption, consent2Caption,
        consent3Caption, privacyCaption, agreeCaption, disagreeCaption, consentButtonCaption, soundCaption;

    std::shared_ptr<ui::Font> normalFont, cnFont, jaFont, koFont;

    GameManager* GM = nullptr;
    Animator* settingsAnim = nullptr;
    Animator* quitAnim = nullptr;
    HashIDs* hash = nullptr;

    std::shared_ptr<const SceneLoad> async;
    bool loading = false;
    int progress = 0;
    int currProgress = 0;
    std::string no_internet;
    std::string loadingText;

    void Awake() override;
    void Start() override;
    // Raised when a key did what one of the screen's buttons does: the scene clicks on it.
    ui::UiEvent<> onKeyAction;
    void Update() override;

    void HandleOnStateChange();
    void SetTexts();
    void SetFonts();
    void SetLanguages();
    void EnableUI(bool val);

    // ---- bound to the menu's buttons and toggles
    void MapButtonClicked();
    void ConfigButtonClicked();
    void CloseSettings();
    void LanguageButtonClicked();
    void CloseLanguages();
    void LanguageSelected(const std::string& code);
    void CreditsButtonClicked();
    void CloseCredits();
    void RateButtonClicked();
    void RateOKButton();
    void RateCancelButton();
    // Opens the privacy page when the build names a public one, else shows the shipped text.
    void PrivacyButton();
    void ClosePrivacyPanel();
    void OpenConsentPanel();
    void CloseConsentPanel();
    void AgreeConsentClicked();
    void DisagreeConsentClicked();
    void GPActivate(bool fromMenu);
    void GPAuthCallback(bool success);
    void ShowSavedGames();
    void LoadSavedGame();
    void CloseMessagePanel();
    void BorrinButtonClicked();
    void CloseBorrinPanel();
    void OpenBorrinPage();
    void CancelQuit();
    void QuitGame();

    Sequence InactiveWindow(Handle<GameObject> window);
    Sequence ProcessGameLoad();
    // The message box, once a run, when the settings store cannot write to disk.
    void TellIfProgressCannotBeSaved();

    // The 17 codes with their toggles, in the order of the language list.
    std::array<std::pair<const char*, Handle<ui::Toggle>*>, 17> LanguageToggles();

private:
    void ShowCloudSwitch(bool on);
};

}  // namespace mt
