/*
 * Checks meshes, the packed vertex given to the GPU, materials and the renderers that use them.
 * Primitives are tested for size, winding and matching arrays, and edited meshes for what is kept,
 * recalculated or thrown away. A mesh's revision tells whether a copy on the GPU is still good, so
 * edits must raise it while a rebuild of the same arrays must not. The renderer test then shows
 * how two instances of one template share a mesh and material until one of them edits its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/gtc/packing.hpp>

#include "kit/HeadlessWorld.h"
#include "platform/render/GpuCache.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace mt {
namespace {

// The size is the expected extent of the bounds on each axis. The mesh is made inside the test
// loop, after the trace is set, so a failure carries the shape's name.
struct PrimitiveCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> make;
    glm::vec3 size;
};

TEST(MeshTest, PrimitivesHaveTheirSizeOutwardFacesAndValidArrays) {
    const PrimitiveCase cases[] = {
        {"box", [] { return Mesh::Box(glm::vec3(1, 2, 3)); }, {1, 2, 3}},
        {"sphere", [] { return Mesh::Sphere(); }, {1, 1, 1}},
        {"capsule", [] { return Mesh::Capsule(); }, {1, 2, 1}},
        {"cylinder", [] { return Mesh::Cylinder(); }, {1, 2, 1}},
        {"cone", [] { return Mesh::Cone(); }, {1, 1, 1}},
        {"plane", [] { return Mesh::Plane(); }, {10, 0, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = c.make();
        ASSERT_FALSE(m->triangles().empty());
        ASSERT_EQ(m->triangles().size() % 3, 0u);
        EXPECT_EQ(m->normals().size(), m->vertexCount());
        EXPECT_EQ(m->uv().size(), m->vertexCount());
        // Normals, uv and colours run parallel to the vertices, one entry for each.
        EXPECT_EQ(m->colors().size(), m->vertexCount());
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(m->bounds().size()[i], c.size[i], 1e-4f);
        EXPECT_NEAR(glm::length(m->bounds().center), 0.0f, 1e-4f);
        // Front faces (the ones the renderer keeps) must face the way their normals point.
        int inward = 0;
        const auto& v = m->vertices();
        const auto& t = m->triangles();
        for (std::size_t i = 0; i < t.size(); i += 3) {
            ASSERT_LT(t[i + 2], v.size());
            // The cross product of two edges gives the side the winding faces: (0,0,0), (1,0,0),
            // (0,1,0) gives (0,0,1). Its length doesn't matter, as only the sign of the dot
            // products is used. A triangle without area gives zero and is counted as wrong by the
            // <= below.
            glm::vec3 f = glm::cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]);
            glm::vec3 n = m->normals()[t[i]] + m->normals()[t[i + 1]] + m->normals()[t[i + 2]];
            if (glm::dot(f, n) <= 0.0f) ++inward;
            // and outward from the centre, for these convex shapes
            glm::vec3 centroid = (v[t[i]] + v[t[i + 1]] + v[t[i + 2]]) / 3.0f;
            // The plane is left out because it lies through the origin: its centroids are in the
            // plane itself, so the dot product would be 0 and count as inward.
            if (c.size.y > 0 && glm::dot(f, centroid) <= 0.0f) ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
}

TEST(MeshTest, EditedVerticesGetNewNormalsAndBounds) {
    auto m = Mesh::Plane(glm::vec2(2.0f), 2);   // 3 x 3 vertices, centre vertex 4
    auto before = m->revision();
    auto v = m->vertices();
    v[4].y = 1.0f;
    m->SetVertices(v);
    EXPECT_GT(m->revision(), before);
    EXPECT_EQ(m->normals().size(), v.size());   // same count: arrays kept
    // The arrays kept by SetVertices still hold the flat plane's normals, so they are worked out
    // anew before the checks.
    m->RecalculateNormals();
    m->RecalculateBounds();
    EXPECT_NEAR(m->bounds().max().y, 1.0f, 1e-6f);
    EXPECT_NEAR(m->bounds().min().y, 0.0f, 1e-6f);
    // The corner (-1, 0, -1) next to the raised centre now leans away from it.
    glm::vec3 n0 = m->normals()[0];
    // This also depends on how the corner's cell is cut. Along the diagonal from vertex 0 to
    // vertex 4, both triangles climb to the centre. Cut the other way, the corner would belong to
    // one triangle of vertices 0, 1 and 3, all at height 0, and its normal would stay upright.
    EXPECT_LT(n0.x, -0.1f);
    EXPECT_LT(n0.z, -0.1f);
    EXPECT_NEAR(glm::length(n0), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(m->normals()[4] - glm::vec3(0, 1, 0)), 0.0f, 1e-5f);   // symmetric peak

    v.pop_back();
    m->SetVertices(v);   // another count: stale per-vertex arrays go
    EXPECT_TRUE(m->normals().empty());
    EXPECT_TRUE(m->uv().empty());
}

TEST(MeshTest, TrianglesPastTheVerticesAreDroppedAndLogged) {
    LogCapture log;
    Mesh m;
    m.SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    // With three vertices, 0, 1, 2 is kept. The next triangle names vertex 7 and goes, and so does
    // the lone 2 at the end, which makes no triangle.
    m.SetTriangles({0, 1, 2, 0, 1, 7, 2});
    EXPECT_EQ(m.triangles(), (std::vector<std::uint32_t>{0, 1, 2}));
    // Both problems are reported in a single line.
    EXPECT_EQ(log.texts(LogLevel::Error).size(), 1u);
}

// A mesh that can build itself again lets go of its arrays (the renderer does this once they are
// on the GPU) and gets them back, the same, whichever way they are wanted again.
struct ComeBackCase {
    const char* name;
    std::function<void(std::shared_ptr<Mesh>&)> want;   // may replace the mesh by the one to look at
    // Whether the arrays can be let go of a second time after the want step.
    bool stillRebuildable;
};

TEST(MeshTest, ALetGoMeshGetsItsArraysBackWhenWanted) {
    const ComeBackCase cases[] = {
        {"read", [](std::shared_ptr<Mesh>& m) { (void)m->vertices(); }, true},
        {"copied", [](std::shared_ptr<Mesh>& m) {
             // Keeps the original alive and within reach once m points to the copy.
             const std::shared_ptr<Mesh> original = m;
             m = std::make_shared<Mesh>(*original);
             EXPECT_FALSE(original->arraysInMemory()) << "a copy leaves the original light";
         }, false},
        {"edited", [](std::shared_ptr<Mesh>& m) { m->SetColor(glm::vec4(1.0f)); }, false},
    };
    for (const ComeBackCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = Mesh::Sphere();
        // A copy by value, taken while the arrays are there, serves as the expected result.
        const Mesh built = *m;
        m->SetRebuild([] { return Mesh::Sphere(); });
        const std::uint64_t revision = m->revision();
        ASSERT_TRUE(m->LetGoOfArrays());
        EXPECT_FALSE(m->arraysInMemory());
        EXPECT_EQ(m->vertexCount(), built.vertexCount());
        EXPECT_EQ(m->indexCount(), built.indexCount());
        EXPECT_EQ(m->bounds().extents, built.bounds().extents);
        EXPECT_FALSE(m->arraysInMemory()) << "counts and bounds bring nothing back";

        c.want(m);
        // Checked before vertices() is called below, as that read would itself bring the arrays
        // back and hide a failure.
        EXPECT_TRUE(m->arraysInMemory());
        EXPECT_EQ(m->vertices(), built.vertices());
        EXPECT_EQ(m->normals(), built.normals());
        EXPECT_EQ(m->uv(), built.uv());
        EXPECT_EQ(m->triangles(), built.triangles());
        if (c.stillRebuildable) {
            EXPECT_EQ(m->revision(), revision) << "the GPU's copy is still good";
        }
        // A mesh that was only read can go again. The edited one has a colour that a rebuild would
        // lose, and the copy must keep its arrays too.
        EXPECT_EQ(m->LetGoOfArrays(), c.stillRebuildable);
    }

    LogCapture log;
    EXPECT_FALSE(Mesh::Box()->LetGoOfArrays()) << "no rebuild: kept";
    auto changed = Mesh::Box();
    // The rebuild returns a sphere for a box, so its arrays can't match the ones let go. The
    // mismatch comes to light when vertices() asks for them, and the mesh stays empty rather than
    // changing shape.
    changed->SetRebuild([] { return Mesh::Sphere(); });
    ASSERT_TRUE(changed->LetGoOfArrays());
    EXPECT_TRUE(changed->vertices().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Mesh: rebuilt with other arrays than it let go of; drawn empty"));
}

// What the GPU is given for a vertex: the normal's direction to within a tenth of a degree or so,
// the colour to well within a pixel's step, values past 1 kept.
struct GpuVertexCase {
    glm::vec3 normal;
    glm::vec4 color;
};

TEST(GpuVertexTest, KeepsTheNormalsDirectionAndTheColour) {
    const GpuVertexCase cases[] = {
        {{0, 1, 0}, {1, 1, 1, 1}},
        {{-1, 0, 0}, {0, 0, 0, 0}},
        {{0, 0, -1}, {0.25f, 0.5f, 0.75f, 0.3f}},
        {{0.3f, -0.5f, 0.81f}, {0.01f, 0.99f, 0.003f, 1}},
        {{30, -120, 0}, {2.5f, 1.2f, 0.5f, 1}},  // not unit length (the sky's): made unit
        {{0, 0, 0}, {1, 0, 0, 1}},               // none: stays none
    };
    for (const GpuVertexCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.normal.x << ", " << c.normal.y << ", " << c.normal.z);
        const GpuVertex v = GpuVertex::Of({1, 2, 3}, c.normal, c.color, {0.5f, -3});
        // Position and uv are compared exactly, so they must be stored without loss. The normal
        // and colour are packed and get tolerances.
        EXPECT_EQ(v.position, glm::vec3(1, 2, 3));
        EXPECT_EQ(v.uv, glm::vec2(0.5f, -3));
        glm::vec3 n;
        for (int k = 0; k < 3; ++k) {
            // The components sit in 10 bits each, x lowest. The left shift is 22, 12 or 2 and puts
            // the wanted field at the top, and the arithmetic right shift brings it down with its
            // sign: 0x201 becomes -511, which is -1.0 after the division.
            const std::int32_t q = std::int32_t(v.normal << (22 - 10 * k)) >> 22;   // sign-extend 10 bits
            // Ten signed bits reach down to -512, and -512 / 511 is a little below -1, hence the
            // clamp.
            n[k] = std::max(float(q) / 511.0f, -1.0f);
        }
        // A zero vector has no direction, and normalizing it would divide by zero.
        const glm::vec3 want = glm::length(c.normal) > 0 ? glm::normalize(c.normal) : glm::vec3(0);
        // A step is 1/511, about 0.002, so rounding is off by up to 0.001 on an axis and about
        // 0.0017 in length. The limit leaves room above that.
        EXPECT_LT(glm::length(n - want), 0.004f);
        // Half floats have a fixed number of significant bits, so their error grows with the
        // value. The tolerance is 0.001 up to 1 and 0.0025 for 2.5.
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(glm::unpackHalf1x16(v.color[k]), c.color[k], 0.001f * std::max(1.0f, c.color[k]));
    }
}

TEST(MaterialTest, NamedPropertiesAndMainColour) {
    Material m(glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(m.HasProperty("_Alpha"));
    // A property that hasn't been set gives the caller's fallback.
    EXPECT_EQ(m.GetFloat("_Alpha", 1.0f), 1.0f);
    m.SetFloat("_Alpha", 0.25f);
    EXPECT_TRUE(m.HasProperty("_Alpha"));
    EXPECT_EQ(m.GetFloat("_Alpha"), 0.25f);
    // "_Color" is another way to the color member, so both ways must agree, alpha included.
    m.SetColor("_Color", glm::vec4(0, 1, 0, 0.5f));
    EXPECT_EQ(m.color, glm::vec4(0, 1, 0, 0.5f));
    EXPECT_EQ(m.GetColor("_Color"), m.color);
    m.SetColor("_EmissionColor", glm::vec4(1));
    EXPECT_EQ(m.GetColor("_EmissionColor"), glm::vec4(1));
}

TEST(RendererTest, CopiesEditTheirOwnMeshAndMaterialAndReportWorldBounds) {
    kit::HeadlessWorld world;
    auto mesh = Mesh::Box();
    auto mat = Material::Create(glm::vec4(1));
    MeshRenderer* a = nullptr;
    MeshRenderer* b = nullptr;
    world.Open("Scene", [&](Scene& s) {
        GameObject& tpl = s.CreateTemplate("Crate");
        tpl.AddComponent<MeshRenderer>(mesh, mat);
        // The quarter turn about y swaps the box's x and z extents, which are equal, so the world
        // size expected below is still a plain number.
        a = Instantiate(tpl, glm::vec3(10, 0, 0), EulerToQuat({0, 90, 0})).GetComponent<MeshRenderer>();
        GameObject& second = Instantiate(tpl);
        second.transform().SetLocalScale({2, 4, 6});
        b = second.GetComponent<MeshRenderer>();
    });
    ASSERT_TRUE(a && b);

    // material() gives this renderer a material of its own to edit, while sharedMaterial() hands
    // back the common one. The same goes for mesh() and sharedMesh().
    a->material().SetFloat("_Alpha", 0.5f);
    auto v = a->mesh().vertices();
    for (auto& p : v) p *= 2.0f;
    a->mesh().SetVertices(v);
    a->mesh().RecalculateBounds();
    EXPECT_FALSE(mat->HasProperty("_Alpha"));
    EXPECT_FALSE(b->sharedMaterial()->HasProperty("_Alpha"));
    EXPECT_EQ(b->sharedMesh(), mesh);
    // The shared box still measures 1, although a's own mesh was doubled.
    EXPECT_NEAR(mesh->bounds().size().x, 1.0f, 1e-6f);

    Bounds wa = a->bounds();
    EXPECT_NEAR(glm::distance(wa.center, glm::vec3(10, 0, 0)), 0.0f, 1e-4f);
    EXPECT_NEAR(wa.size().x, 2.0f, 1e-4f);
    Bounds wb = b->bounds();
    // The distance between the two sizes is zero only when all three axes match.
    EXPECT_NEAR(glm::distance(wb.size(), glm::vec3(2, 4, 6)), 0.0f, 1e-4f);

    // Only enabled renderers on active objects are drawn.
    auto drawn = [](const Renderer* r) {
        for (auto* x : Renderer::all())
            if (x == r) return true;
        return false;
    };
    EXPECT_TRUE(drawn(a));
    // Two separate ways to stop being drawn: a's component is switched off, while b's whole object
    // is made inactive.
    a->SetEnabled(false);
    b->gameObject().SetActive(false);
    EXPECT_FALSE(drawn(a));
    EXPECT_FALSE(drawn(b));
    a->SetEnabled(true);
    EXPECT_TRUE(drawn(a));
}

}  // namespace
}  // namespace mt
