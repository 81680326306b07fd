/*
 * Builds the panel of magic icons and the state machine that animates them. One table drives
 * everything: each entry yields an icon object, a trigger, a clip and a state. A trigger enters
 * its icon's state from wherever the animator is, and the state falls back to Idle when its clip
 * ends. The icon's name is both the object's name and the clip's path to it, so the two must
 * match.
 */
#include "player/MagicPanel.h"

#include <array>
#include <string>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Files.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace mt {

namespace {

struct MagicIcon {
    const char* name;      // the icon's object below the panel
    const char* art;       // textures/ui
    const char* trigger;
};
// The order matters: BuildMagicPanel hands out the clips by index, 0 as defence, 1 as water and 2
// as map.
constexpr std::array<MagicIcon, 3> kIcons{{{"Defence", "icon_shield.png", "MagicDefence"},
                                           {"Water", "icon_water.png", "MagicWater"},
                                           {"Map", "icon_map.png", "MagicMap"}}};

PropertyBinding Alpha() { return ComponentFloat<ui::CanvasGroup>("alpha", &ui::CanvasGroup::alpha); }

// The granted icon swells in, stays a moment and fades while it grows a little; the other two
// are kept hidden, so a grant during another one's clip never leaves that one on screen.
std::shared_ptr<AnimationClip> GrantClip(const MagicIcon& shown) {
    auto clip = std::make_shared<AnimationClip>(std::string(shown.trigger));
    for (const MagicIcon& icon : kIcons) {
        // Compared by address, so shown has to be an element of kIcons itself; a copy would match
        // no entry and every icon would be hidden.
        if (&icon != &shown) {
            clip->AddFloat(icon.name, Alpha(), {{0.0f, 0.0f}}, Interpolation::Step);
            continue;
        }
        // Overshoots to 1.25 at 0.25 s, settles at 1.0 by 0.4 s and holds until 1.2 s, then grows
        // to 1.4 by 1.7 s.
        clip->AddScale(icon.name, 0.0f, glm::vec3(0.2f))
            .AddScale(icon.name, 0.25f, glm::vec3(1.25f))
            .AddScale(icon.name, 0.4f, glm::vec3(1.0f))
            .AddScale(icon.name, 1.2f, glm::vec3(1.0f))
            .AddScale(icon.name, 1.7f, glm::vec3(1.4f));
        // Fully opaque at 0.15 s, before the swell peaks; the fade from 1.2 to 1.7 s runs
        // alongside the last growth.
        clip->AddFloat(icon.name, Alpha(), {{0.0f, 0.0f}, {0.15f, 1.0f}, {1.2f, 1.0f}, {1.7f, 0.0f}});
    }
    return clip;
}

}  // namespace

MagicPanelParts BuildMagicPanel(GameObject& canvas) {
    GameObject& panel = GameObject::Create("MagicPanel", &canvas.transform());
    auto& rect = panel.AddComponent<ui::RectTransform>();
    rect.anchoredPosition = {0.0f, 120.0f};
    rect.sizeDelta = {300.0f, 300.0f};
    for (const MagicIcon& icon : kIcons) {
        GameObject& o = GameObject::Create(icon.name, &panel.transform());
        o.AddComponent<ui::RectTransform>().Stretch();
        auto& image = o.AddComponent<ui::Image>();
        image.sprite = ui::Sprite::Load(Files::PackagedDataPath() + "/textures/ui/" + icon.art);
        image.preserveAspect = true;
        image.raycastTarget = false;
        // Keeps the icon invisible until its first grant; the clips animate this same alpha.
        o.AddComponent<ui::CanvasGroup>().alpha = 0.0f;
    }

    MagicPanelParts parts;
    auto c = std::make_shared<AnimatorController>("MagicPanel");
    c->AddState("Idle");
    std::shared_ptr<AnimationClip> clips[3];
    for (std::size_t i = 0; i < kIcons.size(); ++i) {
        clips[i] = GrantClip(kIcons[i]);
        c->AddTrigger(kIcons[i].trigger);
        c->AddState(kIcons[i].name, clips[i]);
        AnimatorTransition& in = c->AddAnyStateTransition(kIcons[i].name).If(kIcons[i].trigger);
        // Lets the same magic, granted again while its icon is still showing, restart the clip.
        in.canTransitionToSelf = true;
        c->AddTransition(kIcons[i].name, "Idle").ExitTime(1.0f);
    }
    c->SetDefaultState("Idle");
    parts.animator = &panel.AddComponent<Animator>(c);
    parts.defenceClip = clips[0];
    parts.waterClip = clips[1];
    parts.mapClip = clips[2];
    return parts;
}

}  // namespace mt
