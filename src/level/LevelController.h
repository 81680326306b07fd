#pragma once
#include <memory>
#include <string>
#include <vector>

#include "level/Coord.h"
#include "level/LevelObject.h"
#include "level/ObjectType.h"
#include "platform/engine/Component.h"

namespace pugi {
class xml_node;
}

namespace mt {

class GameManager;
class GameObject;
class LevelManager;
class MusicHandler;
struct GameLevelBinHolder;
namespace ui {
class Font;
class Text;
}  // namespace ui

// Turns level data into a playable level: on its first frame it labels the level, localises the
// captions, shows the preload screen and loads the current level's binary file; each record
// becomes a copy of its kind's template under the kind's group (or moves the player or the exit).
class LevelController : public Behaviour {
    MT_COMPONENT(LevelController)
public:
    using ObjectType = mt::ObjectType;
    using Coord = mt::Coord;
    using SimpleCoord = mt::SimpleCoord;

    LevelController() = default;
    LevelController(const LevelController&) = default;

    GameManager* GM = nullptr;
    LevelManager* levelManager = nullptr;
    GameObject* preloadScreen = nullptr;
    // Shown over the preload screen when the level file cannot be loaded, with the way back.
    GameObject* loadFailedPanel = nullptr;
    ui::Text* loadFailedCaption = nullptr;
    GameObject* foods = nullptr;   // "Environment/Foods": one food group per food kind

    // ---- object templates, one per kind (kind table)
    GameObject* wall = nullptr;
    GameObject* cube = nullptr;
    GameObject* rock = nullptr;
    GameObject* sand = nullptr;
    GameObject* swamp = nullptr;
    GameObject* river = nullptr;
    GameObject* log = nullptr;
    GameObject* stoneplane = nullptr;
    GameObject* flower1 = nullptr;
    GameObject* flower2 = nullptr;
    GameObject* stump = nullptr;
    GameObject* grass = nullptr;
    GameObject* bush = nullptr;
    GameObject* fir = nullptr;
    GameObject* fir2 = nullptr;
    GameObject* tree1 = nullptr;
    GameObject* tree2 = nullptr;
    GameObject* butterfly = nullptr;
    GameObject* bur = nullptr;
    GameObject* stone5 = nullptr;
    GameObject* stone6 = nullptr;
    GameObject* stone7 = nullptr;
    GameObject* amanita = nullptr;
    GameObject* boletus = nullptr;
    GameObject* apple = nullptr;
    GameObject* pear = nullptr;
    GameObject* board = nullptr;
    GameObject* bear = nullptr;
    GameObject* wolf = nullptr;
    GameObject* shore1 = nullptr;
    GameObject* shore2 = nullptr;
    GameObject* water = nullptr;
    GameObject* springBoard = nullptr;
    GameObject* magicPlaceDefence = nullptr;
    GameObject* magicPlaceWater = nullptr;
    GameObject* magicPlaceMap = nullptr;
    GameObject* hint = nullptr;
    GameObject* holeStart = nullptr;

    // ---- object groups, one per kind
    GameObject* walls = nullptr;
    GameObject* cubes = nullptr;
    GameObject* rocks = nullptr;
    GameObject* sands = nullptr;
    GameObject* swamps = nullptr;
    GameObject* rivers = nullptr;
    GameObject* logs = nullptr;
    GameObject* stoneplanes = nullptr;
    GameObject* flower1s = nullptr;
    GameObject* flower2s = nullptr;
    GameObject* stumps = nullptr;
    GameObject* grasses = nullptr;
    GameObject* bushes = nullptr;
    GameObject* firs = nullptr;
    GameObject* fir2s = nullptr;
    GameObject* tree1s = nullptr;
    GameObject* tree2s = nullptr;
    GameObject* butterflies = nullptr;
    GameObject* burs = nullptr;
    GameObject* stone5s = nullptr;
    GameObject* stone6s = nullptr;
    GameObject* stone7s = nullptr;
    GameObject* amanitas = nullptr;
    GameObject* boletuses = nullptr;
    GameObject* apples = nullptr;
    GameObject* pears = nullptr;
    GameObject* boards = nullptr;
    GameObject* bears = nullptr;
    GameObject* wolfs = nullptr;
    GameObject* shore1s = nullptr;
    GameObject* shore2s = nullptr;
    GameObject* waters = nullptr;
    GameObject* springBoards = nullptr;
    GameObject* magicPlacesDefence = nullptr;
    GameObject* magicPlacesWater = nullptr;
    GameObject* magicPlacesMap = nullptr;
    GameObject* hints = nullptr;
    GameObject* holeStarts = nullptr;

    // The scene's own player character and exit hole: moved by records, never copied.
    GameObject* player = nullptr;
    GameObject* holeExit = nullptr;

