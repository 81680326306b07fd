/*
 * Runs the game manager, the music handler, the event bus and DontDestroy inside a simulated
 * CoreWorld, and judges them by what reaches its store, web, ads and log. A test sets up the world
 * first, because the manager takes its preferences and sends its first connectivity request when
 * the menu opens. OpenMenu or Open then builds a scene, Step and StepSeconds advance game time,
 * and the expectations read back the recorded effects. Store values pass through two stages,
 * written and then committed, and several tests depend on telling the two apart.
 */
#include "core/GameManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "CoreWorld.h"
#include "core/Constants.h"
#include "core/DontDestroy.h"
#include "core/EventManager.h"
#include "core/MusicHandler.h"
#include "platform/audio/AudioMixer.h"

namespace mt {
namespace {

using test::CoreWorld;

// Counting this log line tells how often initialisation ran. The 50 is part of the matched text,
// so a change in that length makes the counts fall to zero.
constexpr const char* kInitLine = "Initialize() - levelInfo.Length = 50";
// Logged once for each connectivity attempt, so its count goes together with the number of
// requested addresses. The spaces and dashes belong to the match.
constexpr const char* kCheckLine = " ---- CheckInternetConnection() ----- ";

// Starts from 1234, a value no test expects, so a parameter the mixer doesn't know fails the
// caller's comparison as well. The check is an EXPECT because a fatal ASSERT can't be used in a
// function that returns a value.
float MixerValue(const GameManager& gm, const char* parameter) {
    float db = 1234.0f;
    EXPECT_TRUE(gm.mixer->GetFloat(parameter, db)) << parameter;
    return db;
}

// Asks for the game manager while it is being created, before the game manager's own Awake.
class EarlyCaller : public Behaviour {
    MT_COMPONENT(EarlyCaller)
public:
    // Stays null when Awake hasn't run or when the lookup found no manager, so one check covers
    // both.
    GameManager* seen = nullptr;
    void Awake() override { seen = GameManager::Instance(); }
};

TEST(GameManagerTest, MainMenuLoadedTwiceKeepsTheFirstManagerAndMusicHandler) {
    CoreWorld world;
    GameManager& first = world.OpenMenu();
    MusicHandler* firstMusic = MusicHandler::Instance();
    ASSERT_NE(firstMusic, nullptr);
    // Marks set by hand. A manager that was replaced or initialised again would not keep all
    // three, while the address alone could not show a second initialisation.
    first.currLevel = 7;
    first.musicVolume = -12.0f;
    first.internet = true;

    world.Open("MainMenu", CoreWorld::BuildMenu);
    // The counts are taken two frames after the second load and not right after it, which gives
    // the second menu's duplicates time to go.
    world.Step(2);

    EXPECT_EQ(GameManager::Instance(), &first);
    EXPECT_EQ(MusicHandler::Instance(), firstMusic);
    EXPECT_EQ(world.CountLive<GameManager>(), 1);
    EXPECT_EQ(world.CountLive<MusicHandler>(), 1);
    EXPECT_EQ(first.currLevel, 7);
    EXPECT_EQ(first.musicVolume, -12.0f);
    EXPECT_EQ(world.log().Count(kInitLine), 1);
}

TEST(GameManagerTest, InitializeRunsOnceWhicheverComesFirst) {
    {
        // Its own Awake first; later lookups find the same one.
        CoreWorld world;
        GameManager& gm = world.OpenMenu();
        EXPECT_EQ(GameManager::Instance(), &gm);
        EXPECT_EQ(world.log().Count(kInitLine), 1);
        EXPECT_EQ(world.web->urls.size(), 1u);
        EXPECT_EQ(world.ads->initializeCount(), 1);
    }
    {
        // Another behaviour's lookup first: it registers and initialises the game manager, whose
        // own Awake then changes nothing; the connectivity check still starts.
        CoreWorld world;
        EarlyCaller* early = nullptr;
        world.Open("MainMenu", [&](Scene& scene) {
            // Created ahead of the menu's objects, so that its Awake asks for the manager before
            // the manager's own Awake has run.
            early = &scene.CreateObject("Early").AddComponent<EarlyCaller>();
            CoreWorld::BuildMenu(scene);
        });
        world.Step(2);
        ASSERT_NE(early->seen, nullptr);
        EXPECT_EQ(early->seen, GameManager::Instance());
        EXPECT_EQ(world.log().Count(kInitLine), 1);
        EXPECT_EQ(world.log().Count(kCheckLine), 1);
        EXPECT_EQ(world.web->urls.size(), 1u);
        EXPECT_EQ(world.ads->initializeCount(), 1);
        // This is the text logged when a timed sequence starts on an inactive object. Its absence,
        // with exactly one request sent, shows that the early lookup didn't start the check too
        // soon and lose it.
        EXPECT_FALSE(world.log().Contains("A timed sequence was started on an inactive object and does not run"));
    }
    {
        // A lookup while the menu is still being built, as the game's own menu builder makes:
        // the manager leaves the scene dormant and wakes with it, and its first request goes out.
        CoreWorld world;
        // An outcome is a size and an error text. A size above zero with no error counts as a
        // working connection, so `internet` turning true below proves that the request was also
        // followed to its end.
        world.web->outcomes = {{512, ""}};
        GameManager* found = nullptr;
        world.Open("MainMenu", [&](Scene& scene) {
            CoreWorld::BuildMenu(scene);
            found = GameManager::Instance();
        });
        world.Step(2);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(GameManager::Instance(), found);
        EXPECT_TRUE(found->awoken());
        EXPECT_EQ(world.log().Count(kInitLine), 1);
        EXPECT_EQ(world.web->urls.size(), 1u);
        EXPECT_TRUE(found->internet);
    }
}

TEST(GameManagerTest, QuittingKeepsWhatWasWrittenButNotFlushed) {
    CoreWorld world;
    GameManager& gm = world.OpenMenu();
    gm.currLevel = 4;
    gm.DecrementLevel();   // written, not flushed
    gm.SetMusicVolume(-12.0f);
    // Quitting has to commit what is pending. DiscardUnsaved then drops whatever is still
    // uncommitted, so level 3 (4 less one) and the volume survive only if Quit flushed them.
    world.engine().Quit();
    world.store->DiscardUnsaved();   // what the next start reads
    EXPECT_EQ(world.store->GetInt("curr_level"), 3);
    EXPECT_EQ(world.store->GetFloat("musicVol"), -12.0f);
}

TEST(GameManagerTest, InstanceWithoutAGameManagerInTheSceneIsEmpty) {
    CoreWorld world;
    world.Open("Empty", [](Scene& s) { s.CreateObject("Nothing"); });
    // A lookup doesn't create a manager, so callers must allow for null in a scene without one.
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST(GameManagerTest, SoundSettersReachTheMixerAndTheStoreWithoutFlushing) {
    CoreWorld world;
    GameManager& gm = world.OpenMenu();

    // The same name has two scales: the mixer takes decibels, -80 for off and 0 for on, while the
    // store takes a 0 or 1 flag. The default of 99 in the reads below tells a stored 0 from a
    // missing key.
    gm.SetSoundEnabled(false);
    EXPECT_FALSE(gm.IsSoundEnabled());
    EXPECT_EQ(MixerValue(gm, "masterVol"), -80.0f);
    EXPECT_EQ(world.store->GetInt("masterVol", 99), 0);
    gm.SetSoundEnabled(true);
    EXPECT_EQ(MixerValue(gm, "masterVol"), 0.0f);
    EXPECT_EQ(world.store->GetInt("masterVol", 99), 1);

    gm.SetMusicVolume(-20.0f);
    gm.SetSfxVolume(-35.5f);
    gm.SetInputType(Constants::INPUT_TYPE_GYRO);
    gm.SetInputPosition(Constants::INPUT_POS_LEFT);
    EXPECT_EQ(MixerValue(gm, "musicVol"), -20.0f);
    EXPECT_EQ(MixerValue(gm, "sfxVol"), -35.5f);
    EXPECT_EQ(world.store->GetFloat("musicVol"), -20.0f);
    EXPECT_EQ(world.store->GetFloat("sfxVol"), -35.5f);
    // Plain numbers instead of the constants pin the stored form. Renumbering the constants would
    // give preferences already on a device another meaning, and this check would fail.
    EXPECT_EQ(world.store->GetInt("inputType"), 3);
    EXPECT_EQ(world.store->GetInt("inputPos"), 2);
    // The setters only write. Committing is left to a later flush, such as the one on Quit.
    EXPECT_EQ(world.store->saveCount(), 0);
    EXPECT_TRUE(world.store->committed().empty());
}

TEST(GameManagerTest, SetAllSoundsPushesTheLoadedPreferencesToTheMixer) {
    CoreWorld world;
    // Stored before the menu opens, because the manager loads its preferences then and
    // SetAllSounds only passes on the loaded values.
    world.store->SetFloat("musicVol", -10.0f);
    world.store->SetFloat("sfxVol", -30.0f);
    world.store->SetInt("masterVol", 0);
    world.store->SetInt("inputType", 4);
    GameManager& gm = world.OpenMenu();
    // Until the menu asks, the mixer keeps its own defaults.
    EXPECT_EQ(MixerValue(gm, "musicVol"), 0.0f);

    gm.SetAllSounds();
    EXPECT_EQ(MixerValue(gm, "musicVol"), -10.0f);
    EXPECT_EQ(MixerValue(gm, "sfxVol"), -30.0f);
    EXPECT_EQ(MixerValue(gm, "masterVol"), -80.0f);
    EXPECT_EQ(world.store->GetInt("inputType"), 4);
    EXPECT_EQ(world.store->GetInt("inputPos", 0), 1);   // written back, with its default
}

TEST(GameManagerTest, ConsentIsStoredAndReinitialisesAdvertisingOnly) {
    CoreWorld world;
    GameManager& gm = world.OpenMenu();
    world.web->outcomes.push_back({100, ""});   // the second check would succeed
    world.StepSeconds(1.0f);                     // still inside the first interval
    // Precondition: one check has gone out and the next is not due until two seconds have passed.
    // A second address after SetConsent could therefore only come from the consent call itself.
    ASSERT_EQ(world.web->urls.size(), 1u);

    gm.SetConsent(Constants::CONSENT_AGREE);
    EXPECT_EQ(gm.GetConsent(), 1);
    EXPECT_EQ(world.store->GetInt("consent"), 1);
    // One initialisation comes from opening the menu and one from SetConsent.
    EXPECT_EQ(world.ads->initializeCount(), 2);
    EXPECT_EQ(world.ads->consent(), 1);
    world.Step();
    EXPECT_EQ(world.web->urls.size(), 1u);   // no extra connectivity check
}

TEST(GameManagerTest, StateChangeReachesLiveSubscribersWithoutRecursing) {
    CoreWorld world;
    GameManager& gm = world.OpenMenu();
    EXPECT_EQ(gm.gameState, GameState::MAIN_MENU);

    int mapCalls = 0, levelCalls = 0;
    // Screens subscribe with a handler that sets their own state, and never unsubscribe.
    GameObject& map = GameObject::Create("MapController");
    auto& mapOwner = map.AddComponent<DontDestroy>();
    // Bound ties the handler to mapOwner's lifetime, so it falls silent with its object and needs
    // no unsubscribing. DontDestroy merely serves as a behaviour to bind to.
    gm.OnStateChange += EventListener::Bound(mapOwner, [&] {
        ++mapCalls;
        gm.SetGameState(GameState::MAP);
    });
    // Kept in a variable because the removal further down needs the same listener that was added.
    EventListener level([&] {
        ++levelCalls;
        gm.SetGameState(GameState::GAME);
    });
    gm.OnStateChange += level;

    // INTRO raises the event once. The map handler then sets MAP and the level handler sets GAME,
    // and these nested calls change the state without raising the event again. Otherwise the two
    // handlers would call each other without end.
    gm.SetGameState(GameState::INTRO);
    EXPECT_EQ(mapCalls, 1);
    EXPECT_EQ(levelCalls, 1);
    EXPECT_EQ(gm.gameState, GameState::GAME);   // the last handler's state

    Destroy(&map);
    // Gives the destruction a frame to take effect before the next state change.
    world.Step();
    gm.OnStateChange -= level;
    gm.SetGameState(GameState::CONFIG);
    EXPECT_EQ(mapCalls, 1);   // its screen is gone
    EXPECT_EQ(levelCalls, 1);
    EXPECT_EQ(gm.gameState, GameState::CONFIG);
}

TEST(GameManagerTest, ResetClearsTheLevelFlags) {
    CoreWorld world;
    GameManager& gm = world.OpenMenu();
    gm.mapActive = gm.defenceActive = gm.waterActive = true;
    gm.gameResult = Constants::RESULT_VICTORY;
    gm.currLevel = 4;
    gm.Reset();
    EXPECT_FALSE(gm.mapActive || gm.defenceActive || gm.waterActive);
    EXPECT_EQ(gm.gameResult, Constants::RESULT_UNKNOWN);
    // Reset clears the state of one run. The level number is progress and has to survive it.
    EXPECT_EQ(gm.currLevel, 4);
}

TEST(GameManagerTest, ConnectivityCheckRetriesEveryTwoSecondsUntilOneSucceeds) {
    CoreWorld world;
    // 2 / 0.07 is about 28.6, so a wait ends on the 29th frame, after about 2.03 seconds. Rounding
    // down would start a check early and fail the spacing test below.
    world.SetFrameSeconds(0.07f);   // frames that do not divide the interval
    world.web->outcomes = {{0, "Could not resolve host: check.invalid"},
                           {0, "Could not resolve host: check.invalid"},
                           {0, ""},   // finished but empty: not a working connection
                           {1256, ""}};
    GameManager& gm = world.OpenMenu();
    // Four checks need three waits, a little over six seconds. The rest of the twelve leaves room
    // for further checks, so a total of four also proves that they stop after the first success.
    world.StepSeconds(12.0f);

    ASSERT_EQ(world.web->urls.size(), 4u);
    EXPECT_EQ(world.web->urls[0], "https://check.invalid/");
    // The small tolerance allows for float rounding in the start times.
    for (std::size_t i = 1; i < world.web->startTimes.size(); ++i)
        EXPECT_GE(world.web->startTimes[i] - world.web->startTimes[i - 1], 2.0f - 1e-4f) << i;
    EXPECT_EQ(world.log().Count(kCheckLine), 4);
    EXPECT_EQ(world.log().Count("Internet ERROR!: Could not resolve host: check.invalid"), 2);
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "Internet ERROR!: "));   // the empty answer
    EXPECT_EQ(world.log().Count("Internet seems to be working!"), 1);
    EXPECT_TRUE(gm.internet);
    // Advertising is told about the connection on success only, not after the three failed
    // attempts.
    EXPECT_EQ(world.ads->internetNotices(), 1);
}

TEST(GameManagerTest, ConnectivityCheckStandsStillWhileTheGameIsPaused) {
    CoreWorld world;
    world.OpenMenu();
    // Lets the first request go out and finish, so that the pause falls into the waiting time
    // between two checks.
    world.Step(3);
    ASSERT_EQ(world.web->urls.size(), 1u);
    world.SetTimeScale(0.0f);
    // Ten seconds would hold about five intervals if the wait ran on real time. With a time scale
    // of zero it must not advance at all.
    world.Step(600);   // ten real seconds
    EXPECT_EQ(world.web->urls.size(), 1u);
    world.SetTimeScale(1.0f);
    world.StepSeconds(2.1f);
    EXPECT_EQ(world.web->urls.size(), 2u);
}

TEST(EventManagerTest, ListenersRunInOrderAndCanBeRemoved) {
    CoreWorld world;
    world.Open("Scene", [](Scene& s) { s.CreateObject("Events").AddComponent<EventManager>(); });
    std::vector<int> calls;
    EventListener a([&] { calls.push_back(1); });
    EventListener b([&] { calls.push_back(2); });
    EventManager::StartListening(4, a);
    EventManager::StartListening(4, b);
    EventManager::StartListening(5, b);

    EventManager::TriggerEvent(4);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EventManager::TriggerEvent(99);   // nobody listens
    EXPECT_EQ(calls.size(), 2u);

    // Only the pair of event and listener is removed. Event 4 then reaches b alone and event 5
    // reaches b as before, which adds 2 and 2 to the earlier 1, 2.
    EventManager::StopListening(4, a);
    EventManager::TriggerEvent(4);
    EventManager::TriggerEvent(5);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2, 2}));
    EXPECT_FALSE(world.log().Contains(LogLevel::Error, "No active EventManager object!"));
}

