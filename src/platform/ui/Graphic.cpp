#include "Graphic.h"

#include <algorithm>
#include <unordered_map>

#include "Font.h"
#include "platform/render/Texture.h"

namespace mt::ui {

void UiMesh::Use(const std::shared_ptr<Texture>& texture, bool alphaTexture) {
    solid_ = !texture;
    const std::shared_ptr<Texture>& t = solid_ ? GlyphAtlas::Instance().SolidTexture() : texture;
    if (texture_ != t) texture_ = t;
    alphaTexture_ = solid_ || alphaTexture;
}

OverlayBatch& UiMesh::Current() {
    if (batches_.empty() || batches_.back().texture != texture_ || batches_.back().alphaTexture != alphaTexture_) {
        OverlayBatch b;
        b.texture = texture_;
        b.alphaTexture = alphaTexture_;
        if (batches_.empty()) b.vertices.reserve(reserve_);
        batches_.push_back(std::move(b));
    }
    return batches_.back();
}

void UiMesh::Quad(glm::vec2 p0, glm::vec2 p1, glm::vec2 p2, glm::vec2 p3, glm::vec2 uv0, glm::vec2 uv1,
                  glm::vec2 uv2, glm::vec2 uv3, glm::vec4 color) {
    if (color.a <= 0.0f) return;
    // The renderer uploads textures bottom row first, so the overlay's v counts from the bottom.
    const bool solid = solid_;
    const glm::vec2 solidUv = GlyphAtlas::Instance().SolidUv();
    auto flip = [&](glm::vec2 uv) { return solid ? glm::vec2(solidUv.x, 1.0f - solidUv.y) : glm::vec2(uv.x, 1.0f - uv.y); };
    auto& v = Current().vertices;
    v.push_back({p0, flip(uv0), color});
    v.push_back({p1, flip(uv1), color});
    v.push_back({p2, flip(uv2), color});
    v.push_back({p0, flip(uv0), color});
    v.push_back({p2, flip(uv2), color});
    v.push_back({p3, flip(uv3), color});
}

void UiMesh::Rect(glm::vec2 min, glm::vec2 max, glm::vec4 uv, glm::vec4 color) {
    if (max.x == min.x || max.y == min.y) return;   // mirrored rectangles still draw
    Quad(min, {max.x, min.y}, max, {min.x, max.y}, {uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}, color);
}

std::size_t UiMesh::vertexCount() const {
    std::size_t n = 0;
    for (auto& b : batches_) n += b.vertices.size();
    return n;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, glm::vec4 border) {
    if (!texture) return nullptr;
    auto s = std::make_shared<Sprite>();
    s->rect = {0.0f, 0.0f, float(texture->width()), float(texture->height())};
    s->border = border;
    s->texture = std::move(texture);
    return s;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& path, glm::vec4 border) {
    // Every sprite of one file shares its picture while any holds it: the controls and panels
    // that load the same art each are decoded and sent to the GPU once.
    static std::unordered_map<std::string, std::weak_ptr<Texture>> loaded;
    std::shared_ptr<Texture> texture = loaded[path].lock();
    if (!texture) {
        texture = Texture::Load(path);
        if (texture) loaded[path] = texture;
        else loaded.erase(path);
    }
    return Create(std::move(texture), border);
}

glm::vec4 Sprite::uvRect() const {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return {0, 1, 1, 0};
    const float w = float(texture->width()), h = float(texture->height());
    return {rect.x / w, (rect.y + rect.w) / h, (rect.x + rect.z) / w, rect.y / h};
}

namespace {

// Shrinks the rectangle to the sprite's aspect ratio, centred.
Rect PreserveAspect(Rect r, glm::vec2 spriteSize) {
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.width() <= 0 || r.height() <= 0) return r;
    const float spriteRatio = spriteSize.x / spriteSize.y;
    const float rectRatio = r.width() / r.height();
    const glm::vec2 c = r.center();
    glm::vec2 half = r.size() * 0.5f;
    if (spriteRatio > rectRatio)
        half.y = half.x / spriteRatio;
    else
        half.x = half.y * spriteRatio;
    return {c - half, c + half};
}

// The middle part of `uv` that has the rect's shape, given the sprite's size in pixels.
glm::vec4 CropToFill(glm::vec4 uv, Rect r, glm::vec2 spriteSize) {
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.width() <= 0 || r.height() <= 0) return uv;
    const float spriteRatio = spriteSize.x / spriteSize.y;
    const float rectRatio = r.width() / r.height();
    // (u0, v0, u1, v1): shrink one axis's span about its middle.
    const int axis = spriteRatio > rectRatio ? 0 : 1;
    const float keep = axis == 0 ? rectRatio / spriteRatio : spriteRatio / rectRatio;
    const float cut = (uv[axis + 2] - uv[axis]) * (1.0f - keep) * 0.5f;
    uv[axis] += cut;
    uv[axis + 2] -= cut;
    return uv;
}

}  // namespace

