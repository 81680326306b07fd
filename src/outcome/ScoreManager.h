#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "player/CharacterHooks.h"

namespace mt {

class Animator;
class GameObject;
class HashIDs;
namespace ui {
class Text;
}

// The level's score label and its three star icons. The player character adds the points and
// lights the stars; this shows them.
class ScoreManager : public Behaviour, public ScoreBoard {
    MT_COMPONENT(ScoreManager)
public:
    int score = 0;
    bool star1 = false;
    bool star2 = false;
    bool star3 = false;
    // Hidden at the start; set on the scene object.
    Handle<GameObject> firstStar;
    Handle<GameObject> secondStar;
    Handle<GameObject> thirdStar;

    // Found when created.
    Handle<ui::Text> scoreText;
    Handle<Animator> anim;
    Handle<HashIDs> hash;
    std::string scoreTextString;     // the localised word for the score

    // The label reads the score word followed by the score; a score above 0 pulses it.
    void setCurrentScore();
    // 1, 2, 3: shows that star icon; any other number does nothing.
    void EnableStar(int num);

    int CurrentScore() const override { return score; }
    void AddPoints(int points) override;

    void Awake() override;
    void Start() override;
    void RemapReferences(const CloneMap& map) override;
};

}  // namespace mt
