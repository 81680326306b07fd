/*
 * Gathers the frame's 2D triangles into a list of batches held in the engine's state. Quad turns a
 * rectangle into two triangles and hands them to Submit, which drops invisible triangles and joins
 * the rest to the previous batch when their draw state agrees. Submission order is kept, because
 * later triangles cover earlier ones. Batches stay listed until Clear is called.
 */
#include "Overlay2D.h"

#include <algorithm>

#include "../engine/Engine.h"

namespace mt {

namespace {
struct OverlayState {
    std::vector<OverlayBatch> batches;
};
std::vector<OverlayBatch>& Batches() { return EngineState<OverlayState>().batches; }
}  // namespace

void Overlay2D::Submit(OverlayBatch batch) {
    // Triangles with no alpha at any corner change no pixel, yet each costs a blend per pixel
    // (faded-out panels stay in the layout).
    auto& v = batch.vertices;
    std::size_t kept = 0;
    // Compacts in place: kept is the write position and never passes i. If the middle one of three
    // triangles is invisible, vertices 6 to 8 move to 3 to 5 and the size becomes 6. One or two
    // stray vertices at the end are cut off as well.
    for (std::size_t i = 0; i + 2 < v.size(); i += 3) {
        if (v[i].color.a <= 0.0f && v[i + 1].color.a <= 0.0f && v[i + 2].color.a <= 0.0f) continue;
        if (kept != i) std::copy(v.begin() + std::ptrdiff_t(i), v.begin() + std::ptrdiff_t(i + 3), v.begin() + std::ptrdiff_t(kept));
        kept += 3;
    }
    v.resize(kept);
    if (batch.vertices.size() < 3) return;
    auto& all = Batches();
    // Consecutive batches with the same state merge into one draw.
    if (!all.empty()) {
        // Only the last batch is a candidate: joining an earlier one would put these triangles
        // beneath whatever was submitted in between.
        OverlayBatch& last = all.back();
        if (last.texture == batch.texture && last.clip == batch.clip && last.alphaTexture == batch.alphaTexture) {
            last.vertices.insert(last.vertices.end(), batch.vertices.begin(), batch.vertices.end());
            return;
        }
    }
    all.push_back(std::move(batch));
}

void Overlay2D::Quad(std::shared_ptr<Texture> texture, glm::vec2 min, glm::vec2 max, glm::vec4 uvRect,
                     glm::vec4 color) {
    OverlayBatch b;
    b.texture = std::move(texture);
    // uvRect is x, y, width, height: (0.25, 0, 0.5, 1) spans u from 0.25 to 0.75.
    glm::vec2 uv0{uvRect.x, uvRect.y}, uv1{uvRect.x + uvRect.z, uvRect.y + uvRect.w};
    OverlayVertex v00{{min.x, min.y}, {uv0.x, uv0.y}, color};
    OverlayVertex v10{{max.x, min.y}, {uv1.x, uv0.y}, color};
    OverlayVertex v11{{max.x, max.y}, {uv1.x, uv1.y}, color};
    OverlayVertex v01{{min.x, max.y}, {uv0.x, uv1.y}, color};
    b.vertices = {v00, v10, v11, v00, v11, v01};
    Submit(std::move(b));
}

const std::vector<OverlayBatch>& Overlay2D::batches() { return Batches(); }

void Overlay2D::Clear() { Batches().clear(); }

}  // namespace mt
