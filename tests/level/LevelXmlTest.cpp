/*
 * Feeds short level texts to LevelController::LoadLevelFromXMLText and checks the objects that
 * appear under the Environment groups. Two helpers wrap the common markup, so a test spells out
 * little more than the part it is about. The scene comes from LevelWorld, whose templates have a
 * known scale and patrol, which tells a value kept from the template from one read out of the
 * text. The last two tests cover failures: what stays built, what is logged and whether the
 * preload screen stays up.
 */
#include <gtest/gtest.h>

#include "level/LevelWorld.h"

namespace mt {
namespace {

using test::SameRotation;

// Builds one element at (pos, 0, 2), turned by 90 degrees about y unless other angles are given.
// The blanks inside the quoted rotation name are deliberate input: the reader has to match the
// name without them.
std::string Object(const std::string& name, const std::string& inner, const std::string& pos = "1", const std::string& rot = "self",
                   const std::string& angles = "<rotx>0</rotx><roty>90</roty><rotz>0</rotz>") {
    return "<" + name + "><posx>" + pos + "</posx><posy>0</posy><posz>2</posz><rotation name=\" " + rot + " \">" +
           angles + "</rotation>" + inner + "</" + name + ">";
}

std::string Level(const std::string& kinds) { return "<level><environment>" + kinds + "</environment></level>"; }

TEST(LevelXml, ScaleInItsThreeForms) {
    test::LevelWorld world;
    LevelController& c = world.OpenLevel(7);
    ASSERT_TRUE(c.LoadLevelFromXMLText(Level(
        "<sands>" + Object("sand", "<scale>0.8</scale>") + Object("sand", "<scale max=\"3\" min=\"2\" />") +
        Object("sand", "<scale><x>1</x><y>2</y><z>0.5</z></scale>") + Object("sand", "") +
        Object("sand", "<scale>0</scale>") + "</sands>")));
    const Transform& g = world.Group("Environment/Sands").transform();
    ASSERT_EQ(g.childCount(), 5u);
    EXPECT_EQ(g.GetChild(0).localScale(), glm::vec3(0.8f));
    // The range form draws a single number and uses it for all three axes, so the result must be
    // uniform as well as between 2 and 3. Here max is written before min, so the order of the
    // attributes must not matter.
    const glm::vec3 drawn = g.GetChild(1).localScale();
    EXPECT_GE(drawn.x, 2.0f);
    EXPECT_LE(drawn.x, 3.0f);
    EXPECT_EQ(drawn, glm::vec3(drawn.x));
    EXPECT_EQ(g.GetChild(2).localScale(), glm::vec3(1, 2, 0.5f));
    EXPECT_EQ(g.GetChild(3).localScale(), test::kTemplateScale);   // no scale: the template's
    EXPECT_EQ(g.GetChild(4).localScale(), test::kTemplateScale);   // scale text 0: likewise
    EXPECT_TRUE(SameRotation(g.GetChild(0).rotation(), EulerToQuat({0, 90, 0})));
    // A load that succeeds leaves the preload screen off, while the failing cases further down
    // expect it to be on.
    EXPECT_FALSE(c.preloadScreen->activeSelf());
}

TEST(LevelXml, RandomAnglesStayInTheirRangeAndPartsTakeThem) {
    test::LevelWorld world;
    LevelController& c = world.OpenLevel(7);
    std::string stumps = "<stumps>";
    // With twenty separate draws, equal angles throughout would not be a matter of chance.
    for (int i = 0; i < 20; ++i)
        stumps += Object("stump", "", "1", "stump_main/stump 1",
                         "<rotx>0</rotx><roty>0</roty><rotz min=\"-30\" max=\"30\"> rand </rotz>");
    ASSERT_TRUE(c.LoadLevelFromXMLText(Level(stumps + "</stumps>")));
    const Transform& g = world.Group("Environment/Stumps").transform();
    ASSERT_EQ(g.childCount(), 20u);
    bool differ = false;
    float first = 0;
    for (std::size_t i = 0; i < g.childCount(); ++i) {
        // The angles belong to the named part, so they are read from that child and not from the
        // stump.
        const Transform* part = g.GetChild(i).Find("stump_main/stump 1");
        float z = part->localEulerAngles().z;
        // A negative angle may come back as its positive equivalent: -30 reads as 330, and 330 -
        // 360 gives -30 again. The limits below leave 0.01 degrees for rounding in the conversion.
        if (z > 180) z -= 360;
        EXPECT_GE(z, -30.01f);
        EXPECT_LE(z, 30.01f);
        if (i == 0) first = z;
        differ |= std::abs(z - first) > 1e-3f;
    }
    EXPECT_TRUE(differ);
}

TEST(LevelXml, HintsPlayersPatrolsAndTheFirstKindElementOnly) {
    test::LevelWorld world;
    LevelController& c = world.OpenLevel(7);
    // The last coordinate is written as 4.5e1 to cover exponent notation; it must read as 45.
    const std::string wp = "<waypoint><posx>1</posx><posy>0</posy><posz>2</posz></waypoint>"
                           "<waypoint><posx>-3</posx><posy>0</posy><posz>4.5e1</posz></waypoint>";
    ASSERT_TRUE(c.LoadLevelFromXMLText(Level(
        "<hints><!-- the first hint -->" + Object("hint", "<msg_id> 24 </msg_id>") + "</hints>" +
        "<players>" + Object("player", "", "-6") + "</players>" +
        "<bears>" + Object("bear", "<waypoints>" + wp + "</waypoints>") + Object("bear", "<waypoints/>") +
        Object("bear", "") + "</bears>" +
        "<walls>" + Object("wall", "") + "</walls><walls>" + Object("wall", "") + Object("wall", "") + "</walls>")));
    EXPECT_EQ(world.Group("Environment/Hints").transform().GetChild(0).gameObject().GetComponent<Hint>()->messageID, 24);
    // The player is not built from a template: the existing object is moved to the position in the
    // text.
    EXPECT_EQ(c.player->transform().position(), glm::vec3(-6, 0, 2));
    const Transform& bears = world.Group("Environment/Bears").transform();
    ASSERT_EQ(bears.childCount(), 3u);
    // The three bears cover three meanings: listed points replace the template's patrol, an empty
    // waypoints element clears it, and a missing element keeps it.
    auto points = [&](int i) { return bears.GetChild(i).gameObject().GetComponent<EnemyAI>()->patrolWayPoints; };
    EXPECT_EQ(points(0), (std::vector<glm::vec3>{{1, 0, 2}, {-3, 0, 45}}));
    EXPECT_TRUE(points(1).empty());
    EXPECT_EQ(points(2), test::kTemplatePatrol);
    // The first walls element holds one wall and the second holds two, so reading both would give
    // 3.
    EXPECT_EQ(world.Count("Environment/Walls"), 1u);
}

TEST(LevelXml, BadValuesStopReadingAndKeepWhatWasBuilt) {
    struct Case {
        const char* what;
        std::string kinds;
        std::size_t walls, bears;   // built before the error
    };
    const std::string good = Object("wall", "");
    // A bad value in a record's own fields leaves that record unbuilt and ends the reading. In the
    // first case the wall before "1,5" is built, the broken one is not, and the good one after it
    // is never reached, so the count is 1.
    const Case cases[] = {
        {"number with a comma", "<walls>" + good + Object("wall", "", "1,5") + good + "</walls>", 1, 0},
        {"missing posz", "<walls><wall><posx>1</posx><posy>0</posy><rotation name=\"self\"><rotx>0</rotx>"
                         "<roty>0</roty><rotz>0</rotz></rotation></wall></walls>", 0, 0},
        {"missing rotation name", "<walls>" + good + "<wall><posx>1</posx><posy>0</posy><posz>0</posz><rotation>"
                                  "<rotx>0</rotx><roty>0</roty><rotz>0</rotz></rotation></wall></walls>", 1, 0},
        {"rand without min", "<walls>" + Object("wall", "", "1", "self",
                                                "<rotx max=\"3\">rand</rotx><roty>0</roty><rotz>0</rotz>") + "</walls>", 0, 0},
        {"scale bound missing", "<walls>" + Object("wall", "<scale max=\"3\"/>") + "</walls>", 0, 0},
        {"message id not an integer", "<walls>" + good + "</walls><hints>" + Object("hint", "<msg_id>2.5</msg_id>") +
                                      "</hints>", 1, 0},
        // A broken patrol point: the bear is built, its kind finished, and then reading stops.
        {"broken patrol point", "<bears>" + Object("bear", "<waypoints><waypoint><posx>1</posx><posy>0</posy><posz>1</posz>"
                                                          "</waypoint><waypoint><posx>x</posx></waypoint></waypoints>") +
                                    Object("bear", "") + "</bears><wolfs>" + Object("wolf", "") + "</wolfs>", 0, 2},
    };
    for (const Case& k : cases) {
        // Built objects stay in their groups, so each case needs a world of its own for its counts
        // to hold.
        test::LevelWorld world;
        LevelController& c = world.OpenLevel(7);
        // Drops whatever opening the level logged, so that the single error counted below belongs
        // to this load.
        world.log().Clear();
        EXPECT_FALSE(c.LoadLevelFromXMLText(Level(k.kinds))) << k.what;
        EXPECT_EQ(world.log().Count("Error while reading level config file!"), 1) << k.what;
        EXPECT_EQ(world.Count("Environment/Walls"), k.walls) << k.what;
        EXPECT_EQ(world.Count("Environment/Bears"), k.bears) << k.what;
        EXPECT_EQ(world.Count("Environment/Wolfs"), 0u) << k.what;
        EXPECT_TRUE(c.preloadScreen->activeSelf()) << k.what;
        // This picks out the patrol case. Its first bear keeps the good point (1, 0, 1), and the
        // point whose x could not be read stays in the list as (0, 0, 0).
        if (k.bears == 2) {
            const auto& pts = world.Group("Environment/Bears").transform().GetChild(0).gameObject().GetComponent<EnemyAI>()->patrolWayPoints;
            EXPECT_EQ(pts, (std::vector<glm::vec3>{{1, 0, 1}, {0, 0, 0}}));
        }
    }
}

TEST(LevelXml, TextThatIsNotXmlOrHasNoEnvironmentIsAnError) {
    test::LevelWorld world;
    LevelController& c = world.OpenLevel(7);
    EXPECT_FALSE(c.LoadLevelFromXMLText("<level><environment></level>"));
    EXPECT_FALSE(c.LoadLevelFromXMLText("<level><walls/></level>"));
    EXPECT_EQ(world.log().Count("Error while reading level config file!"), 1);
    // The offset can be worked out from the first text: the opening level tag takes 7 characters
    // and the environment tag 13, and 2 more lead to the name in the closing tag, which is where
    // the mismatch shows, at 22.
    EXPECT_TRUE(world.log().Contains(LogLevel::Error,
                                     "Level text is not well-formed XML: Start-end tags mismatch at offset 22"));
    c.LoadLevelFromXML();   // no text resource for level 7
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "No level text found: Levels/level007.xml"));
}

}  // namespace
}  // namespace mt
