#pragma once
#include <array>

#include "level/ObjectType.h"

namespace mt {

class GameObject;
class LevelController;
class Scene;

// Object templates and object groups of the level scene, indexed by ObjectType value. Entries
// the kind table gives no template or group (the player, the exit hole's group) stay nullptr.
using LevelKindObjects = std::array<GameObject*, kObjectTypeCount>;

// One template per copied kind, made from assets/models/<object name>.glb: solid colliders on
// walls, cubes, rocks, logs, boards, stumps, trees and stones; floors (cubes, sands, stone planes,
// boards) tagged "Floor" and walkable for the navmesh; trigger volumes on water, shores, foods,
// magic places, hint spots, springboards, burs, bears and wolves. Foods carry FoodPickup, hint
// spots Hint and the enemies EnemyAI, which their own code extends; the rest of their play is
// added by those templates' owners. A model that fails to load leaves its template empty.
LevelKindObjects BuildLevelTemplates(Scene& scene);

// The groups at the kind table's paths below "Environment" (with "Environment/Foods" holding the
// four food groups), created as live objects of the scene.
LevelKindObjects BuildLevelGroups(Scene& scene);

// The scene's exit hole at the origin, from exit.glb, with its trigger volume.
GameObject& BuildExitHole(Scene& scene);

// Sets the controller's template and group fields (and `foods`) from the two tables.
void AssignLevelObjects(LevelController& controller, const LevelKindObjects& templates,
                        const LevelKindObjects& groups);

}  // namespace mt
