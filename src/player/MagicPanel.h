#pragma once
#include <memory>

namespace mt {

class AnimationClip;
class Animator;
class GameObject;

// The magic panel of the level screen: a big icon per magic in the middle of the screen that
// pops up and fades away when its magic is granted ("MagicDefence", "MagicWater", "MagicMap"
// on the panel's animator). The character's `magicAnimator` and its three granting clips,
// whose lengths time the magic burst.
struct MagicPanelParts {
    Animator* animator = nullptr;
    std::shared_ptr<const AnimationClip> defenceClip, waterClip, mapClip;
};
MagicPanelParts BuildMagicPanel(GameObject& canvas);

}  // namespace mt
