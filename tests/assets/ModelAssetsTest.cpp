// Loads every committed model and checks what the game looks up inside them by name: node paths,
// the rotation parts of the kind table, clip names, and the size budgets of the shipped assets.
#include <gtest/gtest.h>
#include <tiny_gltf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "level/KindTable.h"

namespace fs = std::filesystem;

namespace mt {
namespace {

fs::path AssetsDir() {
    const char* dir = std::getenv("MOSSYTRAIL_ASSETS");
    return dir ? fs::path(dir) : fs::path("assets");
}

struct Model {
    tinygltf::Model gltf;
    std::map<std::string, int> paths;  // "a/b/c" below the scene root -> node index
    std::map<int, int> parent;         // node -> parent node (roots absent)
};

void Walk(Model& m, int node, const std::string& prefix) {
    const std::string path = prefix.empty() ? m.gltf.nodes[node].name : prefix + "/" + m.gltf.nodes[node].name;
    m.paths.emplace(path, node);
    for (int child : m.gltf.nodes[node].children) {
        m.parent[child] = node;
        Walk(m, child, path);
    }
}

bool Load(const fs::path& file, Model& m, std::string& error) {
    tinygltf::TinyGLTF loader;
    std::string warning;
    if (!loader.LoadBinaryFromFile(&m.gltf, &error, &warning, file.string())) return false;
    if (m.gltf.scenes.empty()) {
        error = "no scene";
        return false;
    }
    const int scene = m.gltf.defaultScene >= 0 ? m.gltf.defaultScene : 0;
    for (int root : m.gltf.scenes[scene].nodes) Walk(m, root, "");
    return true;
}

Model LoadModel(const std::string& name) {
    Model m;
    std::string error;
    EXPECT_TRUE(Load(AssetsDir() / "models" / (name + ".glb"), m, error)) << name << ": " << error;
    return m;
}

std::set<std::string> ClipNames(const Model& m) {
    std::set<std::string> names;
    for (const auto& a : m.gltf.animations) names.insert(a.name);
    return names;
}

// x of the node's Euler rotation when it is a pure turn about x (else NaN), in [0, 360).
double PureXAngle(const tinygltf::Node& n) {
    if (n.rotation.size() != 4) return 0.0;
    const double x = n.rotation[0], y = n.rotation[1], z = n.rotation[2], w = n.rotation[3];
    if (std::abs(y) > 1e-4 || std::abs(z) > 1e-4) return NAN;
    double deg = 2.0 * std::atan2(x, w) * 180.0 / std::numbers::pi;
    while (deg < 0) deg += 360.0;
    while (deg >= 360.0) deg -= 360.0;
    return deg;
}

// Local-space bounds of a node's mesh positions.
bool MeshBounds(const Model& m, int node, double lo[3], double hi[3]) {
    const int mesh = m.gltf.nodes[node].mesh;
    if (mesh < 0) return false;
    for (int i = 0; i < 3; ++i) lo[i] = 1e30, hi[i] = -1e30;
    for (const auto& prim : m.gltf.meshes[mesh].primitives) {
        const auto it = prim.attributes.find("POSITION");
        if (it == prim.attributes.end()) return false;
        const auto& acc = m.gltf.accessors[it->second];
        if (acc.minValues.size() != 3 || acc.maxValues.size() != 3) return false;
        for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], acc.minValues[i]), hi[i] = std::max(hi[i], acc.maxValues[i]);
    }
    return true;
}

// World position of a node at rest (translations only; enough for "which side is the face on").
double WorldZ(const Model& m, int node) {
    double z = 0;
    for (int n = node;;) {
        const auto& t = m.gltf.nodes[n].translation;
        if (t.size() == 3) z += t[2];
        const auto it = m.parent.find(n);
        if (it == m.parent.end()) break;
        n = it->second;
    }
    return z;
}

int Depth(const std::string& path) {
    return 1 + static_cast<int>(std::count(path.begin(), path.end(), '/'));
}

