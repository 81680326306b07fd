/*
 * Runs the screen after a level, choosing the victory or failure path in Start from the game
 * result. A victory starts a count that waits, raises the score frame by frame and lights the
 * stars; it ends either by itself in CountTo or early in SkipCount. Both ways meet in EndCount,
 * which opens the next level, saves and reports, and counted_ keeps that from happening twice. The
 * buttons then start one background load, whose progress Update shows.
 */
#include "outcome/GameOver.h"

#include <cmath>
#include <string>

#include "core/BuildSettings.h"
#include "core/CaptionFonts.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/HashIDs.h"
#include "core/Messages.h"
#include "core/MusicHandler.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/services/Analytics.h"
#include "platform/savedgames/SavedGames.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiModule.h"

namespace mt {

// The score and the two buttons stay hidden until the count shows them.
void GameOver::Awake() {
    GM = GameManager::Instance();
    MUSIC = MusicHandler::Instance();
    if (scoreText) scoreText->SetEnabled(false);
    if (nextButton) nextButton->gameObject().SetActive(false);
    if (reloadButton) reloadButton->gameObject().SetActive(false);
    hash = GetComponent<HashIDs>();
    audio = GetComponent<AudioSource>();
}

// Without a GameManager only the texts are set and no result is shown.
void GameOver::Start() {
    if (MUSIC) MUSIC->Stop();
    SetTexts();
    if (!GM) return;
    // Must be read before EndCount, which calls IncrementLevel; the beat events and the replay
    // both need the level just played.
    cLevel = GM->currLevel;
    if (GM->gameResult == Constants::RESULT_VICTORY) {
        Settings().Save();
        if (victoryScr) victoryScr->SetActive(true);
        if (audio) audio->clip = victory;
        if (achievementsButton) achievementsButton->navigable = false;
        // The handle is kept so that Update can tell a running count and SkipCount can stop it.
        counting_ = StartSequence(StartCounter(2.0f));
    } else if (GM->gameResult == Constants::RESULT_FAIL) {
        if (failScr) failScr->SetActive(true);
        if (audio) audio->clip = fail;
        AnalyticsService().CustomEvent(Constants::ANALYTIC_EVENT_LEVEL_FAILED,
                                       {{Constants::ANALYTIC_EVENT_NAME_LEVEL, GM->currLevel}});
    }
    if (audio) audio->Play();
}

void GameOver::Update() {
    // The back key leaves for the map, as the map button of either screen does; over a panel
    // on top (the achievements) it closes that panel only. Left while the score still counts,
    // the win is kept first: the count is where the next level opens.
    if (!loading && Input::GetKeyDown(Key::Back) && !ui::ModalPanelShown()) {
        // Has to come before Exit, which resets the GameManager that the count reads its score
        // from.
        if (counting_.running() && !counted_) SkipCount();
        Exit();
        onKeyAction.Invoke();
        return;
    }
    // Enter, Space, the gamepad's A or a tap beside the buttons: on with it.
    if (!loading && counting_.running() && !counted_ && !ui::ModalPanelShown() &&
        (Input::GetKeyDown(Key::Enter) || Input::GetKeyDown(Key::Space) ||
         (Input::GetPointerDown() && !ui::PointerTakenByUi())))
        SkipCount();
    if (!loading || !async) return;
    // Rounded down to whole percents: 0.427 shows as 42. The text changes only when the number
    // rises, so it never runs backwards.
    currProgress = static_cast<int>(std::floor(async->progress() * 100.0f));
    if (currProgress > progress) {
        progress = currProgress;
        if (preloadText) preloadText->text = std::to_string(progress) + " %";
    }
}

void GameOver::SetTexts() {
    if (loadingText) loadingText->text = GameManager::Text(Messages::LOADING);
    if (failText) failText->text = GameManager::Text(Messages::LOST);
    if (levelFailText) levelFailText->text = GameManager::Text(Messages::LVL_FAILED);
    if (victoryText) victoryText->text = GameManager::Text(Messages::VICTORY);
    // Kept as the prefix that SetScore puts before the number.
    scoreTextString = GameManager::Text(Messages::SCORE);
    if (scoreText) scoreText->text = scoreTextString;
    SetFonts();
}

void GameOver::SetFonts() {
    const CaptionFonts fonts{normalFont, cnFont, jaFont, koFont};
    const std::shared_ptr<ui::Font>& font = fonts.For(GameManager::gameLang);
    // The score text is not in this list and keeps the font it has.
    for (Handle<ui::Text>* t : {&loadingText, &failText, &levelFailText, &victoryText})
        if (*t) (*t)->font = font;
}

Sequence GameOver::StartCounter(float delayTime) {
    co_await WaitSeconds(delayTime);
    if (scoreText) scoreText->SetEnabled(true);
    // Read after the wait; a score of zero counts without the sound.
    const int score = GM ? GM->getLevelScore() : 0;
    if (score > 0 && audio) {
        audio->clip = counter;
        audio->Play();
    }
    co_await CountTo(score);
}

// Moves in a straight line over the duration: from 0 to 200 in 0.5 s, the value is 100 at 0.25 s.
// The fraction is cut off and the loop stops short of the end, so EndCount sets the exact target.
// A duration of 0 skips the loop, and with it the division.
Sequence GameOver::CountTo(int target) {
    const int start = currScoreCounter;
    float timer = 0.0f;
    while (timer < duration) {
        if (counted_) co_return;   // ended by the player
        const float t = timer / duration;
        const int value = static_cast<int>(static_cast<float>(start) + static_cast<float>(target - start) * t);
        currScoreCounter = value;
        SetScore(value);
        co_await NextFrame();
        timer += Time::deltaTime();
    }
    if (counted_) co_return;
    EndCount(target);
    // A sequence of its own, so the count can finish while the buttons wait their half second.
    if (GM) StartSequence(setButtonsActive(0.5f));
}

// Does at once what the count would have done, and nothing if it has already ended.
void GameOver::SkipCount() {
    if (counted_) return;
    StopSequence(counting_);
    // The press may come during the opening wait, before StartCounter has shown the text.
    if (scoreText) scoreText->SetEnabled(true);
    const int score = GM ? GM->getLevelScore() : 0;
    // A call shows at most one star: those the count would have passed on its way come first.
    SetScore(score);
    SetScore(score);
    EndCount(score);
    if (GM) ShowButtons();
}

// Runs once per victory. The flag goes up first, so a CountTo that wakes later leaves without
// ending the count again.
void GameOver::EndCount(int target) {
    counted_ = true;
    currScoreCounter = target;
    // Must come before the stars are counted below, since this call can still light the last one.
    SetScore(target);

    if (!GM) return;
    GM->IncrementLevel();
    // The unlock is the reward of the win: on disk now, not at some later flush.
    Settings().Save();
    GM->SaveGameToGPGCloud();

    // The highest star lit decides the number.
    const int stars = thirdStar ? 3 : secondStar ? 2 : firstStar ? 1 : 0;
    Log::Info("starsCount = " + std::to_string(stars));
    AnalyticsService().CustomEvent(Constants::ANALYTIC_EVENT_LEVEL_FINISHED,
                                   {{Constants::ANALYTIC_EVENT_NAME_LEVEL, GM->currLevel},
                                    {Constants::ANALYTIC_EVENT_NAME_STARS, stars}});
    SetBeatEvents();
}

Sequence GameOver::setButtonsActive(float delayTime) {
    co_await WaitSeconds(delayTime);
    ShowButtons();
}

void GameOver::ShowButtons() {
    if (nextButton) nextButton->gameObject().SetActive(true);
    if (reloadButton) reloadButton->gameObject().SetActive(true);
    // Undoes what Start switched off for the time of the count.
    if (achievementsButton) achievementsButton->navigable = true;
}

// The text only ever moves up. Stars go one per call, in order: with limits 50 and 100 and a total
// of 150, a first call with 150 lights the first star, the next the second, and a third call the
// last. The count makes a call each frame, which leaves room for this.
void GameOver::SetScore(int score) {
    if (score > scoreCurr) {
        scoreCurr = score;
        if (scoreText) scoreText->text = scoreTextString + std::to_string(score);
    }
    if (!GM) return;
    auto fire = [this](int trigger) {
        if (starsAnim) starsAnim->SetTrigger(trigger);
    };
    // The trigger is looked up by name when there is no HashIDs component.
    if (score >= GM->getFirstStarPoints() && !firstStar) {
        firstStar = true;
        fire(hash ? hash->Star1stTrigger : Animator::StringToHash("Star1st"));
    } else if (score >= GM->getSecondStarPoints() && !secondStar) {
        // The last star needs exactly the level's total, not just a high score.
        secondStar = true;
        fire(hash ? hash->Star2ndTrigger : Animator::StringToHash("Star2nd"));
    } else if (score == GM->getTotalLevelScore()) {
        thirdStar = true;
        fire(hash ? hash->Star3rdTrigger : Animator::StringToHash("Star3rd"));
    }
}

void GameOver::SetBeatEvents() {
    // cLevel was taken when the screen opened, before the level counter moved on.
    if (cLevel < 1 || cLevel > static_cast<int>(Constants::ANALYTIC_BEAT_LEVELS.size())) return;
    // Levels count from 1 and the table from 0, so level 1 takes entry 0.
    const char* name = Constants::ANALYTIC_BEAT_LEVELS[static_cast<std::size_t>(cLevel - 1)];
    AnalyticsService().CustomEvent(name, {{name, cLevel}});
    Achievement(BuildSettings::Current().AchievementId(cLevel));
}

// Does nothing unless the service is activated and the player signed in; those checks come first,
// so a missing id is only logged when it would have been used.
void GameOver::Achievement(const std::string& name) {
    if (!GM || !GM->GPActivated) return;
    ISavedGamesService& service = SavedGamesService();
    if (!service.IsAuthenticated()) return;
    if (name.empty()) {
        Log::Warning("No achievement id for level " + std::to_string(cLevel) + " in the build settings");
        return;
    }
    // The callback captures nothing of this object, so it does not matter if the screen is gone
    // when the answer arrives.
    service.ReportProgress(name, 100.0, [](bool success) {
        if (success) return;
        AnalyticsService().CustomEvent(Constants::ANALYTIC_EVENT_GP_ACHIEVE_FAILURE, {});
        Log::Info("Achievement failure");
    });
}

void GameOver::ClearLevelFlags() {
    if (GM) GM->Reset();
}

// The flag is never lowered again, so the first load wins whichever button asked for it.
void GameOver::LoadInBackground(const char* scene) {
    if (loading) return;   // one tap is enough; a second would start a second load
    if (preloadPanel) preloadPanel->SetActive(true);
    loading = true;
    async = SceneManager::LoadSceneAsync(scene);
}

// For the screen after a defeat: no count ran there, so the level number needs no stepping back.
void GameOver::ReloadLevel() {
    ClearLevelFlags();
    LoadInBackground(Constants::SCENE_LEVEL);
}

void GameOver::ReloadSuccessLevel() {
    // Checked here as well as in LoadInBackground, because a second tap would otherwise reset and
    // lower the level again. After winning level 5 the counter goes from 6 back to 5 once.
    if (loading) return;
    ClearLevelFlags();
    // Back to the level just won; the last level's win left the counter where it was.
    if (GM && GM->currLevel > cLevel) GM->DecrementLevel();
    LoadInBackground(Constants::SCENE_LEVEL);
}

// Leads to the map rather than straight into a level; EndCount has already moved the level on.
void GameOver::NextLevel() {
    ClearLevelFlags();
    LoadInBackground(Constants::SCENE_MAP);
}

void GameOver::Exit() {
    ClearLevelFlags();
    LoadInBackground(Constants::SCENE_MAP);
}

void GameOver::ShowAchievements() { SavedGamesService().ShowAchievementsUI(); }

}  // namespace mt
