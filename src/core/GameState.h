/*
 * Lists the modes the game can be in, MAIN_MENU first.
 */
#pragma once

namespace mt {

enum class GameState { MAIN_MENU = 0, INTRO = 1, MAP = 2, PAUSED = 3, GAME = 4, CONFIG = 5 };

}  // namespace mt
