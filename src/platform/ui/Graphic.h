#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "RectTransform.h"
#include "platform/engine/Component.h"
#include "platform/render/Overlay2D.h"
#include "platform/render/TextureUser.h"

namespace mt {
class Texture;
}

namespace mt::ui {

// Collects a canvas's triangles in screen pixels, starting a new batch whenever the texture
// changes, so that consecutive elements with the same texture draw together.
//
// Untextured shapes are drawn through a fully covered spot of the glyph atlas, so that panels,
// buttons, lines and their captions end up in one batch (one draw) instead of alternating.
class UiMesh {
public:
    // nullptr: a solid colour.
    void Use(const std::shared_ptr<Texture>& texture, bool alphaTexture);
    // Corners in screen pixels counter-clockwise from the lower left; uv (0, 0) is the
    // texture's first (top) row, left column.
    void Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, glm::vec2 uv0, glm::vec2 uv1, glm::vec2 uv2,
              glm::vec2 uv3, glm::vec4 color);
    // An axis-aligned quad; uvRect is (u0, v0, u1, v1) for the lower-left and upper-right corners.
    void Rect(glm::vec2 min, glm::vec2 max, glm::vec4 uvRect, glm::vec4 color);

    // Room for this many vertices in the first batch (last frame's count: one allocation).
    void Reserve(std::size_t vertices) { reserve_ = vertices; }
    std::vector<OverlayBatch>& batches() { return batches_; }
    std::size_t vertexCount() const;

private:
    OverlayBatch& Current();
    std::vector<OverlayBatch> batches_;
    std::shared_ptr<Texture> texture_;
    bool alphaTexture_ = false;
    bool solid_ = false;
    std::size_t reserve_ = 0;
};

// Anything the UI draws. Graphics are drawn in hierarchy order (parents before children,
// siblings in order), so later ones lie on top and are hit first.
class Graphic : public Component {
public:
    glm::vec4 color{1.0f};
    // Whether the pointer hits this graphic. A hit blocks everything beneath it.
    bool raycastTarget = true;

    RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }

    // Adds the triangles for `frame`; `tint` already holds the colour, groups and transitions.
    virtual void Populate(UiMesh& mesh, const UiFrame& frame, glm::vec4 tint) const = 0;
    virtual bool Raycast(glm::vec2 screen, const UiFrame& frame) const { return frame.screenRect().Contains(screen); }

    // Multiplied into `color` when drawn; widgets use it for their pressed and disabled looks
    // and toggles for showing their check mark, so the colours a scene sets stay as set.
    glm::vec4 transitionTint{1.0f};
    float visibleAlpha = 1.0f;
    glm::vec4 drawColor() const { return color * transitionTint * glm::vec4(1, 1, 1, visibleAlpha); }
};

// A region of a texture, with borders for nine-slice drawing.
struct Sprite {
    std::shared_ptr<Texture> texture;
    glm::vec4 rect{0.0f};     // x, y, width, height in texture pixels; y from the top row
    glm::vec4 border{0.0f};   // left, bottom, right, top in pixels

    // The whole texture; nullptr for a null texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, glm::vec4 border = glm::vec4(0.0f));
    // A PNG or JPEG file; nullptr (and an error line) when it cannot be read.
    static std::shared_ptr<Sprite> Load(const std::string& path, glm::vec4 border = glm::vec4(0.0f));
    glm::vec2 size() const { return {rect.z, rect.w}; }
    // (u0, v0, u1, v1) of the lower-left and upper-right corners.
    glm::vec4 uvRect() const;
};

// A coloured rectangle, or a sprite tinted by the colour.
class Image : public Graphic, public TextureUser {
    MT_COMPONENT(Image)
public:
    enum class Type { Simple, Sliced };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    // Simple type: fills the whole rect at the sprite's own shape, cutting off the middle part's
    // overhang (a backdrop on a screen of any shape).
    bool cropToFill = false;
    bool fillCenter = true;
    // Canvas units per sprite pixel of a sliced border.
    float pixelsPerUnitMultiplier = 1.0f;

    void Populate(UiMesh& mesh, const UiFrame& frame, glm::vec4 tint) const override;
    const std::shared_ptr<Texture>* usedTexture() const override { return sprite ? &sprite->texture : nullptr; }
};

// A texture drawn as it is (a camera's render target, a photo).
class RawImage : public Graphic, public TextureUser {
    MT_COMPONENT(RawImage)
public:
    std::shared_ptr<Texture> texture;
    // x, y, width, height in uv units; y counts from the top row, like the texture's pixels.
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void Populate(UiMesh& mesh, const UiFrame& frame, glm::vec4 tint) const override;
    const std::shared_ptr<Texture>* usedTexture() const override { return &texture; }
};

}  // namespace mt::ui
