/*
 * Holds the fixed numbers, strings and colours that the game's code refers to by name, in a struct
 * with no state of its own. Nearly everything is a compile-time constant; the exceptions are the
 * two colours, built afresh on each call, and the two page addresses, which come from the build
 * settings at run time. The strings are plain C pointers, so == between two of them compares
 * addresses, not text; compare through std::string_view or std::string, as CaptionFontFor does.
 * Several groups reuse the same small integers, so a number has a meaning only together with the
 * field that holds it.
 */
#pragma once
#include <array>
#include <string>

#include <glm/vec4.hpp>

namespace mt {

// The game's compiled-in vocabulary. Values are part of saved data, level files and analytics:
// never renumber or rename them.
struct Constants {
    // Scenes.
    static constexpr const char* SCENE_MAIN = "MainMenu";
    // The scene's own name can differ from the constant's: the intro is "Comics" and the map is
    // "Map". A scene name therefore can't be worked out from the identifier.
    static constexpr const char* SCENE_INTRO = "Comics";
    static constexpr const char* SCENE_LEVEL = "Level";
    static constexpr const char* SCENE_MAP = "Map";
    static constexpr const char* SCENE_OVER = "GameOver";

    // Result of the level just played.
    static constexpr int RESULT_UNKNOWN = 0;
    // GameManager::Reset puts the result back to RESULT_UNKNOWN, so after a reset it is neither a
    // victory nor a failure. Compare with the constants: a failure is 2, which also counts as true
    // in a plain truth test.
    static constexpr int RESULT_VICTORY = 1;
    static constexpr int RESULT_FAIL = 2;

    // Control method and the side of the on-screen control.
    static constexpr int INPUT_TYPE_TOUCH = 1;
    // The control methods count from 1, so a zero value matches none of the four.
    static constexpr int INPUT_TYPE_JOYSTICK = 2;
    static constexpr int INPUT_TYPE_GYRO = 3;
    static constexpr int INPUT_TYPE_BUTTONS = 4;
    // The sides overlap with the control methods: 1 is both INPUT_POS_RIGHT and INPUT_TYPE_TOUCH,
    // 2 both INPUT_POS_LEFT and INPUT_TYPE_JOYSTICK. Both are plain ints, so the compiler does not
    // notice when one is passed for the other.
    static constexpr int INPUT_POS_RIGHT = 1;
    static constexpr int INPUT_POS_LEFT = 2;

    // Privacy consent.
    static constexpr int CONSENT_NOT_SET = 0;
    // GameManager::SetConsent stores this number under "consent" and hands it to the advertising
    // service. Test for agreement with == CONSENT_AGREE: a refusal is 2, so a truth test would
    // take it for a yes.
    static constexpr int CONSENT_AGREE = 1;
    static constexpr int CONSENT_DISAGREE = 2;

    // Food numbers run from 1 to 4, and each kind has an object group further down, from
    // OBJ_PATH_AMANITAS for 1 to OBJ_PATH_PEARS for 4.
    static constexpr int FOOD_TYPE_AMANITA = 1;
    static constexpr int FOOD_TYPE_BOLETUS = 2;
    static constexpr int FOOD_TYPE_APPLE = 3;
    static constexpr int FOOD_TYPE_PEAR = 4;

    // Who hurt the player character.
    static constexpr int ENEMY_BUR = 1;
    // These numbers are independent of the food types, although 1 to 3 occur in both. Zero names
    // no enemy.
    static constexpr int ENEMY_BEAR = 2;
    static constexpr int ENEMY_WOLF = 3;

