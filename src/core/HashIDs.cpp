/*
 * Converts animator names to integer hashes once, in the constructor, so that other behaviours can
 * address parameters and states without passing strings around. The strings must match the names
 * in the animator controllers exactly, including case and underscores, because a misspelt one
 * still yields a hash, just not one that matches anything.
 */
#include "core/HashIDs.h"

#include "platform/animation/AnimatorController.h"

namespace mt {

HashIDs::HashIDs() {
    idle2State = AnimatorStringToHash("Idle2");
    tumbleState = AnimatorStringToHash("Tumble");
    // Same text as idle2State, hence the same number: the hash does not tell a trigger from a
    // state. Two fields keep the two uses apart.
    idle2Trigger = AnimatorStringToHash("Idle2");
    rollingBool = AnimatorStringToHash("Rolling");
    damageTrigger = AnimatorStringToHash("Damage");
    fadeInTrigger = AnimatorStringToHash("FadeIn");
    fadeOutTrigger = AnimatorStringToHash("FadeOut");
    // The fade states are named differently from the triggers above, so their hashes are not
    // interchangeable.
    fadeInState = AnimatorStringToHash("FadeInImage");
    fadeOutState = AnimatorStringToHash("FadeOutImage");
    settingsOutTrigger = AnimatorStringToHash("SettingsOut");
    visibleBool = AnimatorStringToHash("Visible");
    treeAppearState = AnimatorStringToHash("TreeAppear");
    idleBool = AnimatorStringToHash("Idle");
    scoreTrigger = AnimatorStringToHash("Score");
    selectedBool = AnimatorStringToHash("Selected");
    panelOutTrigger = AnimatorStringToHash("PanelOut");
    hitTrigger = AnimatorStringToHash("Hit");
    deathBool = AnimatorStringToHash("Death");
    // Equal to deathBool, as both come from "Death"; one is for the parameter, the other for the
    // state.
    deathState = AnimatorStringToHash("Death");
    swimSwampTrigger = AnimatorStringToHash("Swimming");
    victoryTrigger = AnimatorStringToHash("Victory");
    strikeLeftTrigger = AnimatorStringToHash("Strike_Left");
    strikeRightTrigger = AnimatorStringToHash("Strike_Right");
    walkingState = AnimatorStringToHash("Walking");
    // The plan triggers start at 2; there is no field for a first one.
    plan2Trigger = AnimatorStringToHash("Plan2");
    plan3Trigger = AnimatorStringToHash("Plan3");
    plan4Trigger = AnimatorStringToHash("Plan4");
    plan5Trigger = AnimatorStringToHash("Plan5");
    plan6Trigger = AnimatorStringToHash("Plan6");
    plan7Trigger = AnimatorStringToHash("Plan7");
    plan8Trigger = AnimatorStringToHash("Plan8");
    plan9Trigger = AnimatorStringToHash("Plan9");
    Star1stTrigger = AnimatorStringToHash("Star1st");
    Star2ndTrigger = AnimatorStringToHash("Star2nd");
    Star3rdTrigger = AnimatorStringToHash("Star3rd");
    shadowTrigger = AnimatorStringToHash("Shadow");
    biteTrigger = AnimatorStringToHash("Bite");
    magicDefenceTrigger = AnimatorStringToHash("MagicDefence");
    magicWaterTrigger = AnimatorStringToHash("MagicWater");
    magicMapTrigger = AnimatorStringToHash("MagicMap");
    magicPanelOutTrigger = AnimatorStringToHash("MagicPanelOut");
    mapOutTrigger = AnimatorStringToHash("MapOut");
}

}  // namespace mt
