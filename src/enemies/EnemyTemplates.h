#pragma once

namespace mt {

class GameObject;
class Scene;

// Object templates of the enemies, built from the committed models and sounds. Each returns a
// dormant template in `scene`, ready for Instantiate. A missing model or sound is logged and the
// template is built without it, so the level still plays.

// bear.glb; NavAgent, Animator, AudioSource, the reach trigger, EnemyAI, BearAttack; on each paw
// bone a trigger, an AudioSource and BearStrike.
GameObject& BuildBearTemplate(Scene& scene);
// wolf.glb; NavAgent, Animator, AudioSource, the reach trigger, EnemyAI, WolfAttack; on the jaw
// bone a trigger and WolfBite.
GameObject& BuildWolfTemplate(Scene& scene);
// bur.glb; a trigger and HitPlayer.
GameObject& BuildBurTemplate(Scene& scene);

}  // namespace mt
