#include <gtest/gtest.h>

#include "PlacesWorld.h"
#include "core/Constants.h"
#include "platform/engine/Scene.h"
#include "player/MagicPlace.h"
#include "player/PlaceTemplates.h"

using namespace mt;
using namespace mt::test;

namespace {

struct MagicWorld : PlacesWorld {
    const GameObject* templates[4] = {};

    void Build() {
        PlacesWorld::Build(glm::vec3(0, 0.5f, -20), [&](Scene& scene) {
            for (MagicType t : {MagicType::none, MagicType::defence, MagicType::water, MagicType::map})
                templates[int(t)] = &BuildMagicPlaceTemplate(scene, t);
        });
    }
    // A place as the level builder makes it: a copy of the kind's template, live.
    MagicPlace& Place(MagicType type, const glm::vec3& at) {
        GameObject& o = Instantiate(*templates[int(type)], at, glm::quat(1, 0, 0, 0));
        return *o.GetComponent<MagicPlace>();
    }
    void Enter(const MagicPlace& place) {
        MoveCharacter(place.transform().position() + glm::vec3(0, 0.5f, 0));
        StepPhysics(1);
    }
    void Leave() {
        MoveCharacter(glm::vec3(0, 0.5f, -20));
        StepPhysics(2);
    }
    bool Spent(const MagicPlace& place) const {
        return !place.magicEffect->activeSelf() && !place.col->enabled() && !place.audio->isPlaying();
    }
};

}  // namespace

TEST(Magic, PlacesComeFromTheModelsWithGlowTriggerAndASilentHum) {
    MagicWorld w;
    w.Build();
    MagicPlace& place = w.Place(MagicType::water, {0, 0, 0});
    EXPECT_TRUE(place.gameObject().CompareTag("Magic"));
    ASSERT_NE(place.magicEffect.get(), nullptr);
    EXPECT_EQ(place.magicEffect->name(), "Glow");
    EXPECT_TRUE(place.magicEffect->transform().IsChildOf(place.transform()));
    ASSERT_NE(place.col, nullptr);
    EXPECT_TRUE(place.col->isTrigger);
    ASSERT_NE(place.audio, nullptr);
    EXPECT_FALSE(place.audio->enabled());
    EXPECT_FALSE(place.audio->isPlaying());
}

// Only the place play begins with hums; switching it on twice changes nothing, and a place whose
// volume is off is switched on without its hum.
TEST(Magic, EnableSoundSwitchesTheHumOnOnce) {
    MagicWorld w;
    w.Build();
    MagicPlace& first = w.Place(MagicType::defence, {0, 0, 0});
    MagicPlace& other = w.Place(MagicType::map, {10, 0, 0});
    MagicPlace& spent = w.Place(MagicType::water, {-10, 0, 0});
    spent.col->SetEnabled(false);

    first.EnableSound();
    spent.EnableSound();
    w.Step();
    EXPECT_TRUE(first.audio->enabled());
    EXPECT_TRUE(first.audio->isPlaying());
    EXPECT_FALSE(other.audio->enabled());
    EXPECT_TRUE(spent.audio->enabled());
    EXPECT_FALSE(spent.audio->isPlaying());

    first.audio->Stop();
    first.EnableSound();   // already on: left alone
    EXPECT_FALSE(first.audio->isPlaying());
}

// The shield at 30 is filled up to 100 by a defence place, which goes out; a second defence place
// fills it again. The burst shows at once, its sound one frame later, and it hides one
// granting-animation length after it showed.
TEST(Magic, DefencePlaceRefillsTheShieldAndGoesOut) {
    MagicWorld w;
    w.Build();
    MagicPlace& place = w.Place(MagicType::defence, {0, 0, 0});
    MagicPlace& second = w.Place(MagicType::defence, {10, 0, 0});
    w.GM->defenceActive = true;
    w.health->currentDefense = 30.0f;
    place.EnableSound();   // humming, as after play began
    w.Step();
    ASSERT_TRUE(place.audio->isPlaying());

    w.Enter(place);
    const float shown = Time::time();
    EXPECT_EQ(w.pc->magicPlace, &place);
    EXPECT_FLOAT_EQ(w.health->currentDefense, 100.0f);
    EXPECT_FLOAT_EQ(w.defenceSlider->value(), 100.0f);
    EXPECT_TRUE(w.defenceIcon->activeSelf());
    EXPECT_TRUE(w.GM->defenceActive);
    EXPECT_FALSE(w.GM->waterActive || w.GM->mapActive);
    EXPECT_TRUE(w.magicAnimator->GetBool("MagicDefence"));
    EXPECT_TRUE(w.Spent(place));
    EXPECT_TRUE(w.pc->magicEffect->activeSelf());
    EXPECT_TRUE(w.pc->magicAudio->enabled());
    EXPECT_FALSE(w.pc->magicAudio->isPlaying());
    w.Step();
    EXPECT_TRUE(w.pc->magicAudio->isPlaying());

    w.StepUntil([&] { return !w.pc->magicEffect->activeSelf(); }, 100);
    EXPECT_NEAR(Time::time() - shown, PlacesWorld::kGrantSeconds, 0.03f);

    // A spent place grants nothing more.
    w.Leave();
    w.health->currentDefense = 40.0f;
    w.Enter(place);
    EXPECT_FLOAT_EQ(w.health->currentDefense, 40.0f);
    w.Leave();
    w.Enter(second);
    EXPECT_FLOAT_EQ(w.health->currentDefense, 100.0f);
    EXPECT_TRUE(w.Spent(second));
}

