/*
 * Builds the selection and achievements screens as trees of UI objects made in code. Screen lays
 * down the modal layer, shade, panel and title; the two Show functions then fill the panel and
 * attach click handlers that live on after the function has returned. Those handlers therefore
 * hold copies of names and callbacks, and Handles rather than references to objects that may be
 * gone by then. In the selection screen a shared answered flag makes choosing and closing exclude
 * each other.
 */
#include <ctime>
#include <memory>
#include <string>

#include "LocalSavedGames.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/KeyShortcut.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace mt::savedgames_ui {

namespace {

using namespace mt::ui;

// Colours are red, green, blue, alpha from 0 to 1; the shade's 0.6 lets the game show through
// darkened.
const glm::vec4 kShade{0.0f, 0.0f, 0.0f, 0.6f};
const glm::vec4 kPanel{0.09f, 0.14f, 0.10f, 0.96f};
const glm::vec4 kRow{0.20f, 0.30f, 0.21f, 1.0f};
const glm::vec4 kLight{0.93f, 0.96f, 0.90f, 1.0f};
const glm::vec4 kRed{0.62f, 0.22f, 0.18f, 1.0f};

// Both anchors get the same point of the parent, and pos is the offset from it. Things hung from
// the top edge use anchor y 1 with a negative offset, as the title does with -60; the close button
// uses 0 and +70.
RectTransform& Place(GameObject& o, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
    auto& r = o.AddComponent<RectTransform>();
    r.anchorMin = r.anchorMax = anchor;
    r.anchoredPosition = pos;
    r.sizeDelta = size;
    return r;
}

// The text gets a child object of its own, stretched over the parent, so the parent can carry an
// Image as its background.
Text& Caption(GameObject& parent, const std::string& text, int size, TextAnchor align = TextAnchor::MiddleLeft) {
    GameObject& o = GameObject::Create("Text", &parent.transform());
    o.AddComponent<RectTransform>().Stretch();
    Text& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = size;
    t.alignment = align;
    t.color = kLight;
    return t;
}

// The caller adds its listener to the returned button; until then a click does nothing of its own.
Button& MakeButton(GameObject& parent, const std::string& name, const std::string& label, glm::vec2 anchor,
                   glm::vec2 pos, glm::vec2 size, glm::vec4 colour) {
    GameObject& o = GameObject::Create(name, &parent.transform());
    Place(o, anchor, pos, size);
    o.AddComponent<Image>().color = colour;
    Button& b = o.AddComponent<Button>();
    Caption(o, label, 34, TextAnchor::MiddleCenter);
    return b;
}

// The screen's OK: the back key presses it too.
Button& CloseButton(GameObject& panel) {
    Button& close = MakeButton(panel, "Close", "OK", {0.5f, 0.0f}, {0, 70}, {300, 90}, kRow);
    close.gameObject().AddComponent<KeyShortcut>().key = Key::Back;
    return close;
}

// A full-screen layer above the game's own canvases, with a centred panel. It is modal: the
// pointer and the keyboard focus stay in it, whatever dialog of the game lies under it.
GameObject& Screen(const char* rootName, const std::string& title, GameObject*& panel) {
    // Returns the root, which is what has to be destroyed to end the screen, and sets panel to the
    // object that takes the content.
    GameObject& root = GameObject::Create(rootName);
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.sortingOrder = 1000;
    root.AddComponent<Modal>();
    GameObject& shade = GameObject::Create("Shade", &root.transform());
    shade.AddComponent<RectTransform>().Stretch();
    shade.AddComponent<Image>().color = kShade;   // takes the taps meant for the game below
    panel = &GameObject::Create("Panel", &root.transform());
    Place(*panel, {0.5f, 0.5f}, {0, 0}, {1300, 940});
    panel->AddComponent<Image>().color = kPanel;
    GameObject& head = GameObject::Create("Title", &panel->transform());
    Place(head, {0.5f, 1.0f}, {0, -60}, {1200, 80});
    Caption(head, title, 44, TextAnchor::MiddleCenter);
    return root;
}

// Gives local time. A time of 0 means never written or not unlocked and yields an empty string
// instead of a date in 1970.
std::string Date(double seconds) {
    if (seconds <= 0) return "";
    std::time_t t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
    return buf;
}

}  // namespace

