/*
 * Assembles the scene objects that the end of a level needs: the goal on the exit hole, the dark
 * overlay for the victory and the score label with its stars. Each builder adds the components
 * that a later one looks up first, and the manager last. The animator controllers are built in
 * code, and their triggers are fired from elsewhere. The pause manager and shadow animator of the
 * goal are left for the caller to set.
 */
#include "outcome/OutcomeTemplates.h"

#include <string>

#include "core/Tags.h"
#include "outcome/GoalManager.h"
#include "outcome/ScoreManager.h"
#include "core/PackagedAssets.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/services/Files.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mt {

namespace {

// The source stays silent until something plays it, because playOnAwake is turned off.
AudioSource& AddSound(GameObject& o, const char* name, const std::shared_ptr<AudioMixerGroup>& effects) {
    auto& source = o.AddComponent<AudioSource>();
    source.clip = PackagedSound(name);
    source.playOnAwake = false;
    source.outputGroup = effects;
    return source;
}


// Rest, and a short swell of the label on "Score" that settles back by itself.
std::shared_ptr<AnimatorController> ScoreLabelController() {
    auto pulse = std::make_shared<AnimationClip>("Score");
    // The empty path means the animated object itself. Scale climbs from 1 to 1.25 by 0.12 s and
    // is back at 1 by 0.3 s, so at 0.06 s it is 1.125.
    pulse->AddScale("", 0.0f, glm::vec3(1.0f)).AddScale("", 0.12f, glm::vec3(1.25f)).AddScale("", 0.3f, glm::vec3(1.0f));
    auto c = std::make_shared<AnimatorController>("ScoreLabel");
    c->AddTrigger("Score");
    c->AddState("Idle");
    c->AddState("Score", pulse);
    c->SetDefaultState("Idle");
    c->AddTransition("Idle", "Score").If("Score");
    // Lets points scored during a pulse trigger it again instead of waiting for Idle.
    c->AddTransition("Score", "Score").If("Score");
    c->AddTransition("Score", "Idle").ExitTime(1.0f);
    return c;
}

// Clear, and a one-second fall of the dusk on "Shadow" that stays.
std::shared_ptr<AnimatorController> ExitShadowController() {
    auto dusk = std::make_shared<AnimationClip>("Shadow");
    // Alpha follows the time in seconds, so 0.25 s gives 0.25. The clip does not loop, so times
    // past 1 s are clamped and alpha holds at 1.
    dusk->AddFloat("", ComponentFloat<ui::CanvasGroup>("alpha", &ui::CanvasGroup::alpha), {{0.0f, 0.0f}, {1.0f, 1.0f}});
    auto c = std::make_shared<AnimatorController>("ExitShadow");
    c->AddTrigger("Shadow");
    c->AddState("Clear");
    c->AddState("Shadow", dusk);
    c->SetDefaultState("Clear");
    // There is no transition out of Shadow, which is what keeps the screen dark.
    c->AddTransition("Clear", "Shadow").If("Shadow");
    return c;
}

}  // namespace

GoalManager& AttachGoal(GameObject& exitHole, std::shared_ptr<AudioMixerGroup> effects) {
    // GoalManager tells the two sources apart by their order, so swapping these calls would swap
    // the voice and the jingle.
    AddSound(exitHole, "happy_voice", effects);
    AddSound(exitHole, "victory_jingle", effects);
    if (!exitHole.transform().Find(Tags::ViewCam)) {
        // The model carries the view point; keep the victory view working without it.
        GameObject& view = GameObject::Create(Tags::ViewCam, &exitHole.transform());
        view.transform().SetLocalPosition({0.0f, 1.5f, 3.0f});
        view.transform().SetLocalEulerAngles({20.0f, 0.0f, 0.0f});
    }
    return exitHole.AddComponent<GoalManager>();
}

Animator& BuildExitShadow(GameObject& canvas) {
    GameObject& shadow = GameObject::Create("ExitShadow", &canvas.transform());
    shadow.AddComponent<ui::RectTransform>().Stretch();
    auto& image = shadow.AddComponent<ui::Image>();
    image.color = {0.165f, 0.114f, 0.071f, 1.0f};
    // The image covers the whole canvas even while invisible, so it must not catch pointer input
    // meant for the controls below.
    image.raycastTarget = false;
    // The clip drives the alpha of the group on the animator's own object, so the group has to sit
    // here and not on a child.
    shadow.AddComponent<ui::CanvasGroup>().alpha = 0.0f;
    return shadow.AddComponent<Animator>(ExitShadowController());
}

ScoreManager& BuildScoreLabel(GameObject& canvas) {
    const glm::vec2 topLeft{0.0f, 1.0f};
    GameObject& label = ui::CreateRectChild("Score", canvas, topLeft, topLeft, {40, -30}, {420, 80});
    auto& text = label.AddComponent<ui::Text>();
    text.fontSize = 48;
    text.alignment = ui::TextAnchor::MiddleLeft;
    // ScoreManager::Awake looks for the text and the animator on this same object, so both go on
    // before it.
    label.AddComponent<Animator>(ScoreLabelController());

    auto star = ui::Sprite::Load(Files::PackagedDataPath() + "/textures/ui/star_full.png");
    GameObject* icons[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Left offsets are 40, 112 and 184, which leaves 8 units between icons 64 wide.
        GameObject& icon = ui::CreateRectChild("Star" + std::to_string(i + 1), canvas, topLeft, topLeft,
                                   {40.0f + 72.0f * float(i), -120.0f}, {64, 64});
        auto& img = icon.AddComponent<ui::Image>();
        img.sprite = star;
        img.raycastTarget = false;
        icon.SetActive(false);
        icons[i] = &icon;
    }
    auto& score = label.AddComponent<ScoreManager>();
    score.firstStar = icons[0];
    score.secondStar = icons[1];
    score.thirdStar = icons[2];
    return score;
}

}  // namespace mt
