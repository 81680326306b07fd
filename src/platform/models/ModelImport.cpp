/*
 * Converts a binary glTF file into a ModelAsset holding a node tree, mesh parts, materials and
 * animation clips, and builds game objects from it. FromMemory works in a fixed order: it links
 * children to parents, picks the roots, gives each reachable node a path, and only then makes
 * meshes and clips, which depend on those paths. The reading helpers return empty or null for data
 * they cannot use, and their callers skip that piece or fall back to a default. Load adds a cache
 * keyed by path, shared between threads under a mutex. Build only reads the asset, so one asset
 * can be built many times.
 */
#include "ModelImport.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <glm/gtx/matrix_decompose.hpp>
#include <iterator>
#include <map>
#include <mutex>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

namespace mt {

namespace {

constexpr int kTriangles = 4;

// Reads one accessor as floats, `width` per element, whatever its component type; normalised
// integers come out in 0..1 (or -1..1). Empty when the accessor points outside its buffer.
std::vector<float> ReadFloats(const tinygltf::Model& m, int index, int width) {
    if (index < 0 || std::size_t(index) >= m.accessors.size()) return {};
    const tinygltf::Accessor& a = m.accessors[std::size_t(index)];
    // Sparse accessors are not supported and read as empty, like an accessor without a buffer
    // view.
    if (a.sparse.isSparse || a.bufferView < 0 || std::size_t(a.bufferView) >= m.bufferViews.size()) return {};
    int comps = tinygltf::GetNumComponentsInType(std::uint32_t(a.type));
    int compSize = tinygltf::GetComponentSizeInBytes(std::uint32_t(a.componentType));
    if (comps <= 0 || compSize <= 0) return {};
    const tinygltf::BufferView& v = m.bufferViews[std::size_t(a.bufferView)];
    if (v.buffer < 0 || std::size_t(v.buffer) >= m.buffers.size()) return {};
    const auto& data = m.buffers[std::size_t(v.buffer)].data;
    std::size_t elem = std::size_t(comps * compSize);
    // A byteStride of 0 means the elements are tightly packed; a larger one skips over interleaved
    // attributes.
    std::size_t stride = v.byteStride ? v.byteStride : elem;
    std::size_t start = v.byteOffset + a.byteOffset;
    if (a.count == 0) return {};
    // The last element needs only its own bytes, not a full stride. Three vec3 floats with a
    // stride of 16 end at start + 32 + 12, so a view of 44 bytes is enough.
    std::size_t end = start + stride * (a.count - 1) + elem;
    if (stride < elem || end > data.size() || end > v.byteOffset + v.byteLength) return {};
    std::vector<float> out(a.count * std::size_t(width), 0.0f);
    for (std::size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = data.data() + start + i * stride;
        // Components beyond width are dropped and missing ones keep the 0 they were filled with,
        // so callers can rely on exactly width floats per element.
        for (int c = 0; c < std::min(comps, width); ++c) {
            const unsigned char* q = p + c * compSize;
            float f = 0.0f;
            switch (a.componentType) {
                case TINYGLTF_COMPONENT_TYPE_FLOAT: std::memcpy(&f, q, 4); break;
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: f = a.normalized ? *q / 255.0f : float(*q); break;
                case TINYGLTF_COMPONENT_TYPE_BYTE: {
                    auto s = std::int8_t(*q);
                    // The signed range has one extra negative step: -128 / 127 is about -1.008, so
                    // it is held at -1. The 16-bit case below does the same.
                    f = a.normalized ? std::max(s / 127.0f, -1.0f) : float(s);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                    std::uint16_t s;
                    // Copied rather than read through a cast pointer, because the offset in the
                    // byte buffer need not be aligned for the type.
                    std::memcpy(&s, q, 2);
                    f = a.normalized ? s / 65535.0f : float(s);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_SHORT: {
                    std::int16_t s;
                    std::memcpy(&s, q, 2);
                    f = a.normalized ? std::max(s / 32767.0f, -1.0f) : float(s);
                    break;
                }
                case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
                    std::uint32_t s;
                    std::memcpy(&s, q, 4);
                    f = float(s);
                    break;
                }
                default: return {};
            }
            // NaN and infinity become 0, so one bad number does not spread into bounds, normals or
            // transforms.
            out[i * std::size_t(width) + std::size_t(c)] = std::isfinite(f) ? f : 0.0f;
        }
        if (comps < width && width == 4) out[i * 4 + 3] = 1.0f;   // rgb colours: opaque
    }
    return out;
}

// Reads whole numbers directly instead of going through ReadFloats, since a float cannot hold
// every integer above 2^24. The range checks follow the same pattern, and an empty result means
// the indices could not be read.
std::vector<std::uint32_t> ReadIndices(const tinygltf::Model& m, int index) {
    if (index < 0 || std::size_t(index) >= m.accessors.size()) return {};
    const tinygltf::Accessor& a = m.accessors[std::size_t(index)];
    if (a.sparse.isSparse || a.bufferView < 0 || std::size_t(a.bufferView) >= m.bufferViews.size()) return {};
    int size = tinygltf::GetComponentSizeInBytes(std::uint32_t(a.componentType));
    if (a.type != TINYGLTF_TYPE_SCALAR || (size != 1 && size != 2 && size != 4)) return {};
    const tinygltf::BufferView& v = m.bufferViews[std::size_t(a.bufferView)];
    if (v.buffer < 0 || std::size_t(v.buffer) >= m.buffers.size()) return {};
    const auto& data = m.buffers[std::size_t(v.buffer)].data;
    std::size_t stride = v.byteStride ? v.byteStride : std::size_t(size);
    std::size_t start = v.byteOffset + a.byteOffset;
    if (a.count == 0) return {};
    std::size_t end = start + stride * (a.count - 1) + std::size_t(size);
    if (end > data.size() || end > v.byteOffset + v.byteLength) return {};
    std::vector<std::uint32_t> out(a.count);
    for (std::size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = data.data() + start + i * stride;
        // Must start at 0, because 1- and 2-byte indices fill only the low bytes. The bytes 34 12
        // (hex) give 0x1234.
        std::uint32_t x = 0;
        std::memcpy(&x, p, std::size_t(size));   // little-endian, as the format is
        out[i] = x;
    }
    return out;
}

// Expands an image to 8-bit RGBA. A missing or unusable image gives null, which MakeMaterial
// stores as it is, so the model still loads.
std::shared_ptr<Texture> MakeTexture(const tinygltf::Model& m, int textureIndex) {
    if (textureIndex < 0 || std::size_t(textureIndex) >= m.textures.size()) return nullptr;
    const tinygltf::Texture& t = m.textures[std::size_t(textureIndex)];
    if (t.source < 0 || std::size_t(t.source) >= m.images.size()) return nullptr;
    const tinygltf::Image& img = m.images[std::size_t(t.source)];
    // Only 8-bit images with 1 to 4 channels are taken. The size test keeps the loop below from
    // reading past the pixel data when it is shorter than the dimensions claim.
    if (img.width <= 0 || img.height <= 0 || img.bits != 8 || img.component < 1 || img.component > 4 ||
        img.image.size() < std::size_t(img.width) * std::size_t(img.height) * std::size_t(img.component))
        return nullptr;
    std::vector<std::uint8_t> rgba(std::size_t(img.width) * std::size_t(img.height) * 4);
    for (std::size_t i = 0; i < std::size_t(img.width) * std::size_t(img.height); ++i) {
        const unsigned char* p = img.image.data() + i * std::size_t(img.component);
        // One or two channels mean grey, copied into r, g and b, and the second of two is alpha. A
        // grey-alpha pixel (90, 128) becomes (90, 90, 90, 128); without an alpha channel the pixel
        // is opaque.
        std::uint8_t r = p[0], g = img.component >= 3 ? p[1] : p[0], b = img.component >= 3 ? p[2] : p[0];
        std::uint8_t a = img.component == 4 ? p[3] : img.component == 2 ? p[1] : 255;
        rgba[i * 4] = r;
        rgba[i * 4 + 1] = g;
        rgba[i * 4 + 2] = b;
        rgba[i * 4 + 3] = a;
    }
    auto tex = std::make_shared<Texture>(img.width, img.height, std::move(rgba));
    if (t.sampler >= 0 && std::size_t(t.sampler) < m.samplers.size()) {
        const auto& s = m.samplers[std::size_t(t.sampler)];
        // The texture has a single repeat flag, and it follows the horizontal wrap mode. Filtering
        // is linear unless the file asks for NEAREST when magnifying.
        tex->repeat = s.wrapS == TINYGLTF_TEXTURE_WRAP_REPEAT || s.wrapS == -1;
        tex->linearFilter = s.magFilter != TINYGLTF_TEXTURE_FILTER_NEAREST;
    } else {
        // In glTF a texture without a sampler repeats in both directions.
        tex->repeat = true;
    }
    return tex;
}

// A primitive without a material, or with an index out of range, gets a default material that
// carries only the vertex colour flags.
std::shared_ptr<Material> MakeMaterial(const tinygltf::Model& m, int index, bool hasColors) {
    auto mat = std::make_shared<Material>();
    mat->vertexColors = hasColors;
    mat->linearVertexColors = true;   // glTF stores vertex colours linear
    if (index < 0 || std::size_t(index) >= m.materials.size()) return mat;
    const tinygltf::Material& g = m.materials[std::size_t(index)];
    const auto& f = g.pbrMetallicRoughness.baseColorFactor;
    if (f.size() == 4) mat->color = glm::vec4(float(f[0]), float(f[1]), float(f[2]), float(f[3]));
    mat->texture = MakeTexture(m, g.pbrMetallicRoughness.baseColorTexture.index);
    // Only BLEND turns on blending; every other alpha mode, MASK included, is drawn opaque.
    mat->blendMode = g.alphaMode == "BLEND" ? BlendMode::AlphaBlend : BlendMode::Opaque;
    mat->doubleSided = g.doubleSided;
    if (g.extensions.count("KHR_materials_unlit")) mat->lit = false;
    return mat;
}

// Only positions are required; null means there were none to read. Colours, texture coordinates
// and normals are used when their count matches the positions. hasColors goes back to the caller
// because it decides which material the part needs.
std::shared_ptr<Mesh> MakeMesh(const tinygltf::Model& m, const tinygltf::Primitive& p, bool& hasColors,
                               const std::string& where) {
    // Gives -1 for an absent attribute. ReadFloats answers that with an empty vector, so absent
    // and unreadable attributes take the same path below.
    auto find = [&](const char* name) {
        auto it = p.attributes.find(name);
        return it == p.attributes.end() ? -1 : it->second;
    };
    std::vector<float> pos = ReadFloats(m, find("POSITION"), 3);
    if (pos.empty()) {
        Log::Warning("Model " + where + ": a part without readable positions was skipped");
        return nullptr;
    }
    std::size_t n = pos.size() / 3;
    auto mesh = std::make_shared<Mesh>();
    std::vector<glm::vec3> v(n);
    // Relies on glm::vec3 being three packed floats, the layout ReadFloats produces for width 3.
    // The copies of colours and normals below rest on the same rule.
    std::memcpy(v.data(), pos.data(), n * sizeof(glm::vec3));
    mesh->SetVertices(std::move(v));

    std::vector<float> nor = ReadFloats(m, find("NORMAL"), 3);
    std::vector<float> uv = ReadFloats(m, find("TEXCOORD_0"), 2);
    std::vector<float> col = ReadFloats(m, find("COLOR_0"), 4);
    std::vector<std::uint32_t> idx = p.indices >= 0 ? ReadIndices(m, p.indices) : std::vector<std::uint32_t>();
    // Without an index list the vertices are used in order, three to a triangle. Indices that are
    // present but unreadable leave the list empty instead, since counting upwards would join
    // unrelated vertices.
    if (p.indices < 0)
        for (std::uint32_t i = 0; i < n; ++i) idx.push_back(i);
    // Drops an incomplete last triangle: 8 indices become 6.
    idx.resize(idx.size() - idx.size() % 3);

    if (uv.size() == n * 2) {
        std::vector<glm::vec2> t(n);
        // glTF puts v = 0 at the top of the image; ours is at the bottom.
        for (std::size_t i = 0; i < n; ++i) t[i] = glm::vec2(uv[i * 2], 1.0f - uv[i * 2 + 1]);
        mesh->SetUVs(std::move(t));
    }
    hasColors = col.size() == n * 4;
    if (hasColors) {
        std::vector<glm::vec4> c(n);
        std::memcpy(c.data(), col.data(), n * sizeof(glm::vec4));
        mesh->SetColors(std::move(c));
    }
    mesh->SetTriangles(std::move(idx));   // drops indices past the vertices, with a log line
    // Comes after SetTriangles because normals worked out from the faces need the triangles in
    // place.
    if (nor.size() == n * 3) {
        std::vector<glm::vec3> nn(n);
        std::memcpy(nn.data(), nor.data(), n * sizeof(glm::vec3));
        mesh->SetNormals(std::move(nn));
    } else {
        mesh->RecalculateNormals();
    }
    mesh->RecalculateBounds();
    return mesh;
}

// A node has either a full matrix or separate translation, rotation and scale, and the matrix wins
// if present. Parts that are absent leave the ModelNode's own defaults alone.
void ReadTransform(const tinygltf::Node& g, ModelNode& node) {
    if (g.matrix.size() == 16) {
        glm::mat4 mat;
        // glTF and glm both store matrices by column, so elements 12 to 14 land in mat[3], the
        // translation. Skew and perspective from the decomposition are dropped, as a node has no
        // place for them.
        for (int i = 0; i < 16; ++i) mat[i / 4][i % 4] = float(g.matrix[std::size_t(i)]);
        glm::vec3 skew;
        glm::vec4 persp;
        glm::decompose(mat, node.scale, node.rotation, node.position, skew, persp);
        return;
    }
    if (g.translation.size() == 3)
        node.position = glm::vec3(float(g.translation[0]), float(g.translation[1]), float(g.translation[2]));
    // glTF stores x, y, z, w while the glm constructor takes w first, hence index 3 in front.
    if (g.rotation.size() == 4)
        node.rotation = glm::normalize(
            glm::quat(float(g.rotation[3]), float(g.rotation[0]), float(g.rotation[1]), float(g.rotation[2])));
    if (g.scale.size() == 3) node.scale = glm::vec3(float(g.scale[0]), float(g.scale[1]), float(g.scale[2]));
}

// Each usable channel adds its keys to the track of the node it targets, found by path, so the
// node paths must be filled in before this runs. A channel that cannot be read is skipped and the
// others still count. Unnamed animations are called "Clip0", "Clip1" and so on, by position in the
// file.
std::shared_ptr<AnimationClip> MakeClip(const tinygltf::Model& m, const tinygltf::Animation& a,
                                        const std::vector<ModelNode>& nodes, std::size_t number) {
    auto clip = std::make_shared<AnimationClip>(a.name.empty() ? "Clip" + std::to_string(number) : a.name);
    for (const auto& ch : a.channels) {
        if (ch.target_node < 0 || std::size_t(ch.target_node) >= nodes.size()) continue;
        if (ch.sampler < 0 || std::size_t(ch.sampler) >= a.samplers.size()) continue;
        const auto& s = a.samplers[std::size_t(ch.sampler)];
        int width = ch.target_path == "rotation" ? 4 : 3;
        // Other targets, such as morph weights, have no track here.
        if (ch.target_path != "translation" && ch.target_path != "rotation" && ch.target_path != "scale") continue;
        std::vector<float> times = ReadFloats(m, s.input, 1);
        std::vector<float> values = ReadFloats(m, s.output, width);
        bool cubic = s.interpolation == "CUBICSPLINE";
        // Cubic splines store in-tangent, value, out-tangent per key; the value alone is a
        // close enough polyline at the key rates Blender exports.
        std::size_t per = cubic ? 3 : 1;
        // Makes sure every key has its values before the pointer arithmetic below. A cubic
        // rotation with 5 keys needs 5 * 3 * 4 = 60 floats.
        if (times.empty() || values.size() < times.size() * per * std::size_t(width)) continue;
        // Cubic curves end up as Linear, since their tangents are not kept.
        Interpolation interp = s.interpolation == "STEP" ? Interpolation::Step : Interpolation::Linear;
        TransformTrack& track = clip->Node(nodes[std::size_t(ch.target_node)].path);
        for (std::size_t k = 0; k < times.size(); ++k) {
            // For cubic data the extra 1 steps over the in-tangent. Key 2 of a cubic rotation
            // starts at float (2 * 3 + 1) * 4 = 28.
            const float* v = values.data() + (k * per + (cubic ? 1 : 0)) * std::size_t(width);
            if (ch.target_path == "translation") {
                track.position.interpolation = interp;
                track.position.Add(times[k], glm::vec3(v[0], v[1], v[2]));
            } else if (ch.target_path == "scale") {
                track.scale.interpolation = interp;
                track.scale.Add(times[k], glm::vec3(v[0], v[1], v[2]));
            } else {
                track.rotation.interpolation = interp;
                glm::quat q(v[3], v[0], v[1], v[2]);
                // A quaternion of nearly zero length cannot be normalised without dividing by
                // about 0, so it becomes the identity rotation.
                float len = glm::length(q);
                track.rotation.Add(times[k], len > 1e-6f ? q / len : glm::quat(1, 0, 0, 0));
            }
        }
    }
    return clip;
}

// Cuts the folders and the last extension: "models/oak.old.glb" gives "oak.old".
std::string Stem(const std::string& path) {
    auto slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    auto dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

std::shared_ptr<const ModelAsset> ModelAsset::FromMemory(std::string name, std::span<const std::uint8_t> glb) {
    tinygltf::TinyGLTF loader;
    tinygltf::Model m;
    std::string err, warn;
    // A binary glTF header alone takes 12 bytes. Shorter input does not reach the loader, so err
    // stays empty and the log line falls back to its own text.
    bool ok = glb.size() >= 12 &&
              loader.LoadBinaryFromMemory(&m, &err, &warn, glb.data(), static_cast<unsigned int>(glb.size()));
    if (!ok) {
        Log::Error("Model \"" + name + "\" could not be loaded: " + (err.empty() ? "not a glTF binary" : err));
        return nullptr;
    }
    auto asset = std::make_shared<ModelAsset>();
    asset->name_ = std::move(name);
    auto& nodes = asset->nodes_;
    // Sized before the loop because a node may set the parent of a child that comes later in the
    // list. Indices here match those in the glTF file, and channels, roots and children all depend
    // on that.
    nodes.resize(m.nodes.size());
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        // An unnamed node gets a name from its index, such as "node3", so a path has no empty step
        // in it.
        nodes[i].name = m.nodes[i].name.empty() ? "node" + std::to_string(i) : m.nodes[i].name;
        ReadTransform(m.nodes[i], nodes[i]);
        for (int c : m.nodes[i].children) {
            // A child listed twice or a cycle would make the tree infinite: first parent wins.
            if (c < 0 || std::size_t(c) >= nodes.size() || std::size_t(c) == i || nodes[std::size_t(c)].parent >= 0)
                continue;
            nodes[std::size_t(c)].parent = int(i);
            nodes[i].children.push_back(c);
        }
    }
    // Roots: the default scene's nodes, else every parentless node.
    int sceneIndex = m.defaultScene >= 0 ? m.defaultScene : 0;
    // Without a default scene the first one is used. A scene node that already has a parent is not
    // taken as a root, or it would be built twice.
    if (std::size_t(sceneIndex) < m.scenes.size()) {
        for (int r : m.scenes[std::size_t(sceneIndex)].nodes)
            if (r >= 0 && std::size_t(r) < nodes.size() && nodes[std::size_t(r)].parent < 0) asset->roots_.push_back(r);
    } else {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].parent < 0) asset->roots_.push_back(int(i));
    }
    // Paths; a loop of parents never reached from a root keeps an empty path and is not built.
    std::vector<int> stack(asset->roots_.rbegin(), asset->roots_.rend());
    for (int r : asset->roots_) nodes[std::size_t(r)].path = nodes[std::size_t(r)].name;
    // A node's path is complete before its children are pushed, so each child only appends its own
    // name, as in "Tree/Trunk/Leaf".
    while (!stack.empty()) {
        int i = stack.back();
        stack.pop_back();
        for (int c : nodes[std::size_t(i)].children) {
            nodes[std::size_t(c)].path = nodes[std::size_t(i)].path + "/" + nodes[std::size_t(c)].name;
            stack.push_back(c);
        }
    }