void ShowSelection(const std::string& title, const std::vector<LocalSavedGames::StoredSave>& saves,
                   std::function<void(const std::string& filename)> onChosen, std::function<void()> onClosed,
                   std::function<void(const std::string& filename)> onDelete) {
    GameObject* panel = nullptr;
    GameObject& root = Screen(kSelectionRoot, title, panel);
    // The scene may take the screen away first; the handle then tests false and nothing is
    // destroyed twice.
    Handle<GameObject> rootHandle(&root);
    // The player answers once: the first choice or close ends the screen.
    auto answered = std::make_shared<bool>(false);
    // Returns true for the first caller only. The flag is set before the destruction, so a second
    // click that still arrives finds the question answered and its callback is not run.
    auto finish = [rootHandle, answered]() -> bool {
        if (*answered) return false;
        *answered = true;
        if (rootHandle) Destroy(rootHandle.get());
        return true;
    };

    // Rows go down from the panel's top edge: -160, -256, -352. A step of 96 with rows 86 high
    // leaves a gap of 10.
    float y = -160;
    for (const LocalSavedGames::StoredSave& s : saves) {
        const std::string label = s.filename + "   " + s.description + "   " + Date(s.modified);
        // The row sits 60 left of the centre to leave room for the delete button at 540.
        Button& row = MakeButton(*panel, "Save " + s.filename, label, {0.5f, 1.0f}, {-60, y}, {1040, 86}, kRow);
        // The name is copied, because the list of saves belongs to the caller and may be gone when
        // the click comes.
        row.onClick.AddListener([finish, onChosen, name = s.filename] {
            if (finish() && onChosen) onChosen(name);
        });
        if (onDelete) {
            Button& del = MakeButton(*panel, "Delete " + s.filename, "X", {0.5f, 1.0f}, {540, y}, {86, 86}, kRed);
            Handle<GameObject> rowObject(&row.gameObject()), delObject(&del.gameObject());
            // Deleting does not answer the screen: it stays open for more deletes or a choice. The
            // row and its button vanish, while the other rows keep their places.
            del.onClick.AddListener([answered, onDelete, name = s.filename, rowObject, delObject] {
                if (*answered) return;
                onDelete(name);
                if (rowObject) Destroy(rowObject.get());
                if (delObject) Destroy(delObject.get());
            });
        }
        y -= 96;
    }
    // A dash shows that the list is empty, not still loading.
    if (saves.empty()) {
        GameObject& none = GameObject::Create("Empty", &panel->transform());
        Place(none, {0.5f, 0.5f}, {0, 0}, {1000, 80});
        Caption(none, "-", 40, TextAnchor::MiddleCenter);
    }
    Button& close = CloseButton(*panel);
    close.onClick.AddListener([finish, onClosed] {
        if (finish() && onClosed) onClosed();
    });
}

void ShowAchievements(const std::vector<LocalSavedGames::StoredAchievement>& achievements) {
    GameObject* panel = nullptr;
    GameObject& root = Screen(kAchievementsRoot, "Achievements", panel);
    std::string list;
    int unlocked = 0;
    for (const LocalSavedGames::StoredAchievement& a : achievements) {
        // Only achievements that reached 100 are listed; partial progress is left out.
        if (a.progress < 100.0) continue;
        ++unlocked;
        list += a.id + "   " + Date(a.unlocked) + "\n";
    }
    GameObject& body = GameObject::Create("List", &panel->transform());
    Place(body, {0.5f, 0.5f}, {0, 10}, {1200, 700});
    // With none unlocked the text is a dash, as in the empty selection screen.
    Text& text = Caption(body, unlocked ? list : std::string("-"), 26, TextAnchor::UpperCenter);
    // Lines that do not fit are cut off rather than drawn over the close button.
    text.verticalOverflow = VerticalWrapMode::Truncate;
    Handle<GameObject> rootHandle(&root);
    Button& close = CloseButton(*panel);
    close.mainAction = true;
    // No answered flag is needed here: there is no callback to protect, and the handle covers a
    // screen already gone.
    close.onClick.AddListener([rootHandle] {
        if (rootHandle) Destroy(rootHandle.get());
    });
}

}  // namespace mt::savedgames_ui
