#pragma once
#include <string>

namespace mt {

class Scene;

// The demo's UI panel (texts in several scripts, a button, a toggle group, a slider, a line),
// built with the UI module in DemoUi.cpp. DemoScene calls it when that file is part of the build.
void BuildDemoUi(Scene& scene);
// One line per widget with its current state ("toggle Fast on", "slider 0.42"), so a replayed
// session can be compared with the recorded one.
std::string DemoUiState();

}  // namespace mt
