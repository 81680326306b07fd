// The pause menu's level export handlers. They write below the application's data path only;
// see LevelExport.
#include "core/GameManager.h"
#include "level/LevelExport.h"
#include "screens/PauseManager.h"

namespace mt {

void PauseManager::SaveLevelBinary() { levelExport.SaveLevelBinary(GM ? GM->currLevel : 1); }

// Gathers the scene's level into the in-memory holder; nothing is written.
void PauseManager::SaveLevelAssets() { levelExport.SaveLevelAssets(GM ? GM->currLevel : 1); }

void PauseManager::WriteLevelMap() { levelExport.WriteLevelMap(); }

void PauseManager::WriteRnadomLevelMap() { levelExport.WriteRnadomLevelMap(); }

}  // namespace mt
