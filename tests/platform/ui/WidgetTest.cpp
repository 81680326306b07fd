#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UiModule.h"

namespace mt::ui::test {
namespace {

// Button 200 x 100 centred at (400, 300); an optional panel over it.
struct ButtonScene {
    GameObject* canvas = nullptr;
    GameObject* button = nullptr;
    GameObject* panel = nullptr;
    int clicks = 0;

    void Build(UiWorld& world, Scene& s, bool withPanel) {
        canvas = &world.Canvas(s);
        button = &UiObject("Button", *canvas, {400, 300}, {200, 100});
        button->AddComponent<Image>();
        auto& b = button->AddComponent<Button>();
        b.onClick.AddListener([this] { ++clicks; });
        GameObject& label = UiObject("Label", *button, {0, 0}, {200, 100});
        label.GetComponent<RectTransform>()->Stretch();
        label.AddComponent<Text>().text = "Play";
        if (withPanel) {
            panel = &UiObject("Panel", *canvas, {400, 300}, {600, 400});
            panel->AddComponent<Image>().color = {0, 0, 0, 0.5f};
        }
    }
};

TEST(ButtonTest, ClickFiresOnceAndOnlyOnTheButton) {
    UiWorld world;
    ButtonScene ui;
    world.Open("S", [&](Scene& s) { ui.Build(world, s, false); });

    world.Click({400, 300});   // on the label, which lets the click through to the button
    EXPECT_EQ(ui.clicks, 1);
    world.Step(3);
    EXPECT_EQ(ui.clicks, 1);

    world.Click({600, 300});   // beside it
    EXPECT_EQ(ui.clicks, 1);

    world.Drag({400, 300}, {700, 300});   // pressed on it, released elsewhere
    EXPECT_EQ(ui.clicks, 1);

    world.Drag({380, 290}, {420, 310});   // moved, but released still on it
    EXPECT_EQ(ui.clicks, 2);
}

TEST(ButtonTest, PanelOverTheButtonTakesTheClick) {
    UiWorld world;
    ButtonScene ui;
    world.Open("S", [&](Scene& s) { ui.Build(world, s, true); });
    auto& module = world.engine().Module<UiModule>();
    EXPECT_EQ(module.Raycast({400, 300}), ui.panel->GetComponent<Graphic>());
    EXPECT_EQ(module.PointerTarget({400, 300}), nullptr);   // the panel carries no behaviour

    world.Click({400, 300});
    EXPECT_EQ(ui.clicks, 0);

    // Hiding the panel (deactivating it) uncovers the button.
    ui.panel->SetActive(false);
    world.Click({400, 300});
    EXPECT_EQ(ui.clicks, 1);

    // A panel that does not take the pointer lets the click through.
    ui.panel->SetActive(true);
    ui.panel->GetComponent<Image>()->raycastTarget = false;
    world.Click({400, 300});
    EXPECT_EQ(ui.clicks, 2);
}

TEST(ButtonTest, HiddenDisabledOrGroupLockedButtonsDoNotFire) {
    UiWorld world;
    ButtonScene ui;
    world.Open("S", [&](Scene& s) { ui.Build(world, s, false); });
    auto* button = ui.button->GetComponent<Button>();

    button->interactable = false;
    world.Click({400, 300});
    EXPECT_EQ(ui.clicks, 0);
    button->interactable = true;

    auto& group = ui.canvas->AddComponent<CanvasGroup>();
    group.interactable = false;
    world.Click({400, 300});
    EXPECT_EQ(ui.clicks, 0);
    group.interactable = true;

    ui.button->SetActive(false);
    world.Click({400, 300});
    EXPECT_EQ(ui.clicks, 0);
    ui.button->SetActive(true);

    // Hidden between press and release: no click.
    InputFeed::PointerDown(0, {400, 300});
    world.Step();
    ui.button->SetActive(false);
    world.Step();
    ui.button->SetActive(true);
    InputFeed::PointerUp(0, {400, 300});
    world.Step();
    EXPECT_EQ(ui.clicks, 0);

    world.Click({400, 300});
    EXPECT_EQ(ui.clicks, 1);
}

// Records what the pointer delivers, like a joystick knob or a swipe pad does.
class PointerLog : public Behaviour {
    MT_COMPONENT(PointerLog)
public:
    std::vector<std::string> events;
    std::vector<PointerEventData> data;
    void OnPointerDown(const PointerEventData& e) override { Add("down", e); }
    void OnDrag(const PointerEventData& e) override { Add("drag", e); }
    void OnPointerUp(const PointerEventData& e) override { Add("up", e); }
    void OnPointerClick(const PointerEventData& e) override { Add("click", e); }

private:
    void Add(const char* what, const PointerEventData& e) {
        events.emplace_back(what);
        data.push_back(e);
    }
};

TEST(PointerEventsTest, DragFollowsThePressedObjectBeyondItsRectangle) {
    UiWorld world;
    PointerLog* pad = nullptr;
    PointerLog* canvasLog = nullptr;
    world.Open("S", [&](Scene& s) {
        GameObject& c = world.Canvas(s);
        canvasLog = &c.AddComponent<PointerLog>();
        GameObject& o = UiObject("Pad", c, {300, 300}, {200, 200});
        o.AddComponent<Image>();
        pad = &o.AddComponent<PointerLog>();
        // The pad's indicator has no behaviour: presses on it reach the pad.
        UiObject("Spot", o, {100, 100}, {40, 40}).AddComponent<Image>();
    });

    world.Drag({300, 300}, {700, 300}, 2);
    EXPECT_EQ(pad->events, (std::vector<std::string>{"down", "drag", "drag", "up"}));
    ASSERT_EQ(pad->data.size(), 4u);
    EXPECT_EQ(pad->data[1].delta, glm::vec2(200, 0));
    EXPECT_EQ(pad->data[2].position, glm::vec2(700, 300));
    EXPECT_EQ(pad->data[2].pressPosition, glm::vec2(300, 300));
    EXPECT_TRUE(canvasLog->events.empty());

    pad->events.clear();
    world.Click({300, 300});
    EXPECT_EQ(pad->events, (std::vector<std::string>{"down", "up", "click"}));

    // Nothing under the pointer but the canvas: the canvas's own behaviours get it.
    world.Click({1500, 900});
    EXPECT_TRUE(canvasLog->events.empty()) << "the canvas has no graphic, so nothing was hit";
}

TEST(PointerEventsTest, TwoFingersPressTwoWidgets) {
    UiWorld world;
    PointerLog *left = nullptr, *right = nullptr;
    world.Open("S", [&](Scene& s) {
        GameObject& c = world.Canvas(s);
        GameObject& a = UiObject("Stick", c, {200, 200}, {200, 200});
        a.AddComponent<Image>();
        left = &a.AddComponent<PointerLog>();
        GameObject& b = UiObject("Photo", c, {1700, 200}, {200, 200});
        b.AddComponent<Image>();
        right = &b.AddComponent<PointerLog>();
    });
    InputFeed::PointerDown(1, {200, 200});
    world.Step();
    InputFeed::PointerDown(2, {1700, 200});
    InputFeed::PointerMove(1, {250, 200});
    world.Step();
    InputFeed::PointerUp(2, {1700, 200});
    world.Step();
    InputFeed::PointerUp(1, {250, 200});
    world.Step();
    EXPECT_EQ(left->events, (std::vector<std::string>{"down", "drag", "up", "click"}));
    EXPECT_EQ(right->events, (std::vector<std::string>{"down", "up", "click"}));
}

// Three toggles in a group at x = 300, 600, 900; the first starts on.
struct ToggleScene {
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    ToggleGroup* group = nullptr;