void Image::Populate(UiMesh& mesh, const UiFrame& frame, glm::vec4 tint) const {
    const bool textured = sprite && sprite->texture;
    mesh.Use(textured ? sprite->texture : nullptr, false);
    glm::vec4 uv = textured ? sprite->uvRect() : glm::vec4(0, 1, 1, 0);
    Rect local = frame.local;
    if (textured && preserveAspect && type == Type::Simple) local = PreserveAspect(local, sprite->size());
    else if (textured && cropToFill && type == Type::Simple) uv = CropToFill(uv, local, sprite->size());

    const bool sliced = textured && type == Type::Sliced && sprite->border != glm::vec4(0.0f);
    if (!sliced) {
        mesh.Rect(frame.ToScreen(local.min), frame.ToScreen(local.max), uv, tint);
        return;
    }

    // Nine-slice: the corners keep their size, the edges and the centre stretch. Borders that do
    // not fit shrink in proportion.
    const glm::vec4 b = sprite->border * pixelsPerUnitMultiplier;   // l, b, r, t in local units
    glm::vec2 lo{b.x, b.y}, hi{b.z, b.w};
    const glm::vec2 size = local.size();
    for (int axis = 0; axis < 2; ++axis) {
        const float sum = lo[axis] + hi[axis];
        if (sum > size[axis] && sum > 0) {
            const float k = size[axis] / sum;
            lo[axis] *= k;
            hi[axis] *= k;
        }
    }
    const float xs[4] = {local.min.x, local.min.x + lo.x, local.max.x - hi.x, local.max.x};
    const float ys[4] = {local.min.y, local.min.y + lo.y, local.max.y - hi.y, local.max.y};
    const glm::vec2 texSize = glm::vec2(sprite->texture->width(), sprite->texture->height());
    const glm::vec4 pb = sprite->border / glm::vec4(texSize.x, texSize.y, texSize.x, texSize.y);
    // v runs top-down, so the bottom border moves v0 up (smaller) and the top border v1 down.
    const float us[4] = {uv.x, uv.x + pb.x, uv.z - pb.z, uv.z};
    const float vs[4] = {uv.y, uv.y - pb.y, uv.w + pb.w, uv.w};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            mesh.Rect(frame.ToScreen({xs[i], ys[j]}), frame.ToScreen({xs[i + 1], ys[j + 1]}),
                      {us[i], vs[j], us[i + 1], vs[j + 1]}, tint);
        }
}

void RawImage::Populate(UiMesh& mesh, const UiFrame& frame, glm::vec4 tint) const {
    mesh.Use(texture, false);
    const glm::vec4 uv{uvRect.x, uvRect.y + uvRect.w, uvRect.x + uvRect.z, uvRect.y};
    mesh.Rect(frame.ToScreen(frame.local.min), frame.ToScreen(frame.local.max), uv, tint);
}

}  // namespace mt::ui
