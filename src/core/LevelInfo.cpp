/*
 * Splits a level's total into star thresholds and rates its score against them.
 */
#include "core/LevelInfo.h"

namespace mt {

void LevelInfo::setTotalScore(int scr) {
    totalScore = scr;
    // Integer division rounds down: a total of 100 gives thresholds 33 and 66.
    firstPart = scr / 3;
    secondPart = 2 * (scr / 3);
}

void LevelInfo::setLevelScore(int scr) {
    levelScore = scr;
    coutStarts();
}

void LevelInfo::coutStarts() { starsCount = StarsFor(levelScore, firstPart, secondPart, totalScore); }

int LevelInfo::StarsFor(int s, int first, int second, int total) {
    if (first <= s && s < second) return 1;
    if (second <= s && s < total) return 2;
    if (s == total) return 3;
    return 0;
}

}  // namespace mt
