#pragma once
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

namespace mt {

// The first active component of type T in the loaded scenes: the scene being built or shown,
// then the objects kept across scene changes.
template <class T>
T* FindObjectOfType() {
    if (!Engine::HasCurrent()) return nullptr;
    Engine& engine = Engine::Current();
    // While a scene is being unloaded there is no current scene (and so no active one).
    Scene* current = engine.currentScene();
    Scene* scenes[] = {current ? &engine.activeScene() : nullptr, current, &engine.persistentScene()};
    for (Scene* scene : scenes) {
        if (!scene) continue;
        for (Transform* root : scene->roots())
            if (T* found = root->gameObject().template GetComponentInChildren<T>()) return found;
    }
    return nullptr;
}

}  // namespace mt
