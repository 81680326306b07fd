/*
 * Runs LevelExport over scenes and checks its three outputs: XML text, binary level files and
 * asset lists. Most scenes are built through LevelController, and several tests feed the export
 * back into a second world to show that reading and exporting again loses nothing. An export
 * reports failure through its return value and leaves the reason in error. The last test covers
 * PlaceRandomObjects, which scatters copies of a template and keeps them off anything that isn't
 * tagged as floor.
 */
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <cmath>

#include "level/BinaryLevelFile.h"
#include "level/LevelExport.h"
#include "level/LevelStreamClasses.h"
#include "level/LevelWorld.h"
#include "level/ObjectStreamWriter.h"
#include "level/PlaceRandomObjects.h"
#include "level/SampleLevels.h"
#include "platform/physics/Collider.h"
#include "platform/services/Files.h"
#include "screens/PauseManager.h"

namespace mt {
namespace {

using test::Record;

// Two NaNs count as equal, which ordinary comparison denies and the sample's awkward floats
// require. Otherwise the values may differ by less than 0.0001: 2 and 2.00005 match, while NaN
// against 0 does not.
bool Same(float a, float b) { return (std::isnan(a) && std::isnan(b)) || std::abs(a - b) < 1e-4f; }

// Adds an object to a group directly, bypassing the builder, so a test can control its exact pose.
// The returned reference lets the caller deactivate it or hang parts below it.
GameObject& Child(GameObject& group, std::string name, glm::vec3 pos, glm::vec3 euler = {}, glm::vec3 scale = glm::vec3(1)) {
    GameObject& o = GameObject::Create(std::move(name), &group.transform());
    o.transform().SetPosition(pos);
    o.transform().SetEulerAngles(euler);
    o.transform().SetLocalScale(scale);
    return o;
}

TEST(LevelExportXml, NumbersAndRandomAxesAsWritten) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("r");
    // Values close to zero are written as a plain 0, without a sign: 0.005 and -0.004 both
    // collapse, while 0.011 is kept. Larger numbers keep seven significant digits, so 123.456789
    // becomes 123.4568.
    LevelExport::WriteXMLFloat(root, "a", 0.005f);
    LevelExport::WriteXMLFloat(root, "b", 90.0f);
    LevelExport::WriteXMLFloat(root, "c", -5.25f);    // negative level data is kept
    LevelExport::WriteXMLFloat(root, "d", -0.004f);
    LevelExport::WriteXMLFloat(root, "e", 123.456789f);
    LevelExport::WriteXMLFloat(root, "f", 0.011f);
    EXPECT_STREQ(root.child("a").text().get(), "0");
    EXPECT_STREQ(root.child("b").text().get(), "90");
    EXPECT_STREQ(root.child("c").text().get(), "-5.25");
    EXPECT_STREQ(root.child("d").text().get(), "0");
    EXPECT_STREQ(root.child("e").text().get(), "123.4568");
    EXPECT_STREQ(root.child("f").text().get(), "0.011");
}

TEST(LevelExportXml, KindElementWithItsExactWhitespaceAndOnlyDirectChildren) {
    test::LevelWorld world;
    world.OpenLevel(7);
    GameObject& walls = world.Group("Environment/Walls");
    GameObject& wall = Child(walls, "wall", {1.5f, 0, -2}, {0, 90, 0});
    Child(wall, "part", {3, 3, 3});   // a part of an object is not an object
    Child(walls, "hidden", {0, 0, 0}).SetActive(false);

    pugi::xml_document doc;
    LevelExport exp;
    LevelExport::Rotation rot;
    rot.name = "self";
    // A random axis writes its range and the word rand in place of the object's angle, so the
    // wall's own 90 degrees don't appear in the expected text.
    rot.rotYRand = true;
    rot.rotYMin = -359;
    rot.rotYMax = 359;
    ASSERT_TRUE(exp.ParseObjectsToXML("Environment/Walls", doc, "walls", "wall", rot, 1, 1, false));
    std::ostringstream out;
    // Raw format keeps pugixml from adding line breaks or indentation, so the whitespace compared
    // below is what the export itself put into the document.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration);
    EXPECT_EQ(out.str(),
              "\n  <walls>\n  \t<wall>\n  \t\t<posx>1.5</posx>\n  \t\t<posy>0</posy>\n  \t\t<posz>-2</posz>"
              "\n  \t\t<rotation name=\"self\">\n  \t\t\t<rotx>0</rotx>"
              "\n  \t\t\t<roty min=\"-359\" max=\"359\">rand</roty>\n  \t\t\t<rotz>0</rotz>\n  \t\t</rotation>"
              "\n  \t\t<scale>1</scale>\n  \t</wall>\n  </walls>\n  ");
    // Three objects were added but only one counts: the part lies a level too deep and the hidden
    // wall is inactive.
    EXPECT_TRUE(world.log().Contains(LogLevel::Info, "Parsed objects: walls COUNT: 1"));

    // A group with no active child writes nothing at all; a missing group stops the export.
    pugi::xml_document none;
    // An empty group is a success without output, unlike the missing group below, which returns
    // false. A caller can therefore go on after the first and must stop after the second.
    EXPECT_TRUE(exp.ParseObjectsToXML("Environment/Rocks", none, "rocks", "rock", rot, 0, 0, false));
    EXPECT_FALSE(none.first_child());
    EXPECT_FALSE(exp.ParseObjectsToXML("Environment/Nowhere", none, "x", "y", rot, 0, 0, false));
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "Export stopped: no active object group at Environment/Nowhere"));
}

