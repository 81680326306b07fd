#pragma once
#include <memory>

namespace mt {

class GameObject;
class Scene;
class AudioMixerGroup;

// The player character as a template: the vemly model (its origin is the centre of the ball),
// a rolling body with a sphere collider, the animator with the character's states, its general
// and rolling audio sources, the hurt, sinking, jump, shutter and death sounds, the corner face
// camera, PlayerController and PlayerHealth. Scene references (controls, UI, effects) are set by
// the level scene on the copy's template.
GameObject& BuildPlayerTemplate(Scene& scene, std::shared_ptr<AudioMixerGroup> effects = nullptr);

// The angel that rises from the body near the end of a death (PlayerHealth's `angel`): the
// angel model hovering on its looping "Float" clip while it drifts slowly upwards.
GameObject& BuildAngelTemplate(Scene& scene);

}  // namespace mt
