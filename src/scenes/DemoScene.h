#pragma once
#include <string>

namespace mt {

// "Demo": a lit ground with shapes, a ball rolled by tilt (arrow keys, WASD, a stick or a
// click on the ground), a corner camera on the ball, an animated pinwheel with a humming loop,
// and the UI panel. Space switches the main camera's blur, E fires sparks at the ball, F11 the
// fullscreen window.
void RegisterDemoScene();
// The scene's state as text: every object's path, active flag and position, then the UI's.
std::string DescribeDemoState();

}  // namespace mt
