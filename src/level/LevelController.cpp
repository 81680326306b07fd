/*
 * Loads the current level's binary file, builds its objects in the scene and opens play. Start
 * puts up the preload screen, holds the player and starts a sequence that polls the file fetch
 * once a frame. A read file goes to BuildBinaryLevel, which turns records into Coord values, and
 * BuildObject picks how each one is copied or moved. Only after that is the player released, and
 * InitStart runs once the renderer has finished preparing. A failed fetch ends in ShowLoadFailure
 * instead, with the preload screen left up. The two field arrays tie an ObjectType value to its
 * template and group members.
 */
#include "level/LevelController.h"

#include <array>

#include "core/CaptionFonts.h"
#include "core/Constants.h"
#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/Messages.h"
#include "core/MusicHandler.h"
#include "level/BinaryLevelFile.h"
#include "level/GameLevelBinHolder.h"
#include "level/KindTable.h"
#include "level/PlacedParts.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderBackend.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Text.h"

namespace mt {
namespace {

using Field = GameObject* LevelController::*;

// Template and group fields by ObjectType value, as in the kind table.
constexpr std::array<Field, kObjectTypeCount> kTemplates{
    &LevelController::wall,      &LevelController::cube,      &LevelController::rock,
    &LevelController::sand,      &LevelController::swamp,     &LevelController::river,
    &LevelController::log,       &LevelController::stoneplane, &LevelController::flower1,
    &LevelController::flower2,   &LevelController::player,    &LevelController::stump,
    &LevelController::grass,     &LevelController::bush,      &LevelController::fir,
    &LevelController::fir2,      &LevelController::tree1,     &LevelController::tree2,
    &LevelController::butterfly, &LevelController::bur,       &LevelController::stone5,
    &LevelController::stone6,    &LevelController::stone7,    &LevelController::amanita,
    &LevelController::boletus,   &LevelController::apple,     &LevelController::pear,
    &LevelController::board,     &LevelController::bear,      &LevelController::wolf,
    &LevelController::shore1,    &LevelController::shore2,    &LevelController::water,
    &LevelController::springBoard, &LevelController::holeExit, &LevelController::magicPlaceDefence,
    &LevelController::magicPlaceWater, &LevelController::magicPlaceMap, &LevelController::hint,
    &LevelController::holeStart,
};
// The two nullptr slots are 10 (player) and 34 (holeExit), the kinds that are moved and not
// copied. Entries are matched to kinds by position alone, so a new kind must go into the same slot
// here, in kTemplates and in the enumeration. A forgotten last entry would still compile and leave
// a null member pointer.
constexpr std::array<Field, kObjectTypeCount> kGroups{
    &LevelController::walls,       &LevelController::cubes,       &LevelController::rocks,
    &LevelController::sands,       &LevelController::swamps,      &LevelController::rivers,
    &LevelController::logs,        &LevelController::stoneplanes, &LevelController::flower1s,
    &LevelController::flower2s,    nullptr,                       &LevelController::stumps,
    &LevelController::grasses,     &LevelController::bushes,      &LevelController::firs,
    &LevelController::fir2s,       &LevelController::tree1s,      &LevelController::tree2s,
    &LevelController::butterflies, &LevelController::burs,        &LevelController::stone5s,
    &LevelController::stone6s,     &LevelController::stone7s,     &LevelController::amanitas,
    &LevelController::boletuses,   &LevelController::apples,      &LevelController::pears,
    &LevelController::boards,      &LevelController::bears,       &LevelController::wolfs,
    &LevelController::shore1s,     &LevelController::shore2s,     &LevelController::waters,
    &LevelController::springBoards, nullptr,                      &LevelController::magicPlacesDefence,
    &LevelController::magicPlacesWater, &LevelController::magicPlacesMap, &LevelController::hints,
    &LevelController::holeStarts,
};

// Guards the array lookups below: an ObjectType can hold any number cast to it, so both ends are
// tested, including negative values. With 40 kinds, 0 to 39 pass.
bool InEnum(ObjectType type) {
    const auto v = static_cast<std::int32_t>(type);
    return v >= 0 && v < kObjectTypeCount;
}

glm::vec3 Position(const Coord& c) { return {c.posX, c.posY, c.posZ}; }
glm::quat Rotation(const Coord& c) { return EulerToQuat({c.rotX, c.rotY, c.rotZ}); }

}  // namespace

// GM may come back null, and its uses here test for that: the loaders then fall back to level 1,
// and InitStart reports level 0.
void LevelController::Awake() {
    GM = GameManager::Instance();
    if (GM) GM->OnStateChange += EventListener::Bound(*this, [this] { HandleOnStateChange(); });
    MUSIC = MusicHandler::Instance();
}

void LevelController::HandleOnStateChange() {
    if (GM) GM->SetGameState(GameState::GAME);
}

void LevelController::Start() {
    if (levelManager && GM) {
        // The number has to be in place before SetCurrentLevel, which takes no argument.
        levelManager->level = GM->currLevel;
        levelManager->SetCurrentLevel();
    }
    SetTexts();
    if (preloadScreen) preloadScreen->SetActive(true);
    // Must come before the load sequence starts, because BuildBinaryLevel is what releases the
    // player again.
    HoldPlayer(true);
    StartSequence(LoadBinaryLevelOnAndroid());
}

// Physics runs while the level is read, before its ground stands: a free character would fall
// into where the ground then appears and climb out of it during the opening close-up (the view
// settles for a dozen frames, and behind the first level's control panel the blur is drawn
// again each of them). So it waits, held where the scene put it, until the level stands.
void LevelController::HoldPlayer(bool hold) {
    Rigidbody* body = player ? player->GetComponent<Rigidbody>() : nullptr;
    if (!body) return;
    // A body that is already kinematic is left alone and playerHeld_ stays false, so the later
    // release does not make a body dynamic that the scene wanted kinematic. A second hold changes
    // nothing for the same reason.
    if (hold && !body->isKinematic()) {
        body->SetKinematic(true);
        playerHeld_ = true;
    } else if (!hold && playerHeld_) {
        body->SetKinematic(false);
        // The character starts from rest, whatever velocity the body had before it was held.
        body->SetVelocity(glm::vec3(0.0f));
        playerHeld_ = false;
    }
}

void LevelController::SetTexts() {
    // magicCaption and startCaption are missing on purpose, since they get only a font. Null
    // captions are skipped, so a scene may leave any of them out.
    const std::pair<ui::Text*, int> captions[] = {
        {loadingCaption, Messages::LOADING},     {pauseCaption, Messages::PAUSED},
        {musicCaption, Messages::MUSIC_VOLUME},  {soundCaption, Messages::EFFECTS_VOLUME},
        {controlCaption, Messages::CONTROL_TYPE}, {touchCaption, Messages::TOUCHPAD},
        {gyroCaption, Messages::GYROSCOPE},      {joyCaption, Messages::JOYSTICK},
        {buttonsCaption, Messages::BUTTONS},     {continueCaption, Messages::CONTINUE},
        {reloadCaption, Messages::RESTART},      {quitCaption, Messages::QUIT},
        {rightCaption, Messages::RIGHT},         {leftCaption, Messages::LEFT},
        {initCaption, Messages::CHOOSE_CONTROL}, {itouchCaption, Messages::TOUCHPAD},
        {ijoyCaption, Messages::JOYSTICK},       {ibuttonsCaption, Messages::BUTTONS},
        {igyroCaption, Messages::GYROSCOPE},     {soundToggleCaption, Messages::SOUND},
        {ikeysCaption, Messages::STEER_KEYS},
    };
    for (const auto& [caption, message] : captions)
        if (caption) caption->text = GameManager::Text(message);
    // Fonts follow the same language as the texts, so both are set in one call.
    SetFonts();
}

// Picks one font for the current language and gives it to every caption that exists. normalFont is
// the starting value, so a language without a font of its own keeps it.
void LevelController::SetFonts() {
    std::shared_ptr<ui::Font> font = normalFont;
    switch (CaptionFontFor(GameManager::gameLang)) {
        case CaptionFont::Chinese: font = cnFont; break;
        case CaptionFont::Japanese: font = jaFont; break;
        case CaptionFont::Korean: font = koFont; break;
        case CaptionFont::Normal: break;
    }
    ui::Text* captions[] = {loadingCaption, pauseCaption,   musicCaption,  soundCaption,    controlCaption,
                            touchCaption,   gyroCaption,    joyCaption,    buttonsCaption,  continueCaption,
                            reloadCaption,  quitCaption,    rightCaption,  leftCaption,     initCaption,
                            itouchCaption,  ijoyCaption,    ibuttonsCaption, igyroCaption,  magicCaption,
                            soundToggleCaption, ikeysCaption, startCaption};
    for (ui::Text* caption : captions)
        if (caption) caption->font = font;
    // Set now although the text comes only in ShowLoadFailure, so the message already has a font
    // for its language when it appears.
    if (loadFailedCaption) loadFailedCaption->font = font;
}

// ---- binary level file -------------------------------------------------------------------------

Sequence LevelController::LoadBinaryLevelOnAndroid() {
    const int level = GM ? GM->currLevel : 1;
    const BinaryLevelFetch fetch = BinaryLevelFetch::Start(level);
    // The first poll comes before any wait, so a fetch that is already finished costs no frame.
    std::optional<BinaryLevelResult> result = fetch.Poll();
    while (!result) {
        co_await NextFrame();
        result = fetch.Poll();
    }
    if (!*result) {
        Log::Error(result->error);
        ShowLoadFailure();
        co_return;
    }
    // The holder is passed by reference and lives in this sequence's result. That is enough
    // because BuildBinaryLevel reads it fully before returning, and the reveal sequence it starts
    // does not use it.
    BuildBinaryLevel(*result->holder);
}

// The preload screen stays active and InitStart is not reached, so no music starts and no level
// start is reported. objectsBuilt_ also stays false.
void LevelController::ShowLoadFailure() {
    loadFailed_ = true;
    // An empty level would drop the character into the void and report a lost level.
    if (player) player->SetActive(false);
    if (loadingCaption) loadingCaption->gameObject().SetActive(false);
    if (loadFailedCaption) loadFailedCaption->text = GameManager::Text(Messages::LEVEL_NOT_LOADED);
    if (loadFailedPanel) loadFailedPanel->SetActive(true);
}

void LevelController::BackToMap() { SceneManager::LoadScene(Constants::SCENE_MAP); }

// Blocks until the file is read. An error is only logged here: loadFailed_ stays false and the
// failure panel is not shown, unlike in LoadBinaryLevelOnAndroid.
void LevelController::LoadBinaryLevel() {
    const int level = GM ? GM->currLevel : 1;
    BinaryLevelResult result = ReadBinaryLevelFile(ExportLevelPath(level));
    if (!result) {
        Log::Error(result.error);
        return;
    }
    BuildBinaryLevel(*result.holder);
}

void LevelController::BuildBinaryLevel(const GameLevelBinHolder& holder) {
    // Each entry pairs a pointer to one of the holder's arrays with the kind its records are built
    // as, so the table decides both the order and the type.
    for (const BinaryLevelKind& kind : kBinaryLevelBuildOrder) CreateBinObjectsByName(holder.*kind.array, kind.type);
    // Released only after the loop, when the ground stands and a player record, if there is one,
    // has already moved the character.
    HoldPlayer(false);
    objectsBuilt_ = true;
    // Without a render backend there is nothing to wait for, so the level opens within this same
    // call.
    if (RenderBackend::current()) StartSequence(RevealWhenPrepared());
    else InitStart();
}

Sequence LevelController::RevealWhenPrepared() {
    // Past this frame, so what the scene adds once the level stands (forest, shore) is counted.
    // Bounded: a level that keeps making renderers is shown anyway.
    constexpr int kMaxFrames = 600;
    co_await NextFrame();
    // Waits one frame first, then at most 600 more, about ten seconds at 60 frames a second. The
    // backend is fetched again on each pass, and losing it ends the wait just as finished
    // preparation does.
    for (int i = 0; i < kMaxFrames; ++i) {
        RenderBackend* backend = RenderBackend::current();
        if (!backend || !backend->Preparing()) break;
        co_await NextFrame();
    }
    InitStart();
}

// ---- building ----------------------------------------------------------------------------------

GameObject* LevelController::TemplateFor(ObjectType type) const {
    // There is no null test on the slot as in GroupFor, so every entry of kTemplates must name a
    // member. The result can still be null when the scene has not filled that member.
    return InEnum(type) ? this->*kTemplates[static_cast<int>(type)] : nullptr;
}

GameObject* LevelController::GroupFor(ObjectType type) const {
    if (!InEnum(type)) return nullptr;
    Field f = kGroups[static_cast<int>(type)];
    // Testing the member pointer first matters: applying a null one to this object is undefined
    // behaviour.
    return f ? this->*f : nullptr;
}

// Gives the address of the member itself, so the caller can assign it. It stays valid only as long
// as this controller does.
GameObject** LevelController::TemplateField(ObjectType type) {
    return InEnum(type) ? &(this->*kTemplates[static_cast<int>(type)]) : nullptr;
}

GameObject** LevelController::GroupField(ObjectType type) {
    if (!InEnum(type)) return nullptr;
    Field f = kGroups[static_cast<int>(type)];
    return f ? &(this->*f) : nullptr;
}

// Converts the binary records of one kind to Coord values and builds them in file order. An absent
// or empty array builds nothing, and an absent record is logged and skipped without stopping the
// rest.
void LevelController::CreateBinObjectsByName(const LevelObjectArray& levelObjs, ObjectType type) {
    if (!levelObjs || levelObjs->empty()) return;
    for (const std::optional<LevelObject>& slot : *levelObjs) {
        if (!slot) {
            Log::Warning("levelObj is NULL for TYPE: " + std::string(ObjectTypeName(type)));
            continue;
        }
        const LevelObject& o = *slot;
        Coord coord;
        coord.posX = o.posX;
        coord.posY = o.posY;
        coord.posZ = o.posZ;
        coord.rotName = o.rotationName.value_or("");
        coord.rotX = o.rotX;
        coord.rotY = o.rotY;
        coord.rotZ = o.rotZ;
        // Only hints read the id, as their message id.
        coord.Id = o.id;
        // A positive single scale wins over the three axis values. A scale of 1.5 gives 1.5 on
        // each axis, while a scale of 0 with axes 2, 1, 3 keeps 2, 1, 3.
        if (o.scale > std::numeric_limits<float>::denorm_min()) {
            coord.scaleX = coord.scaleY = coord.scaleZ = o.scale;
        } else {
            coord.scaleX = o.scaleX;
            coord.scaleY = o.scaleY;
            coord.scaleZ = o.scaleZ;
        }
        std::vector<SimpleCoord> wpoints;
        if (o.waypoints) {
            for (std::size_t i = 0; i < o.waypoints->size(); ++i) {
                const std::optional<Waypoint>& w = (*o.waypoints)[i];
                // Absent points are dropped and not replaced, so four points with one absent
                // become a patrol of three.
                if (w)
                    wpoints.push_back({w->posX, w->posY, w->posZ});
                else
                    Log::Warning("waypoint " + std::to_string(i) + " is absent for TYPE: " +
                                 std::string(ObjectTypeName(type)));
            }
        }
        // With no usable point the builder gets nullptr, and a bear or wolf is then built as an
        // ordinary copy.
        BuildObject(type, coord, wpoints.empty() ? nullptr : &wpoints);
    }
}

// The common last step of the binary and the XML readers, so a change here affects both.
void LevelController::BuildObject(ObjectType type, const Coord& coord, const std::vector<SimpleCoord>* wpoints) {
    if (!InEnum(type)) return;
    switch (type) {
        // These two must return before the template lookup: their template slots hold the scene's
        // own player and exit, which would otherwise be copied.
        case ObjectType::players: SetPlayerCoords(coord); return;
        case ObjectType::holeexits: SetExitCoords(coord); return;
        default: break;
    }
    GameObject* objTemplate = TemplateFor(type);
    if (!objTemplate) {
        Log::Warning("No object template for TYPE: " + std::string(ObjectTypeName(type)));
        return;
    }
    if (type == ObjectType::hints) {
        InstantiateHint(coord, objTemplate, GroupFor(type));
    } else if ((type == ObjectType::bears || type == ObjectType::wolfs) && wpoints) {
        InstantiateObjectWithWaypoints(coord, objTemplate, GroupFor(type), *wpoints);
    } else {
        InstantiateObject(coord, objTemplate, GroupFor(type));
    }
}

// The rotation goes either to the whole copy or to one named part of it, depending on rotName.
// Returns nullptr only when there is no template.
GameObject* LevelController::InstantiateObject(const Coord& coord, GameObject* objTemplate, GameObject* group) {
    if (!objTemplate) return nullptr;
    GameObject* copy = nullptr;
    if (coord.rotName == Constants::self) {
        copy = &Instantiate(*objTemplate, Position(coord), Rotation(coord));
    } else {
        // The identity rotation, with w first: the root stays unturned and only the named part
        // gets the record's angles.
        copy = &Instantiate(*objTemplate, Position(coord), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (Transform* part = copy->transform().Find(coord.rotName)) {
            part->SetLocalRotation(Rotation(coord));
        } else {
            // Level data never names a missing part; keep the copy unrotated and say so.
            Log::Warning("No part " + coord.rotName + " in " + copy->name());
        }
    }
    if (group) {
        copy->transform().SetParent(&group->transform(), true);
        // scaleX alone decides whether a scale is applied, so 0, 2, 2 changes nothing. It is set
        // after parenting, relative to the group, and a copy without a group gets no scale at all.
        if (coord.scaleX > 0) copy->transform().SetLocalScale({coord.scaleX, coord.scaleY, coord.scaleZ});
    }
    return copy;
}

// The record's rotation turns the whole hint; its rotName and scale are not used.
GameObject* LevelController::InstantiateHint(const Coord& coord, GameObject* objTemplate, GameObject* group) {
    if (!objTemplate) return nullptr;
    GameObject& copy = Instantiate(*objTemplate, Position(coord), Rotation(coord));
    // Before the spot's first frame, on which it reads its text.
    if (LevelMessage* h = copy.GetComponent<LevelMessage>()) h->setLevelMessageId(coord.Id);
    if (group) copy.transform().SetParent(&group->transform(), true);
    return &copy;
}

// Turns the whole copy and ignores rotName and scale, unlike InstantiateObject. A template without
// a LevelPatrol still yields a copy, just without the points.
GameObject* LevelController::InstantiateObjectWithWaypoints(const Coord& coord, GameObject* objTemplate,
                                                            GameObject* group, const std::vector<SimpleCoord>& wpoints) {
    if (!objTemplate) return nullptr;
    GameObject& copy = Instantiate(*objTemplate, Position(coord), Rotation(coord));
    if (group) copy.transform().SetParent(&group->transform(), true);
    if (LevelPatrol* ai = copy.GetComponent<LevelPatrol>()) {
        std::vector<glm::vec3> points;
        points.reserve(wpoints.size());
        for (const SimpleCoord& p : wpoints) points.emplace_back(p.posX, p.posY, p.posZ);
        ai->setLevelWayPoints(std::move(points));
    }
    return &copy;
}

// Only the position is taken; the record's rotation is ignored. With several player records the
// last one wins.
void LevelController::SetPlayerCoords(const Coord& coord) {
    if (player) player->transform().SetPosition(Position(coord));
}

void LevelController::SetExitCoords(const Coord& coord) {
    if (holeExit) holeExit->transform().SetPositionAndRotation(Position(coord), Rotation(coord));
}

// Adds up, for each food group, the points of its first child times its child count: five foods
// worth 10 and two worth 25 give 50 + 50 = 100. A group whose first child has no LevelScoreItem
// adds nothing.
int LevelController::CountFoods() {
    int total = 0;
    if (foods) {
        for (Transform* group : foods->transform().children()) {
            // An empty group has no first child to ask.
            if (group->childCount() == 0) continue;
            // Every food of a group is worth what its first one is.
            if (LevelScoreItem* food = group->GetChild(0).gameObject().GetComponent<LevelScoreItem>())
                total += food->levelScorePoints() * static_cast<int>(group->childCount());
        }
    }
    Log::Info("TOTAL score = " + std::to_string(total));
    if (GM) GM->setTotalLevelScore(total);
    return total;
}

// Must run after the level's objects are built, since CountFoods counts the children that stand in
// the groups at that moment.
void LevelController::InitStart() {
    CountFoods();
    if (preloadScreen) preloadScreen->SetActive(false);
    if (MUSIC) MUSIC->Play();
    AnalyticsService().CustomEvent(Constants::ANALYTIC_EVENT_LEVEL_START,
                                   {{Constants::ANALYTIC_EVENT_NAME_LEVEL, GM ? GM->currLevel : 0}});
}

}  // namespace mt
