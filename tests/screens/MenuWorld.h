#pragma once
#include <string>

#include "cloud/CloudWorld.h"
#include "kit/PlayerInput.h"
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
    // A tap on a button as the player makes it, through the input module and the UI's hit
    // testing: it throws when the button is hidden, off the screen or covered.
    void Click(const std::string& path) { kit::PlayerInput(*this).Press(path); }
};

}  // namespace mt::test
