#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace mt {

class Texture;

// Screen-space triangles drawn over the 3D scene after all cameras, in submission order.
// The UI module submits here each frame during the Render phase; the renderer draws and clears
// the list. Coordinates are screen pixels with the origin at the bottom-left.
struct OverlayVertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 color;
};

struct OverlayBatch {
    std::shared_ptr<Texture> texture;   // nullptr: untextured (colour only)
    std::vector<OverlayVertex> vertices;   // triangles, three vertices each
    glm::ivec4 clip{0, 0, 0, 0};           // x, y, w, h in pixels; w == 0 means no clipping
    bool alphaTexture = false;          // texture holds coverage in its alpha (glyph atlases)
};

class Overlay2D {
public:
    static void Submit(OverlayBatch batch);
    static void Quad(std::shared_ptr<Texture> texture, glm::vec2 min, glm::vec2 max, glm::vec4 uvRect,
                     glm::vec4 color);
    // What was submitted this frame (the renderer draws it; headless tests can read it).
    static const std::vector<OverlayBatch>& batches();
    static void Clear();
};

}  // namespace mt
