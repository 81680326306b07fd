#pragma once
// A headless level scene for the builder's tests: the game manager and music from the main menu,
// hand-made templates with the kind table's rotation parts, the real object groups, the player
// character, the exit hole, a preload screen and captions.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "kit/CaptureAnalytics.h"
#include "core/CoreWorld.h"
#include "enemies/EnemyAI.h"
#include "level/BinaryLevelFile.h"
#include "level/KindTable.h"
#include "level/LevelController.h"
#include "scenes/LevelTemplates.h"
#include "platform/audio/AudioClip.h"
#include "platform/services/Analytics.h"
#include "platform/services/Files.h"
#include "platform/ui/Text.h"
#include "player/FoodPickup.h"
#include "player/Hint.h"

namespace mt::test {

// The points the test templates give each food kind.
inline int TestFoodPoints(ObjectType t) {
    switch (t) {
        case ObjectType::amanitas: return 10;
        case ObjectType::boletuses: return 15;
        case ObjectType::apples: return 20;
        case ObjectType::pears: return 25;
        default: return 0;
    }
}

inline const glm::vec3 kTemplateScale{0.7f, 0.8f, 0.9f};
inline const std::vector<glm::vec3> kTemplatePatrol{{9, 0, 9}, {-9, 0, 9}};
inline const glm::vec3 kPlayerStart{1, 0.5f, 2};
inline const glm::vec3 kExitStart{-4, 0, 30};

// A template named after the kind's object, with the parts of its rotation path.
inline GameObject& MakeTemplate(Scene& scene, const KindInfo& kind) {
    GameObject& t = scene.CreateTemplate(std::string(kind.objectName));
    t.transform().SetLocalScale(kTemplateScale);
    if (kind.rotationPart != "self") {
        Transform* at = &t.transform();
        std::string_view path = kind.rotationPart;
        while (!path.empty()) {
            const std::size_t slash = path.find('/');
            at = &GameObject::Create(std::string(path.substr(0, slash)), at).transform();
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        }
    }
    switch (kind.value) {
        case ObjectType::amanitas: case ObjectType::boletuses: case ObjectType::apples: case ObjectType::pears:
            t.AddComponent<FoodPickup>().scorePoints = TestFoodPoints(kind.value);
            break;
        case ObjectType::hints: t.AddComponent<Hint>(); break;
        case ObjectType::bears: case ObjectType::wolfs: t.AddComponent<EnemyAI>().patrolWayPoints = kTemplatePatrol; break;
        default: break;
    }
    return t;
}

class LevelWorld : public CoreWorld {
public:
    LevelWorld() {
        analytics = std::make_shared<CaptureAnalytics>();
        engine().SetService<IAnalytics>(analytics);
        levelDir = std::filesystem::temp_directory_path() /
                   ("level-world-" + std::to_string(::getpid()) + "-" + std::to_string(++Serial()));
        std::filesystem::remove_all(levelDir);
        std::filesystem::create_directories(levelDir / "levels");
    }
    ~LevelWorld() {
        Files::SetPackagedDataPath(RealAssets());
        std::filesystem::remove_all(levelDir);
    }

    // The main menu once (game manager with its texts, music with a clip); from then on the
    // packaged data is levelDir, which holds only the level files a test puts there.
    GameManager& Menu() {
        if (!GameManager::Instance()) {
            Files::SetPackagedDataPath(RealAssets());
            OpenMenu();
            Files::SetPackagedDataPath(levelDir.string());
        }
        return *GameManager::Instance();
    }
    void Ship(int level, const std::vector<std::uint8_t>& bytes) {
        ASSERT_TRUE(Files::WriteBytes((levelDir / "levels" / BinaryLevelFileName(level)).string(), bytes));
    }

    // The level scene at `level`, after its first frame.
    LevelController& OpenLevel(int level, std::function<void(Scene&)> extra = {}) {
        GameManager& gm = Menu();
        gm.currLevel = level;
        static const std::vector<float> silence(48000, 0.0f);
        MusicHandler::Instance()->audio->clip = AudioClip::Create("music", silence, 1, 48000);
        Open("Level", [this, extra](Scene& scene) {
            LevelKindObjects templates{};
            for (const KindInfo& kind : KindTable())
                if (kind.rule != BuildRule::MovePlayer && kind.rule != BuildRule::MoveExit)
                    templates[static_cast<int>(kind.value)] = &MakeTemplate(scene, kind);
            const LevelKindObjects groups = BuildLevelGroups(scene);
            GameObject& player = scene.CreateObject("Player");
            player.SetTag("Player");
            player.transform().SetPosition(kPlayerStart);
            GameObject& exit = GameObject::Create("exit", &groups[int(ObjectType::holeexits)]->transform());
            exit.transform().SetPosition(kExitStart);
            GameObject& preload = scene.CreateObject("Preload");
            preload.SetActive(false);
            GameObject& captions = scene.CreateObject("Captions");
            GameObject& controllerObj = scene.CreateObject("LevelController");
            LevelController& c = controllerObj.AddComponent<LevelController>();
            AssignLevelObjects(c, templates, groups);
            c.player = &player;
            c.holeExit = &exit;
            c.preloadScreen = &preload;
            c.loadingCaption = &GameObject::Create("loading", &captions.transform()).AddComponent<ui::Text>();
            c.magicCaption = &GameObject::Create("magic", &captions.transform()).AddComponent<ui::Text>();
            c.igyroCaption = &GameObject::Create("igyro", &captions.transform()).AddComponent<ui::Text>();
            if (extra) extra(scene);
        });
        return *controller();
    }

    LevelController* controller() {
        GameObject* o = GameObject::Find("LevelController");
        return o ? o->GetComponent<LevelController>() : nullptr;
    }
    GameObject& Group(std::string_view path) { return *GameObject::Find(path); }
    std::size_t Count(std::string_view path) { return Group(path).transform().childCount(); }

    std::shared_ptr<CaptureAnalytics> analytics;
    std::filesystem::path levelDir;

    static std::string RealAssets() {
        const char* dir = std::getenv("MOSSYTRAIL_ASSETS");
        return dir ? dir : "assets";
    }

private:
    static int& Serial() {
        static int n = 0;
        return n;
    }
};

// One record of a kind at a position, as the exporter writes it.
inline LevelObject Record(ObjectType type, glm::vec3 pos, glm::vec3 rot = {}, float scale = 0) {
    const KindInfo& k = *FindKind(type);
    LevelObject o;
    o.name = std::string(k.objectName);
    o.hierPath = std::string(k.groupPath);
    o.rotationName = std::string(k.rotationPart);
    o.posX = pos.x;
    o.posY = pos.y;
    o.posZ = pos.z;
    o.rotX = rot.x;
    o.rotY = rot.y;
    o.rotZ = rot.z;
    o.scale = scale;
    return o;
}

inline LevelObjectArray Array(std::vector<std::optional<LevelObject>> records) { return records; }

// Rotations compared as rotations (q and -q are the same turn).
inline bool SameRotation(const glm::quat& a, const glm::quat& b, float eps = 1e-4f) {
    return std::abs(std::abs(glm::dot(a, b)) - 1.0f) < eps;
}

}  // namespace mt::test