TEST(LevelExportXml, RandomExportMarksScalesAndTreeTilts) {
    // One world at a time: the second level opens after the first is gone.
    auto firstWorld = std::make_unique<test::LevelWorld>();
    test::LevelWorld& world = *firstWorld;
    LevelController& c = world.OpenLevel(7);
    c.CreateBinObjectsByName(test::Array({Record(ObjectType::swamps, {1, 0, 1}, {0, 0, 0})}), ObjectType::swamps);
    LevelObject log = Record(ObjectType::logs, {2, 0, 2});
    // A log is exported with a single scale taken from its x value. The y and z values of 1 are
    // lost, so reading the text back gives 2.5 on all three axes.
    log.scaleX = 2.5f, log.scaleY = 1, log.scaleZ = 1;
    c.CreateBinObjectsByName(test::Array({log}), ObjectType::logs);
    c.CreateBinObjectsByName(test::Array({Record(ObjectType::firs, {3, 0, 3}, {270, 0, 40}, 0.5f)}), ObjectType::firs);

    LevelExport exp;
    const std::optional<std::string> text = exp.CreateRandomLevelData();
    ASSERT_TRUE(text) << exp.error;
    // rfind with position 0 can only match at the very start, so this is a prefix test. It also
    // shows that kinds without objects leave no trace before swamps.
    EXPECT_EQ(text->rfind("<?xml version=\"1.0\" encoding=\"utf-16\"?>\n  \n  <swamps>", 0), 0u) << *text;
    EXPECT_NE(text->find("\n  \t\t<scale max=\"3\" min=\"2\" />\n  \t</swamp>"), std::string::npos) << *text;
    EXPECT_NE(text->find("\n  \t\t<scale>2.5</scale>\n  \t</log>"), std::string::npos) << *text;
    // The range 265 to 275 lies around the record's x of 270, so the tree stays nearly upright.
    // The record's z of 40 is replaced by almost any turn in either direction.
    EXPECT_NE(text->find("<rotation name=\"fir_tree\">\n  \t\t\t<rotx min=\"265\" max=\"275\">rand</rotx>"
                         "\n  \t\t\t<roty min=\"-5\" max=\"5\">rand</roty>\n  \t\t\t<rotz min=\"-359\" max=\"359\">rand</rotz>"),
              std::string::npos) << *text;

    // Read back, every read gives a new variation within the marked ranges.
    firstWorld.reset();
    test::LevelWorld again;
    LevelController& c2 = again.OpenLevel(7);
    // The exported text puts the kind elements next to each other without a common root, so it has
    // to be wrapped before it can be parsed as one document.
    ASSERT_TRUE(c2.LoadLevelFromXMLText(LevelExport::WrapForReading(*text)));
    const float s = again.Group("Environment/Swamps").transform().GetChild(0).localScale().x;
    // The scale is drawn anew on every read, so only the marked limits can be tested, not a value.
    EXPECT_GE(s, 2.0f);
    EXPECT_LE(s, 3.0f);
    EXPECT_EQ(again.Group("Environment/Logs").transform().GetChild(0).localScale(), glm::vec3(2.5f));
}