    // Parts that use the same glTF material share one Material. The flag is part of the key
    // because vertex colours are switched on per material, so a glTF material used both with and
    // without them needs two.
    std::map<std::pair<int, bool>, std::shared_ptr<Material>> materials;
    for (std::size_t i = 0; i < m.nodes.size(); ++i) {
        int meshIndex = m.nodes[i].mesh;
        if (meshIndex < 0 || std::size_t(meshIndex) >= m.meshes.size() || nodes[i].path.empty()) continue;
        for (const auto& prim : m.meshes[std::size_t(meshIndex)].primitives) {
            // Points, lines, strips and fans are skipped; MakeMesh treats every three indices as
            // one triangle.
            if (prim.mode != kTriangles && prim.mode != -1) continue;
            bool hasColors = false;
            auto mesh = MakeMesh(m, prim, hasColors, "\"" + asset->name_ + "\" node \"" + nodes[i].name + "\"");
            if (!mesh) continue;
            auto& mat = materials[{prim.material, hasColors}];
            if (!mat) mat = MakeMaterial(m, prim.material, hasColors);
            // The mesh belongs to this part alone and is moved, while the material is copied so
            // that the map can hand it to later parts.
            nodes[i].parts.push_back({std::move(mesh), mat});
        }
    }
    for (std::size_t a = 0; a < m.animations.size(); ++a)
        asset->clips_.push_back(MakeClip(m, m.animations[a], nodes, a));
    if (!warn.empty()) Log::Warning("Model \"" + asset->name_ + "\": " + warn);
    return asset;
}

