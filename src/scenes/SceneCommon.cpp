/*
 * Builds the objects that scenes share and wires their sound. The game manager carries the mixer,
 * and later lookups of a mixer group go through it, so the persistent objects have to come before
 * anything that asks for a group. The music player is one shared object: each scene's music object
 * hands it a track as it wakes. Click sounds are attached last, as listeners on buttons and key
 * events that already exist.
 */
#include "scenes/SceneCommon.h"

#include <functional>
#include <map>

#include "ambient/ButtonSound.h"
#include "core/EventManager.h"
#include "core/GameManager.h"
#include "core/HashIDs.h"
#include "core/MusicHandler.h"
#include "core/Tags.h"
#include "core/PackagedAssets.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/services/Files.h"
#include "platform/ui/Selectable.h"

namespace mt {

DirectStart& DirectStart::Current() { return EngineState<DirectStart>(); }

std::shared_ptr<const AudioClip> PackagedClip(const std::string& path) {
    // One decoded copy per file for the run: scenes that share a track hand the music player
    // the same clip, so it can tell that the track is already playing.
    static std::map<std::string, std::shared_ptr<const AudioClip>> cache;
    // Only clips that loaded are stored, so a missing file is looked up again, with another
    // warning, on each request.
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<const AudioClip> clip = PackagedAudio(path);
    if (!clip) {
        Log::Warning("Missing sound " + path);
        return nullptr;
    }
    cache.emplace(path, clip);
    return clip;
}

GameManager* AddPersistentObjects(Scene& scene) {
    GameManager* registered = GameManager::Instance();
    // A mixer already in use is taken over, so the music source below gets its group from the same
    // mixer that MixerGroup searches.
    std::shared_ptr<AudioMixer> mixer = registered && registered->mixer ? registered->mixer : AudioMixer::CreateDefault();

    // Dormant until the fields are set, so the game manager initialises with its mixer.
    GameObject& gm = scene.CreateObject("GameManager");
    gm.SetActive(false);
    gm.SetTag(Tags::gameController);
    gm.AddComponent<HashIDs>();
    gm.AddComponent<GameManager>().mixer = mixer;
    gm.SetActive(true);

    GameObject& music = scene.CreateObject("Music");
    // Inactive until the source has its clip, loop and group, so the music player wakes with a
    // source that is fully set up.
    music.SetActive(false);
    AudioSource& source = music.AddComponent<AudioSource>();
    source.clip = PackagedClip("music/menu.ogg");
    source.loop = true;
    source.outputGroup = mixer->FindGroup("Music");
    music.AddComponent<MusicHandler>();
    music.SetActive(true);
    // The registered manager is returned, not the component added above, which destroys itself
    // when another one was there first.
    return GameManager::Instance();
}

GameManager* EnsurePersistentObjects(Scene& scene) {
    if (GameManager* gm = GameManager::Instance()) return gm;
    return AddPersistentObjects(scene);
}

std::shared_ptr<AudioMixerGroup> MixerGroup(const char* name) {
    GameManager* gm = GameManager::Instance();
    return gm && gm->mixer ? gm->mixer->FindGroup(name) : nullptr;
}

GameObject& AddSceneController(Scene& scene, const std::string& name) {
    GameObject& gc = scene.CreateObject(name);
    gc.SetTag(Tags::gameController);
    gc.AddComponent<HashIDs>();
    return gc;
}

GameObject& AddEventManager(Scene& scene) {
    GameObject& o = scene.CreateObject("EventManager");
    o.AddComponent<EventManager>();
    return o;
}

// Without a player, its source or a track, the running music is left alone, even with playNow set.
void SceneMusic::Awake() {
    MusicHandler* music = MusicHandler::Instance();
    if (!music || !music->audio || !track) return;
    // Clips are compared by pointer, which works because PackagedClip returns one shared copy per
    // path; a scene with the same track lets it run on without a stop.
    if (music->audio->clip != track) {
        music->Stop();
        music->audio->clip = track;
    }
    if (playNow) music->Play();
}

GameObject& AddSceneMusic(Scene& scene, const std::string& musicFile, bool playNow) {
    GameObject& o = scene.CreateObject("SceneMusic");
    // Awake reads track and playNow, so both must be set before the object is activated.
    o.SetActive(false);
    SceneMusic& m = o.AddComponent<SceneMusic>();
    m.track = PackagedClip("music/" + musicFile);
    m.playNow = playNow;
    o.SetActive(true);
    return o;
}

ButtonSound& AddButtonSound(Scene& scene) {
    GameObject& o = scene.CreateObject("ButtonSound");
    AudioSource& source = o.AddComponent<AudioSource>();
    source.playOnAwake = false;
    source.outputGroup = MixerGroup("Effects");
    ButtonSound& sound = o.AddComponent<ButtonSound>();
    sound.audio = &source;
    sound.clip = PackagedClip("sounds/button_click.ogg");
    sound.mapClick = PackagedClip("sounds/map_click.ogg");
    return sound;
}

namespace {
// The listener holds a bare pointer, so the ButtonSound must outlive every event that can still
// call it.
std::function<void()> ClickOf(ButtonSound& sound, bool mapClick) {
    ButtonSound* s = &sound;
    if (mapClick) return [s] { s->PlayMapSound(); };
    return [s] { s->Play(); };
}
}  // namespace

void ClickOnButtons(ButtonSound& sound, GameObject& root, bool mapClick) {
    for (ui::Button* b : root.GetComponentsInChildren<ui::Button>(true)) b->onClick.AddListener(ClickOf(sound, mapClick));
}

void ClickOnKeys(ButtonSound& sound, ui::UiEvent<>& keyAction, bool mapClick) {
    keyAction.AddListener(ClickOf(sound, mapClick));
}

void ClickOnAllButtons(ButtonSound& sound, Scene& scene, bool mapClick) {
    // Only objects present now are reached; call it after the scene's buttons are built.
    for (Transform* root : scene.roots()) ClickOnButtons(sound, root->gameObject(), mapClick);
}

}  // namespace mt
