#pragma once
#include <memory>

namespace mt {

class AudioMixerGroup;
class GameObject;
class Scene;

// Object templates of the enemies, built from the committed models and sounds. Each returns a
// dormant template in `scene`, ready for Instantiate. A missing model or sound is logged and the
// template is built without it, so the level still plays. `effects`: the mixer group the
// enemies' sounds play through (the game manager's "Effects"); none plays them straight out.

// bear.glb; NavAgent, Animator, AudioSource, the reach trigger, EnemyAI, BearAttack; on each paw
// bone a trigger, an AudioSource and BearStrike.
GameObject& BuildBearTemplate(Scene& scene, std::shared_ptr<AudioMixerGroup> effects = nullptr);
// wolf.glb; NavAgent, Animator, AudioSource, the reach trigger, EnemyAI, WolfAttack; on the jaw
// bone a trigger and WolfBite.
GameObject& BuildWolfTemplate(Scene& scene, std::shared_ptr<AudioMixerGroup> effects = nullptr);
// bur.glb; a trigger and HitPlayer.
GameObject& BuildBurTemplate(Scene& scene);

}  // namespace mt
