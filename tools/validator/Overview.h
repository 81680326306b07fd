#pragma once
#include <string>
#include <vector>

#include "LevelBot.h"

namespace mt {

// Every level from above on one sheet, ten to a row: walls and blockers, water, bridges, burs,
// springboards, patrol routes, foods, magic places, start, exit and the bot's path.
bool WriteOverviewSheet(const std::string& path, const std::vector<LevelRun>& runs,
                        const std::vector<int>& chapterStarts);

// The difficulty figure per level as bars coloured by chapter, with each chapter's mean.
bool WriteDifficultyPlot(const std::string& path, const std::vector<LevelRun>& runs,
                         const std::vector<int>& chapterStarts);

// The chapter of `level` (0 for the first) given the first level of each chapter.
int ChapterOf(int level, const std::vector<int>& chapterStarts);

}  // namespace mt
