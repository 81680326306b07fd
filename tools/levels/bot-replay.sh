# Sourced by the tools that play the level bot's win back in the game's 1280x720 window
# (tools/levels/watch-bot, scripts/pacing). The bot steers by the on-screen stick on the screen it
# is given; a replay steers with the control method stored in the settings (Touch in a fresh data
# folder). So a recording follows the bot's path only when it was made on the window's screen and
# is played on a data folder that stores the stick.

bot_screen=1280x720

# bot_record BOT LEVEL RECORDING: the bot plays LEVEL on the window's screen and records its input.
bot_record() {
  "$1" --screen "$bot_screen" --levels "$2" --record "$3"
}

# replay_data GAME DIR: makes DIR a data folder for replays. A first short run makes the settings
# store; then it keeps the stick (2) as the control method.
replay_data() {
  mkdir -p "$2"
  MOSSYTRAIL_DATA_DIR="$2" "$1" --headless --frames 2 >/dev/null 2>&1
  sqlite3 "$2/settings.db" "INSERT OR REPLACE INTO settings (key, type, value) VALUES ('inputType', 'int', 2);"
}

# window_runner: sets the array `display` to the command the windowed runs go under: nothing with
# a display, else xvfb-run with a screen of the window's size.
window_runner() {
  display=()
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    display=(xvfb-run -a -s "-screen 0 ${bot_screen}x24")
  fi
}
