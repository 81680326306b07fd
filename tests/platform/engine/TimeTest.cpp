/*
 * Checks how coroutine sequences wait and how the game clock advances, by stepping a headless
 * world frame by frame. The tests put a component in a scene, start sequences on it or let it
 * count physics steps, and then compare what was recorded with the frames and seconds that went
 * by. StartSequence runs a body at once up to its first wait, so a sequence has already left its
 * mark before the first Step. The frame duration given to the world fixes how much time a Step
 * covers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>

#include "kit/HeadlessWorld.h"
#include "platform/engine/Component.h"

using namespace mt;
using ::testing::ElementsAre;

namespace {

// Runs whatever sequence a test hands it and keeps a trace.
class Runner : public Behaviour {
    MT_COMPONENT(Runner)
public:
    std::vector<std::string> trace;
    std::uint64_t Frame() const { return Time::frameCount(); }
};

// The setup callback has to run inside Open, because the pointer it fills is dereferenced right
// after. The scene owns the component; the reference is good only while that object lives.
Runner& OpenRunner(kit::HeadlessWorld& world) {
    Runner* r = nullptr;
    world.Open("S", [&](Scene& s) { r = &s.CreateObject("Runner").AddComponent<Runner>(); });
    return *r;
}

// The coroutine keeps the reference and not a copy of the flag, so the caller's bool must still
// exist when the wait ends.
Sequence WaitGame(Runner&, float s, bool& done) {
    co_await WaitSeconds(s);
    done = true;
}
Sequence WaitReal(Runner&, float s, bool& done) {
    co_await WaitRealSeconds(s);
    done = true;
}

TEST(Sequences, GameTimeWaitStandsStillAtTimeScaleZeroRealTimeDoesNot) {
    kit::HeadlessWorld world(0.1f);
    Runner& r = OpenRunner(world);
    bool game = false, real = false;
    r.StartSequence(WaitGame(r, 1.0f, game));
    r.StartSequence(WaitReal(r, 1.0f, real));
    world.SetTimeScale(0);
    std::uint64_t steps = world.engine().physicsStepCount();
    // 30 frames of 0.1 s are 3 real seconds, well past the 1 s real wait, while game time gains
    // nothing.
    world.Step(30);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    EXPECT_EQ(world.engine().physicsStepCount(), steps) << "no physics step while paused";
    world.SetTimeScale(1);
    // Nine frames bring the game wait to 0.9 s and two more to 1.1 s. Checking on either side of
    // 1.0 keeps float rounding in the sum from deciding the result.
    world.Step(9);
    EXPECT_FALSE(game);
    world.Step(2);
    EXPECT_TRUE(game);
}

Sequence Frames(Runner& r) {
    r.trace.push_back("start@" + std::to_string(r.Frame()));
    co_await NextFrame();
    r.trace.push_back("next@" + std::to_string(r.Frame()));
    co_await WaitSeconds(0);
    r.trace.push_back("zero@" + std::to_string(r.Frame()));
    // This wait begins in frame 3 after that frame's physics has run, so it resumes in frame 4.
    // The end-of-frame wait that follows still finishes within frame 4, which is why the trace
    // shows 4 twice.
    co_await WaitForPhysicsStep();
    r.trace.push_back("physics@" + std::to_string(r.Frame()) + (Time::inFixedTimeStep() ? " fixed" : ""));
    co_await WaitEndOfFrame();
    r.trace.push_back("end@" + std::to_string(r.Frame()));
}

TEST(Sequences, FrameWaitsTakeExactlyOneFrame) {
    kit::HeadlessWorld world(0.02f);
    Runner& r = OpenRunner(world);
    r.StartSequence(Frames(r));
    world.Step(4);
    EXPECT_THAT(r.trace, ElementsAre("start@1", "next@2", "zero@3", "physics@4 fixed", "end@4"));
}

Sequence Child(Runner& r, int n) {
    r.trace.push_back("child" + std::to_string(n));
    co_await NextFrame();
    r.trace.push_back("child" + std::to_string(n) + " done");
}
// Never suspends, so awaiting it costs no frame: the parent goes on in the frame it was already
// in.
Sequence Instant(Runner& r) {
    r.trace.push_back("instant");
    co_return;
}
Sequence Parent(Runner& r) {
    co_await Child(r, 1);
    r.trace.push_back("after child @" + std::to_string(r.Frame()));
    co_await Instant(r);
    r.trace.push_back("after instant");
    bool flag = false;
    // The lambda captures by reference, which works because flag and r live in the coroutine's own
    // frame across the suspension. The trace holds five entries here, so the frame number alone
    // ends the wait, at frame 5.
    co_await WaitUntil([&] { return r.trace.size() > 100 || (flag = r.Frame() >= 5); });
    r.trace.push_back("until @" + std::to_string(r.Frame()));
}

TEST(Sequences, AwaitingOtherSequencesAndPredicates) {
    kit::HeadlessWorld world(0.02f);
    Runner& r = OpenRunner(world);
    SequenceRef parent = r.StartSequence(Parent(r));
    EXPECT_TRUE(parent.running());
    world.Step(6);
    EXPECT_THAT(r.trace, ElementsAre("child1", "child1 done", "after child @2", "instant", "after instant", "until @5"));
    EXPECT_FALSE(parent.running());
}

Sequence Forever(Runner&, int& ticks) {
    for (;;) {
        ++ticks;
        co_await NextFrame();
    }
}

TEST(Sequences, StopWithTheirBehaviour) {
    kit::HeadlessWorld world(0.02f);
    Runner& r = OpenRunner(world);
    int ticks = 0, otherTicks = 0;
    r.StartSequence(Forever(r, ticks));
    SequenceRef other = r.StartSequence(Forever(r, otherTicks));
    world.Step(3);
    // One tick from StartSequence itself and one for each of the three steps.
    EXPECT_EQ(ticks, 4);
    r.StopSequence(other);
    EXPECT_FALSE(other.running());
    r.SetEnabled(false);
    world.Step(2);
    EXPECT_EQ(ticks, 6) << "disabling the behaviour alone does not stop its sequences";
    EXPECT_EQ(otherTicks, 4);
    r.gameObject().SetActive(false);
    world.Step(2);
    EXPECT_EQ(ticks, 6) << "deactivating the object stops them";

    Runner& r2 = GameObject::Create("Second").AddComponent<Runner>();
    int ticks2 = 0;
    r2.StartSequence(Forever(r2, ticks2));
    // Destroy is deferred: the first tick came from StartSequence, the second from the next frame,
    // and after that the object is gone.
    Destroy(&r2.gameObject());
    world.Step(3);
    EXPECT_EQ(ticks2, 2) << "runs in the frame of the Destroy, then never again";
}

Sequence Throws(Runner&) {
    co_await NextFrame();
    throw std::runtime_error("boom");
}

TEST(Sequences, AFailingSequenceIsLoggedAndEnds) {
    kit::HeadlessWorld world(0.02f);
    Runner& r = OpenRunner(world);
    SequenceRef ref = r.StartSequence(Throws(r));
    world.Step(2);
    EXPECT_FALSE(ref.running());
    EXPECT_TRUE(world.log().Contains(LogLevel::Error, "Timed sequence failed: boom"));
}

class StepCounter : public Behaviour {
    MT_COMPONENT(StepCounter)
public:
    int fixed = 0;
    float fixedDelta = 0;
    // Inside a physics step deltaTime reads as the fixed step, not the frame's duration; the test
    // checks it against 0.02.
    void FixedUpdate() override {
        ++fixed;
        fixedDelta = Time::deltaTime();
    }
};

TEST(Time, PhysicsStepRunsFiftyTimesPerGameSecondWhateverTheFrameDuration) {
    for (float frame : {1.0f / 30, 1.0f / 60, 1.0f / 144, 0.02f, 0.05f, 0.3f}) {
        SCOPED_TRACE(frame);
        kit::HeadlessWorld world(frame);
        StepCounter* c = nullptr;
        world.Open("S", [&](Scene& s) { c = &s.CreateObject("C").AddComponent<StepCounter>(); });
        // Opening the scene may already have run physics steps, so counting starts from zero
        // together with t0.
        c->fixed = 0;
        double t0 = world.engine().time().time;
        world.StepSeconds(10.0f);
        double seconds = world.engine().time().time - t0;
        // The expected count comes from the game time that really passed, since whole frames need
        // not add up to 10 s. For 10 s it is 500, with one step of slack for the remainder not yet
        // stepped.
        EXPECT_NEAR(c->fixed, seconds * 50.0, 1.0);
        EXPECT_FLOAT_EQ(c->fixedDelta, 0.02f);
    }
}

TEST(Time, ScaleSlowsGameTimeAndLongFramesAreCapped) {
    kit::HeadlessWorld world(0.1f);
    OpenRunner(world);
    float t0 = Time::time(), r0 = Time::realtimeSinceStartup();
    world.SetTimeScale(0.5f);
    // Ten frames of 0.1 s give 1.0 s of real time and, at half scale, 0.5 s of game time.
    world.Step(10);
    EXPECT_NEAR(Time::time() - t0, 0.5f, 1e-4f);
    EXPECT_NEAR(Time::realtimeSinceStartup() - r0, 1.0f, 1e-4f);
    EXPECT_NEAR(Time::deltaTime(), 0.05f, 1e-6f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 0.1f, 1e-6f);
    world.SetTimeScale(1);
    world.StepFrame(5.0f);   // a hitch
    EXPECT_NEAR(Time::deltaTime(), Time::maximumDeltaTime(), 1e-6f);
    // The idle timers and the save stamps read the system clock in seconds since the epoch,
    // whatever the game's own clock did: not milliseconds, not time since boot.
    const double before = double(std::time(nullptr));
    const double wall = Time::WallClockSeconds();
    const double after = double(std::time(nullptr));
    // std::time drops the fraction, so a clock reading of 100.9 may be compared with 100; one
    // second of slack covers that.
    EXPECT_GE(wall, before - 1.0);
    EXPECT_LE(wall, after + 1.0);
}

}  // namespace