    static constexpr int MAX_SAVE_COUNT = 4;
    // Decibels are logarithmic: 0 leaves the signal unchanged and -80 scales its amplitude by
    // 10^(-80/20) = 0.0001, close to silence but not exactly zero. A linear 0..1 level has to be
    // converted first; 0.5, for example, is about -6 dB.
    static constexpr float MIN_VOLUME = -80.0f;   // dB
    static constexpr float MAX_VOLUME = 0.0f;     // dB
    static constexpr float CLOSE_WIN_WAIT = 0.2f;
    static constexpr float HINT_DELAY = 6.0f;
    // The three totals are equal but independent, so changing one leaves the other two as they
    // are.
    static constexpr float DEFENCE_TOTAL = 100.0f;
    static constexpr float WATER_TOTAL = 100.0f;
    static constexpr float MAP_TOTAL = 100.0f;
    // With WATER_TOTAL at 100, 100 / 2 = 50 of these steps span the whole amount, while MAP_DELTA
    // gives 100 / 10 = 10. Changing a total without its delta changes that number of steps.
    static constexpr float WATER_DELTA = 2.0f;
    static constexpr float MAP_DELTA = 10.0f;
    static constexpr float JUMP_WATER_FORCE = 400.0f;

    // Label colour of an enabled toggle, and the graphic colour of a disabled one. Functions, so
    // every caller gets its own value to change.
    static glm::vec4 COLOR_FONT() { return {0.118f, 0.8f, 0.894f, 1.0f}; }
    // The last component is alpha, so with ordinary blending this grey is also half transparent
    // and takes on some of the background. A caller that needs it opaque sets alpha to 1 on its
    // own copy.
    static glm::vec4 COLOR_GRAY_DISABLED() { return {0.5f, 0.5f, 0.5f, 0.5f}; }

    // App identity and sharing.
    static constexpr const char* APP_ANDROID_PACKAGE = "com.zel.vemly";
    // An application id identifies one app on Android, so this one and APP_ANDROID_PACKAGE are not
    // interchangeable.
    static constexpr const char* PLAY_APP_BORRIN = "com.zel.borrin";
    static constexpr const char* APP_HASHTAG = "#mossytrail";
    static constexpr const char* HASHTAG = "[HASHTAG]";
    // Store page and privacy page: build settings (assets/config/settings.xml).
    static std::string APP_GOOGLE_PLAY_URL();
    // Returns a new string by value, so a c_str() taken from the temporary must not be kept past
    // the expression. The text is empty when the settings lack a value for it, which callers have
    // to expect before opening the page.
    static std::string APP_PRIVACY_URL();

    // Display languages.
    static constexpr const char* LANG_EN = "en";
    // The thirteen codes from LANG_EN to LANG_TR show in the normal caption font. A new language
    // that needs another face must also be added to CaptionFontFor, or it falls back to the normal
    // font without a message.
    static constexpr const char* LANG_DE = "de";
    static constexpr const char* LANG_RU = "ru";
    static constexpr const char* LANG_CS = "cs";
    static constexpr const char* LANG_DA = "da";
    static constexpr const char* LANG_NL = "nl";
    static constexpr const char* LANG_ES = "es";
    static constexpr const char* LANG_FR = "fr";
    static constexpr const char* LANG_IT = "it";
    static constexpr const char* LANG_PL = "pl";
    static constexpr const char* LANG_PT = "pt";
    static constexpr const char* LANG_SV = "sv";
    static constexpr const char* LANG_TR = "tr";
    // The region is in lower case too. A system locale written "zh-CN", or a bare "zh", equals
    // neither Chinese code and has to be converted before it is compared.
    static constexpr const char* LANG_ZH_CN = "zh-cn";
    static constexpr const char* LANG_ZH_TW = "zh-tw";
    // These are language codes, not country codes: Japanese is "ja" rather than "jp", and Korean
    // is "ko" rather than "kr".
    static constexpr const char* LANG_JA = "ja";
    static constexpr const char* LANG_KO = "ko";

