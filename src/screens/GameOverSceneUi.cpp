/*
 * Builds the game-over screen in code: a controller object, a canvas, and panels for victory,
 * failure and loading that start hidden. The builder stores a pointer to each widget the
 * controller needs as it creates it, and the buttons' listeners call back into that controller.
 * The stars are animated by a controller built once and shared, whose clips find the star panels
 * by name, so those names must agree in both places. Activation of the controller object comes
 * last and must stay last.
 */
#include "screens/GameOverSceneUi.h"

#include <memory>
#include <string>

#include "core/CaptionFonts.h"
#include "core/HashIDs.h"
#include "outcome/GameOver.h"
#include "core/PackagedAssets.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/Files.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "screens/MenuWidgets.h"

namespace mt {

namespace {


// Each star pops up from nothing when its trigger fires; the earlier stars stay up.
std::shared_ptr<const AnimatorController> StarsController() {
    // Built on the first call and reused after that. This works for each new scene because the
    // clips hold only names and scales, no pointers to scene objects.
    static std::shared_ptr<const AnimatorController> shared = [] {
        // Makes the clip for the state with `shown` stars up. For shown = 2, Star1 holds scale 1,
        // Star2 goes 0, 1.25, 1 at times 0, 0.15 and 0.3, and Star3 stays at 0. For shown = 0 all
        // three stay at 0.
        auto clipFor = [](int shown) {
            auto clip = std::make_shared<AnimationClip>("Stars" + std::to_string(shown));
            for (int i = 1; i <= 3; ++i) {
                const std::string star = "Star" + std::to_string(i);
                const float end = i <= shown ? 1.0f : 0.0f;
                clip->AddScale(star, 0.0f, glm::vec3(i < shown ? 1.0f : 0.0f));
                clip->AddScale(star, 0.15f, glm::vec3(i == shown ? 1.25f : end));
                clip->AddScale(star, 0.3f, glm::vec3(end));
            }
            return clip;
        };
        auto c = std::make_shared<AnimatorController>("Stars");
        c->AddTrigger("Star1st");
        c->AddTrigger("Star2nd");
        c->AddTrigger("Star3rd");
        c->AddState("None", clipFor(0));
        c->AddState("Star1", clipFor(1));
        c->AddState("Star2", clipFor(2));
        c->AddState("Star3", clipFor(3));
        // The states form a chain with no way back: Star2nd leads on only from Star1, and Star3rd
        // only from Star2. Firing just the first two triggers ends in Star2.
        c->AddTransition("None", "Star1").If("Star1st");
        c->AddTransition("Star1", "Star2").If("Star2nd");
        c->AddTransition("Star2", "Star3").If("Star3rd");
        return c;
    }();
    return shared;
}

// Hands back the same button, so one expression can create it, attach the listener and then take
// its address or set mainAction.
template <class F>
ui::Button& Wired(ui::Button& b, F&& f) {
    b.onClick.AddListener(std::forward<F>(f));
    return b;
}

}  // namespace

GameOver& BuildGameOverUi(Scene& scene) {
    using namespace menu_ui;
    GameObject& controllerObject = scene.CreateObject("GameOverController");
    controllerObject.SetActive(false);   // wakes once every reference is set
    controllerObject.AddComponent<HashIDs>();
    controllerObject.AddComponent<AudioSource>().playOnAwake = false;
    GameOver& over = controllerObject.AddComponent<GameOver>();
    // The listeners copy this pointer, so they refer to the component itself and to nothing in
    // this function's stack frame. The component must live as long as the buttons can be pressed.
    GameOver* g = &over;
    over.victory = PackagedSound("victory_jingle");
    over.fail = PackagedSound("failure_tune");
    over.counter = PackagedSound("score_counter");
    const CaptionFonts fonts = CaptionFonts::Defaults();
    over.normalFont = fonts.normalFont;
    over.cnFont = fonts.cnFont;
    over.jaFont = fonts.jaFont;
    over.koFont = fonts.koFont;

    GameObject& canvas = Canvas(scene, "GameOverCanvas");
    Transform& root = canvas.transform();
    Backdrop(root, "Background", glm::vec4(0.16f, 0.28f, 0.17f, 1.0f));

    GameObject& victory = Panel(root, "VictoryScreen", {0, 0}, {1400, 900});
    victory.SetActive(false);
    over.victoryScr = &victory;
    Transform& vt = victory.transform();
    over.victoryText = &Label(vt, "VictoryText", {0, 360}, {1200, 110}, 72);
    over.scoreText = &Label(vt, "ScoreText", {0, 230}, {1000, 90}, 56);
    GameObject& stars = GameObject::Create("Stars", &vt);
    stars.AddComponent<ui::RectTransform>().sizeDelta = {900, 260};
    for (int i = 1; i <= 3; ++i) {
        // Gives x = -300, 0 and 300 for i = 1, 2 and 3, with the middle star raised by 30. The
        // empty and the full star share the position, and the full one is created second so that
        // it covers the empty one.
        const glm::vec2 pos{-300.0f + 300.0f * float(i - 1), i == 2 ? 30.0f : 0.0f};
        Panel(stars.transform(), "Empty" + std::to_string(i), pos, {220, 220}, "star_empty.png");
        GameObject& star = Panel(stars.transform(), "Star" + std::to_string(i), pos, {220, 220}, "star_full.png");
        // Matches the "None" state, so no full star shows before the animator has applied its
        // first frame.
        star.transform().SetLocalScale(glm::vec3(0.0f));
    }
    // The animator sits on the parent of the star panels, because the clips name them "Star1" to
    // "Star3" as its children.
    Animator& starsAnim = stars.AddComponent<Animator>();
    starsAnim.SetController(StarsController());
    over.starsAnim = &starsAnim;
    over.reloadButton = &Wired(Button(vt, "ReloadButton", {-250, -320}, {170, 170}, "button_play.png"),
                               [g] { g->ReloadSuccessLevel(); });
    over.nextButton = &Wired(Button(vt, "NextButton", {250, -320}, {170, 170}, "button_map.png"), [g] { g->NextLevel(); });
    // Key navigation starts on this button, as it does on the retry button of the failure panel.
    over.nextButton->mainAction = true;
    over.achievementsButton =
        &Wired(Button(vt, "AchievementsButton", {600, 380}, {130, 130}, "star_full.png"), [g] { g->ShowAchievements(); });

    GameObject& fail = Panel(root, "FailScreen", {0, 0}, {1400, 900});
    fail.SetActive(false);
    over.failScr = &fail;
    Transform& ft = fail.transform();
    over.failText = &Label(ft, "FailText", {0, 300}, {1200, 110}, 72);
    over.levelFailText = &Label(ft, "LevelFailText", {0, 120}, {1200, 90}, 48);
    // No pointer to the two failure buttons is stored in the controller; their listeners are the
    // only tie. That is why mainAction is set directly on the reference Wired returns.
    Wired(Button(ft, "RetryButton", {-250, -250}, {170, 170}, "button_play.png"), [g] { g->ReloadLevel(); }).mainAction =
        true;
    Wired(Button(ft, "ExitButton", {250, -250}, {170, 170}, "button_map.png"), [g] { g->Exit(); });

    GameObject& preload = Panel(root, "PreloadPanel", {0, 0}, {900, 400});
    preload.AddComponent<ui::Modal>();   // one press loads one scene
    preload.SetActive(false);
    over.preloadPanel = &preload;
    over.loadingText = &Label(preload.transform(), "LoadingText", {0, 70}, {800, 100}, 56);
    over.preloadText = &Label(preload.transform(), "PreloadText", {0, -70}, {800, 100}, 56);

    controllerObject.SetActive(true);
    return over;
}

// The returned reference can be dropped here, since the controller object was created in the scene
// and stays there.
void BuildGameOverScene(SceneBuild& build) { BuildGameOverUi(build.scene()); }

}  // namespace mt
