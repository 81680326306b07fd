/*
 * Switches a toggle on or off for input and recolours it to match; a toggle without a label or
 * graphic just skips that colour.
 */
#include "core/Constants.h"
#include "core/Utilz.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace mt {

void Utilz::EnableToggle(ui::Toggle& toggle, bool enabled) {
    toggle.interactable = enabled;
    if (ui::Text* label = toggle.label()) label->color = enabled ? Constants::COLOR_FONT() : glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
    if (ui::Graphic* graphic = toggle.graphic.get())
        graphic->color = enabled ? glm::vec4(1.0f) : Constants::COLOR_GRAY_DISABLED();
}

}  // namespace mt
