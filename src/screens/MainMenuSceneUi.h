#pragma once

namespace mt {

class MenuController;
class Scene;
class SceneBuild;
class Transform;

// The main menu's screen: canvas, background, the main buttons, every dialog and the settings
// panel, all wired to the menu controller. The persistent objects of the scene (the game
// manager and the music player) are added by the scene's assembly beside it.
MenuController& BuildMainMenuUi(Scene& scene);
void BuildMainMenuScene(SceneBuild& build);

// The settings panel (volumes, sound, control method and side) below `parent`, wired to its
// own `Settings` behaviour; the main menu and the pause menu both use it.
class Settings& BuildSettingsPanel(Transform& parent);

}  // namespace mt
