#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace mt {

class Engine;

// A level seen from above, for the overview sheet: boxes on the ground (world x/z), the patrol
// routes, the foods, the start and the exit.
struct LevelPicture {
    enum Kind { Solid, Water, Bridge, Bur, Spring, Floor };
    struct Box {
        glm::vec2 lo, hi;
        Kind kind;
    };
    std::vector<Box> boxes;
    std::vector<std::vector<glm::vec2>> patrols;
    std::vector<glm::vec2> foods;
    std::vector<glm::vec2> magics;
    glm::vec2 start{0.0f}, exit{0.0f};
    glm::vec2 lo{0.0f}, hi{0.0f};   // the walls' extent
};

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

    // How hard the run was: metres rolled, hazards (burs, water, springboards) the ball passed
    // within 2 m of, enemies whose route came within 3 m of the path, health lost, and one
    // figure made of them.
    float distance = 0.0f;
    int hazardsNear = 0;
    int enemiesNear = 0;
    float damage = 0.0f;
    float difficulty() const { return seconds / 10.0f + float(hazardsNear) + 3.0f * float(enemiesNear) + damage / 10.0f; }

    LevelPicture picture;
    std::vector<glm::vec2> path;   // the ball every 0.25 s of play

    bool passed() const { return failure.empty(); }
};

struct BotOptions {
    float frameSeconds = 0.04f;   // fixed frame length; physics steps stay at 0.02 s
    float timeLimit = 400.0f;     // game seconds of play before the level counts as lost
    bool verbose = false;
    std::string record;           // when set, the bot's input and frame lengths go to this recording
    // The screen the bot's touches land on; a recording replays true only on a screen of this size.
    int screenWidth = 1920, screenHeight = 1080;
    int replays = 1;              // the level is played this many times on one engine, reloaded each time
    // Called after each of those plays (soak tests sample memory here).
    std::function<void(int replay, const LevelRun&)> afterReplay;
};

// Builds level `level` in the game's "Level" scene on a fresh engine and plays it through the
// on-screen stick: every food, then the exit. The scenes must be registered.
LevelRun PlayLevel(int level, const BotOptions& options);

}  // namespace mt