    // ---- captions of the pause menu and of the first control choice
    ui::Text* loadingCaption = nullptr;
    ui::Text* pauseCaption = nullptr;
    ui::Text* musicCaption = nullptr;
    ui::Text* soundCaption = nullptr;
    ui::Text* controlCaption = nullptr;
    ui::Text* touchCaption = nullptr;
    ui::Text* gyroCaption = nullptr;
    ui::Text* joyCaption = nullptr;
    ui::Text* buttonsCaption = nullptr;
    ui::Text* continueCaption = nullptr;
    ui::Text* reloadCaption = nullptr;
    ui::Text* quitCaption = nullptr;
    ui::Text* rightCaption = nullptr;
    ui::Text* leftCaption = nullptr;
    ui::Text* initCaption = nullptr;
    ui::Text* itouchCaption = nullptr;
    ui::Text* ijoyCaption = nullptr;
    ui::Text* ibuttonsCaption = nullptr;
    ui::Text* igyroCaption = nullptr;
    ui::Text* magicCaption = nullptr;   // font only
    ui::Text* soundToggleCaption = nullptr;
    ui::Text* ikeysCaption = nullptr;   // the control choice's keys line; none on a touch screen
    ui::Text* startCaption = nullptr;   // font only: the close-up's start line

    std::shared_ptr<ui::Font> normalFont;
    std::shared_ptr<ui::Font> cnFont;
    std::shared_ptr<ui::Font> jaFont;
    std::shared_ptr<ui::Font> koFont;

    MusicHandler* MUSIC = nullptr;

    void Awake() override;
    void Start() override;

    void HandleOnStateChange();
    void SetTexts();
    void SetFonts();

    // ---- binary level file
    // The load sequence of the current level's packaged file; started on the first frame.
    Sequence LoadBinaryLevelOnAndroid();
    // Synchronous read of the file the level export writes (below the data path); authoring only.
    void LoadBinaryLevel();
    // Hands the holder's 39 arrays to the builder in build order, then InitStart once the
    // renderer has made ready what the level draws (RevealWhenPrepared).
    void BuildBinaryLevel(const GameLevelBinHolder& holder);
    // True once the level file's objects stand (the preload screen may still be up).
    bool objectsBuilt() const { return objectsBuilt_; }
    // The level file could not be loaded: the player is told so, and the character is put
    // away so that nothing plays on under the preload screen.
    void ShowLoadFailure();
    bool loadFailed() const { return loadFailed_; }
    // The failure panel's button.
    void BackToMap();

    // ---- building
    void CreateBinObjectsByName(const LevelObjectArray& levelObjs, ObjectType type);
    GameObject* InstantiateObject(const Coord& coord, GameObject* objTemplate, GameObject* group);
    GameObject* InstantiateHint(const Coord& coord, GameObject* objTemplate, GameObject* group);
    GameObject* InstantiateObjectWithWaypoints(const Coord& coord, GameObject* objTemplate, GameObject* group,
                                               const std::vector<SimpleCoord>& wpoints);
    void SetPlayerCoords(const Coord& coord);
    void SetExitCoords(const Coord& coord);
    int CountFoods();
    void InitStart();
    // Keeps the preload screen up while the renderer makes the level's shader variants and GPU
    // copies, a slice a frame, then InitStart: play begins with nothing left to make.
    Sequence RevealWhenPrepared();
    void HoldPlayer(bool hold);

    // ---- XML level text
    void LoadLevelFromXML();
    // Builds a level from XML text (the reader of LoadLevelFromXML); false after a logged error.
    bool LoadLevelFromXMLText(const std::string& text);
    // False after "Error while reading level config file!".
    bool CreateObjectsByName(const pugi::xml_node& env, ObjectType type);
    bool ParseCoordNode(const pugi::xml_node& node, Coord& coord);
    bool ParseSimpleCoordNode(const pugi::xml_node& node, SimpleCoord& coord);
    bool ParseRotationNode(const pugi::xml_node& node, std::string& rotName, float& rotX, float& rotY, float& rotZ);
    bool ParseRotationField(const pugi::xml_node& node, const char* name, float& value);

    // The template and the group of a kind (kind table), nullptr for none.
    GameObject* TemplateFor(ObjectType type) const;
    GameObject* GroupFor(ObjectType type) const;
    // The fields themselves, for whoever assembles the scene; nullptr where the table has none.
    GameObject** TemplateField(ObjectType type);
    GameObject** GroupField(ObjectType type);

private:
    // Builds one record of a kind; patrol points only for bears and wolves that asked for them.
    void BuildObject(ObjectType type, const Coord& coord, const std::vector<SimpleCoord>* wpoints);
    bool loadFailed_ = false;
    bool objectsBuilt_ = false;
    bool playerHeld_ = false;   // made kinematic by HoldPlayer
};

// "No level file found!" and the XML reader's error.
inline constexpr const char* kLevelConfigError = "Error while reading level config file!";

}  // namespace mt
