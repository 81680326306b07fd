#pragma once
#include <memory>
#include <string>
#include <string_view>

namespace mt {

class AnimationClip;
class AudioClip;
class GameObject;
class ModelAsset;
class Scene;

// The packaged models, sounds and clips every template builder loads, found through
// Files::PackagedPath so that a name can never reach a file outside the packaged data.
// The loaders log a missing or damaged file; callers get nullptr and build without it.

// The model "models/<name>.glb".
std::shared_ptr<const ModelAsset> PackagedModel(std::string_view name);
// The sound at `relativePath` below the packaged data ("music/menu.ogg"); music is streamed.
std::shared_ptr<const AudioClip> PackagedAudio(const std::string& relativePath);
// The sound "sounds/<name>.ogg".
std::shared_ptr<const AudioClip> PackagedSound(std::string_view name);
// The model's clip `name`; a model without it logs a warning. nullptr without a model.
std::shared_ptr<const AnimationClip> ModelClip(const ModelAsset* model, std::string_view name);
// The model's hierarchy under a root named `name`, or a bare root without the model.
GameObject& ModelTemplate(Scene& scene, std::string_view name, const ModelAsset* model);

}  // namespace mt
