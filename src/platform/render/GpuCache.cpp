/*
 * Makes and refreshes the GPU copies of meshes, textures and render targets. Each copy sits in a
 * map under its CPU object's address, with a weak pointer that tells a new object at an old
 * address from the same one. Meshes and textures also carry a revision: when it differs from the
 * CPU side's, Mesh or TextureId uploads again and then lets the CPU side drop its data. Erasing an
 * entry deletes its GL objects, so the context must still be current in Sweep, Clear and the
 * cache's destruction.
 */
#include "GpuCache.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/packing.hpp>
#include <string>
#include <vector>

#include "../engine/Engine.h"
#include "../engine/Log.h"
#include "Mesh.h"
#include "RenderTexture.h"
#include "Texture.h"

namespace mt {

GpuVertex GpuVertex::Of(const glm::vec3& position, const glm::vec3& normal, const glm::vec4& color, const glm::vec2& uv) {
    GpuVertex out;
    out.position = position;
    const float len = glm::length(normal);
    // A zero normal stays zero instead of dividing by zero. For example (0, 3, 4) has length 5 and
    // becomes (0, 0.6, 0.8), which packs as 0, 307 and 409 out of 511.
    const glm::vec3 unit = len > 1e-20f ? normal / len : glm::vec3(0.0f);
    out.normal = glm::packSnorm3x10_1x2(glm::vec4(unit, 0.0f));
    const glm::u16vec4 half = glm::packHalf(color);
    for (int k = 0; k < 4; ++k) out.color[k] = half[k];
    out.uv = uv;
    return out;
}

GpuMesh::~GpuMesh() {
    if (ibo) glDeleteBuffers(1, &ibo);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
}

GpuTexture::~GpuTexture() {
    if (id) glDeleteTextures(1, &id);
}

void GpuTarget::Release() {
    if (depth) glDeleteRenderbuffers(1, &depth);
    if (color) glDeleteTextures(1, &color);
    if (fbo) glDeleteFramebuffers(1, &fbo);
    // Zeroed ids let this run again from the destructor after Ensure has called it, and make the
    // next Ensure build anew.
    fbo = color = depth = 0;
}

// Keeps the objects while size and depth choice stay the same; any difference rebuilds them all,
// so the picture is lost and the ids change. A rebuild also leaves the new framebuffer and colour
// texture bound, so callers must bind what they draw with afterwards.
bool GpuTarget::Ensure(int w, int h, bool withDepth) {
    if (fbo && w == width && h == height && withDepth == hasDepth) return true;
    Release();
    width = w;
    height = h;
    hasDepth = withDepth;
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // There is only level 0, and GL's default minifying filter wants mipmaps: without this the
    // texture would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (!complete) Log::Error("GLRenderer: render target " + std::to_string(w) + "x" + std::to_string(h) + " incomplete");
    return complete;
}

// The mesh must not be null. The returned pointer belongs to the cache and holds until Sweep or
// Clear drops the entry or a new mesh takes the address; growth of the map does not move it.
GpuMesh* GpuCache::Mesh(const std::shared_ptr<mt::Mesh>& mesh) {
    auto& slot = meshes_[mesh.get()];
    if (slot && slot->owner.lock() != mesh) slot.reset();   // address reused by a new mesh
    if (!slot) {
        slot = std::make_unique<GpuMesh>();
        slot->owner = mesh;
        glGenVertexArrays(1, &slot->vao);
        glGenBuffers(1, &slot->vbo);
        glGenBuffers(1, &slot->ibo);
        glBindVertexArray(slot->vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
        // The vertex array remembers this index buffer binding, so it must be bound first; the
        // upload below relies on that and binds no index buffer itself. The vertex buffer is
        // instead captured by each glVertexAttribPointer call.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, slot->ibo);
        const GLsizei stride = sizeof(GpuVertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 4, GL_INT_2_10_10_10_REV, GL_TRUE, stride,
                              reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_HALF_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
        // Locations 4 to 10 step once per instance. Only the enabling and the step are set here;
        // their pointers must be set to an instance buffer before drawing.
        for (GLuint a = kModelAttribute; a < kModelAttribute + 7; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    if (slot->revision != mesh->revision()) {
        Engine::Note("mesh uploaded");
        const auto& v = mesh->vertices();
        const auto* n = &mesh->normals();
        // Declared outside the if because n may point into it until the vertices are packed.
        mt::Mesh withNormals;
        if (n->size() != v.size()) {   // no normals given: smooth ones for the upload
            withNormals.SetVertices(v);
            withNormals.SetTriangles(mesh->triangles());
            withNormals.RecalculateNormals();
            n = &withNormals.normals();
        }
        const auto& c = mesh->colors();
        const auto& t = mesh->uv();
        std::vector<GpuVertex> data(v.size());
        // Colours and uv may be shorter than the vertices: those past the end get white and (0,
        // 0).
        for (std::size_t i = 0; i < v.size(); ++i)
            data[i] = GpuVertex::Of(v[i], (*n)[i], i < c.size() ? c[i] : glm::vec4(1.0f),
                                    i < t.size() ? t[i] : glm::vec2(0.0f));
        glBindVertexArray(slot->vao);
        glBindBuffer(GL_ARRAY_BUFFER, slot->vbo);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(GpuVertex)), data.data(), GL_STATIC_DRAW);
        const auto& idx = mesh->triangles();
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(std::uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
        slot->count = GLsizei(idx.size());
        slot->revision = mesh->revision();
        // The GPU has it now: a mesh that can build itself again lets go of its arrays.
        mesh->LetGoOfArrays();
    }
    return slot.get();
}

GpuTarget* GpuCache::Target(const std::shared_ptr<Texture>& rt) {
    auto& slot = targets_[rt.get()];
    if (slot && slot->owner.lock() != rt) slot.reset();
    if (!slot) {
        slot = std::make_unique<GpuTarget>();
        slot->owner = rt;
    }
    bool depth = true;
    // Only a RenderTexture can ask for no depth buffer, with 0 depth bits. Size and depth are
    // checked on each call, so a resized target is rebuilt at its next use.
    if (auto* r = dynamic_cast<RenderTexture*>(rt.get())) depth = r->depthBits() > 0;
    slot->Ensure(rt->width(), rt->height(), depth);
    return slot.get();
}

bool GpuCache::UpToDate(const std::shared_ptr<mt::Mesh>& mesh) const {
    auto it = meshes_.find(mesh.get());
    // find makes no entry, unlike the lookup in Mesh, and the owner test rejects a copy left by a
    // dead mesh at this address.
    return it != meshes_.end() && it->second->owner.lock() == mesh && it->second->revision == mesh->revision();
}

bool GpuCache::UpToDate(const std::shared_ptr<Texture>& tex) const {
    if (tex->isRenderTarget()) return true;   // drawn into, never uploaded
    auto it = textures_.find(tex.get());
    return it != textures_.end() && it->second->owner.lock() == tex && it->second->revision == tex->revision();
}

bool GpuCache::Holds(const std::shared_ptr<Texture>& tex) const {
    if (tex->isRenderTarget()) return true;
    auto it = textures_.find(tex.get());
    // Revision 0 marks an entry whose first upload has not finished.
    return it != textures_.end() && it->second->owner.lock() == tex && it->second->revision != 0;
}

GpuTarget* GpuCache::FindTarget(const Texture* rt) {
    auto it = targets_.find(rt);
    // Makes and resizes nothing: nullptr means no target is kept under this address.
    return it == targets_.end() ? nullptr : it->second.get();
}

GLuint GpuCache::TextureId(const std::shared_ptr<Texture>& tex) {
    if (!tex) return 0;
    // The colour texture is attached to the target's framebuffer, so what was drawn there is
    // sampled without a copy. The id can change when the target is resized; ask again rather than
    // keep it.
    if (tex->isRenderTarget()) return Target(tex)->color;
    auto& slot = textures_[tex.get()];
    if (slot && slot->owner.lock() != tex) slot.reset();
    if (!slot) {
        slot = std::make_unique<GpuTexture>();
        slot->owner = tex;
        glGenTextures(1, &slot->id);
    }
    if (slot->revision != tex->revision()) {
        Engine::Note("texture uploaded");
        if (slot->revision == 0) ++texturesMade_;
        glBindTexture(GL_TEXTURE_2D, slot->id);
        int w = tex->width(), h = tex->height();
        const bool coverage = tex->format() == Texture::Format::Coverage8;
        const GLenum format = coverage ? GL_RED : GL_RGBA;
        // Rows are packed tightly: a coverage row 5 pixels wide is 5 bytes, where GL's default
        // alignment of 4 would step 8.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        auto storage = [&] {
            // Storage of the right size is kept, so a partial upload finds its other rows still
            // there.
            if (slot->width == w && slot->height == h) return;
            glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, w, h, 0, format, GL_UNSIGNED_BYTE, nullptr);
            if (coverage) {   // sampled as (1, 1, 1, coverage), as an RGBA page of white would be
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
            }
        };
        // Rows go up bottom first, so v = 0 is the image's bottom row; a band at a time, so no
        // flipped copy of a whole (map-sized) image is ever held.
        const std::size_t row = std::size_t(w) * tex->bytesPerPixel();
        // About 1 MB a band, but at least one row and at most the whole image: at 4 bytes a pixel,
        // a width of 1024 gives 4096 bytes a row and 256 rows a band. Width and height must be at
        // least 1.
        const int band = std::clamp(int((std::size_t(1) << 20) / row), 1, h);
        std::vector<std::uint8_t> flipped;
        auto send = [&](int top, int n, const std::uint8_t* rows) {   // image rows [top, top + n)
            flipped.resize(std::size_t(n) * row);
            for (int y = 0; y < n; ++y)
                std::copy_n(rows + std::size_t(n - 1 - y) * row, row, &flipped[std::size_t(y) * row]);
            // The band's place is counted from the bottom. With h = 10, image rows 0 to 3 go to y
            // = 6, row 3 lowest and row 0 at y = 9; rows 8 and 9 go to y = 0.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, h - top - n, w, n, format, GL_UNSIGNED_BYTE, flipped.data());
        };
        int first = 0, end = 0;
        // The sizes are compared first because changed rows mean nothing in storage about to be
        // replaced. When partial, ReadRows is skipped and the pixels come through ReadPixels.
        const bool partial = slot->width == w && slot->height == h && tex->ChangedRows(first, end);
        // A PNG file's picture streams from the file into the storage: the map's 16 MB are never
        // held twice. Otherwise it is decoded first and the storage made after, so the decoder's
        // working memory and the storage are never held at once either.
        if (partial || !tex->ReadRows(band, [&](int top, int n, const std::uint8_t* rows) {
                // The storage must exist before the first band is sent, so this counts on the
                // bands starting at row 0.
                if (top == 0) storage();
                send(top, n, rows);
            })) {
            tex->ReadPixels([&](const std::uint8_t* px) {
                storage();
                // Where the GPU has the rest already, only the rows that changed go.
                const int lo = partial ? first : 0, hi = partial ? end : h;
                // With 256 rows a band, changed rows 100 to 399 go as 256 rows from 100 and then
                // 44 from 356.
                for (int top = lo; top < hi; top += band) send(top, std::min(band, hi - top), px + std::size_t(top) * row);
            });
        }
        // Only after the send, which needed the range; later changes then start a range of their
        // own.
        tex->ClearChanges();
        // The GPU has it now: a picture read from a file is read again if it is ever wanted.
        tex->DropPixels();
        // Recorded only now, since storage() and partial compare against the size of the previous
        // upload.
        slot->width = w;
        slot->height = h;
        // Filter and wrap are read only during an upload: changing them without a new revision
        // does not reach the GPU.
        GLint filter = tex->linearFilter ? GL_LINEAR : GL_NEAREST;
        GLint wrap = tex->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        slot->revision = tex->revision();
    }
    return slot->id;
}

// Goes by the owner alone, so an unused copy stays as long as somebody holds its CPU object.
// Pointers and ids got earlier for dropped entries are no longer valid.
void GpuCache::Sweep() {
    auto sweep = [](auto& map) {
        for (auto it = map.begin(); it != map.end();)
            it = it->second->owner.expired() ? map.erase(it) : std::next(it);
    };
    sweep(meshes_);
    sweep(textures_);
    sweep(targets_);
}

// Drops copies whose owners still live too; they are made again at their next use, and
// texturesMade_ counts those textures once more.
void GpuCache::Clear() {
    meshes_.clear();
    textures_.clear();
    targets_.clear();
}

}  // namespace mt
