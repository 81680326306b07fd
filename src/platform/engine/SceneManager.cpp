/*
 * Forwards scene calls to the engine that is current at the time. Nothing is stored here, so
 * registrations and pending loads belong to that engine.
 */
#include "SceneManager.h"

#include "Engine.h"
#include "Scene.h"

namespace mt {

void SceneManager::Register(const std::string& name, SceneFunction build) {
    Engine::Current().RegisterScene(name, std::move(build));
}
bool SceneManager::IsRegistered(const std::string& name) { return Engine::Current().IsSceneRegistered(name); }
void SceneManager::LoadScene(const std::string& name) { Engine::Current().LoadScene(name); }
std::shared_ptr<const SceneLoad> SceneManager::LoadSceneAsync(const std::string& name) {
    return Engine::Current().LoadSceneAsync(name);
}
// Loads the current scene by name, so a reload takes the same route as any other switch.
void SceneManager::ReloadScene() { Engine::Current().LoadScene(Engine::Current().currentSceneName()); }
Scene* SceneManager::activeScene() { return Engine::Current().currentScene(); }
std::string SceneManager::activeSceneName() { return Engine::Current().currentSceneName(); }

}  // namespace mt
