// The keyboard and gamepad focus, modal panels, hover and key shortcuts, driven only through
// events fed to the input module and the UI's own hit testing.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "UiFixture.h"
#include "platform/input/InputModule.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/UiModule.h"

namespace mt::ui::test {
namespace {

// Six buttons in two rows and a slider below them; a modal panel with two buttons, hidden.
//
//   A(400,800)   B(960,800)   C(1520,800)
//   D(400,500)   E(960,500)   F(1520,500)
//            Volume slider (960,200)
struct FocusScene {
    std::map<std::string, GameObject*> objects;
    // Counts presses by button name; reading a name that was never pressed creates it with 0, so
    // tests can compare without checking first.
    std::map<std::string, int> clicks;
    GameObject* modal = nullptr;
    Slider* slider = nullptr;

    // The position is the button's centre, measured from the parent's lower-left corner. The
    // listener keeps a copy of the name but a pointer to this FocusScene, so the scene struct must
    // stay at its address for as long as its buttons can be pressed.
    Button& AddButton(GameObject& parent, const std::string& name, glm::vec2 at) {
        GameObject& o = UiObject(name, parent, at, {300, 160});
        o.AddComponent<Image>();
        auto& b = o.AddComponent<Button>();
        b.onClick.AddListener([this, name] { ++clicks[name]; });
        objects[name] = &o;
        return b;
    }