TEST(EventManagerTest, WithoutAnEventManagerOnlyTheLookupComplains) {
    CoreWorld world;
    world.Open("Scene", [](Scene& s) { s.CreateObject("Nothing"); });
    EventListener a([] {});
    EventManager::StopListening(4, a);   // nothing registered: silent
    EXPECT_FALSE(world.log().Contains("No active EventManager object!"));
    EXPECT_EQ(EventManager::instance(), nullptr);
    EventManager::StartListening(4, a);
    EventManager::TriggerEvent(4);
    // One complaint each from instance, StartListening and TriggerEvent. StopListening added none,
    // so tearing down after the bus is gone stays quiet.
    EXPECT_EQ(world.log().Count("No active EventManager object!"), 3);
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "No active EventManager object!"));
}

TEST(EventManagerTest, EachSceneHasItsOwnBus) {
    CoreWorld world;
    auto build = [](Scene& s) { s.CreateObject("Events").AddComponent<EventManager>(); };
    world.Open("A", build);
    int calls = 0;
    EventManager::StartListening(4, EventListener([&] { ++calls; }));
    EventManager* first = EventManager::instance();
    world.Open("B", build);
    // The listener was registered with scene A's manager. The event now goes to scene B's, which
    // has no listeners, so they have to be registered again in each scene.
    EventManager::TriggerEvent(4);
    EXPECT_EQ(calls, 0);
    EXPECT_NE(EventManager::instance(), first);
}

