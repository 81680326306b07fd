#pragma once
#include <memory>

namespace mt {

class AnimationClip;
class Animator;
class GameObject;

// The map view's overlay coming in and going out: it fades in whenever it is shown and fades
// out on "MapOut". `mapClip` (the way in; the way out lasts as long) times the pause manager's
// map transitions, `mapAnim` takes the "MapOut" trigger.
struct MapViewAnimation {
    Animator* mapAnim = nullptr;
    std::shared_ptr<const AnimationClip> mapClip;
};
MapViewAnimation AttachMapViewAnimation(GameObject& mapUI);

}  // namespace mt
