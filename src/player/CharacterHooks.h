#pragma once
#include <string>

#include "platform/engine/Sequence.h"

namespace mt {

// What the character asks of the parts above it. The main camera's fly-over behaviour and the
// level's score label implement these; the scene connects them, so the character's code needs
// neither.

// The camera flights the character starts: a hint's text, the level-1 tour, the death view.
class CharacterViews {
public:
    virtual ~CharacterViews() = default;
    // Shows txt in the hint line after delayTime s of game time.
    virtual SequenceRef ShowHint(std::string txt, float delayTime) = 0;
    // The level-1 tour, started when the control choice is confirmed.
    virtual void ShowTarget() = 0;
    // After delayTime s looks down at the dead character.
    virtual SequenceRef ShowDeath(float delayTime) = 0;
};

// The main camera's flights, or nullptr when it has none (a test world, the menus).
CharacterViews* MainCameraViews();

// The level's score: what the character has eaten so far.
class ScoreBoard {
public:
    virtual ~ScoreBoard() = default;
    virtual int CurrentScore() const = 0;
    // Adds a food's points, with the stars they earn.
    virtual void AddPoints(int points) = 0;
};

}  // namespace mt
