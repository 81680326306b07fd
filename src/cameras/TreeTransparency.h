#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace mt {

class Animator;
class Collider;
class GameObject;
class HashIDs;

// Fades its tree out while the player character is inside the tree's trigger volume, so the
// tree never hides the character. The fading itself is the tree animator's "Visible" bool and
// its "TreeAppear" state.
class TreeTransparency : public Behaviour {
    MT_COMPONENT(TreeTransparency)
public:
    Handle<GameObject> player;
    Animator* anim = nullptr;
    HashIDs* hash = nullptr;
    bool triggered = false;

    void Awake() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    bool IsPlayer(const Collider& other) const;
};

}  // namespace mt
