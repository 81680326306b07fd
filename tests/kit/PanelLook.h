#pragma once
// How a panel reads to a player: every text against what lies under it, and every widget inside
// the panel's stitched border. Shared by the looks of the settings and the pause panels.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/render/Image.h"
#include "platform/render/Screen.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mt::kit {

inline double Linear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }
inline double Luminance(glm::vec3 c) { return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b); }
inline double Contrast(glm::vec3 a, glm::vec3 b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The colour in the middle of a piece of UI art, where the labels stand; negative without the file.
inline glm::vec3 ArtCentre(const std::string& file) {
    std::ifstream in(std::string(MT_TEST_ASSETS) + "/textures/ui/" + file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::optional<Image> img = Png::Decode(bytes);
    if (!img) return glm::vec3(-1.0f);
    const std::uint8_t* p = img->at(img->width / 2, img->height / 2);
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
}

inline ui::Rect ScreenRect(GameObject& o) { return o.GetComponent<ui::RectTransform>()->screenRect(); }
inline bool Inside(const ui::Rect& inner, const ui::Rect& outer) {
    return inner.min.x >= outer.min.x && inner.min.y >= outer.min.y && inner.max.x <= outer.max.x &&
           inner.max.y <= outer.max.y;
}

// Each text of the panel reads at 4.5:1 or more on its ground: the wide button's art under a
// button's caption, the dark board where the text's centre lies on it, else the parchment. Every
// graphic stays inside the parchment's stitched border. Returns how many texts it judged.
inline int ExpectPanelReads(GameObject& panel, GameObject& board) {
    const glm::vec3 parchment = ArtCentre("panel.png"), boardArt = ArtCentre("panel_inset.png"),
                    button = ArtCentre("button_wide.png");
    EXPECT_GE(parchment.r, 0.0f);
    EXPECT_GE(boardArt.r, 0.0f);
    EXPECT_GE(button.r, 0.0f);
    const ui::Rect boardRect = ScreenRect(board);
    // The stitched border: the art's outer 24 of its 256 pixels, at the panel's reference scale.
    const ui::Rect outer = ScreenRect(panel);
    const float border = 20.0f * float(Screen::height()) / 1080.0f;
    const ui::Rect inner{outer.min + glm::vec2(border), outer.max - glm::vec2(border)};

    int texts = 0;
    for (ui::Text* t : panel.GetComponentsInChildren<ui::Text>()) {
        if (t->text.empty()) continue;
        ++texts;
        const ui::Rect r = ScreenRect(t->gameObject());
        const bool onButton = t->transform().parent() && t->transform().parent()->gameObject().GetComponent<ui::Button>();
        const glm::vec3 ground = onButton ? button : boardRect.Contains(r.center()) ? boardArt : parchment;
        EXPECT_GE(Contrast(glm::vec3(t->color), ground), 4.5)
            << t->gameObject().name() << " \"" << t->text << "\" reads at "
            << Contrast(glm::vec3(t->color), ground) << ":1";
    }
    for (ui::Graphic* g : panel.GetComponentsInChildren<ui::Graphic>()) {
        if (&g->gameObject() == &panel) continue;
        EXPECT_TRUE(Inside(ScreenRect(g->gameObject()), inner)) << g->gameObject().name() << " leaves the panel";
    }
    return texts;
}

}  // namespace mt::kit
