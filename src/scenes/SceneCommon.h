#pragma once
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/ui/UiEvent.h"

namespace mt {

class AudioClip;
class AudioMixerGroup;
class ButtonSound;
class GameManager;
class GameObject;
class Scene;

// Pieces every game scene shares: the persistent objects of the first scene, the scene's
// controller object, its music track and the mixer groups its sounds play through.

// A packaged clip ("sounds/x.ogg", "music/y.ogg"); nullptr (with a warning) when missing.
std::shared_ptr<const AudioClip> PackagedClip(const std::string& path);

// The main menu's persistent objects: "GameManager" (tag "GameController", the animator table,
// the game manager with its mixer) and "Music" (the music player on the mixer's "Music" group).
// Both destroy themselves when the process already has theirs, so reopening the menu keeps the
// first ones. Other scenes call it only when they are opened directly (tests, --scene), so
// they still find a game manager.
GameManager* AddPersistentObjects(Scene& scene);
// AddPersistentObjects when no game manager is registered yet; the registered one otherwise.
GameManager* EnsurePersistentObjects(Scene& scene);

// The mixer group of the game manager's mixer with that name ("Effects", "Music"); nullptr
// without a game manager or mixer, which plays straight to the output.
std::shared_ptr<AudioMixerGroup> MixerGroup(const char* name);

// The scene's controller object: tag "GameController" and the animator table.
GameObject& AddSceneController(Scene& scene, const std::string& name = "GameController");

// The scene's bus for the advertising layer's events.
GameObject& AddEventManager(Scene& scene);

// The track the music player plays in this scene. On its creation, a player playing another
// track stops and takes this one; the scene's own flow starts it (the level once it is built,
// the map when it starts), or at once when `playNow`.
class SceneMusic : public Behaviour {
    MT_COMPONENT(SceneMusic)
public:
    std::shared_ptr<const AudioClip> track;
    bool playNow = false;
    void Awake() override;
};
GameObject& AddSceneMusic(Scene& scene, const std::string& musicFile, bool playNow);

// The scene's button click: an object "ButtonSound" with its source on the effects group, the
// ordinary click and the map screen's click.
ButtonSound& AddButtonSound(Scene& scene);
// Every button below `root` (hidden ones too) clicks when pressed: the map click when
// `mapClick`, otherwise the ordinary one.
void ClickOnButtons(ButtonSound& sound, GameObject& root, bool mapClick = false);
// The same for every button of the scene.
void ClickOnAllButtons(ButtonSound& sound, Scene& scene, bool mapClick = false);
// A screen's key that does what one of its buttons does (back, pause, play) clicks as the button.
void ClickOnKeys(ButtonSound& sound, ui::UiEvent<>& keyAction, bool mapClick = false);

// Where a scene opened from the command line starts: the level that a direct "Level" run
// builds (0: the stored progress decides). One per engine.
struct DirectStart {
    int level = 0;
    static DirectStart& Current();
};

}  // namespace mt