    // Analytics events and their fields.
    static constexpr const char* ANALYTIC_EVENT_LEVEL_START = "levelStart";
    static constexpr const char* ANALYTIC_EVENT_LEVEL_FINISHED = "levelFinished";
    static constexpr const char* ANALYTIC_EVENT_LEVEL_FAILED = "levelFailed";
    // Despite the prefix it shares with the events, this and the next constant name fields sent
    // along with an event.
    static constexpr const char* ANALYTIC_EVENT_NAME_LEVEL = "levelNum";
    static constexpr const char* ANALYTIC_EVENT_NAME_STARS = "starsCount";
    static constexpr const char* ANALYTIC_EVENT_PHOTO = "photo";
    static constexpr const char* ANALYTIC_EVENT_SHARED = "shared";
    // The two failure names use underscores where the event names above use camel case, so no
    // single rule turns an identifier into its string.
    static constexpr const char* ANALYTIC_EVENT_GP_LOGIN_FAILURE = "gp_login_fail";
    static constexpr const char* ANALYTIC_EVENT_GP_ACHIEVE_FAILURE = "gp_achieve_fail";
    // The single names must stay above the table that lists them, because the initialiser of a
    // static member can only use members already declared. A further level needs its own constant,
    // a new last entry in the table and a larger array size; BuildSettings::kAchievementCount
    // holds the same 50 separately.
    static constexpr const char* ANALYTIC_BEAT_LEVEL_1 = "beatLevel_1";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_2 = "beatLevel_2";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_3 = "beatLevel_3";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_4 = "beatLevel_4";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_5 = "beatLevel_5";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_6 = "beatLevel_6";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_7 = "beatLevel_7";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_8 = "beatLevel_8";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_9 = "beatLevel_9";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_10 = "beatLevel_10";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_11 = "beatLevel_11";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_12 = "beatLevel_12";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_13 = "beatLevel_13";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_14 = "beatLevel_14";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_15 = "beatLevel_15";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_16 = "beatLevel_16";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_17 = "beatLevel_17";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_18 = "beatLevel_18";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_19 = "beatLevel_19";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_20 = "beatLevel_20";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_21 = "beatLevel_21";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_22 = "beatLevel_22";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_23 = "beatLevel_23";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_24 = "beatLevel_24";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_25 = "beatLevel_25";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_26 = "beatLevel_26";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_27 = "beatLevel_27";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_28 = "beatLevel_28";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_29 = "beatLevel_29";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_30 = "beatLevel_30";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_31 = "beatLevel_31";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_32 = "beatLevel_32";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_33 = "beatLevel_33";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_34 = "beatLevel_34";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_35 = "beatLevel_35";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_36 = "beatLevel_36";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_37 = "beatLevel_37";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_38 = "beatLevel_38";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_39 = "beatLevel_39";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_40 = "beatLevel_40";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_41 = "beatLevel_41";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_42 = "beatLevel_42";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_43 = "beatLevel_43";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_44 = "beatLevel_44";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_45 = "beatLevel_45";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_46 = "beatLevel_46";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_47 = "beatLevel_47";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_48 = "beatLevel_48";
    static constexpr const char* ANALYTIC_BEAT_LEVEL_49 = "beatLevel_49";
    // Level 50 is element 49 of the table below. Indexing a std::array with [] checks no bounds,
    // so a level of 0 or 51 has to be rejected beforehand.
    static constexpr const char* ANALYTIC_BEAT_LEVEL_50 = "beatLevel_50";
    // "beatLevel_<n>" by level: ANALYTIC_BEAT_LEVELS[n - 1].
    static constexpr std::array<const char*, 50> ANALYTIC_BEAT_LEVELS = {
        ANALYTIC_BEAT_LEVEL_1,
        ANALYTIC_BEAT_LEVEL_2,
        ANALYTIC_BEAT_LEVEL_3,
        ANALYTIC_BEAT_LEVEL_4,
        ANALYTIC_BEAT_LEVEL_5,
        ANALYTIC_BEAT_LEVEL_6,
        ANALYTIC_BEAT_LEVEL_7,
        ANALYTIC_BEAT_LEVEL_8,
        ANALYTIC_BEAT_LEVEL_9,
        ANALYTIC_BEAT_LEVEL_10,
        ANALYTIC_BEAT_LEVEL_11,
        ANALYTIC_BEAT_LEVEL_12,
        ANALYTIC_BEAT_LEVEL_13,
        ANALYTIC_BEAT_LEVEL_14,
        ANALYTIC_BEAT_LEVEL_15,
        ANALYTIC_BEAT_LEVEL_16,
        ANALYTIC_BEAT_LEVEL_17,
        ANALYTIC_BEAT_LEVEL_18,
        ANALYTIC_BEAT_LEVEL_19,
        ANALYTIC_BEAT_LEVEL_20,
        ANALYTIC_BEAT_LEVEL_21,
        ANALYTIC_BEAT_LEVEL_22,
        ANALYTIC_BEAT_LEVEL_23,
        ANALYTIC_BEAT_LEVEL_24,
        ANALYTIC_BEAT_LEVEL_25,
        ANALYTIC_BEAT_LEVEL_26,
        ANALYTIC_BEAT_LEVEL_27,
        ANALYTIC_BEAT_LEVEL_28,
        ANALYTIC_BEAT_LEVEL_29,
        ANALYTIC_BEAT_LEVEL_30,
        ANALYTIC_BEAT_LEVEL_31,
        ANALYTIC_BEAT_LEVEL_32,
        ANALYTIC_BEAT_LEVEL_33,
        ANALYTIC_BEAT_LEVEL_34,
        ANALYTIC_BEAT_LEVEL_35,
        ANALYTIC_BEAT_LEVEL_36,
        ANALYTIC_BEAT_LEVEL_37,
        ANALYTIC_BEAT_LEVEL_38,
        ANALYTIC_BEAT_LEVEL_39,
        ANALYTIC_BEAT_LEVEL_40,
        ANALYTIC_BEAT_LEVEL_41,
        ANALYTIC_BEAT_LEVEL_42,
        ANALYTIC_BEAT_LEVEL_43,
        ANALYTIC_BEAT_LEVEL_44,
        ANALYTIC_BEAT_LEVEL_45,
        ANALYTIC_BEAT_LEVEL_46,
        ANALYTIC_BEAT_LEVEL_47,
        ANALYTIC_BEAT_LEVEL_48,
        ANALYTIC_BEAT_LEVEL_49,
        ANALYTIC_BEAT_LEVEL_50};

