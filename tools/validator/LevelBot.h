#pragma once
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace mt {

class Engine;

// How one shipped level went when the bot played it.
struct LevelRun {
    int level = 0;
    bool built = false;
    int foodsEaten = 0;
    int foodsTotal = 0;
    int score = 0;
    int totalScore = 0;
    int stars = 0;            // as the goal recorded them for the level
    bool exitReached = false;
    bool alive = true;
    float seconds = 0.0f;     // game time from the start of play to the exit
    float health = 0.0f;
    std::string failure;      // empty when the level was won with every food

    bool passed() const { return failure.empty(); }
};

struct BotOptions {
    float frameSeconds = 0.04f;   // fixed frame length; physics steps stay at 0.02 s
    float timeLimit = 400.0f;     // game seconds of play before the level counts as lost
    bool verbose = false;
};

// Builds level `level` in the game's "Level" scene on a fresh engine and plays it through the
// on-screen stick: every food, then the exit. The scenes must be registered.
LevelRun PlayLevel(int level, const BotOptions& options);

}  // namespace mt