TEST(LevelExportXml, ExportReadBackAndExportedAgainIsTheSameText) {
    // One world at a time: the second level opens after the first is gone.
    auto firstWorld = std::make_unique<test::LevelWorld>();
    test::LevelWorld& world = *firstWorld;
    LevelController& c = world.OpenLevel(7);
    LevelObject cube = Record(ObjectType::cubes, {-10, 0, 4});
    // The four kinds cover different record shapes: per-axis scales, turns without a scale, a
    // turned inner part with a uniform scale, and a plain object with a scale.
    cube.scaleX = 4, cube.scaleY = 0.5f, cube.scaleZ = 3;
    c.CreateBinObjectsByName(test::Array({cube}), ObjectType::cubes);
    c.CreateBinObjectsByName(test::Array({Record(ObjectType::walls, {0, 0, -8.5f}, {0, 180, 0}),
                                          Record(ObjectType::walls, {4, 0, -8.5f}, {0, 270, 0})}),
                             ObjectType::walls);
    c.CreateBinObjectsByName(test::Array({Record(ObjectType::stumps, {2, 0, 6}, {270, 0, 120}, 0.75f)}), ObjectType::stumps);
    c.CreateBinObjectsByName(test::Array({Record(ObjectType::apples, {5, 0.5f, 5}, {}, 0.6f)}), ObjectType::apples);

    LevelExport exp;
    exp.dataPath = world.levelDir.string();
    ASSERT_TRUE(exp.WriteLevelMap()) << exp.error;
    EXPECT_TRUE(world.log().Contains(LogLevel::Info, "File written."));
    const std::optional<std::string> first = Files::ReadText((world.levelDir / "SaveData.xml").string());
    ASSERT_TRUE(first);
    // The text stays available in data after writing, and the file must hold exactly the same
    // characters.
    EXPECT_EQ(*first, exp.data);

    firstWorld.reset();
    test::LevelWorld again;
    LevelController& c2 = again.OpenLevel(7);
    ASSERT_TRUE(c2.LoadLevelFromXMLText(LevelExport::WrapForReading(*first)));
    LevelExport exp2;
    const std::optional<std::string> second = exp2.CreateLevelData();
    ASSERT_TRUE(second);
    // Equal text means that the rounding settles after one pass: numbers that were rounded once
    // must survive being read, applied to transforms and written again.
    EXPECT_EQ(*second, *first);
    // Guards against a hollow match, since two exports that both dropped the stump would also be
    // equal.
    EXPECT_NE(second->find("<stump>"), std::string::npos);
}

TEST(LevelExportXml, FileNameMustStayInTheDataDirectory) {
    test::LevelWorld world;
    world.OpenLevel(7);
    LevelExport exp;
    exp.fileLocation = world.levelDir.string();
    exp.data = "x";
    // These names cover a climb to the parent, a subdirectory, the bare parent, an empty name and
    // a backslash separator. The backslash has to be refused on every platform, even where it is
    // legal in a file name.
    for (const char* name : {"../escape.xml", "a/b.xml", "..", "", "c\\d.xml"}) {
        exp.fileName = name;
        EXPECT_FALSE(exp.CreateXML()) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(world.levelDir.parent_path() / "escape.xml"));
    exp.fileName = "SaveDataRand.xml";
    // An accepted name may already exist; the old content must be replaced completely, not
    // appended to.
    Files::WriteText(world.levelDir.string() + "/SaveDataRand.xml", "old");
    EXPECT_TRUE(exp.CreateXML());
    EXPECT_EQ(Files::ReadText(world.levelDir.string() + "/SaveDataRand.xml"), "x");
}

