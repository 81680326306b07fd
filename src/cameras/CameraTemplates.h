#pragma once
#include <glm/vec3.hpp>
#include <memory>

namespace mt {

class AnimatorController;
class GameObject;
class Scene;
class SimpleTouchPad;

// How far a tree fades while the player is inside it: enough to see the character through.
inline constexpr float kTreeFadedAlpha = 0.3f;
inline constexpr float kTreeFadeSeconds = 0.5f;

// The tree animator's states: "TreeShown" at rest, "TreeFade" while "Visible" is false, and
// "TreeAppear" fading back in. The clips drive "_Alpha" on every renderer in the tree.
std::shared_ptr<const AnimatorController> MakeTreeFadeController(const GameObject& tree);

// Makes a tree (usually a template) fade while the player is inside the box: a trigger box,
// the fading animator and TreeTransparency. Once placed, each copy fits the box over the ground
// it hides from the playing view (TreeFadeVolume).
void AddTreeTransparency(GameObject& tree, const glm::vec3& triggerCenter, const glm::vec3& triggerSize);

// The player's "ViewCam" child, the point the close, death and photo views are taken from. The
// default sits behind and above the character's right so the opening close-up (one unit back
// from it, looking down 30 degrees towards -x) frames the character.
GameObject& AddViewCam(GameObject& player, const glm::vec3& localPosition = glm::vec3(1.3f, 0.75f, 0.0f));

// The level's main camera "Main Camera" (tag "MainCamera") with FollowPlayer (switched off
// until play starts) and CameraFly. The follow bounds and the playing view are the caller's.
GameObject& BuildLevelCamera(Scene& scene, GameObject* hintLine);

// How far the map view's swipe direction may turn per read.
inline constexpr float kMapSwipeSmoothing = 0.5f;

// The camera of the level's map view, looking straight down, switched off until the map opens.
// With `overlay` (the map view's UI), its swipe pad is laid under the overlay's buttons. The
// level sets its player, its walls and its start above the level once the level stands.
GameObject& BuildLevelMapCamera(Scene& scene, GameObject* overlay = nullptr);

// The map scene's orthographic main camera with its CameraController.
GameObject& BuildMapSceneCamera(Scene& scene, float orthographicSize);

// A transparent full-screen swipe pad below `canvas`.
SimpleTouchPad& BuildSwipePad(GameObject& canvas, float smoothing);

}  // namespace mt
