#pragma once

namespace mt {

// One level's result against its total. Stars: the first at a third of the total, the second at
// two thirds, the third at exactly the total; a score above the total earns none.
class LevelInfo {
public:
    explicit LevelInfo(int num) : number(num) {}

    int getNumber() const { return number; }
    int getLevelScore() const { return levelScore; }
    int getTotalScore() const { return totalScore; }
    int getFirstPart() const { return firstPart; }
    int getSecondPart() const { return secondPart; }

    void setTotalScore(int scr);
    void setLevelScore(int scr);
    void coutStarts();
    // -1 while the level has no total.
    int getStarsCount() const { return totalScore <= 0 ? -1 : starsCount; }
    void setStarsCount(int cnt) { starsCount = cnt; }

    static int StarsFor(int score, int firstPart, int secondPart, int totalScore);

    int number = 0;
    int levelScore = 0;
    int totalScore = 0;
    int starsCount = -1;
    int firstPart = 0;
    int secondPart = 0;
};

}  // namespace mt