// ---- binary and asset exports ------------------------------------------------------------------

TEST(LevelExportBinary, InactiveChildrenLeaveAbsentSlotsAtTheEnd) {
    test::LevelWorld world;
    world.OpenLevel(7);
    GameObject& rocks = world.Group("Environment/Rocks");
    Child(rocks, "a", {1, 0, 0});
    Child(rocks, "b", {2, 0, 0}).SetActive(false);
    Child(rocks, "c", {3, 0, 0});
    Child(rocks, "d", {4, 0, 0});
    GameObject& walls = world.Group("Environment/Walls");
    Child(walls, "x", {0, 0, 0}).SetActive(false);
    Child(walls, "y", {0, 0, 0}).SetActive(false);

    LevelExport exp;
    LevelExport::Rotation self{"self"};
    // The array gets one slot per child, active or not, and the active ones move to the front.
    // Here a, c and d fill slots 0 to 2 with x values 1, 3 and 4, and the inactive b leaves slot 3
    // empty.
    auto arr = exp.CreateLevelObjectsArray("Environment/Rocks", "rock", self, 0, 0, false, false);
    ASSERT_TRUE(arr);
    ASSERT_EQ(arr->size(), 4u);
    EXPECT_FALSE((*arr)[3]);
    EXPECT_EQ((*arr)[0]->posX, 1);
    EXPECT_EQ((*arr)[1]->posX, 3);
    EXPECT_EQ((*arr)[2]->posX, 4);
    // The list form holds only active objects, so the same group gives three entries and no gap.
    auto list = exp.CreateLevelObjectsList("Environment/Rocks", "rock", self, 0, 0, false);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->size(), 3u);

    auto onlyInactive = exp.CreateLevelObjectsArray("Environment/Walls", "wall", self, 0, 0, false, false);
    ASSERT_TRUE(onlyInactive);
    EXPECT_EQ(onlyInactive->size(), 2u);
    EXPECT_FALSE((*onlyInactive)[0] || (*onlyInactive)[1]);
    // The list is present but empty: a group with only inactive children is no failure in either
    // form.
    EXPECT_TRUE(exp.CreateLevelObjectsList("Environment/Walls", "wall", self, 0, 0, false)->empty());
}

