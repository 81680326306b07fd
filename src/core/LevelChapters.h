#pragma once
#include <string_view>

namespace mt {

// The chapters the fifty levels are told in. Each level's chapter is read from the chapter line
// of its map (tools/levels/maps) when the game is configured, so the maps stay the one place it
// is kept.
int LevelChapter(int level);                 // 1 for levels 1..5, up to ChapterCount() for 43..50
int ChapterCount();
std::string_view ChapterName(int chapter);   // "Home meadow", ...; empty outside 1..ChapterCount()

}  // namespace mt