    // XML level vocabulary.
    static constexpr const char* rand = "rand";
    // XML names are case-sensitive, so the lower-case spelling counts. Some of these members share
    // their name with library functions such as rand, min and max; outside the struct they need
    // the Constants:: prefix.
    static constexpr const char* self = "self";
    static constexpr const char* min = "min";
    static constexpr const char* max = "max";
    static constexpr const char* scale = "scale";
    static constexpr const char* rotation = "rotation";
    // The posx, posy and posz words are different strings from the bare x, y and z below, so one
    // set can't stand in for the other.
    static constexpr const char* posx = "posx";
    static constexpr const char* posy = "posy";
    static constexpr const char* posz = "posz";
    static constexpr const char* rotx = "rotx";
    static constexpr const char* roty = "roty";
    static constexpr const char* rotz = "rotz";
    static constexpr const char* name = "name";
    // Differs from the next word by a single letter; mixing them up still compiles.
    static constexpr const char* waypoints = "waypoints";
    static constexpr const char* waypoint = "waypoint";
    static constexpr const char* msg_id = "msg_id";
    static constexpr const char* x = "x";
    static constexpr const char* y = "y";
    static constexpr const char* z = "z";

    // Object groups of the level scene.
    static constexpr const char* OBJ_PATH_WALLS = "Environment/Walls";
    // A slash separates parent from child: this is the group "Stumps" under "Environment".
    static constexpr const char* OBJ_PATH_STUMPS = "Environment/Stumps";
    static constexpr const char* OBJ_PATH_GRASSES = "Environment/Grass";
    static constexpr const char* OBJ_PATH_BUSHES = "Environment/Bushes";
    static constexpr const char* OBJ_PATH_FIRS = "Environment/Trees/Firs";
    // The digit comes before the plural s: "Fir2s" is a sibling of "Firs", not a child of it.
    static constexpr const char* OBJ_PATH_FIR2S = "Environment/Trees/Fir2s";
    static constexpr const char* OBJ_PATH_TREE1S = "Environment/Trees/Tree1s";
    static constexpr const char* OBJ_PATH_TREE2S = "Environment/Trees/Tree2s";
    static constexpr const char* OBJ_PATH_BUTTERFLIES = "Environment/Butterflies";
    static constexpr const char* OBJ_PATH_BURS = "Environment/Burs";
    // The number moves inside the group's name, so STONES1 is "Stone1s". The seven stone groups
    // share the parent "Environment/Stones".
    static constexpr const char* OBJ_PATH_STONES1 = "Environment/Stones/Stone1s";
    static constexpr const char* OBJ_PATH_STONES2 = "Environment/Stones/Stone2s";
    static constexpr const char* OBJ_PATH_STONES3 = "Environment/Stones/Stone3s";
    static constexpr const char* OBJ_PATH_STONES4 = "Environment/Stones/Stone4s";
    static constexpr const char* OBJ_PATH_STONES5 = "Environment/Stones/Stone5s";
    static constexpr const char* OBJ_PATH_STONES6 = "Environment/Stones/Stone6s";
    static constexpr const char* OBJ_PATH_STONES7 = "Environment/Stones/Stone7s";
    static constexpr const char* OBJ_PATH_AMANITAS = "Environment/Foods/Amanitas";
    static constexpr const char* OBJ_PATH_BOLETUSES = "Environment/Foods/Boletuses";
    static constexpr const char* OBJ_PATH_APPLES = "Environment/Foods/Apples";
    static constexpr const char* OBJ_PATH_PEARS = "Environment/Foods/Pears";
    static constexpr const char* OBJ_PATH_BOARDS = "Environment/Boards";
    static constexpr const char* OBJ_PATH_SANDS = "Environment/Sands";
    static constexpr const char* OBJ_PATH_LANDSTONES = "Environment/Landstones";
    // The one path here that does not start with "Environment/", so code must not add or strip
    // that prefix for the whole list.
    static constexpr const char* OBJ_PATH_FALLDUST = "FallDust";
    static constexpr const char* OBJ_PATH_FLOWERS1 = "Environment/Flowers/Flower1s";
    static constexpr const char* OBJ_PATH_FLOWERS2 = "Environment/Flowers/Flower2s";
    static constexpr const char* OBJ_PATH_SWAMPS = "Environment/Swamps";
    static constexpr const char* OBJ_PATH_RIVERS = "Environment/Rivers";
    static constexpr const char* OBJ_PATH_LOGS = "Environment/Logs";
    static constexpr const char* OBJ_PATH_CUBES = "Environment/Cubes";
    static constexpr const char* OBJ_PATH_ROCKS = "Environment/Rocks";
    static constexpr const char* OBJ_PATH_BEARS = "Environment/Bears";
    // The spelling is part of the path; correcting it here alone would no longer match a group of
    // this name.
    static constexpr const char* OBJ_PATH_WOLFS = "Environment/Wolfs";
    static constexpr const char* OBJ_PATH_SHORE1S = "Environment/Shore1s";
    static constexpr const char* OBJ_PATH_SHORE2S = "Environment/Shore2s";
    static constexpr const char* OBJ_PATH_WATERS = "Environment/Waters";
    static constexpr const char* OBJ_PATH_SPRINGBOARDS = "Environment/SpringBoards";
    static constexpr const char* OBJ_PATH_EXIT = "Environment/Exit";
    static constexpr const char* OBJ_PATH_START = "Environment/Holestart";
    static constexpr const char* OBJ_PATH_MAGIC_DEFENCE = "Environment/Magics/Defence";
    // Not the same group as OBJ_PATH_WATERS, which lies directly under "Environment".
    static constexpr const char* OBJ_PATH_MAGIC_WATER = "Environment/Magics/Water";
    static constexpr const char* OBJ_PATH_MAGIC_MAP = "Environment/Magics/Map";
    static constexpr const char* OBJ_PATH_HINTS = "Environment/Hints";
};

}  // namespace mt
