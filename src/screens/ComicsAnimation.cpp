/*
 * Runs the comic as a fixed timetable. Start launches all the steps at once as independent
 * sequences, each of which waits its own delay and then shows or hides a page, starts a fade,
 * fires an animator trigger or asks the controller for the level. No step waits for another, so
 * moving a page means changing the times of all its related steps together.
 */
#include "screens/ComicsAnimation.h"

#include "ambient/ObjectFadeOut.h"
#include "core/HashIDs.h"
#include "core/Tags.h"
#include "platform/animation/Animator.h"
#include "platform/engine/GameObject.h"
#include "screens/ComicsController.h"

namespace mt {

void ComicsAnimation::Awake() {
    anim = GetComponent<Animator>();
    if (GameObject* gc = GameObject::FindWithTag(Tags::gameController)) {
        hash = gc->GetComponent<HashIDs>();
        control = gc->GetComponent<ComicsController>();
    }
}

void ComicsAnimation::Start() {
    // Every delay counts from this frame; steps of one delay run in the order written.
    const int p2 = hash ? hash->plan2Trigger : Animator::StringToHash("Plan2");
    const int p3 = hash ? hash->plan3Trigger : Animator::StringToHash("Plan3");
    const int p4 = hash ? hash->plan4Trigger : Animator::StringToHash("Plan4");
    const int p5 = hash ? hash->plan5Trigger : Animator::StringToHash("Plan5");
    const int p6 = hash ? hash->plan6Trigger : Animator::StringToHash("Plan6");
    const int p7 = hash ? hash->plan7Trigger : Animator::StringToHash("Plan7");
    const int p8 = hash ? hash->plan8Trigger : Animator::StringToHash("Plan8");
    const int p9 = hash ? hash->plan9Trigger : Animator::StringToHash("Plan9");

    // Page 1 has one second to fade, from 9 to 10, before it is hidden; page 2 needs no enabling
    // because it starts shown.
    PlanFadeOut(plan1, 9.0f);

    DisablePlan(plan1, 10.0f);
    NextScene(p2, 10.0f);

    // Page 3 appears at 14, while page 2 starts to fade, but its trigger waits until page 2 is
    // hidden at 15.
    EnablePlan(plan3, 14.0f);
    PlanFadeOut(plan2, 14.0f);

    DisablePlan(plan2, 15.0f);
    NextScene(p3, 15.0f);

    // From here to page 8 the pages switch without a fade: the new page is enabled before the old
    // one is disabled, both at the same delay.
    EnablePlan(plan4, 20.0f);
    DisablePlan(plan3, 20.0f);
    NextScene(p4, 20.0f);

    EnablePlan(plan5, 24.0f);
    DisablePlan(plan4, 24.0f);
    NextScene(p5, 24.0f);

    EnablePlan(plan6, 25.0f);
    DisablePlan(plan5, 25.0f);
    NextScene(p6, 25.0f);

    EnablePlan(plan7, 27.0f);
    DisablePlan(plan6, 27.0f);
    NextScene(p7, 27.0f);

    EnablePlan(plan8, 31.0f);
    DisablePlan(plan7, 31.0f);
    NextScene(p8, 31.0f);

    PlanFadeOut(plan8, 35.4f);

    EnablePlan(plan9, 37.0f);
    DisablePlan(plan8, 37.0f);
    PlanFadeOut(darkPlane, 37.0f);
    NextScene(p9, 37.0f);

    DisablePlan(plan9, 46.0f);

    // One second after the last page is hidden.
    LoadLevel(47.0f);
}

SequenceRef ComicsAnimation::EnablePlan(Handle<GameObject> plan, float delay) {
    return StartSequence(EnablePlanSequence(plan, delay, true));
}

SequenceRef ComicsAnimation::DisablePlan(Handle<GameObject> plan, float delay) {
    return StartSequence(EnablePlanSequence(plan, delay, false));
}

SequenceRef ComicsAnimation::PlanFadeOut(Handle<GameObject> plan, float delay) {
    return StartSequence(PlanFadeOutSequence(plan, delay));
}

// Loads no scene: it fires the animator trigger that moves the comic on.
SequenceRef ComicsAnimation::NextScene(int trigger, float delay) {
    return StartSequence(NextSceneSequence(trigger, delay));
}

SequenceRef ComicsAnimation::LoadLevel(float delay) { return StartSequence(LoadLevelSequence(delay)); }

Sequence ComicsAnimation::EnablePlanSequence(Handle<GameObject> plan, float delay, bool show) {
    co_await WaitSeconds(delay);
    // The handle is resolved after the wait, so a page that is gone by then is skipped.
    if (GameObject* p = plan.get()) p->SetActive(show);
}

Sequence ComicsAnimation::PlanFadeOutSequence(Handle<GameObject> plan, float delay) {
    // The fade component is looked up before the wait; a page without one simply does not fade.
    Handle<ObjectFadeOut> fade = plan ? plan->GetComponent<ObjectFadeOut>() : nullptr;
    co_await WaitSeconds(delay);
    if (ObjectFadeOut* f = fade.get()) f->FadeOut();
}

Sequence ComicsAnimation::NextSceneSequence(int trigger, float delay) {
    co_await WaitSeconds(delay);
    if (anim) anim->SetTrigger(trigger);
}

Sequence ComicsAnimation::LoadLevelSequence(float delay) {
    co_await WaitSeconds(delay);
    // The controller ignores this call when a key press or tap has already started the load.
    if (control) control->LoadLevel();
}

}  // namespace mt
