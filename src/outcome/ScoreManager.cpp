/*
 * Keeps the running score of a level, writes it on the label and lights the stars as thresholds
 * are reached. Awake finds the components, Start fetches the localised word and draws the first
 * text, and after that each AddPoints updates the score, checks the stars and redraws.
 */
#include "outcome/ScoreManager.h"

#include <string>

#include "core/GameManager.h"
#include "core/HashIDs.h"
#include "core/Messages.h"
#include "core/Tags.h"
#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace mt {

void ScoreManager::Awake() {
    scoreText = GetComponent<ui::Text>();
    anim = GetComponent<Animator>();
    if (GameObject* gc = GameObject::FindWithTag(Tags::gameController)) hash = gc->GetComponent<HashIDs>();
}

void ScoreManager::Start() {
    scoreTextString = GameManager::Text(Messages::SCORE);
    setCurrentScore();
}

void ScoreManager::setCurrentScore() {
    if (ui::Text* t = scoreText.get()) t->text = scoreTextString + std::to_string(score);
    // The first draw, at score 0, therefore does not pulse.
    if (score > 0) {
        Animator* a = anim.get();
        HashIDs* h = hash.get();
        if (a && h) a->SetTrigger(h->scoreTrigger);
    }
}

void ScoreManager::AddPoints(int points) {
    score += points;
    if (GameManager* gm = GameManager::Instance()) {
        // Independent tests with strict upper bounds: one big food may skip a star, and
        // the third star needs every point of the level.
        const int first = gm->getFirstStarPoints();
        const int second = gm->getSecondStarPoints();
        const int total = gm->getTotalLevelScore();
        // With thresholds 10, 20 and 30, a jump from 8 to 22 lights only the second star, and the
        // first can no longer be earned while the score stays at 20 or more.
        if (!star1 && first <= score && score < second) EnableStar(1);
        if (!star2 && second <= score && score < total) EnableStar(2);
        if (!star3 && score == total) EnableStar(3);
    }
    setCurrentScore();
}

void ScoreManager::EnableStar(int num) {
    Handle<GameObject>* icon = nullptr;
    switch (num) {
        case 1: star1 = true; icon = &firstStar; break;
        case 2: star2 = true; icon = &secondStar; break;
        case 3: star3 = true; icon = &thirdStar; break;
        default: return;
    }
    // The flag is already set here, so a star counts as earned even if its icon is gone.
    if (GameObject* o = icon->get()) o->SetActive(true);
}

void ScoreManager::RemapReferences(const CloneMap& map) {
    // Only the handles set from outside need remapping; Awake looks up the others.
    firstStar = map.Remap(firstStar.get());
    secondStar = map.Remap(secondStar.get());
    thirdStar = map.Remap(thirdStar.get());
}

}  // namespace mt
