/*
 * Late in each frame, copies the object's text to its linked caption and moves the caption to the
 * object's projected place; the caption is shown and hidden with this component.
 */
#include "screens/TextMesh.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace mt {

void TextMesh::LateUpdate() {
    ui::Text* t = label.get();
    if (!t) return;
    if (t->text != text) t->text = text;
    Camera* cam = Camera::main();
    ui::RectTransform* rect = t->rectTransform();
    if (!cam || !rect) return;
    glm::vec3 screen = cam->WorldToScreenPoint(transform().position());
    // Converts the offset to screen pixels: at a canvas scale of 1.5, 20 units become 30.
    float scale = ui::FrameOf(t->gameObject()).canvasScale;
    rect->SetPosition(glm::vec2(screen) + screenOffset * scale);
}

void TextMesh::OnEnable() {
    if (ui::Text* t = label.get()) t->gameObject().SetActive(true);
}

void TextMesh::OnDisable() {
    if (ui::Text* t = label.get()) t->gameObject().SetActive(false);
}

}  // namespace mt