// The cache holds weak pointers, so it does not keep a model in memory: once the last user lets
// go, the next Load reads the file again. The key is the path as written, so two spellings of one
// file are two entries.
std::shared_ptr<const ModelAsset> ModelAsset::Load(const std::string& path) {
    static std::mutex mutex;
    static std::map<std::string, std::weak_ptr<const ModelAsset>> cache;
    {
        // The lock covers only the lookup, not the slow reading and parsing. Two threads may
        // therefore load the same file at once; each gets a complete asset, and the later one
        // stays in the cache.
        std::lock_guard lock(mutex);
        if (auto hit = cache[path].lock()) return hit;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Model \"" + Stem(path) + "\" could not be loaded: no file at " + path);
        return nullptr;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto asset = FromMemory(Stem(path), bytes);
    // A failed load is not stored, so a later call tries the file again.
    if (asset) {
        std::lock_guard lock(mutex);
        cache[path] = asset;
    }
    return asset;
}

// The first clip with this name wins, and null means there is none. The shared pointer keeps the
// clip alive even after the asset is gone.
std::shared_ptr<AnimationClip> ModelAsset::FindClip(std::string_view name) const {
    for (const auto& c : clips_)
        if (c->name == name) return c;
    return nullptr;
}

// The pointer refers into the asset's own node list, so it is good only while the asset lives.
// Siblings with the same name have the same path, and the first in file order is returned. An
// empty path finds nothing, as it marks nodes that are not built.
const ModelNode* ModelAsset::FindNode(std::string_view path) const {
    for (const auto& n : nodes_)
        if (!n.path.empty() && n.path == path) return &n;
    return nullptr;
}

