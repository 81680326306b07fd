/*
 * Checks the real level templates and groups in two ways: one kind at a time against the kind
 * table, and together, by letting a LevelController build levels 1 to MAX_LEVEL from the packaged
 * data. Both tests call BuildLevelTemplates and BuildLevelGroups while a scene is being opened and
 * index the two results by the integer value of ObjectType. The second test also needs the menu's
 * GameManager, the packaged data path and the HashIDs component in place before a level scene
 * opens.
 */
#include <gtest/gtest.h>

#include "core/HashIDs.h"
#include "scenes/LevelTemplates.h"
#include "level/LevelWorld.h"
#include "platform/navigation/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/render/Renderer.h"

namespace mt {
namespace {

// These kinds must carry a FoodPickup with a positive score; TestFoodPoints gives points to the
// same four.
bool IsFood(ObjectType t) {
    return t == ObjectType::amanitas || t == ObjectType::boletuses || t == ObjectType::apples || t == ObjectType::pears;
}

TEST(LevelTemplates, EveryKindHasItsModelPartsCollidersAndHooks) {
    kit::HeadlessWorld world;
    LevelKindObjects templates{};
    LevelKindObjects groups{};
    world.Open("Level", [&](Scene& scene) {
        templates = BuildLevelTemplates(scene);
        groups = BuildLevelGroups(scene);
    });
    EXPECT_TRUE(world.log().texts(LogLevel::Warning).empty());
    for (const KindInfo& kind : KindTable()) {
        const int v = static_cast<int>(kind.value);
        // Kinds with a Move rule have no template. Their slot must stay null, and the loop goes on
        // to the next kind because the later checks dereference the template.
        const bool moved = kind.rule == BuildRule::MovePlayer || kind.rule == BuildRule::MoveExit;
        SCOPED_TRACE(std::string(kind.kind));
        if (moved) {
            EXPECT_EQ(templates[v], nullptr);
            continue;
        }
        ASSERT_NE(templates[v], nullptr);
        const GameObject& t = *templates[v];
        EXPECT_TRUE(t.isTemplate());
        EXPECT_EQ(t.name(), kind.objectName);
        EXPECT_FALSE(t.GetComponentsInChildren<MeshRenderer>(true).empty());
        // The part name "self" means the object itself turns, so there is no child to look for.
        // Any other name is a path below the template that has to resolve.
        if (kind.rotationPart != "self") {
            EXPECT_NE(t.transform().Find(kind.rotationPart), nullptr);
        }
        ASSERT_NE(groups[v], nullptr);
        EXPECT_EQ(GameObject::Find(kind.groupPath), groups[v]);

        const Collider* collider = t.GetComponent<Collider>();
        // Kinds fall into four sorts: no collider, a solid collider, a solid collider with the
        // Floor tag and a navmesh surface, and a trigger. A kind that is not listed lands in the
        // default case and must be a trigger.
        switch (kind.value) {
            case ObjectType::grasses: case ObjectType::bushes: case ObjectType::flower1s: case ObjectType::flower2s:
            case ObjectType::butterflies: case ObjectType::holestarts:
                EXPECT_EQ(collider, nullptr);
                break;
            case ObjectType::walls: case ObjectType::rocks: case ObjectType::stumps: case ObjectType::logs:
            case ObjectType::firs: case ObjectType::fir2s: case ObjectType::tree1s: case ObjectType::tree2s:
            case ObjectType::stone5s: case ObjectType::stone6s: case ObjectType::stone7s:
                ASSERT_NE(collider, nullptr);
                EXPECT_FALSE(collider->isTrigger);
                break;
            case ObjectType::cubes: case ObjectType::sands: case ObjectType::stone_planes: case ObjectType::boards:
                ASSERT_NE(collider, nullptr);
                EXPECT_FALSE(collider->isTrigger);
                EXPECT_TRUE(t.CompareTag("Floor"));
                EXPECT_NE(t.GetComponent<NavMeshSurface>(), nullptr);
                break;
            default:
                ASSERT_NE(collider, nullptr);
                EXPECT_TRUE(collider->isTrigger);
        }
        // Foods come through the default case above, so they have already been held to a trigger
        // collider.
        if (IsFood(kind.value)) {
            EXPECT_GT(t.GetComponent<FoodPickup>()->scorePoints, 0);
        }
    }
    EXPECT_NE(templates[int(ObjectType::hints)]->GetComponent<Hint>(), nullptr);
    EXPECT_NE(templates[int(ObjectType::bears)]->GetComponent<EnemyAI>(), nullptr);
    EXPECT_NE(templates[int(ObjectType::wolfs)]->GetComponent<EnemyAI>(), nullptr);

    // A tree stops the character at its trunk, not at the edge of its crown.
    const auto* trunk = templates[int(ObjectType::tree2s)]->GetComponent<BoxCollider>();
    ASSERT_NE(trunk, nullptr);
    EXPECT_LT(trunk->size.x, 3.0f);
    EXPECT_GT(trunk->size.y, 5.0f);

    // The food group holds the four food groups, which CountFoods walks.
    const GameObject* foods = GameObject::Find("Environment/Foods");
    ASSERT_NE(foods, nullptr);
    // The order counts as well as the number: the third child must be the very apples group that
    // BuildLevelGroups returned.
    ASSERT_EQ(foods->transform().childCount(), 4u);
    EXPECT_EQ(&foods->transform().GetChild(2).gameObject(), groups[int(ObjectType::apples)]);
}

// The shipped levels built from the real templates: every record lands, the parts named by the
// level data exist, the foods count, and the floors make a navmesh for the enemies.
TEST(LevelTemplates, ShippedLevelsBuildOnTheRealTemplates) {
    test::LevelWorld world;
    world.Menu();
    // Menu() leaves the packaged data path on the world's own temporary folder, so the real assets
    // have to be set after it.
    Files::SetPackagedDataPath(test::LevelWorld::RealAssets());
    // The level scene's animator names, which the enemies look up on the game controller.
    GameManager::Instance()->gameObject().AddComponent<HashIDs>();
    for (int level = 1; level <= GameManager::MAX_LEVEL; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        GameManager::Instance()->currLevel = level;
        world.log().Clear();
        // An event left over from the round before would satisfy the wait for levelStart at once,
        // and the checks could then run on an unfinished level.
        world.analytics->events.clear();
        LevelController* controller = nullptr;
        world.Open("Level", [&](Scene& scene) {
            const LevelKindObjects templates = BuildLevelTemplates(scene);
            const LevelKindObjects groups = BuildLevelGroups(scene);
            GameObject& player = scene.CreateObject("Player");
            player.SetTag("Player");
            GameObject& exit = BuildExitHole(scene);
            controller = &scene.CreateObject("LevelController").AddComponent<LevelController>();
            AssignLevelObjects(*controller, templates, groups);
            // The templates hold nothing for the player and the exit, so the controller gets these
            // two objects directly.
            controller->player = &player;
            controller->holeExit = &exit;
        });
        // The levelStart event marks the end of the build. If it does not come, the assertion ends
        // the whole test, later levels included.
        ASSERT_TRUE(world.StepUntil([&] { return world.analytics->Count("levelStart") > 0; }, 10));
        for (const std::string& w : world.log().texts(LogLevel::Warning)) ADD_FAILURE() << w;
        EXPECT_GT(world.Count("Environment/Walls"), 0u);
        EXPECT_GT(GameManager::Instance()->getTotalLevelScore(), 0);
        // An exit exactly at the origin counts as one that the level data never placed.
        EXPECT_NE(controller->holeExit->transform().position(), glm::vec3(0));
        if (level == 1 || level == GameManager::MAX_LEVEL) {
            EXPECT_NE(NavMeshBuilder::Build(*world.engine().currentScene()), nullptr);
        }
    }
}

}  // namespace
}  // namespace mt
