#pragma once

namespace mt {

class GameOver;
class Scene;
class SceneBuild;

// The game-over screen: victory panel with the counted score, the three stars and the buttons,
// failure panel, loading panel, all wired to the GameOver controller with its clips and fonts.
GameOver& BuildGameOverUi(Scene& scene);
void BuildGameOverScene(SceneBuild& build);

}  // namespace mt
