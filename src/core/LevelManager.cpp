/*
 * Shows a level number in its object's text, after a caption fetched once in Awake, so later
 * language changes leave it as is.
 */
#include "core/LevelManager.h"

#include "core/GameManager.h"
#include "core/Messages.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace mt {

void LevelManager::Awake() {
    levelText = GetComponent<ui::Text>();
    levelString = GameManager::Text(Messages::LEVEL);
}

void LevelManager::SetCurrentLevel() {
    if (levelText) levelText->text = levelString + std::to_string(level);
}

}  // namespace mt