TEST(LevelExportBinary, WrittenFileReadsBackIdenticallyAndRebuildsTheSameLevel) {
    // One world at a time: the second level opens after the first is gone.
    auto firstWorld = std::make_unique<test::LevelWorld>();
    test::LevelWorld& world = *firstWorld;
    LevelController& c = world.OpenLevel(12);
    GameLevelBinHolder source = test::RichLevel();
    // The arrays are built in the order that the level load uses, so the scene resembles a loaded
    // level.
    for (const BinaryLevelKind& kind : kBinaryLevelBuildOrder) c.CreateBinObjectsByName(source.*kind.array, kind.type);

    LevelExport exp;
    exp.dataPath = world.levelDir.string();
    // This separate export serves as the reference for the file written next. Both read the same
    // unchanged scene, so they must agree to the byte.
    const std::optional<GameLevelBinHolder> exported = exp.CreateLevelBinHolder(12);
    ASSERT_TRUE(exported) << exp.error;
    ASSERT_TRUE(exp.SaveLevelBinary(12)) << exp.error;
    EXPECT_TRUE(world.log().Contains(LogLevel::Info, "Binary level written....."));
    // The level number is padded to three digits, so level 12 becomes Level012.dat.
    const std::string path = (world.levelDir / "Resources" / "Levels" / "Level012.dat").string();
    const BinaryLevelResult read = ReadBinaryLevelFile(path);
    ASSERT_TRUE(read) << read.error;
    // Byte for byte what was exported (the sample's awkward floats include NaN, so not by value).
    EXPECT_EQ(ObjectStreamWriter::Write(*read.holder), ObjectStreamWriter::Write(*exported));
    EXPECT_EQ(Files::ReadBytes(path), ObjectStreamWriter::Write(*exported));
    EXPECT_EQ(read.holder->levelNo, 12);

    // What the export captured, kind by kind.
    const LevelObject& hint = *(*exported->hints)[0];
    EXPECT_EQ(hint.id, (*source.hints)[0]->id);
    EXPECT_EQ(hint.hierPath, "Environment/Hints");
    EXPECT_EQ(hint.rotationName, "self");
    for (const auto& slot : *exported->bears) {
        ASSERT_TRUE(slot);
        ASSERT_TRUE(slot->waypoints);   // every bear has its patrol, from the record or the template
        EXPECT_FALSE(slot->waypoints->empty());
    }
    const LevelObject& stump = *(*exported->stumps)[0];
    EXPECT_EQ(stump.rotationName, "stump_main/stump 1");
    EXPECT_EQ(stump.name, "stump");
    // A uniform kind fills scale and leaves the per-axis fields at zero; the cube below does the
    // reverse. The builder relies on those zeros to choose between them.
    EXPECT_GT(stump.scale, 0);
    EXPECT_EQ(stump.scaleX, 0);
    const LevelObject& cube = *(*exported->cubes)[0];
    EXPECT_EQ(cube.scale, 0);
    EXPECT_GT(cube.scaleX, 0);
    const LevelObject& wall = *(*exported->walls)[0];
    // A wall carries no scale at all, so a rebuilt one falls back to its template's scale.
    EXPECT_EQ(wall.scale + wall.scaleX + wall.scaleY + wall.scaleZ, 0);
    EXPECT_EQ(exported->holeexits->size(), 1u);   // the one exit hole
    // Only hints carry an id. The slots are read without a test because every object built here is
    // active, so the export leaves no gaps.
    for (const BinaryLevelKind& kind : kBinaryLevelMemberOrder)
        for (const auto& slot : *(*exported.*kind.array)) EXPECT_EQ(slot->id != 0, kind.type == ObjectType::hints);

    // The direct reader builds the file in a fresh level; exporting that gives the same records.
    firstWorld.reset();
    test::LevelWorld again;
    LevelController& c2 = again.OpenLevel(12);
    Files::CreateDirectories((again.levelDir / "Resources" / "Levels").string());
    // The file goes to the path that the exporter uses, because LoadBinaryLevel looks for the
    // current level there.
    ASSERT_TRUE(Files::WriteBytes(ExportLevelPath(again.levelDir.string(), 12), ObjectStreamWriter::Write(*exported)));
    c2.LoadBinaryLevel();
    // Checked without stepping the world: unlike the normal load, this call has finished the level
    // when it returns.
    EXPECT_EQ(again.analytics->Count("levelStart"), 1);
    LevelExport exp2;
    const std::optional<GameLevelBinHolder> rebuilt = exp2.CreateLevelBinHolder(12);
    ASSERT_TRUE(rebuilt);
    for (const BinaryLevelKind& kind : kBinaryLevelMemberOrder) {
        const auto& a = *(*exported.*kind.array);
        const auto& b = *(*rebuilt.*kind.array);
        // Equal sizes are asserted first because the loop below indexes both arrays with one
        // counter.
        ASSERT_EQ(a.size(), b.size()) << kind.field;
        const bool patrolling = kind.type == ObjectType::bears || kind.type == ObjectType::wolfs;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_PRED2(Same, a[i]->posX, b[i]->posX) << kind.field;
            EXPECT_PRED2(Same, a[i]->posZ, b[i]->posZ) << kind.field;
            // A patrolling enemy is built at its template's scale whatever the record says.
            EXPECT_PRED2(Same, patrolling ? test::kTemplateScale.x : a[i]->scale, b[i]->scale) << kind.field;
            EXPECT_PRED2(Same, a[i]->scaleY, b[i]->scaleY) << kind.field;
            // Angles are compared as rotations, since different triples can describe the same
            // turn: 270 and -90 degrees about one axis are equal, for example.
            EXPECT_TRUE(test::SameRotation(EulerToQuat({a[i]->rotX, a[i]->rotY, a[i]->rotZ}),
                                           EulerToQuat({b[i]->rotX, b[i]->rotY, b[i]->rotZ}), 1e-3f))
                << kind.field;
            EXPECT_EQ(a[i]->waypoints, b[i]->waypoints) << kind.field;
            EXPECT_EQ(a[i]->id, b[i]->id) << kind.field;
        }
    }
}