// Creates one object per reachable node under root, using an explicit stack instead of recursion,
// so a deep tree does not use up the call stack. The transform of root itself is left to the
// caller.
void ModelAsset::Build(GameObject& root) const {
    struct Item {
        int node;
        Transform* parent;
    };
    std::vector<Item> stack;
    // Pushed in reverse so that they come off in file order: roots A, B go on as B, A, and A is
    // built with its whole subtree before B. Children are pushed the same way below.
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back({*it, &root.transform()});
    while (!stack.empty()) {
        Item item = stack.back();
        stack.pop_back();
        const ModelNode& n = nodes_[std::size_t(item.node)];
        GameObject& o = GameObject::Create(n.name, item.parent);
        o.transform().SetLocalPosition(n.position);
        o.transform().SetLocalRotation(n.rotation);
        o.transform().SetLocalScale(n.scale);
        for (std::size_t p = 0; p < n.parts.size(); ++p) {
            // The first part sits on the node's own object and the others get a child object each,
            // named like "Trunk.1", so no object receives more than one renderer here. The
            // children are given no transform, as all parts share the node's.
            GameObject& holder = p == 0 ? o : GameObject::Create(n.name + "." + std::to_string(p), &o.transform());
            holder.AddComponent<MeshRenderer>(n.parts[p].mesh, n.parts[p].material);
        }
        for (auto c = n.children.rbegin(); c != n.children.rend(); ++c) stack.push_back({*c, &o.transform()});
    }
}

// The model's roots go below one new object, even when there is just one root, so moving that
// object leaves the transforms from the file as they are. An empty name falls back to the asset's
// name.
GameObject& ModelAsset::CreateTemplate(Scene& scene, std::string name) const {
    GameObject& root = scene.CreateTemplate(name.empty() ? name_ : std::move(name));
    Build(root);
    return root;
}

// Works like CreateTemplate, but makes an ordinary object under parent.
GameObject& ModelAsset::Create(std::string name, Transform* parent) const {
    GameObject& root = GameObject::Create(name.empty() ? name_ : std::move(name), parent);
    Build(root);
    return root;
}

}  // namespace mt
