#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Sequence.h"

namespace mt {

class Animator;
class ComicsController;
class GameObject;
class HashIDs;

// The comic's page schedule: every step is started on the first frame and waits its own delay
// in game time, so all delays count from that moment. Pages 1 and 2 start shown, 3 to 9 hidden.
class ComicsAnimation : public Behaviour {
    MT_COMPONENT(ComicsAnimation)
public:
    Handle<GameObject> plan1, plan2, plan3, plan4, plan5, plan6, plan7, plan8, plan9;
    Handle<GameObject> darkPlane;
    Animator* anim = nullptr;
    HashIDs* hash = nullptr;
    ComicsController* control = nullptr;

    void Awake() override;
    void Start() override;

    // The timed steps of the schedule.
    SequenceRef EnablePlan(Handle<GameObject> plan, float delay);
    SequenceRef DisablePlan(Handle<GameObject> plan, float delay);
    SequenceRef PlanFadeOut(Handle<GameObject> plan, float delay);
    SequenceRef NextScene(int trigger, float delay);
    SequenceRef LoadLevel(float delay);

private:
    Sequence EnablePlanSequence(Handle<GameObject> plan, float delay, bool show);
    Sequence PlanFadeOutSequence(Handle<GameObject> plan, float delay);
    Sequence NextSceneSequence(int trigger, float delay);
    Sequence LoadLevelSequence(float delay);
};

}  // namespace mt
