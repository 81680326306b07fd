#pragma once
#include <string>

#include "cloud/CloudWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Selectable.h"
#include "screens/MainMenuSceneUi.h"
#include "screens/MenuController.h"

namespace mt::test {

// The main menu as the game builds it, over the scripted services.
class MenuWorld : public CloudWorld {
public:
    MenuController* menu = nullptr;
    GameManager* gm = nullptr;

    void OpenMainMenu() {
        Open("MainMenu", [this](Scene& s) {
            BuildMenu(s);
            menu = &BuildMainMenuUi(s);
        });
        gm = GameManager::Instance();
    }
    GameObject& Object(const std::string& path) {
        GameObject* o = GameObject::Find(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    // A tap on a button as the player makes it: only a shown, interactable button answers.
    void Click(const std::string& path) {
        GameObject& o = Object(path);
        auto* b = o.GetComponent<ui::Button>();
        if (!b || !o.activeInHierarchy() || !b->IsInteractable()) throw std::runtime_error("cannot press " + path);
        b->onClick.Invoke();
    }
};

}  // namespace mt::test
