#pragma once

namespace mt {

// Registers the game's five scenes: "MainMenu" (the first), "Map", "Comics", "Level" and
// "GameOver".
void RegisterGameScenes();

}  // namespace mt
