#pragma once
#include "platform/engine/Component.h"

namespace mt {

// Animator parameter and state identifiers, converted once per scene. Lives on the scene's
// "GameController" object; other behaviours keep a reference and read the fields directly.
// The fields are filled on construction, so they are ready before any Awake runs.
class HashIDs : public Behaviour {
    MT_COMPONENT(HashIDs)
public:
    HashIDs();   // converts every name
    HashIDs(const HashIDs&) = default;

    int idle2State = 0;
    int tumbleState = 0;
    int idle2Trigger = 0;
    int rollingBool = 0;
    int damageTrigger = 0;
    int fadeInTrigger = 0;
    int fadeOutTrigger = 0;
    int fadeInState = 0;
    int fadeOutState = 0;
    int settingsOutTrigger = 0;
    int visibleBool = 0;
    int treeAppearState = 0;
    int idleBool = 0;
    int scoreTrigger = 0;
    int selectedBool = 0;
    int panelOutTrigger = 0;
    int hitTrigger = 0;
    int deathBool = 0;
    int deathState = 0;
    int swimSwampTrigger = 0;   // "Swimming": rivers use it too
    int victoryTrigger = 0;
    int strikeLeftTrigger = 0;
    int strikeRightTrigger = 0;
    int walkingState = 0;
    int plan2Trigger = 0;
    int plan3Trigger = 0;
    int plan4Trigger = 0;
    int plan5Trigger = 0;
    int plan6Trigger = 0;
    int plan7Trigger = 0;
    int plan8Trigger = 0;
    int plan9Trigger = 0;
    int Star1stTrigger = 0;
    int Star2ndTrigger = 0;
    int Star3rdTrigger = 0;
    int shadowTrigger = 0;
    int biteTrigger = 0;
    int magicDefenceTrigger = 0;
    int magicWaterTrigger = 0;
    int magicMapTrigger = 0;
    int magicPanelOutTrigger = 0;
    int mapOutTrigger = 0;
};

}  // namespace mt