TEST(LevelExportBinary, MissingPartOrGroupStopsTheExportAndWritesNothing) {
    test::LevelWorld world;
    world.OpenLevel(12);
    // The kind table names fir_tree as the turned part of a fir. Without it the export can't read
    // a rotation, so this single object has to stop everything.
    Child(world.Group("Environment/Trees/Firs"), "fir", {0, 0, 0});   // no "fir_tree" part
    LevelExport exp;
    exp.dataPath = world.levelDir.string();
    EXPECT_FALSE(exp.SaveLevelBinary(12));
    EXPECT_NE(exp.error.find("Export stopped: no part fir_tree in "), std::string::npos) << exp.error;
    // The failure must come before the file is opened for writing; otherwise a partial level would
    // stay on disk.
    EXPECT_FALSE(Files::Exists(ExportLevelPath(exp.dataPath, 12)));
    EXPECT_FALSE(exp.SaveLevelAssets(12));

    // Only the parent is switched off, yet the Firs group below it now counts as missing, so
    // activity is judged through the whole chain of parents. The new message also replaces the
    // previous error.
    world.Group("Environment/Trees").SetActive(false);
    EXPECT_FALSE(exp.WriteLevelMap());
    EXPECT_EQ(exp.error, "Export stopped: no active object group at Environment/Trees/Firs");
    EXPECT_FALSE(Files::Exists(exp.dataPath + "/SaveData.xml"));
}

TEST(LevelExportBinary, AssetExportListsEveryKindWithoutMessageIds) {
    test::LevelWorld world;
    LevelController& c = world.OpenLevel(12);
    GameLevelBinHolder source = test::RichLevel();
    for (const BinaryLevelKind& kind : kBinaryLevelBuildOrder) c.CreateBinObjectsByName(source.*kind.array, kind.type);
    LevelExport exp;
    const std::optional<GameLevelHolder> assets = exp.SaveLevelAssets(12);
    ASSERT_TRUE(assets) << exp.error;
    EXPECT_EQ(assets->levelNo, 12);
    EXPECT_EQ(assets->hints.size(), world.Count("Environment/Hints"));
    // The binary export keeps a hint's id, but the asset form leaves it at zero, so assets alone
    // can't restore which message a hint shows.
    EXPECT_EQ(assets->hints[0].id, 0);
    EXPECT_EQ(assets->firs.size(), world.Count("Environment/Trees/Firs"));
    EXPECT_EQ(assets->holeexits.size(), 1u);
}

TEST(LevelExportBinary, PauseMenuExportsTheCurrentLevelBelowTheDataPath) {
    test::LevelWorld world;
    PauseManager* pause = nullptr;
    // The callback adds the pause manager while the scene is being set up, so it belongs to the
    // level from the start.
    LevelController& c = world.OpenLevel(12, [&](Scene& scene) {
        pause = &scene.CreateObject("PauseManager").AddComponent<PauseManager>();
    });
    // Built from another level's file: the name comes from the current level alone.
    GameLevelBinHolder other = test::RichLevel();
    other.levelNo = 3;
    for (const BinaryLevelKind& kind : kBinaryLevelBuildOrder) c.CreateBinObjectsByName(other.*kind.array, kind.type);
    pause->levelExport.dataPath = world.levelDir.string();
    pause->SaveLevelBinary();
    const BinaryLevelResult read = ReadBinaryLevelFile((world.levelDir / "Resources/Levels/Level012.dat").string());
    ASSERT_TRUE(read) << read.error;
    // Neither the file name nor the stored number may pick up the 3 of the source holder.
    EXPECT_EQ(read.holder->levelNo, 12);
    pause->WriteLevelMap();
    pause->WriteRnadomLevelMap();
    EXPECT_TRUE(Files::Exists((world.levelDir / "SaveData.xml").string()));
    EXPECT_TRUE(Files::Exists((world.levelDir / "SaveDataRand.xml").string()));
    // Two matches for the two XML files; the binary export logs a different line and isn't
    // counted.
    EXPECT_EQ(world.log().Count("File written."), 2);
}

