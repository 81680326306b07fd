/*
 * Gives each localised text a fixed integer that other code can use as a compile-time constant.
 * The identifiers run without gaps from 1 to 63, so a loop from FIRST to LAST meets each of them
 * exactly once, and 0 belongs to no text. They are plain ints inside a struct, which lets them be
 * stored and compared as numbers without a cast while the names still need the Messages:: prefix.
 * Nothing here holds the texts themselves.
 */
#pragma once

namespace mt {

// Identifiers of the localised texts. Level files and the language resources refer to these
// numbers: append new ones, never renumber.
struct Messages {
    static constexpr int GAME_NAME = 1;
    static constexpr int SETTINGS = 2;
    static constexpr int MUSIC_VOLUME = 3;
    static constexpr int EFFECTS_VOLUME = 4;
    static constexpr int LANGUAGE = 5;
    static constexpr int CONTROL_TYPE = 6;
    static constexpr int TOUCHPAD = 7;
    static constexpr int JOYSTICK = 8;
    static constexpr int GYROSCOPE = 9;
    static constexpr int CREDITS = 10;
    static constexpr int QUIT = 11;
    static constexpr int PAUSED = 12;
    static constexpr int CONTINUE = 13;
    static constexpr int RESTART = 14;
    static constexpr int EXIT = 15;
    static constexpr int LEVEL = 16;
    static constexpr int GAME_OVER = 17;
    static constexpr int LEFT = 18;
    static constexpr int RIGHT = 19;
    static constexpr int BUTTONS = 20;
    static constexpr int BEARS = 21;
    static constexpr int JUMP = 22;
    static constexpr int WOLF = 23;
    static constexpr int THORNS = 24;
    static constexpr int SWIM = 25;
    static constexpr int FOODS = 26;
    static constexpr int RATE = 27;
    static constexpr int LOADING = 28;
    static constexpr int PROGR_DESC = 29;
    static constexpr int ART_DESC = 30;
    static constexpr int MUSIC = 31;
    static constexpr int MUSIC_NAME = 32;
    static constexpr int SOUND_FX = 33;
    static constexpr int SOUND_NAME = 34;
    static constexpr int TO_BE = 35;
    static constexpr int LOST = 36;
    static constexpr int LVL_FAILED = 37;
    static constexpr int VICTORY = 38;
    static constexpr int SCORE = 39;
    static constexpr int CHOOSE_CONTROL = 40;
    static constexpr int MAGIC_DEFENCE = 41;
    static constexpr int NO_INTERNET = 42;
    static constexpr int SKIPPED = 43;
    static constexpr int FAILED = 44;
    static constexpr int SAFE = 45;
    static constexpr int ADS = 46;
    static constexpr int SHARE_MSG = 47;
    static constexpr int MAGIC_WATER = 48;
    static constexpr int MAGIC_MAP = 49;
    static constexpr int CONSENT_CAPTION = 50;
    static constexpr int CONSENT_1 = 51;
    static constexpr int CONSENT_2 = 52;
    static constexpr int CONSENT_3 = 53;
    static constexpr int PRIVACY = 54;
    static constexpr int AGREE = 55;
    static constexpr int DISAGREE = 56;
    static constexpr int CONSENT = 57;
    static constexpr int CANNOT_SAVE = 58;
    static constexpr int LEVEL_NOT_LOADED = 59;
    static constexpr int SOUND = 60;
    static constexpr int TAP_TO_START = 61;
    static constexpr int PRESS_TO_START = 62;
    static constexpr int STEER_KEYS = 63;

    // Both bounds are inclusive: an identifier is in range when FIRST <= id and id <= LAST, which
    // makes LAST - FIRST + 1 = 63 of them.
    static constexpr int FIRST = GAME_NAME;
    // Tied by name to the last entry, not computed: an identifier 64 added after STEER_KEYS stays
    // outside the range until this line names it.
    static constexpr int LAST = STEER_KEYS;
};

}  // namespace mt
