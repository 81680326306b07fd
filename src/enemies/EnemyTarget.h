#pragma once

namespace mt {

// What a bear or a wolf does to the character it catches. The character implements it; the
// enemies find it on the object tagged "Player", so they need nothing of the character's code.
class EnemyTarget {
public:
    virtual ~EnemyTarget() = default;
    virtual bool isDead() const = 0;
    // The level has not let the character go yet (its opening close-up, level 1's tour): the
    // patrols wait for it, so no one meets an enemy that walked up while they looked.
    virtual bool waitingForPlay() const = 0;
    // A plain hit: pushes the character back by damageAmount and takes healthAmount off its health.
    virtual void TakeDamage(float damageAmount, float healthAmount) = 0;
    // A bear's paw, knocking the character towards (dirX, dirZ).
    virtual void HitByBear(float power, float healthAmount, float dirX, float dirZ) = 0;
    // A wolf's bite, pushing the character towards (dirX, dirZ).
    virtual void BiteByWolf(float damageAmount, float healthAmount, float dirX, float dirZ) = 0;
};

}  // namespace mt