// ---- random placement --------------------------------------------------------------------------

TEST(PlaceRandomObjects, CopiesFindTheFloorOrStayWhereTheyLanded) {
    struct Case {
        bool floor;
        int placed;
    };
    // Each case gets its own world, which is gone before the next one opens. Without a floor no
    // copy can count as placed.
    for (const Case k : {Case{true, 5}, Case{false, 0}}) {
        test::LevelWorld world;
        PlaceRandomObjects* placer = nullptr;
        world.OpenLevel(7, [&](Scene& scene) {
            if (k.floor) {
                GameObject& ground = scene.CreateObject("Ground");
                ground.SetTag(PlaceRandomObjects::kFloorTag);
                ground.AddComponent<BoxCollider>().size = {100, 1, 100};
                // The box is 1 high and centred at -0.5, so its top lies at height 0.
                ground.transform().SetPosition({0, -0.5f, 0});
            }
            GameObject& rock = scene.CreateObject("NotFloor");   // over part of the rectangle
            rock.AddComponent<BoxCollider>().size = {2, 1, 2};
            // The untagged rock covers x and z from 9 to 11, a quarter of the 8 to 12 square, so
            // some random spots will have to be drawn again.
            rock.transform().SetPosition({10, 1, 10});
            GameObject& tpl = scene.CreateTemplate("pebble");
            tpl.AddComponent<BoxCollider>().size = {1, 1, 1};   // its own collider is not ground
            GameObject::Create("pebble_main", &tpl.transform());
            GameObject& obj = scene.CreateObject("Placer");
            placer = &obj.AddComponent<PlaceRandomObjects>();
            placer->objectTemplate = &tpl;
            placer->maxObjects = 5;
            placer->y = 0.5f;
            placer->minX = 8, placer->maxX = 12, placer->minZ = 8, placer->maxZ = 12;
            placer->rotX = 270;
            placer->scaleMin = 0.5f, placer->scaleMax = 0.9f;
            placer->objectsPath = "Environment/Stones/Stone5s";
            placer->rotationName = "pebble_main";
        });
        // One physics step is needed before placing; by then the placer has also resolved
        // objectsPath to its parent group.
        world.StepPhysics(1);
        ASSERT_EQ(placer->parent, &world.Group("Environment/Stones/Stone5s"));
        world.log().Clear();
        EXPECT_EQ(placer->PlaceObjects(), k.placed);
        EXPECT_TRUE(world.log().Contains(LogLevel::Info, "OBJECTS PLACED: " + std::to_string(k.placed)));
        const Transform& group = placer->parent->transform();
        // All five copies exist in both cases. Failing to find the floor lowers the returned
        // number but doesn't remove the copy.
        ASSERT_EQ(group.childCount(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            const Transform& copy = group.GetChild(i);
            const glm::vec3 p = copy.position();
            EXPECT_GE(p.x, 8.0f);
            EXPECT_LE(p.x, 12.0f);
            // The height is the configured y, not the floor's 0: the floor decides whether a spot
            // counts, not how high the copy sits.
            EXPECT_FLOAT_EQ(p.y, 0.5f);
            if (k.floor) {
                // Less than 1 from the centre on both axes means inside the rock's footprint, so
                // such a spot should have been rejected.
                EXPECT_FALSE(std::abs(p.x - 10) < 1 && std::abs(p.z - 10) < 1) << "left on the rock";
            }
            const float s = copy.localScale().x;
            EXPECT_GE(s, 0.5f);
            EXPECT_LE(s, 0.9f);
            // The turn goes to the named part, so the copy's root must stay unrotated.
            EXPECT_TRUE(test::SameRotation(copy.rotation(), glm::quat(1, 0, 0, 0)));
            // Tilted by x 270, the part's own up (+z) stands along the world's up.
            const glm::vec3 up = copy.Find("pebble_main")->localRotation() * glm::vec3(0, 0, 1);
            EXPECT_NEAR(up.y, 1.0f, 1e-4f);
        }
    }
}

}  // namespace
}  // namespace mt