    void Build(UiWorld& world, Scene& scene) {
        GameObject& canvas = world.Canvas(scene);
        const std::pair<const char*, glm::vec2> grid[] = {{"A", {400, 800}}, {"B", {960, 800}}, {"C", {1520, 800}},
                                                          {"D", {400, 500}}, {"E", {960, 500}}, {"F", {1520, 500}}};
        for (auto [name, at] : grid) AddButton(canvas, name, at);
        // Makes E the widget the focus starts on; without it the tests that expect to begin there
        // have no fixed starting point.
        objects["E"]->GetComponent<Button>()->mainAction = true;

        GameObject& s = UiObject("Volume", canvas, {960, 200}, {700, 60});
        s.AddComponent<Image>();
        slider = &s.AddComponent<Slider>();
        slider->SetRange(0.0f, 10.0f);
        // The middle of the range leaves room to step both ways without reaching a limit.
        slider->SetValue(5.0f);
        objects["Volume"] = &s;

        modal = &UiObject("Modal", canvas, {960, 540}, {800, 400});
        modal->AddComponent<Image>();
        modal->AddComponent<Modal>();
        // Positions inside the panel count from its own lower-left corner, which is (560,340) on
        // the canvas: Yes lands at (810,540) and No at (1110,540), side by side, so only Left and
        // Right lead from one to the other.
        AddButton(*modal, "Yes", {250, 200});
        AddButton(*modal, "No", {550, 200}).mainAction = true;
        // Hidden only after its buttons exist; tests open it with SetActive(true) and a Step, so
        // that the UI sees the change in a frame.
        modal->SetActive(false);
    }
    Selectable* Get(const std::string& name) { return objects.at(name)->GetComponent<Selectable>(); }
};

class FocusTest : public ::testing::Test {
protected:
    UiWorld world;
    FocusScene ui;
    void SetUp() override { world.Open("Focus", [&](Scene& s) { ui.Build(world, s); }); }
    UiModule& module() { return world.engine().Module<UiModule>(); }
    // Finds the name by comparing each object's Selectable with the module's focus. Only objects
    // that have a Selectable belong in the map: one without it could match an empty focus and hide
    // the "(none)" answer. The panel itself is therefore left out.
    std::string Focused() {
        for (auto& [name, o] : ui.objects)
            if (o->GetComponent<Selectable>() == module().focused()) return name;
        return "(none)";
    }
    // Down and up each get their own frame, so two calls in a row with the same key are two
    // separate presses and not one held key.
    void Press(Key k) {
        InputFeed::KeyDown(k);
        world.Step();
        InputFeed::KeyUp(k);
        world.Step();
    }
    void Pad(PadButton b) {
        InputFeed::PadButtonDown(b);
        world.Step();
        InputFeed::PadButtonUp(b);
        world.Step();
    }
};

TEST_F(FocusTest, StartsOnTheMainActionAndTheFirstArrowOnlyShowsIt) {
    EXPECT_EQ(Focused(), "E");
    EXPECT_FALSE(module().focusVisible());
    // The vertex count with the frame hidden is the baseline: the frame must raise it, and hiding
    // the frame must bring it back to exactly this number.
    const std::size_t plain = module().lastVertexCount();
    Press(Key::Left);
    EXPECT_EQ(Focused(), "E");
    EXPECT_TRUE(module().focusVisible());
    EXPECT_GT(module().lastVertexCount(), plain) << "the focus frame is drawn";
    EXPECT_TRUE(ui.Get("E")->focused());

    // A press of the pointer hides the frame again; the focus stays where it was.
    world.Click({10, 10});
    EXPECT_FALSE(module().focusVisible());
    EXPECT_EQ(module().lastVertexCount(), plain);
    EXPECT_EQ(Focused(), "E");
}

// Where nothing lies in the direction, as left of D or above A, the focus stays put. A widget need
// not be straight ahead: Down from F reaches the slider, although F starts at x 1370 and the
// slider ends at 1310.
TEST_F(FocusTest, ArrowsGoToTheNearestWidgetInTheirDirection) {
    struct Case {
        const char* from;
        Key key;
        const char* to;
    } cases[] = {
        {"E", Key::Left, "D"},      {"E", Key::Right, "F"}, {"E", Key::Up, "B"},   {"B", Key::Down, "E"},
        {"E", Key::Down, "Volume"}, {"D", Key::Left, "D"},  {"A", Key::Up, "A"},   {"F", Key::Down, "Volume"},
        {"Volume", Key::Up, "E"},   {"C", Key::Left, "B"},  {"A", Key::Right, "B"},
    };
    Press(Key::Down);   // shows the focus
    for (const Case& c : cases) {
        // Sets the start for each row, so one row's result does not carry over into the next.
        module().SetFocus(ui.Get(c.from));
        Press(c.key);
        EXPECT_EQ(Focused(), c.to) << c.from << " " << KeyName(c.key);
    }
}

// Reading order is A to F row by row, then the slider. The walk starts on E, so three tabs give F,
// Volume and A, and two back give Volume and F.
TEST_F(FocusTest, TabGoesInReadingOrderAndShiftTabBack) {
    Press(Key::Tab);   // the first press shows and moves
    EXPECT_EQ(Focused(), "F");
    Press(Key::Tab);
    EXPECT_EQ(Focused(), "Volume");
    Press(Key::Tab);
    EXPECT_EQ(Focused(), "A") << "wraps to the first";
    // Shift stays down across both presses below and is released only at the end.
    InputFeed::KeyDown(Key::Shift);
    Press(Key::Tab);
    EXPECT_EQ(Focused(), "Volume");
    Press(Key::Tab);
    EXPECT_EQ(Focused(), "F");
    InputFeed::KeyUp(Key::Shift);
    world.Step();
}

TEST_F(FocusTest, EnterSpaceAndTheGamepadsAPressTheFocusedWidget) {
    Press(Key::Enter);
    Press(Key::Space);
    Pad(PadButton::A);
    // All three presses count, the first one too: unlike an arrow, Enter is not used up by showing
    // the hidden frame.
    EXPECT_EQ(ui.clicks["E"], 3);
    // The d-pad moves like the arrows, the stick once per push.
    Pad(PadButton::DpadLeft);
    EXPECT_EQ(Focused(), "D");
    InputFeed::GamepadStick({0.0f, 0.9f});
    world.Step();
    EXPECT_EQ(Focused(), "A");
    // The stick has to come back to the centre before the next push counts as a new one.
    InputFeed::GamepadStick({0.0f, 0.0f});
    world.Step();
    InputFeed::GamepadStick({0.9f, 0.0f});
    world.Step();
    EXPECT_EQ(Focused(), "B");
    Pad(PadButton::A);
    EXPECT_EQ(ui.clicks["B"], 1);
    EXPECT_EQ(ui.clicks["E"], 3);
}

// The first Right only shows the frame, so the value goes 5 to 6 with the second, then 6 to 4 with
// two Lefts: one unit, a tenth of the range, for each press.
TEST_F(FocusTest, AFocusedSliderTakesLeftAndRightAsSteps) {
    module().SetFocus(ui.slider);
    Press(Key::Right);   // shows
    Press(Key::Right);
    EXPECT_FLOAT_EQ(ui.slider->value(), 6.0f);
    Press(Key::Left);
    Press(Key::Left);
    EXPECT_FLOAT_EQ(ui.slider->value(), 4.0f);
    Press(Key::Enter);   // not a pointer press in its middle
    EXPECT_FLOAT_EQ(ui.slider->value(), 4.0f);
    EXPECT_EQ(Focused(), "Volume");
}

TEST_F(FocusTest, AModalPanelTakesTheFocusBlocksThePointerAndGivesTheFocusBack) {
    // The first Left shows the focus and the second moves it from E to D. Leaving the main action
    // matters: getting D back later proves that the old focus was remembered and not chosen
    // afresh.
    Press(Key::Left);
    Press(Key::Left);
    ASSERT_EQ(Focused(), "D");
    ui.modal->SetActive(true);
    world.Step();
    EXPECT_EQ(Focused(), "No") << "the panel opens on its main action";

    // A click on a button outside the panel reaches nothing, and the world under it is told.
    world.Click(CenterOf(*ui.objects["A"]));
    // A spans x 250 to 550 and the panel begins at 560, so the click misses the panel and is
    // stopped by its being modal, not by lying under it.
    EXPECT_EQ(ui.clicks["A"], 0);
    EXPECT_TRUE(module().pointerTaken());
    EXPECT_TRUE(PointerTakenByUi());
    // Keys stay inside the panel.
    for (Key k : {Key::Up, Key::Down, Key::Right}) {
        // The click before this hid the frame, so Up may do no more than show it again; Down and
        // Right then really try to leave No.
        Press(k);
        EXPECT_EQ(Focused(), "No") << KeyName(k);
    }
    Press(Key::Left);
    EXPECT_EQ(Focused(), "Yes");
    Press(Key::Enter);
    EXPECT_EQ(ui.clicks["Yes"], 1);
    world.Click(CenterOf(*ui.objects["No"]));
    EXPECT_EQ(ui.clicks["No"], 1);

    ui.modal->SetActive(false);
    // The focus returns when the UI next runs, so this frame has to pass before it is read.
    world.Step();
    EXPECT_EQ(Focused(), "D") << "closing the panel gives the focus back";
    world.Click(CenterOf(*ui.objects["A"]));
    EXPECT_EQ(ui.clicks["A"], 1);
    EXPECT_TRUE(module().pointerTaken()) << "a press on a widget is the UI's";
    world.Click({10, 10});
    EXPECT_FALSE(module().pointerTaken()) << "a press beside every widget is the world's";
}

// Unlike the focus outside a panel, which is given back on closing, the place reached inside it is
// forgotten.
TEST_F(FocusTest, APanelOpenedAgainStartsOnItsMainAction) {
    ui.modal->SetActive(true);
    world.Step();
    Press(Key::Left);   // shows
    Press(Key::Left);
    ASSERT_EQ(Focused(), "Yes");
    ui.modal->SetActive(false);
    // Lets the UI see the panel closed before it opens again.
    world.Step();
    ui.modal->SetActive(true);
    world.Step();
    EXPECT_EQ(Focused(), "No") << "Enter must not press what the focus was left on the last time";
}

// A key that opens a panel (photo, map view) may not move the focus, and the panel may come up
// frames later: it still shows where the focus is. Opened after a pointer press, it does not.
TEST_F(FocusTest, APanelOpenedAfterAKeyShowsTheFocusAndAfterAPressDoesNot) {
    // The key round comes first and leaves the frame visible, so the pointer round also proves
    // that a press clears that state.
    for (const bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "key" : "pointer");
        if (byKey) Press(Key::C);
        else world.Click({10, 10});
        world.Step(5);
        ui.modal->SetActive(true);
        world.Step();
        EXPECT_EQ(Focused(), "No");
        EXPECT_EQ(module().focusVisible(), byKey);
        ui.modal->SetActive(false);
        world.Step();
    }
}

TEST_F(FocusTest, TheMouseOverAWidgetGivesItTheHoverLook) {
    Image* image = ui.objects["B"]->GetComponent<Image>();
    // Taken before the pointer arrives, so the last check can ask for exactly the same tint again,
    // one frame after it leaves.
    const glm::vec4 normal = image->transitionTint;
    InputFeed::PointerMove(0, CenterOf(*ui.objects["B"]));
    world.Step();
    EXPECT_TRUE(ui.Get("B")->hovered());
    EXPECT_NE(image->transitionTint, normal);
    InputFeed::PointerMove(0, {10, 10});
    world.Step();
    EXPECT_FALSE(ui.Get("B")->hovered());
    EXPECT_EQ(image->transitionTint, normal);
}

// Covering means that a modal panel is open, not that it overlaps the button: C starts at x 1370
// and the panel ends at 1360. The count has to stay at 1 through both blocked presses.
TEST_F(FocusTest, AKeyShortcutPressesItsButtonUnlessAPanelCoversIt) {
    ui.objects["C"]->AddComponent<KeyShortcut>().key = Key::M;
    Press(Key::M);
    EXPECT_EQ(ui.clicks["C"], 1);
    ui.modal->SetActive(true);
    world.Step();
    Press(Key::M);
    EXPECT_EQ(ui.clicks["C"], 1);
    // Closes the panel first, so the disabled button is the only reason left for the key to do
    // nothing.
    ui.modal->SetActive(false);
    ui.objects["C"]->GetComponent<Button>()->interactable = false;
    world.Step();
    Press(Key::M);
    EXPECT_EQ(ui.clicks["C"], 1);
}

}  // namespace
}  // namespace mt::ui::test