TEST(ModelAssets, EveryCommittedModelLoadsWithMeshesAndValidClips) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(AssetsDir() / "models")) {
        if (entry.path().extension() != ".glb") continue;
        ++count;
        Model m;
        std::string error;
        ASSERT_TRUE(Load(entry.path(), m, error)) << entry.path() << ": " << error;
        EXPECT_FALSE(m.gltf.meshes.empty()) << entry.path();
        for (const auto& mesh : m.gltf.meshes)
            for (const auto& prim : mesh.primitives) {
                EXPECT_TRUE(prim.attributes.count("POSITION") && prim.attributes.count("NORMAL") &&
                            prim.attributes.count("COLOR_0"))
                    << entry.path() << " mesh " << mesh.name << " lacks positions, normals or vertex colours";
                EXPECT_GE(prim.material, 0) << entry.path() << " mesh " << mesh.name;
            }
        for (const auto& a : m.gltf.animations) {
            EXPECT_FALSE(a.name.empty()) << entry.path();
            EXPECT_FALSE(a.channels.empty()) << entry.path() << " clip " << a.name;
            double length = 0;
            for (const auto& s : a.samplers) {
                const auto& input = m.gltf.accessors[s.input];
                if (!input.maxValues.empty()) length = std::max(length, input.maxValues[0]);
            }
            EXPECT_GT(length, 0.05) << entry.path() << " clip " << a.name;
            EXPECT_LT(length, 4.0) << entry.path() << " clip " << a.name << " should stay short";
        }
    }
    EXPECT_GE(count, 40);
}

// Every placed kind has a model named after its object name, and the part that carries the
// level's rotation exists at exactly the path the level data names.
TEST(ModelAssets, EveryKindHasAModelWithItsRotationPart) {
    for (const KindInfo& kind : KindTable()) {
        if (kind.objectName.empty()) continue;  // the player is placed, not built from a model
        const std::string name(kind.objectName);
        SCOPED_TRACE(name);
        const Model m = LoadModel(name);
        if (kind.rotationPart != "self") {
            EXPECT_TRUE(m.paths.count(std::string(kind.rotationPart)))
                << name << " has no part at \"" << kind.rotationPart << "\"";
        }
    }
}

