/*
 * Runs one particle system through emission, motion, looping, simulation space and mesh building,
 * then checks that copies of a template are independent. Make opens a scene and sets the system up
 * before any frame runs; tests then call Emit for an immediate count or Play for the timed
 * schedule, and step the world at 0.02 s a frame. Expected counts follow from lifetimes, rates and
 * bursts, so changing a setup means working them out again.
 */
#include <gtest/gtest.h>

#include "kit/HeadlessWorld.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/particles/ParticleWorld.h"
#include "platform/render/Camera.h"

namespace mt {
namespace {

class ParticleTest : public ::testing::Test {
protected:
    // The setup callback runs inside the scene opening, after the seed is fixed, so it can
    // override any default and also create further objects, such as a camera. The returned
    // reference belongs to the opened scene and must not be used after another is opened.
    ParticleSystem& Make(const std::function<void(ParticleSystem&)>& setup = {}) {
        world.Open("t", [&](Scene&) {
            object = &GameObject::Create("effect");
            object->transform().SetPosition({5, 1, 0});
            ps = &object->AddComponent<ParticleSystem>();
            ps->randomSeed = 7;
            if (setup) setup(*ps);
        });
        return *ps;
    }
    kit::HeadlessWorld world{0.02f};
    GameObject* object = nullptr;
    ParticleSystem* ps = nullptr;
};

TEST_F(ParticleTest, EmitTwentyLiveThenDieAfterTheirLifetime) {
    ParticleSystem& p = Make([](ParticleSystem& s) { s.startLifetime = {0.5f, 1.0f}; });
    p.Emit(20);
    EXPECT_EQ(p.particleCount(), 20u);
    // Lifetimes lie between 0.5 and 1 s. At 0.45 s none has ended, at 0.75 s some have, and at
    // 1.05 s all are gone.
    world.StepSeconds(0.45f);
    EXPECT_EQ(p.particleCount(), 20u);
    world.StepSeconds(0.3f);
    EXPECT_GT(p.particleCount(), 0u);
    EXPECT_LT(p.particleCount(), 20u);
    world.StepSeconds(0.3f);
    EXPECT_EQ(p.particleCount(), 0u);
    // Asks for 3000 particles in all; what goes beyond maxParticles is left out without an error.
    for (int i = 0; i < 3; ++i) p.Emit(1000);
    EXPECT_EQ(p.particleCount(), std::size_t(p.maxParticles));
}

TEST_F(ParticleTest, StartValuesStayInTheirRangesAndGravityPulls) {
    ParticleSystem& p = Make([](ParticleSystem& s) {
        s.startSpeed = {2.0f, 3.0f};
        s.startSize = {0.2f, 0.4f};
        s.shapeRadius = 0.5f;
        s.gravityModifier = 1.0f;
    });
    p.Emit(200);
    for (const Particle& q : p.particles()) {
        ASSERT_LE(glm::distance(q.position, glm::vec3(5, 1, 0)), 0.5f + 1e-4f) << "starts at the object";
        ASSERT_GE(glm::length(q.velocity), 2.0f - 1e-4f);
        ASSERT_LE(glm::length(q.velocity), 3.0f + 1e-4f);
        ASSERT_GE(q.size, 0.2f);
        ASSERT_LE(q.size, 0.4f);
    }
    float vy = 0.0f;
    for (const Particle& q : p.particles()) vy += q.velocity.y;
    world.StepSeconds(0.5f);
    float vyAfter = 0.0f;
    for (const Particle& q : p.particles()) vyAfter += q.velocity.y;
    // Gravity alone should change the mean vertical speed by -9.81 * 0.5, about -4.9. Both sums
    // are divided by 200, which relies on every particle outliving the half second.
    EXPECT_NEAR((vyAfter - vy) / 200.0f, -9.81f * 0.5f, 0.3f);
}

TEST_F(ParticleTest, PlayRunsBurstsAndRateOnceUnlessLooping) {
    ParticleSystem& p = Make([](ParticleSystem& s) {
        s.duration = 1.0f;
        s.rateOverTime = 10.0f;
        s.bursts = {{0.0f, 5}, {0.5f, 5}};
        s.startLifetime = {5.0f, 5.0f};
    });
    EXPECT_FALSE(p.isPlaying());
    p.Play();
    world.StepSeconds(1.5f);
    EXPECT_FALSE(p.isEmitting());
    EXPECT_TRUE(p.isPlaying()) << "particles still alive";
    // One second at 10 per second gives 10, and the two bursts add 5 each, so 20. Lifetimes of 5 s
    // keep any from dying before the count.
    EXPECT_NEAR(double(p.particleCount()), 20.0, 1.0);

    // The particles of the first run have to be cleared here, or their 20 would be added to the
    // next count.
    p.Stop(true);
    p.loop = true;
    p.Play();
    world.StepSeconds(2.5f);
    EXPECT_TRUE(p.isEmitting());
    // Over 2.5 s the rate gives 25, and the bursts at 0, 0.5, 1, 1.5 and 2 s give another 25. The
    // one due at 2.5 s is not expected yet.
    EXPECT_NEAR(double(p.particleCount()), 50.0, 2.0);

    world.SetTimeScale(0.0f);   // paused game: the effect stands still
    std::size_t count = p.particleCount();
    glm::vec3 first = p.particles()[0].position;
    world.Step(20);
    EXPECT_EQ(p.particleCount(), count);
    EXPECT_EQ(p.particles()[0].position, first);
}

TEST_F(ParticleTest, WorldSpaceParticlesStayBehindAndLocalOnesFollow) {
    ParticleSystem& p = Make([](ParticleSystem& s) {
        s.startSpeed = {0.0f, 0.0f};
        s.shapeRadius = 0.0f;
        s.startLifetime = {5.0f, 5.0f};
    });
    p.Emit(1);
    // With no speed and no shape radius the particle can change place only by following the
    // object, so it must stay at (5, 1, 0) when the object moves away.
    object->transform().SetPosition({0, 0, 0});
    world.Step();
    EXPECT_NEAR(glm::distance(p.particles()[0].position, glm::vec3(5, 1, 0)), 0.0f, 1e-4f);

    p.Clear();
    p.simulationSpace = ParticleSpace::Local;
    p.Emit(1);
    // Local positions are relative to the object, so a particle just emitted sits at zero wherever
    // the object stands.
    EXPECT_EQ(p.particles()[0].position, glm::vec3(0.0f));
}

TEST_F(ParticleTest, QuadsFaceTheCameraWithColourOverLife) {
    Camera* cam = nullptr;
    ParticleSystem& p = Make([&](ParticleSystem& s) {
        s.startSpeed = {0.0f, 0.0f};
        s.startSize = {1.0f, 1.0f};
        s.startLifetime = {1.0f, 1.0f};
        s.colorOverLifetime = {{0.0f, glm::vec4(1, 1, 1, 1)}, {1.0f, glm::vec4(1, 0, 0, 0)}};
        GameObject& c = GameObject::Create("Main Camera");
        c.SetTag("MainCamera");
        c.transform().SetPosition({5, 4, -6});
        c.transform().LookAt({5, 1, 0});
        cam = &c.AddComponent<Camera>();
    });
    p.Emit(3);
    // Half of the 1 s lifetime, so green and alpha should both be halfway from 1 to 0 when the
    // colours are checked below.
    world.StepSeconds(0.5f);
    p.BuildMesh(cam);
    Mesh& m = *p.sharedMesh();
    // Three quads take 4 vertices and 6 indices each: 12 and 18.
    ASSERT_EQ(m.vertexCount(), 12u);
    ASSERT_EQ(m.triangles().size(), 18u);
    glm::vec3 toCamera = -cam->transform().forward();
    // The mesh is stored relative to the object, so its corners need the object's matrix before
    // they can be compared with the camera's direction.
    glm::mat4 w = object->transform().localToWorldMatrix();
    for (std::size_t t = 0; t < m.triangles().size(); t += 3) {
        glm::vec3 a = w * glm::vec4(m.vertices()[m.triangles()[t]], 1), b = w * glm::vec4(m.vertices()[m.triangles()[t + 1]], 1),
                  c = w * glm::vec4(m.vertices()[m.triangles()[t + 2]], 1);
        // The cross product points along the triangle's normal, so its sign also checks the
        // winding. Its length is twice the area: 2 * 0.5 = 1 for half of a unit quad.
        glm::vec3 n = glm::cross(b - a, c - a);
        EXPECT_GT(glm::dot(glm::normalize(n), toCamera), 0.999f) << "triangle " << t / 3;
        EXPECT_NEAR(glm::length(n), 1.0f, 1e-3f) << "half of a unit quad";
    }
    EXPECT_NEAR(m.colors()[0].g, 0.5f, 0.05f);
    EXPECT_NEAR(m.colors()[0].a, 0.5f, 0.05f);
    EXPECT_FALSE(p.castShadows);
}

TEST_F(ParticleTest, TemplateCopiesPlayOnTheirOwn) {
    GameObject* a = nullptr;
    GameObject* b = nullptr;
    world.Open("t", [&](Scene& s) {
        GameObject& tmpl = s.CreateTemplate("burst");
        auto& sys = tmpl.AddComponent<ParticleSystem>();
        sys.playOnAwake = true;
        sys.bursts = {{0.0f, 20}};
        a = &Instantiate(tmpl);
        b = &Instantiate(tmpl);
    });
    world.Step();
    EXPECT_EQ(a->GetComponent<ParticleSystem>()->particleCount(), 20u);
    EXPECT_EQ(b->GetComponent<ParticleSystem>()->particleCount(), 20u);
    EXPECT_NE(a->GetComponent<ParticleSystem>()->sharedMesh(), b->GetComponent<ParticleSystem>()->sharedMesh());
    EXPECT_NE(a->GetComponent<ParticleSystem>()->particles()[0].velocity,
              b->GetComponent<ParticleSystem>()->particles()[0].velocity)
        << "each copy draws its own random numbers";
    // Removal is checked after a step, once the destroyed copy has left the world. A count of 1
    // also shows that the template itself is not registered as a running system.
    Destroy(a);
    world.Step();
    EXPECT_EQ(world.engine().Module<ParticleWorld>().systemCount(), 1u);
}

}  // namespace
}  // namespace mt