    void Build(UiWorld& world, Scene& s) {
        GameObject& c = world.Canvas(s);
        group = &c.AddComponent<ToggleGroup>();
        for (int i = 0; i < 3; ++i) {
            GameObject& o = UiObject("Toggle" + std::to_string(i), c, {300.0f * float(i + 1), 500}, {200, 60});
            o.AddComponent<Image>();
            GameObject& check = UiObject("Check", o, {20, 30}, {40, 40});
            auto& mark = check.AddComponent<Image>();
            auto& t = o.AddComponent<Toggle>();
            t.graphic = &mark;
            t.SetIsOnWithoutNotify(i == 0);
            t.SetGroup(group);
            t.onValueChanged.AddListener(
                [this, i](bool on) { changes.push_back(std::to_string(i) + (on ? " on" : " off")); });
            toggles.push_back(&t);
        }
    }
    int onCount() const {
        int n = 0;
        for (auto* t : toggles) n += t->isOn();
        return n;
    }
};

TEST(ToggleGroupTest, KeepsOneOnAndReportsBothChanges) {
    UiWorld world;
    ToggleScene ui;
    world.Open("S", [&](Scene& s) { ui.Build(world, s); });
    ASSERT_EQ(ui.onCount(), 1);

    world.Click({600, 500});
    EXPECT_EQ(ui.changes, (std::vector<std::string>{"0 off", "1 on"}));
    EXPECT_TRUE(ui.toggles[1]->isOn());
    EXPECT_EQ(ui.onCount(), 1);
    EXPECT_EQ(ui.group->ActiveToggle(), ui.toggles[1]);
    // The check marks follow.
    EXPECT_EQ(ui.toggles[0]->graphic->visibleAlpha, 0.0f);
    EXPECT_EQ(ui.toggles[1]->graphic->visibleAlpha, 1.0f);

    // Clicking the toggle that is on keeps it on, without an event.
    ui.changes.clear();
    world.Click({600, 500});
    EXPECT_TRUE(ui.changes.empty());
    EXPECT_TRUE(ui.toggles[1]->isOn());

    // Setting a value from code raises the same events as a click.
    ui.toggles[2]->SetIsOn(true);
    EXPECT_EQ(ui.changes, (std::vector<std::string>{"1 off", "2 on"}));
    ui.changes.clear();
    ui.toggles[2]->SetIsOn(false);   // the last one on cannot go off
    EXPECT_TRUE(ui.toggles[2]->isOn());
    EXPECT_TRUE(ui.changes.empty());

    // With switching off allowed, a click turns the last one off.
    ui.group->allowSwitchOff = true;
    world.Click({900, 500});
    EXPECT_EQ(ui.changes, (std::vector<std::string>{"2 off"}));
    EXPECT_EQ(ui.onCount(), 0);
}

TEST(ToggleGroupTest, NonInteractableToggleIgnoresClicks) {
    UiWorld world;
    ToggleScene ui;
    world.Open("S", [&](Scene& s) { ui.Build(world, s); });
    ui.toggles[2]->interactable = false;
    world.Click({900, 500});
    EXPECT_FALSE(ui.toggles[2]->isOn());
    EXPECT_TRUE(ui.toggles[0]->isOn());
    EXPECT_TRUE(ui.changes.empty());
    // Greyed by the disabled tint, without touching the colours the scene set.
    world.Step();
    auto* background = ui.toggles[2]->GetComponent<Image>();
    EXPECT_EQ(background->transitionTint, ui.toggles[2]->colors.disabledColor);
    EXPECT_EQ(background->color, glm::vec4(1.0f));

    ui.toggles[2]->interactable = true;
    world.Click({900, 500});
    EXPECT_TRUE(ui.toggles[2]->isOn());
    EXPECT_EQ(ui.changes, (std::vector<std::string>{"0 off", "2 on"}));
}

TEST(ToggleGroupTest, CopiesOfATemplateJoinTheirCopiedGroup) {
    UiWorld world;
    GameObject* tmpl = nullptr;
    world.Open("S", [&](Scene& s) {
        world.Canvas(s);
        tmpl = &s.CreateTemplate("Choice");
        tmpl->AddComponent<RectTransform>();
        auto& group = tmpl->AddComponent<ToggleGroup>();
        for (int i = 0; i < 2; ++i) {
            GameObject& o = GameObject::Create("T" + std::to_string(i), &tmpl->transform());
            o.AddComponent<RectTransform>();
            auto& mark = o.AddComponent<Image>();
            auto& t = o.AddComponent<Toggle>();
            t.graphic = &mark;
            t.SetIsOnWithoutNotify(i == 0);
            t.SetGroup(&group);
        }
    });
    GameObject& copy = Instantiate(*tmpl, &GameObject::Find("Canvas")->transform());
    auto* group = copy.GetComponent<ToggleGroup>();
    ASSERT_EQ(group->toggles().size(), 2u);
    auto* t1 = copy.transform().Find("T1")->gameObject().GetComponent<Toggle>();
    EXPECT_EQ(t1->group(), group);
    EXPECT_EQ(t1->graphic.get(), t1->GetComponent<Image>());
    t1->SetIsOn(true);
    EXPECT_FALSE(copy.transform().Find("T0")->gameObject().GetComponent<Toggle>()->isOn());
    // The template's toggles are untouched.
    EXPECT_TRUE(tmpl->transform().Find("T0")->gameObject().GetComponent<Toggle>()->isOn());
}

// A 1000-unit slider from x = 400 to 1400 with a fill and a handle.
struct SliderScene {
    Slider* slider = nullptr;
    RectTransform *fill = nullptr, *handle = nullptr;
    std::vector<float> values;

