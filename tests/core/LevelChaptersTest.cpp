#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/GameManager.h"
#include "core/LevelChapters.h"

namespace mt {
namespace {

// The chapters as the maps name them: first and last level of each, in order.
TEST(LevelChapters, EveryLevelBelongsToTheChapterItsMapNames) {
    struct Chapter {
        int first, last;
        const char* name;
    };
    const Chapter chapters[] = {{1, 5, "Home meadow"},   {6, 11, "Thorny wood"},  {12, 17, "Swamp hollow"},
                                {18, 22, "Log meadow"},  {23, 29, "River banks"}, {30, 35, "Wolf wood"},
                                {36, 42, "Deep forest"}, {43, 50, "The long way home"}};
    ASSERT_EQ(ChapterCount(), 8);
    int number = 0;
    for (const Chapter& c : chapters) {
        ++number;
        EXPECT_EQ(ChapterName(number), c.name);
        for (int level = c.first; level <= c.last; ++level) EXPECT_EQ(LevelChapter(level), number) << "level " << level;
    }
    EXPECT_EQ(chapters[7].last, GameManager::MAX_LEVEL);
    // Outside the levels: the nearest one's chapter, and no name.
    EXPECT_EQ(LevelChapter(0), 1);
    EXPECT_EQ(LevelChapter(GameManager::MAX_LEVEL + 1), 8);
    EXPECT_TRUE(ChapterName(0).empty());
    EXPECT_TRUE(ChapterName(9).empty());
}

}  // namespace
}  // namespace mt
