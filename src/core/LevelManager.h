#pragma once
#include <string>

#include "platform/engine/Component.h"

namespace mt::ui {
class Text;
}

namespace mt {

// The level scene's level label: the localised word for "level" and the number.
class LevelManager : public Behaviour {
    MT_COMPONENT(LevelManager)
public:
    LevelManager() = default;
    LevelManager(const LevelManager& o) : Behaviour(o), level(o.level) {}

    int level = 1;
    ui::Text* levelText = nullptr;   // on the same object
    std::string levelString;

    void Awake() override;
    void SetCurrentLevel();
};

}  // namespace mt
