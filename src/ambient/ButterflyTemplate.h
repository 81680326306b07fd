#pragma once
#include <memory>

namespace mt {

class AnimatorController;
class GameObject;
class Scene;

// The butterfly's animator: "Fly" (wing flap) while "Idle" is false, "Idle" (resting) while true.
std::shared_ptr<const AnimatorController> MakeButterflyController();

// A butterfly template from models/butterfly.glb: a rigid body without gravity whose rotation
// physics never turns, a trigger sphere for landings, the animator, and Butterfly (level, flying
// in x and z) or ButterflyMap (map scene, flying in x and y) with these tuning values.
// The object is tagged "Butterfly", so butterflies ignore one another.
GameObject& BuildButterflyTemplate(Scene& scene, bool forMap, float velocityMultiplier = 1.5f,
                                   float maxIdleSeconds = 4.0f);

}  // namespace mt
