#pragma once

namespace mt {

class Scene;

// The demo's moving parts: the pinwheel model spinning from its own clip, a humming loop, and
// on E a burst of sparks at the ball with a sound and a nod of the pinwheel.
void BuildDemoEffects(Scene& scene);

}  // namespace mt
