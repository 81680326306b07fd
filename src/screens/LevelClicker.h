#pragma once
#include <glm/vec2.hpp>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"

namespace mt {

class Animator;
class GameManager;
class GameObject;
class Renderer;
class TextMesh;

// A level marker on the map: its number and stars when unlocked, a lock when not; a tap on an
// unlocked marker moves the cursor there and makes its level current.
class LevelClicker : public Behaviour {
    MT_COMPONENT(LevelClicker)
public:
    // A press that travels further than this (screen pixels) is a swipe of the map, not a tap.
    static constexpr float kTapSlop = 20.0f;

    bool available = false;
    int levelNumber = 0;                 // 1-based; set on the scene object
    bool selected = false;
    Handle<GameObject> mapLock;          // set on the scene object
    Animator* anim = nullptr;
    Renderer* renderer = nullptr;        // the marker's picture
    TextMesh* textMesh = nullptr;
    TextMesh* textMeshShadow = nullptr;
    Handle<GameObject> cursor;
    Handle<GameObject> virtCursor;
    LevelClicker* cursorOwner = nullptr;
    Renderer* cursorRenderer = nullptr;
    const GameObject* fullStar = nullptr;
    const GameObject* emptyStar = nullptr;
    float starSize = 0.0f;
    GameManager* GM = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Stars 0..3 below the marker, full ones first.
    void DrawStars(int starsCount);
    void Select(bool value);
    // What a tap on the marker does.
    void Tapped();
    void SetCursorPosition();

private:
    void FirstFrame();
    bool firstFrameDone_ = false;
    bool pressed_ = false;
    glm::vec2 pressPosition_{0.0f};
};

// The cursor picture's behaviour; `level` is kept for the scene set-up and read by nothing.
class Cursor : public Behaviour {
    MT_COMPONENT(Cursor)
public:
    int level = 0;
};

}  // namespace mt
