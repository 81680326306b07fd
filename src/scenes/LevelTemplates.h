#pragma once
#include <array>
#include <memory>

#include "level/ObjectType.h"

namespace mt {

class AudioMixerGroup;
class GameObject;
class LevelController;
class Scene;

// Object templates and object groups of the level scene, indexed by ObjectType value. Entries
// the kind table gives no template or group (the player, the exit hole's group) stay nullptr.
using LevelKindObjects = std::array<GameObject*, kObjectTypeCount>;

// One template per copied kind. Water, shores, magic places, foods, springboards, burs, bears and
// wolves come from their own builders (player/PlaceTemplates.h, enemies/EnemyTemplates.h), with
// their behaviours and sounds through `effects`. The rest are made here from
// assets/models/<object name>.glb: solid colliders on walls, rocks, logs, stumps, trees and stones;
// floors (cubes, sands, stone planes, boards) tagged "Floor" and walkable for the navmesh; a
// trigger volume and Hint on hint spots; scenery without colliders. A model that fails to load
// leaves its template without a mesh (and a warning).
LevelKindObjects BuildLevelTemplates(Scene& scene, std::shared_ptr<AudioMixerGroup> effects = {});

// The groups at the kind table's paths below "Environment" (with "Environment/Foods" holding the
// four food groups), created as live objects of the scene.
LevelKindObjects BuildLevelGroups(Scene& scene);

// The scene's exit hole at the origin, from exit.glb, with its trigger volume.
GameObject& BuildExitHole(Scene& scene);

// Sets the controller's template and group fields (and `foods`) from the two tables.
void AssignLevelObjects(LevelController& controller, const LevelKindObjects& templates,
                        const LevelKindObjects& groups);

}  // namespace mt
