#pragma once
#include <string>

namespace mt::ui {
class Toggle;
}

namespace mt {

class Utilz {
public:
    // Three digits with leading zeros: 7 -> "007", 42 -> "042"; 100 and above as they are.
    // Level files are named with it.
    static std::string LevelNumString(int num);

    // Interactable with its label in Constants::COLOR_FONT and a white graphic, or not
    // interactable with a grey label and a Constants::COLOR_GRAY_DISABLED graphic.
    static void EnableToggle(ui::Toggle& toggle, bool enabled);
};

}  // namespace mt