// Plants, stumps, burs and stones keep their up axis on +Z of the rotation part; the part is
// stored at x = 270 so the model stands up as loaded and the level's x of about 270 keeps it so.
TEST(ModelAssets, PlantAndStoneRotationPartsStandUpFromZ) {
    struct Case {
        const char* model;
        const char* part;       // holds the Z-up mesh
        const char* standUp;    // carries x = 270
        bool groundedAtOrigin;  // the mesh starts at z = 0 and grows upwards
    };
    const Case cases[] = {
        {"stump", "stump_main/stump 1", "stump_main/stump 1", true},
        {"grass", "bush/grass_bush 1", "bush/grass_bush 1", true},
        {"bush", "bush_main/bush 1", "bush_main/bush 1", true},
        {"fir", "fir_tree", "fir_tree", true},
        {"fir2", "fir_tree2", "fir_tree2", true},
        {"tree2", "big_tree", "big_tree", true},
        // The level turns Group001 by a few degrees only; its parent stands it up.
        {"tree1", "small_tree/Group001", "small_tree", true},
        {"bur", "bur_main/bur 1", "bur_main/bur 1", false},
        {"stone5", "stone5_main", "stone5_main", true},
        {"stone6", "stone6_main", "stone6_main", true},
        {"stone7", "main/stone7 1", "main/stone7 1", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const Model m = LoadModel(c.model);
        ASSERT_TRUE(m.paths.count(c.part) && m.paths.count(c.standUp));
        EXPECT_NEAR(PureXAngle(m.gltf.nodes[m.paths.at(c.standUp)]), 270.0, 0.01);
        if (std::string(c.part) != c.standUp) {
            EXPECT_NEAR(PureXAngle(m.gltf.nodes[m.paths.at(c.part)]), 0.0, 0.01);
        }
        double lo[3], hi[3];
        ASSERT_TRUE(MeshBounds(m, m.paths.at(c.part), lo, hi));
        const double height = hi[2] - lo[2];
        EXPECT_GT(height, 0.0);
        if (c.groundedAtOrigin) {
            EXPECT_GT(lo[2], -0.2 * height) << "the mesh should start at its base (roots may dip in)";
            EXPECT_GT(hi[2], 0.5 * height);
        } else {
            EXPECT_NEAR(lo[2], -hi[2], 0.1 * height) << "a bur turns about its centre";
        }
    }
}

TEST(ModelAssets, VemlyHasItsViewPointAndEveryAnimatorState) {
    const Model m = LoadModel("vemly");
    ASSERT_TRUE(m.paths.count("ViewCam"));
    const std::set<std::string> clips = ClipNames(m);
    for (const char* clip : {"Idle", "Idle2", "Rolling", "Damage", "Death", "Swimming", "Victory"})
        EXPECT_TRUE(clips.count(clip)) << clip;
    // The face looks down +Z, and the view point sits in front of it.
    ASSERT_TRUE(m.paths.count("Vemly/Body/Eyes"));
    EXPECT_GT(WorldZ(m, m.paths.at("Vemly/Body/Eyes")), 0.3);
    EXPECT_GT(WorldZ(m, m.paths.at("ViewCam")), 0.5);
}

TEST(ModelAssets, BearPawsSitNineLevelsDownAndItsClipsExist) {
    const Model m = LoadModel("bear");
    for (const char side : {'L', 'R'}) {
        const std::string s(1, side);
        const std::string paw = "CTRL_bear_root/Bn_bear_root/Bn_bear_spine/Bn_bear_chest/Bn_bear_" + s +
                                "_clavicle/Bn_bear_" + s + "_shoulder/Bn_bear_" + s + "_ellbow/Bn_bear_" + s +
                                "_wrist/Bn_bear_" + s + "_fin2";
        EXPECT_TRUE(m.paths.count(paw)) << paw;
        EXPECT_EQ(Depth(paw), 9);
    }
    const std::set<std::string> clips = ClipNames(m);
    for (const char* clip : {"Walking", "Strike_Left", "Strike_Right", "Idle2"}) EXPECT_TRUE(clips.count(clip)) << clip;
    // The paws move in the strikes, so the knock comes from a swinging paw.
    for (const auto& a : m.gltf.animations) {
        if (a.name != "Strike_Left" && a.name != "Strike_Right") continue;
        const std::string side = a.name == "Strike_Left" ? "L" : "R";
        bool shoulder = false;
        for (const auto& ch : a.channels)
            shoulder |= m.gltf.nodes[ch.target_node].name == "Bn_bear_" + side + "_shoulder" && ch.target_path == "rotation";
        EXPECT_TRUE(shoulder) << a.name;
    }
}

TEST(ModelAssets, WolfJawSitsSevenLevelsDownAndItsClipsExist) {
    const Model m = LoadModel("wolf");
    const std::string jaw = "CTRL_wolf_root/Bn_wolf_root/Bn_wolf_spine/Bn_wolf_chest/Bn_wolf_neck/Bn_wolf_head/Bn_wolf_jaw";
    ASSERT_TRUE(m.paths.count(jaw));
    EXPECT_EQ(Depth(jaw), 7);
    int jaws = 0;
    for (const auto& [path, node] : m.paths) jaws += m.gltf.nodes[node].name == "Bn_wolf_jaw";
    EXPECT_EQ(jaws, 1);
    const std::set<std::string> clips = ClipNames(m);
    EXPECT_TRUE(clips.count("Walking"));
    EXPECT_TRUE(clips.count("Bite"));
    EXPECT_GT(WorldZ(m, m.paths.at(jaw)), 0.3) << "the wolf faces +Z";
}

TEST(ModelAssets, NamedPartsOfTheOtherModels) {
    struct Case {
        const char* model;
        std::vector<std::string> paths;
        std::vector<std::string> clips;
    };
    const Case cases[] = {
        {"exit", {"ViewCam", "Burrow"}, {}},
        {"butterfly", {"butterfly/Body/Wing_L", "butterfly/Body/Wing_R"}, {"Fly", "Idle"}},
        {"magic_defence", {"magic_defence/Glow"}, {}},
        {"magic_water", {"magic_water/Glow"}, {}},
        {"magic_map", {"magic_map/Glow"}, {}},
        {"hint", {"hint/Glow"}, {}},
        {"swamp", {"swamp/Surface"}, {}},
        {"river", {"river/Surface"}, {}},
        {"water", {"water/Surface"}, {}},
        {"angel", {"angel/Body"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const Model m = LoadModel(c.model);
        for (const auto& p : c.paths) EXPECT_TRUE(m.paths.count(p)) << p;
        const std::set<std::string> clips = ClipNames(m);
        for (const auto& clip : c.clips) EXPECT_TRUE(clips.count(clip)) << clip;
    }
}

// The triangles of a node's mesh, as positions (float VEC3, indexed or not).
std::vector<std::array<std::array<float, 3>, 3>> Triangles(const Model& m, int node) {
    std::vector<std::array<std::array<float, 3>, 3>> out;
    const int mesh = m.gltf.nodes[node].mesh;
    if (mesh < 0) return out;
    auto bytes = [&](int accessor) {
        const auto& acc = m.gltf.accessors[accessor];
        const auto& view = m.gltf.bufferViews[acc.bufferView];
        return m.gltf.buffers[view.buffer].data.data() + view.byteOffset + acc.byteOffset;
    };
    for (const auto& prim : m.gltf.meshes[mesh].primitives) {
        const int pos = prim.attributes.at("POSITION");
        const auto& pa = m.gltf.accessors[pos];
        const int stride = std::max(pa.ByteStride(m.gltf.bufferViews[pa.bufferView]), 12);
        auto vertex = [&](std::size_t i) {
            std::array<float, 3> v;
            std::memcpy(v.data(), bytes(pos) + i * stride, sizeof v);
            return v;
        };
        std::vector<std::size_t> index;
        if (prim.indices >= 0) {
            const auto& ia = m.gltf.accessors[prim.indices];
            for (std::size_t i = 0; i < ia.count; ++i) {
                if (ia.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
                    std::uint16_t k;
                    std::memcpy(&k, bytes(prim.indices) + 2 * i, 2);
                    index.push_back(k);
                } else {
                    std::uint32_t k;
                    std::memcpy(&k, bytes(prim.indices) + 4 * i, 4);
                    index.push_back(k);
                }
            }
        } else {
            for (std::size_t i = 0; i < pa.count; ++i) index.push_back(i);
        }
        for (std::size_t t = 0; t + 2 < index.size(); t += 3)
            out.push_back({vertex(index[t]), vertex(index[t + 1]), vertex(index[t + 2])});
    }
    return out;
}

// The levels are paved with ground blocks, so every layer of one that faces up is drawn over the
// whole ground: straight down through the block, only the grass and the moss that shows around
// it face up (the soil's faces inside the other boxes are left out).
TEST(ModelAssets, TheGroundBlockHasTwoLayersFacingUpThroughItsMiddle) {
    const Model m = LoadModel("cube");
    const auto it = m.paths.find("cube");
    ASSERT_NE(it, m.paths.end());
    std::set<float> heights;   // of the up-facing triangles over the point (0.1, 0.2)
    for (const auto& t : Triangles(m, it->second)) {
        const float ax = t[1][0] - t[0][0], az = t[1][2] - t[0][2], bx = t[2][0] - t[0][0], bz = t[2][2] - t[0][2];
        // The model's front faces wind clockwise seen from the front: seen from above, y of the
        // normal (b - a) x (c - a) is positive for a face turned up.
        const float ny = az * bx - ax * bz;
        if (ny <= 0) continue;
        auto side = [](float px, float pz, const std::array<float, 3>& u, const std::array<float, 3>& v) {
            return (v[0] - u[0]) * (pz - u[2]) - (v[2] - u[2]) * (px - u[0]);
        };
        const float s0 = side(0.1f, 0.2f, t[0], t[1]), s1 = side(0.1f, 0.2f, t[1], t[2]), s2 = side(0.1f, 0.2f, t[2], t[0]);
        if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) heights.insert(t[0][1]);
    }
    EXPECT_EQ(heights, (std::set<float>{0.5f, 0.52f}));
}

std::uintmax_t TotalSize(const fs::path& dir, const std::set<std::string>& extensions) {
    std::uintmax_t total = 0;
    if (!fs::exists(dir)) return 0;
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file() && extensions.count(e.path().extension().string())) total += e.file_size();
    return total;
}

TEST(AssetBudgets, ModelsTexturesAndAudioStayWithinTheirSizes) {
    const fs::path a = AssetsDir();
    const std::uintmax_t MB = 1024 * 1024;
    EXPECT_LT(TotalSize(a / "models", {".glb"}), 8 * MB);
    EXPECT_LT(TotalSize(a / "textures", {".png", ".jpg"}) + TotalSize(a / "comics", {".png", ".jpg"}), 20 * MB);
    EXPECT_LT(TotalSize(a / "sounds", {".ogg"}) + TotalSize(a / "music", {".ogg"}), 15 * MB);
    if (fs::exists(a / "music"))
        for (const auto& e : fs::directory_iterator(a / "music"))
            if (e.path().extension() == ".ogg") {
                EXPECT_LT(e.file_size(), 3 * MB / 2) << e.path();
            }
}

}  // namespace
}  // namespace mt
