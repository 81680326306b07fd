/*
 * Turns short asset names into packaged paths and hands those to the loaders. Each lookup resolves
 * its path first, so an unresolved name ends as nullptr before a loader is called. Models feed the
 * two helpers at the end, which accept a null model.
 */
#include "core/PackagedAssets.h"

#include <optional>

#include "platform/animation/AnimationClip.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/models/ModelImport.h"
#include "platform/services/Files.h"

namespace mt {

std::shared_ptr<const ModelAsset> PackagedModel(std::string_view name) {
    const std::optional<std::string> path = Files::PackagedPath("models/" + std::string(name) + ".glb");
    return path ? ModelAsset::Load(*path) : nullptr;
}

std::shared_ptr<const AudioClip> PackagedAudio(const std::string& relativePath) {
    const std::optional<std::string> path = Files::PackagedPath(relativePath);
    if (!path) return nullptr;
    // Music is decoded while it plays: a whole track would be ten MB of samples, twice over
    // with the audio device's copy.
    return relativePath.starts_with("music/") ? AudioClip::LoadStreamed(*path) : AudioClip::Load(*path);
}

std::shared_ptr<const AudioClip> PackagedSound(std::string_view name) {
    return PackagedAudio("sounds/" + std::string(name) + ".ogg");
}

std::shared_ptr<const AnimationClip> ModelClip(const ModelAsset* model, std::string_view name) {
    std::shared_ptr<const AnimationClip> clip = model ? model->FindClip(name) : nullptr;
    // Warns only when a model is there but lacks the clip; without a model the result is a silent
    // nullptr.
    if (model && !clip)
        Log::Warning(std::string("Model \"") + model->name() + "\" has no clip \"" + std::string(name) + "\"");
    return clip;
}

GameObject& ModelTemplate(Scene& scene, std::string_view name, const ModelAsset* model) {
    return model ? model->CreateTemplate(scene, std::string(name)) : scene.CreateTemplate(std::string(name));
}

}  // namespace mt