    void Build(UiWorld& world, Scene& s) {
        GameObject& c = world.Canvas(s);
        GameObject& o = UiObject("Slider", c, {900, 540}, {1000, 40});
        o.AddComponent<Image>();
        GameObject& fillObj = GameObject::Create("Fill", &o.transform());
        fill = &Place(fillObj, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        fillObj.AddComponent<Image>();
        GameObject& area = GameObject::Create("Handle Slide Area", &o.transform());
        Place(area, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        GameObject& h = GameObject::Create("Handle", &area.transform());
        handle = &Place(h, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {40, 0});
        h.AddComponent<Image>();
        slider = &o.AddComponent<Slider>();
        slider->fillRect = fill;
        slider->handleRect = handle;
        slider->SetRange(-80, 0);
        slider->SetValueWithoutNotify(-40);
        slider->onValueChanged.AddListener([this](float v) { values.push_back(v); });
    }
};

TEST(SliderTest, PressAndDragSetTheValueWithinTheRange) {
    UiWorld world;
    SliderScene ui;
    world.Open("S", [&](Scene& s) { ui.Build(world, s); });
    EXPECT_FLOAT_EQ(ui.slider->normalizedValue(), 0.5f);
    EXPECT_NEAR(ui.handle->position().x, 900, 1e-3f);

    world.Drag({650, 540}, {2000, 540}, 2);   // press at a quarter, drag past the right end
    ASSERT_GE(ui.values.size(), 2u);
    EXPECT_FLOAT_EQ(ui.values.front(), -60.0f);
    EXPECT_FLOAT_EQ(ui.slider->value(), 0.0f);
    EXPECT_FLOAT_EQ(ui.values.back(), 0.0f);
    EXPECT_NEAR(FrameOf(ui.fill->gameObject()).screenRect().max.x, 1400, 1e-3f);

    ui.values.clear();
    world.Drag({1300, 540}, {-100, 540}, 3);   // all the way down
    EXPECT_FLOAT_EQ(ui.slider->value(), -80.0f);
    EXPECT_FLOAT_EQ(ui.values.back(), -80.0f);
    EXPECT_NEAR(ui.handle->position().x, 400, 1e-3f);

    // Whole numbers, values from code clamp, no event for an unchanged value.
    ui.values.clear();
    ui.slider->wholeNumbers = true;
    ui.slider->SetValue(-12.4f);
    ui.slider->SetValue(-12.0f);
    ui.slider->SetValue(55.0f);
    EXPECT_EQ(ui.values, (std::vector<float>{-12.0f, 0.0f}));

    // A display-only slider ignores the pointer.
    ui.values.clear();
    ui.slider->interactable = false;
    world.Drag({500, 540}, {600, 540}, 2);
    EXPECT_TRUE(ui.values.empty());
}

TEST(CanvasGroupTest, FadesAndLetsThePointerThrough) {
    UiWorld world;
    ButtonScene ui;
    world.Open("S", [&](Scene& s) { ui.Build(world, s, true); });
    auto& group = ui.panel->AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    group.alpha = 0.5f;
    world.Click({400, 300});
    EXPECT_EQ(ui.clicks, 1);

    // The panel's quad is drawn with its colour's alpha times the group's.
    world.Step();
    const auto& batches = Overlay2D::batches();
    ASSERT_FALSE(batches.empty());
    const OverlayBatch& last = batches.back();
    ASSERT_GE(last.vertices.size(), 6u);
    EXPECT_FLOAT_EQ(last.vertices.back().color.a, 0.25f);
    EXPECT_EQ(last.vertices.back().position, glm::vec2(100, 500));

    // A group at alpha 0 draws nothing of its subtree.
    group.alpha = 0.0f;
    world.Step();
    for (const auto& b : Overlay2D::batches())
        for (const auto& v : b.vertices) EXPECT_NE(v.color.a, 0.25f);
}

// Panels and controls load the same art each: while one holds a file's picture, the others share
// it (one decode, one GPU copy), each with its own borders; once none does, it is read again.
TEST(SpriteLoad, SpritesOfOneFileShareItsPictureWhileAnyHoldsIt) {
    const std::string file = std::string(MT_TEST_ASSETS) + "/textures/ui/touch_spot.png";
    auto a = Sprite::Load(file);
    auto b = Sprite::Load(file, glm::vec4(8.0f));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->texture, b->texture);
    EXPECT_EQ(b->border, glm::vec4(8.0f));
    EXPECT_EQ(a->border, glm::vec4(0.0f));
    std::weak_ptr<Texture> first = a->texture;
    a.reset();
    b.reset();
    EXPECT_TRUE(first.expired());
    auto c = Sprite::Load(file);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->texture->width(), 128);
    EXPECT_FALSE(c->texture->pixels().empty());
    EXPECT_EQ(Sprite::Load(std::string(MT_TEST_ASSETS) + "/textures/ui/no_such_art.png"), nullptr);
}

}  // namespace
}  // namespace mt::ui::test
