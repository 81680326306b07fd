#pragma once
// Lookups the enemy behaviours share: the player character, the scene's animator names, the
// enemy object above a bone.
#include <string_view>

namespace mt {

class Collider;
class GameObject;
class HashIDs;
class EnemyTarget;
class Transform;

namespace enemies {

// The object tagged "Player" and its controller; both null when there is none yet.
void FindPlayer(GameObject*& player, EnemyTarget*& playerControl);
// The body a collider belongs to (its rigid body's object, else its own) is the player.
bool IsPlayerBody(const Collider& other, const GameObject* player);
// The HashIDs of the "GameController" object; null (with a warning naming `who`) without one.
HashIDs* FindHashIDs(std::string_view who);
// The ancestor `levels` above `t`; the topmost one (with a warning) when the chain is shorter.
Transform& AncestorOf(Transform& t, int levels);

}  // namespace enemies
}  // namespace mt