TEST(MusicHandlerTest, PlaysAndStopsTheMusicSource) {
    CoreWorld world;
    world.OpenMenu();
    MusicHandler* music = MusicHandler::Instance();
    ASSERT_NE(music, nullptr);
    ASSERT_NE(music->audio, nullptr);
    // 8000 samples a second for five seconds, one channel. The clip has to outlast the one-second
    // step below, or it would have ended before the second Play.
    std::vector<float> silence(8000 * 5, 0.0f);   // five seconds
    music->audio->clip = AudioClip::Create("music", silence, 1, 8000);
    music->Play();
    EXPECT_TRUE(music->audio->isPlaying());
    world.StepSeconds(1.0f);
    music->Play();   // already playing: keeps its place
    // After one second the position is near 1.0. A restart by the second Play would have put it
    // back to 0.
    EXPECT_GT(music->audio->time(), 0.5f);
    music->Stop();
    EXPECT_FALSE(music->audio->isPlaying());
}

TEST(DontDestroyTest, KeepsItsObjectFromTheFirstFrame) {
    CoreWorld world;
    world.Open("A", [](Scene& s) { s.CreateObject("Keeper").AddComponent<DontDestroy>(); });
    // Opened with no Step in between, so the object must already be kept when scene A has only
    // just opened.
    world.Open("B", [](Scene& s) { s.CreateObject("Other"); });
    EXPECT_NE(GameObject::Find("Keeper"), nullptr);
}

}  // namespace
}  // namespace mt
