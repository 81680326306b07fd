/*
 * Runs a comic of nine pages on a scene built in code and samples, at chosen seconds, which pages
 * are active, which are fading and which animator triggers are set. ComicsWorld opens the scene
 * and notes the clock right after, and the schedule test steps towards absolute times counted from
 * that note, through to the load of the level. The second test starts the load by hand and looks
 * only at the percent text. Both read the world's pointers only while the Comics scene is the
 * active one.
 */
#include <gtest/gtest.h>

#include <set>

#include "ScreensWorld.h"
#include "ambient/ObjectFadeOut.h"
#include "core/MusicHandler.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "screens/ComicsAnimation.h"
#include "screens/ComicsController.h"

namespace mt::test {
namespace {

struct ComicsWorld : ScreensWorld {
    ComicsController* controller = nullptr;
    ComicsAnimation* comic = nullptr;
    GameObject* panel = nullptr;
    ui::Text* percent = nullptr;
    ui::Text* caption = nullptr;
    GameObject* pages[9] = {};
    GameObject* dark = nullptr;
    float startTime = 0.0f;

    ComicsWorld() {
        // Music is playing before the scene opens, so the silence checked at the start of the
        // schedule test shows that opening the comic stopped it.
        MusicHandler::Instance()->Play();
        Open("Comics", [&](Scene& scene) {
            GameObject& gc = scene.CreateObject("Controller");
            gc.SetTag("GameController");
            gc.AddComponent<HashIDs>();
            // 22050 samples a second for 60 seconds outlast the 47 second schedule, so the
            // soundtrack cannot simply run out before the load is due to stop it.
            std::vector<float> track(22050 * 60, 0.1f);
            gc.AddComponent<AudioSource>(AudioClip::Create("comics", track, 1, 22050));
            controller = &gc.AddComponent<ComicsController>();
            panel = &scene.CreateObject("Preload");
            panel->SetActive(false);
            controller->preloadPanel = panel;
            percent = &Caption(scene, "Percent", panel);
            caption = &Caption(scene, "Loading", panel);
            controller->preloadText = percent;
            controller->preloadCaption = caption;

            GameObject& c = scene.CreateObject("Comic");
            auto ac = std::make_shared<AnimatorController>("comic");
            for (const char* t : {"Plan2", "Plan3", "Plan4", "Plan5", "Plan6", "Plan7", "Plan8", "Plan9"})
                ac->AddTrigger(t);
            // The only state has no transition that could use up a trigger, so Plan3 can still be
            // read as set many seconds after its page came up.
            ac->AddState("Pages");
            c.AddComponent<Animator>(ac);
            comic = &c.AddComponent<ComicsAnimation>();
            Handle<GameObject>* plans[9] = {&comic->plan1, &comic->plan2, &comic->plan3, &comic->plan4, &comic->plan5,
                                            &comic->plan6, &comic->plan7, &comic->plan8, &comic->plan9};
            for (int i = 0; i < 9; ++i) {
                pages[i] = &scene.CreateObject("plan" + std::to_string(i + 1));
                pages[i]->AddComponent<ObjectFadeOut>();
                pages[i]->SetActive(i < 2);
                *plans[i] = pages[i];
            }
            dark = &scene.CreateObject("DarkPlane");
            dark->AddComponent<ObjectFadeOut>();
            comic->darkPlane = dark;
        });
        startTime = Time::time();   // the schedule counts from the comic's first frame
    }
    // Numbers count from 1 like the plan objects: pages[0] active puts 1 in the set.
    std::set<int> Shown() const {
        std::set<int> s;
        for (int i = 0; i < 9; ++i)
            if (pages[i]->activeSelf()) s.insert(i + 1);
        return s;
    }
    // A page can be active and fading at once: at 9.5 s page 1 is still shown with its fade begun,
    // and by 10.2 s it is gone. The object must carry an ObjectFadeOut, as the pages and the dark
    // plane do.
    bool Fading(GameObject* o) const { return o->GetComponent<ObjectFadeOut>()->disappear; }
};

TEST(ComicsIntro, PagesFollowTheScheduleAndTheLevelLoadsAt47Seconds) {
    ComicsWorld w;
    EXPECT_FALSE(MusicHandler::Instance()->audio->isPlaying());
    EXPECT_EQ(w.caption->text, GameManager::Text(28));
    EXPECT_FALSE(w.caption->text.empty());
    // Asking for GAME during the comic must have no effect; the state stays INTRO.
    w.GM->SetGameState(GameState::GAME);
    EXPECT_EQ(w.GM->gameState, GameState::INTRO);

    struct Check {
        float at;
        std::set<int> shown;
    };
    const Check schedule[] = {
        {1.0f, {1, 2}},     {9.5f, {1, 2}},     {10.2f, {2}},    {14.2f, {2, 3}},  {15.2f, {3}},
        {20.2f, {4}},       {24.2f, {5}},       {25.2f, {6}},    {27.2f, {7}},     {31.2f, {8}},
        {36.0f, {8}},       {37.2f, {9}},       {46.2f, {}},
    };
    Animator* anim = w.comic->GetComponent<Animator>();
    const float t0 = w.startTime;
    for (const Check& c : schedule) {
        // Each step covers the distance from the present clock to an absolute target, so a frame
        // that overshoots one sample does not push the later ones back.
        w.StepSeconds(t0 + c.at - Time::time());
        EXPECT_EQ(w.Shown(), c.shown) << "at " << c.at;
        // Exact float comparison works here because both sides come from the same literal. A time
        // changed in the table must be changed in its branch too, or the branch no longer runs.
        if (c.at == 9.5f) {
            EXPECT_TRUE(w.Fading(w.pages[0]));
            EXPECT_FALSE(anim->GetBool("Plan2"));
        }
        if (c.at == 10.2f) {
            EXPECT_TRUE(anim->GetBool("Plan2"));
        }
        if (c.at == 14.2f) {
            EXPECT_TRUE(w.Fading(w.pages[1]));
        }
        if (c.at == 36.0f) {
            EXPECT_TRUE(w.Fading(w.pages[7]));
            EXPECT_FALSE(w.Fading(w.dark));
        }
        if (c.at == 37.2f) {
            EXPECT_TRUE(w.Fading(w.dark));
            for (const char* t : {"Plan3", "Plan4", "Plan5", "Plan6", "Plan7", "Plan8", "Plan9"})
                EXPECT_TRUE(anim->GetBool(t)) << t;
        }
    }
    AudioSource* soundtrack = w.controller->audio;
    ASSERT_NE(soundtrack, nullptr);
    EXPECT_TRUE(soundtrack->isPlaying());
    // The two samples at 46.9 s and 47.02 s enclose the moment the load begins: panel hidden
    // before, shown after.
    w.StepSeconds(t0 + 46.9f - Time::time());
    EXPECT_FALSE(w.panel->activeSelf());
    EXPECT_FALSE(w.controller->loading);
    w.StepSeconds(t0 + 47.02f - Time::time());   // the level takes a few frames to build
    // The panel and the controller belong to this scene, so the test stops here if the level has
    // already replaced it.
    ASSERT_EQ(SceneManager::activeSceneName(), "Comics");
    EXPECT_TRUE(w.panel->activeSelf());
    EXPECT_TRUE(w.controller->loading);
    EXPECT_FALSE(soundtrack->isPlaying());
    EXPECT_TRUE(w.ReachScene("Level"));
    EXPECT_FALSE(MusicHandler::Instance()->audio->isPlaying()) << "the level starts the music itself";
}

TEST(ComicsIntro, ProgressShowsWholePercent) {
    ComicsWorld w;
    w.controller->LoadLevel();
    std::vector<std::string> seen;
    for (int i = 0; i < 5 && SceneManager::activeSceneName() == "Comics"; ++i) {
        w.Step();
        // The step may have switched scenes, so the name is checked again before the caption is
        // read.
        if (SceneManager::activeSceneName() == "Comics") seen.push_back(w.percent->text);
    }
    // With no readings the loop below would pass without checking anything.
    ASSERT_FALSE(seen.empty());
    for (const std::string& s : seen) EXPECT_TRUE(IsPercent(s)) << s;
}

}  // namespace
}  // namespace mt::test