struct GrantCase {
    MagicType type;
    const char* trigger;
};

class MagicGrants : public ::testing::TestWithParam<GrantCase> {};

// Each kind fills its own amount and flag and leaves the others as they are.
TEST_P(MagicGrants, PlaceGrantsItsOwnMagicOnly) {
    const GrantCase c = GetParam();
    MagicWorld w;
    w.Build();
    MagicPlace& place = w.Place(c.type, {0, 0, 0});
    w.health->currentDefense = 7.0f;
    w.health->currentWater = 8.0f;
    w.health->currentMap = 9.0f;
    w.Enter(place);

    const bool defence = c.type == MagicType::defence, water = c.type == MagicType::water,
               map = c.type == MagicType::map;
    EXPECT_FLOAT_EQ(w.health->currentDefense, defence ? 100.0f : 7.0f);
    EXPECT_FLOAT_EQ(w.health->currentWater, water ? 100.0f : 8.0f);
    EXPECT_FLOAT_EQ(w.health->currentMap, map ? 100.0f : 9.0f);
    EXPECT_EQ(w.GM->defenceActive, defence);
    EXPECT_EQ(w.GM->waterActive, water);
    EXPECT_EQ(w.GM->mapActive, map);
    EXPECT_EQ(w.defenceIcon->activeSelf(), defence);
    EXPECT_EQ(w.waterIcon->activeSelf(), water);
    EXPECT_EQ(w.mapIcon->activeSelf(), map);
    EXPECT_EQ(w.mapButton->activeSelf(), map);
    for (const char* t : {"MagicDefence", "MagicWater", "MagicMap"})
        EXPECT_EQ(w.magicAnimator->GetBool(t), std::string(t) == c.trigger) << t;
    EXPECT_TRUE(w.Spent(place));
}

INSTANTIATE_TEST_SUITE_P(Kinds, MagicGrants,
                         ::testing::Values(GrantCase{MagicType::defence, "MagicDefence"},
                                           GrantCase{MagicType::water, "MagicWater"},
                                           GrantCase{MagicType::map, "MagicMap"}),
                         [](const auto& info) { return std::string(info.param.trigger); });

TEST(Magic, PlaceOfNoKindIsRecordedAndStaysOn) {
    MagicWorld w;
    w.Build();
    MagicPlace& place = w.Place(MagicType::none, {0, 0, 0});
    place.EnableSound();
    w.Enter(place);
    EXPECT_EQ(w.pc->magicPlace, &place);
    EXPECT_FALSE(w.GM->defenceActive || w.GM->waterActive || w.GM->mapActive);
    EXPECT_FALSE(w.pc->magicEffect->activeSelf());
    EXPECT_TRUE(place.magicEffect->activeSelf());
    EXPECT_TRUE(place.col->enabled());
    EXPECT_TRUE(place.audio->isPlaying());
}

// A full map opens the map view ten times; the opening that uses up the last of it clears the
// flag and hides the icon and the button. Without the magic nothing is taken.
TEST(Magic, MapIsUsedUpTenPerOpening) {
    MagicWorld w;
    w.Build();
    w.Enter(w.Place(MagicType::map, {0, 0, 0}));
    ASSERT_TRUE(w.GM->mapActive);
    for (int i = 1; i <= 9; ++i) w.health->DecreaseMap(Constants::MAP_DELTA);
    EXPECT_FLOAT_EQ(w.health->currentMap, 10.0f);
    EXPECT_FLOAT_EQ(w.mapSlider->value(), 10.0f);
    EXPECT_TRUE(w.GM->mapActive);
    EXPECT_TRUE(w.mapButton->activeSelf());

    w.health->DecreaseMap(Constants::MAP_DELTA);
    EXPECT_FLOAT_EQ(w.health->currentMap, 0.0f);
    EXPECT_FALSE(w.GM->mapActive);
    EXPECT_FALSE(w.mapIcon->activeSelf());
    EXPECT_FALSE(w.mapButton->activeSelf());

    w.health->DecreaseMap(Constants::MAP_DELTA);
    EXPECT_FLOAT_EQ(w.health->currentMap, 0.0f);
}
