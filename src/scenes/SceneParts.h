#pragma once

namespace mt {

class SceneBuild;

// The build functions of the game's scenes, one file each.
void BuildMainMenu(SceneBuild& build);
void BuildGameOver(SceneBuild& build);
void BuildLevel(SceneBuild& build);
void BuildMap(SceneBuild& build);
void BuildComics(SceneBuild& build);

}  // namespace mt
