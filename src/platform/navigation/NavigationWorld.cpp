/*
 * Moves agents over a Detour navmesh: it keeps one query and one crowd on the current mesh, steps
 * the crowd each frame and writes the results to the agents' transforms. SetNavMesh is where
 * meshes are swapped, whether built at once, handed in or collected from a worker thread by Adopt.
 * An agent is in the crowd while its crowdIndex_ is zero or more; PlaceAgent puts it there and
 * RequestDestination gives it a target. Path queries share the scratch buffers in Impl, so they
 * must not overlap.
 */
#include "NavigationWorld.h"

#include <chrono>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/quaternion.hpp>

#include "NavAgent.h"
#include "NavInternal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace mt {

namespace {

constexpr int kMaxAgents = 256;
constexpr float kMaxAgentRadius = 2.0f;
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 256;
// Lower limit for the arrival distance, so an agent with a stoppingDistance of 0 can still arrive.
constexpr float kArriveEpsilon = 0.01f;
// Half extents of the search box: a point finds the mesh up to 2 units to the side and 4 above or
// below.
const float kPlaceExtents[3] = {2.0f, 4.0f, 2.0f};

// Sums the segments between n corners packed as x, y, z; with fewer than two corners the length is
// 0.
float Length(const std::vector<float>& corners, int n) {
    float len = 0;
    for (int i = 1; i < n; ++i) len += dtVdist(&corners[std::size_t(3 * (i - 1))], &corners[std::size_t(3 * i)]);
    return len;
}

// Heading in degrees about +Y, 0 along +Z and 90 along +X, which matches the angleAxis rotation
// AfterUpdate builds from it.
float YawOf(const glm::vec3& v) { return glm::degrees(std::atan2(v.x, v.z)); }

}  // namespace

struct NavigationWorld::Impl {
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    // Scratch space for path and corners, overwritten by each path query; CalculatePath reads the
    // corners before another query can replace them.
    std::vector<dtPolyRef> path = std::vector<dtPolyRef>(kMaxPathPolys);
    std::vector<float> corners = std::vector<float>(3 * kMaxCorners);

    // navMesh_ is declared before impl_ in NavigationWorld and so destroyed after it: the crowd
    // and query go before the world's hold on the mesh they point into.
    ~Impl() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
    }

    bool Nearest(const glm::vec3& p, const float* extents, dtPolyRef& ref, glm::vec3& out) const {
        float nearest[3];
        // Detour reports success with a ref of 0 when no polygon lies in the box, so both are
        // tested. On failure `out` is left as it was.
        if (dtStatusFailed(query->findNearestPoly(&p.x, extents, &filter, &ref, nearest)) || !ref) return false;
        out = glm::vec3(nearest[0], nearest[1], nearest[2]);
        return true;
    }

    // Path length from a point on `startRef` to `end` on `endRef`; the corner count in `n`.
    float PathLength(dtPolyRef startRef, const float* start, dtPolyRef endRef, const float* end, int& n,
                     bool* complete = nullptr) {
        int npath = 0;
        n = 0;
        dtStatus st = query->findPath(startRef, endRef, start, end, &filter, path.data(), &npath, kMaxPathPolys);
        // Leaves `complete` unset, so the caller has to start it at false.
        if (dtStatusFailed(st) || npath == 0) return 0.0f;
        float goal[3];
        dtVcopy(goal, end);
        // When the end can't be reached, findPath gives the route to the polygon nearest to it.
        // The goal is then pulled back onto that last polygon, so the length and corners end where
        // an agent can stand.
        bool reached = path[std::size_t(npath - 1)] == endRef;
        if (!reached) query->closestPointOnPoly(path[std::size_t(npath - 1)], end, goal, nullptr);
        if (complete) *complete = reached && !dtStatusDetail(st, DT_PARTIAL_RESULT);
        return StraightLength(start, goal, path.data(), npath, n);
    }

    // Also used by Refresh with the crowd's own corridor, which saves a new polygon search. It
    // fills `corners` with `n` points.
    float StraightLength(const float* start, const float* goal, const dtPolyRef* polys, int npolys, int& n) {
        n = 0;
        query->findStraightPath(start, goal, polys, npolys, corners.data(), nullptr, nullptr, &n, kMaxCorners);
        return Length(corners, n);
    }
};

NavigationWorld::NavigationWorld() : impl_(std::make_unique<Impl>()) {}

// Agents still registered lose their pointer to this world, so they can't call into it once it is
// gone.
NavigationWorld::~NavigationWorld() {
    for (NavAgent* a : agents_) {
        a->world_ = nullptr;
        a->crowdIndex_ = -1;
    }
}

// A failed build leaves the mesh in use, and any background build, as they were.
bool NavigationWorld::Build(const Scene& scene, const NavMeshBuildSettings& settings) {
    auto mesh = NavMeshBuilder::Build(scene, settings);
    if (!mesh) return false;
    SetNavMesh(std::move(mesh), &scene);
    return true;
}

void NavigationWorld::BuildInBackground(const Scene& scene, int frames, std::function<void(bool)> onResult,
                                        const NavMeshBuildSettings& settings) {
    if (pending_.valid()) pending_.wait();   // an older build is superseded
    // The init capture runs Gather on the calling thread before the worker starts, so the worker
    // gets the gathered input and not the scene.
    pending_ = std::async(std::launch::async, [input = NavMeshBuilder::Gather(scene), settings] {
        return NavMeshBuilder::Build(input, settings);
    });
    pendingScene_ = &scene;
    pendingFrames_ = std::max(frames, 0);
    onPending_ = std::move(onResult);
}

void NavigationWorld::Adopt() const {
    if (!pending_.valid()) return;
    // The world is logically unchanged by taking in a result that was always going to be used.
    auto& self = const_cast<NavigationWorld&>(*this);
    auto started = std::chrono::steady_clock::now();
    // get() blocks until the worker is done and leaves pending_ invalid. A nested Adopt therefore
    // returns at once, and SetNavMesh below doesn't take this result for a rival build.
    std::shared_ptr<NavMeshData> mesh = self.pending_.get();
    double waited = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    if (waited >= 1.0) Log::Info("Navmesh: the frame waited " + std::to_string(int(waited + 0.5)) + " ms for the build");
    // Pending state is moved to locals and cleared before the callback runs, so the callback may
    // itself start another background build without having its values wiped.
    const Scene* from = self.pendingScene_;
    auto onResult = std::move(self.onPending_);
    self.onPending_ = nullptr;
    self.pendingScene_ = nullptr;
    bool built = mesh != nullptr;
    // A failed background build keeps the old mesh; the callback still hears false.
    if (built) self.SetNavMesh(std::move(mesh), from);
    if (onResult) onResult(built);
}

const std::shared_ptr<NavMeshData>& NavigationWorld::navMesh() const {
    Adopt();
    return navMesh_;
}

void NavigationWorld::SetNavMesh(std::shared_ptr<NavMeshData> navMesh, const Scene* from) {
    if (pending_.valid() && navMesh) {   // an explicit mesh wins over one still being built
        pending_.wait();
        pending_ = {};
        onPending_ = nullptr;
    }
    Impl& w = *impl_;
    // The crowd points into the old mesh, so it is freed before navMesh_ lets go of it. The
    // indices are reset too, or PlaceAgent would use them to remove agents from the new crowd.
    dtFreeCrowd(w.crowd);
    w.crowd = nullptr;
    for (NavAgent* a : agents_) a->crowdIndex_ = -1;
    navMesh_ = std::move(navMesh);
    navMeshScene_ = from;
    // Without a mesh the query still holds the old pointer, so code that calls Nearest must first
    // check navMesh_ or the crowd.
    if (!navMesh_) return;
    w.query->init(navMesh_->impl->mesh, 2048);
    w.crowd = dtAllocCrowd();
    w.crowd->init(kMaxAgents, kMaxAgentRadius, navMesh_->impl->mesh);
    // A transform sits baseOffset above its navmesh point: at height 1.5 with an offset of 0.5 the
    // search starts from 1.0. AfterUpdate adds the offset back.
    for (NavAgent* a : agents_) PlaceAgent(*a, a->transform().position() - glm::vec3(0, a->baseOffset, 0));
}

void NavigationWorld::OnSceneUnloading(Scene& scene) {
    // Its floors are going; a navmesh left behind would walk the next scene's agents on them.
    if (pendingScene_ == &scene) {
        pending_.wait();
        pending_ = {};
        pendingScene_ = nullptr;
        onPending_ = nullptr;
    }
    // Agents stay listed and keep hasDestination_, so the next mesh places them and sends them on.
    if (navMeshScene_ == &scene) SetNavMesh(nullptr);
}

bool NavigationWorld::SamplePosition(const glm::vec3& position, float maxDistance, glm::vec3& hit) const {
    Adopt();
    if (!navMesh_) return false;
    // The box is at least 2 units high each way, but the straight-line distance decides: with
    // maxDistance 1, a floor 1.5 below is found and then rejected.
    float ext[3] = {maxDistance, std::max(maxDistance, 2.0f), maxDistance};
    dtPolyRef ref = 0;
    glm::vec3 p;
    if (!impl_->Nearest(position, ext, ref, p) || glm::distance(p, position) > maxDistance + 1e-4f) return false;
    hit = p;
    return true;
}

// On a partial route the corners are still filled and the result is false; if either end is off
// the mesh they stay empty.
bool NavigationWorld::CalculatePath(const glm::vec3& from, const glm::vec3& to, std::vector<glm::vec3>& corners) const {
    corners.clear();
    Adopt();
    if (!navMesh_) return false;
    Impl& w = *impl_;
    dtPolyRef a = 0, b = 0;
    glm::vec3 pa, pb;
    if (!w.Nearest(from, kPlaceExtents, a, pa) || !w.Nearest(to, kPlaceExtents, b, pb)) return false;
    int n = 0;
    bool complete = false;
    w.PathLength(a, &pa.x, b, &pb.x, n, &complete);
    for (int i = 0; i < n; ++i) corners.emplace_back(w.corners[std::size_t(3 * i)], w.corners[std::size_t(3 * i + 1)],
                                                     w.corners[std::size_t(3 * i + 2)]);
    return complete;
}

// ---- agents ------------------------------------------------------------------------------------

namespace {

// Turns an agent's settings into crowd parameters, with lower limits on size and speed. The ranges
// grow with the radius: 0.5 gives a collision range of 6 and a path optimization range of 15.
dtCrowdAgentParams ParamsOf(NavAgent& a) {
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = std::max(0.05f, a.radius);
    p.height = std::max(0.1f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    p.maxSpeed = std::max(0.0f, a.speed);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.separationWeight = 2.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 3;
    return p;
}

}  // namespace

// Adding twice does nothing. Before there is a mesh the agent is only listed, and SetNavMesh
// places it later.
void NavigationWorld::Add(NavAgent& agent) {
    if (agent.world_ == this) return;
    agent.world_ = this;
    agent.crowdIndex_ = -1;
    agents_.push_back(&agent);
    if (impl_->crowd) PlaceAgent(agent, agent.transform().position() - glm::vec3(0, agent.baseOffset, 0));
}

void NavigationWorld::Remove(NavAgent& agent) {
    if (agent.world_ != this) return;
    if (agent.crowdIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.world_ = nullptr;
    agent.velocity_ = glm::vec3(0.0f);
    std::erase(agents_, &agent);
}

// Takes the agent out of the crowd and adds it afresh at the nearest navmesh point, which drops
// its old corridor and target. An index of zero or more implies that the crowd exists.
void NavigationWorld::PlaceAgent(NavAgent& agent, const glm::vec3& position) {
    Impl& w = *impl_;
    if (agent.crowdIndex_ >= 0) w.crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.hasPath_ = false;
    agent.moving_ = false;
    dtPolyRef ref = 0;
    glm::vec3 p;
    if (!w.crowd || !w.Nearest(position, kPlaceExtents, ref, p)) {
        // Once the flag is set, further failed placements stay quiet.
        if (!agent.warnedOffMesh_)
            Log::Warning("NavAgent on \"" + agent.gameObject().name() + "\" is not close enough to the navmesh");
        agent.warnedOffMesh_ = true;
        return;
    }
    dtCrowdAgentParams params = ParamsOf(agent);
    agent.crowdIndex_ = w.crowd->addAgent(&p.x, &params);
    if (agent.crowdIndex_ < 0) {
        Log::Warning("NavAgent on \"" + agent.gameObject().name() + "\": too many agents");
        return;
    }
    agent.appliedSpeed_ = agent.speed;
    agent.appliedAcceleration_ = agent.acceleration;
    agent.appliedRadius_ = agent.radius;
    agent.appliedHeight_ = agent.height;
    agent.velocity_ = glm::vec3(0.0f);
    // Marks the transform's present state as known, so AfterUpdate doesn't place the agent a
    // second time, for example after Warp has moved it.
    agent.syncedRevision_ = agent.transform().revision();
    // The crowd lost the target with the old entry, so the destination is requested again from the
    // new spot.
    if (agent.hasDestination_) RequestDestination(agent);
}

// Clears the old progress first, so an early return leaves no stale path. An agent outside the
// crowd gets false here, and PlaceAgent asks again once it is in.
bool NavigationWorld::RequestDestination(NavAgent& agent) {
    Impl& w = *impl_;
    agent.arrived_ = false;
    agent.hasPath_ = false;
    agent.moving_ = false;
    agent.remaining_ = 0.0f;
    if (agent.crowdIndex_ < 0 || !w.crowd) return false;
    dtPolyRef targetRef = 0;
    glm::vec3 target;
    if (!w.Nearest(agent.destination_, kPlaceExtents, targetRef, target)) {
        w.crowd->resetMoveTarget(agent.crowdIndex_);
        return false;
    }
    agent.target_ = target;
    const dtCrowdAgent* ag = w.crowd->getAgent(agent.crowdIndex_);
    int n = 0;
    // Measured now, so the distance is never the old destination's.
    agent.remaining_ = w.PathLength(ag->corridor.getFirstPoly(), ag->npos, targetRef, &target.x, n);
    agent.hasPath_ = n > 0;
    // Already close enough: 0.4 left with a stoppingDistance of 0.5 counts as arrived and
    // remaining_ stays 0.4, while 0.005 left becomes 0.
    if (agent.remaining_ <= std::max(agent.stoppingDistance, kArriveEpsilon)) {
        agent.arrived_ = true;
        if (agent.remaining_ <= kArriveEpsilon) agent.remaining_ = 0.0f;
        w.crowd->resetMoveTarget(agent.crowdIndex_);
        return true;
    }
    // A stopped agent is marked as moving without a crowd target; that mark makes ApplyStopped
    // request the destination when it is released.
    agent.moving_ = true;
    if (!agent.stopped_) w.crowd->requestMoveTarget(agent.crowdIndex_, targetRef, &target.x);
    return true;
}

void NavigationWorld::ApplyStopped(NavAgent& agent) {
    Impl& w = *impl_;
    if (agent.crowdIndex_ < 0 || !w.crowd) return;
    if (agent.stopped_) {
        w.crowd->resetMoveTarget(agent.crowdIndex_);
        dtCrowdAgent* ag = w.crowd->getEditableAgent(agent.crowdIndex_);
        // Clearing the target alone would let the agent slow down over several frames; zeroing the
        // velocities halts it at once. moving_ stays set for the resume.
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        agent.velocity_ = glm::vec3(0.0f);
    } else if (agent.moving_) {
        RequestDestination(agent);
    }
}

bool NavigationWorld::Warp(NavAgent& agent, const glm::vec3& position) {
    Adopt();
    Impl& w = *impl_;
    dtPolyRef ref = 0;
    glm::vec3 p;
    // Looked up before anything changes, so a spot too far from the mesh leaves the agent where it
    // is.
    if (!w.crowd || !w.Nearest(position, kPlaceExtents, ref, p)) return false;
    agent.transform().SetPosition(p + glm::vec3(0, agent.baseOffset, 0));
    PlaceAgent(agent, p);
    return agent.crowdIndex_ >= 0;
}

// Remaining distance along the crowd's own path once it has one, else along a fresh query.
void NavigationWorld::Refresh(NavAgent& agent) {
    Impl& w = *impl_;
    const dtCrowdAgent* ag = w.crowd->getAgent(agent.crowdIndex_);
    int n = 0;
    // With a valid target the corridor already holds the route, so only its corners need working
    // out.
    if (ag->targetState == DT_CROWDAGENT_TARGET_VALID) {
        const dtPathCorridor& c = ag->corridor;
        agent.remaining_ = w.StraightLength(c.getPos(), c.getTarget(), c.getPath(), c.getPathCount(), n);
    } else if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
        agent.remaining_ = 0.0f;
        agent.hasPath_ = false;
        agent.moving_ = false;
        return;
    } else {
        // The crowd is still working on the request, so the route is measured from here to
        // target_. If that point isn't found, the last values stand.
        dtPolyRef targetRef = 0;
        glm::vec3 target;
        if (!w.Nearest(agent.target_, kPlaceExtents, targetRef, target)) return;
        agent.remaining_ = w.PathLength(ag->corridor.getFirstPoly(), ag->npos, targetRef, &target.x, n);
    }
    agent.hasPath_ = n > 0;
}

void NavigationWorld::AfterUpdate() {
    // Counts only while a build is pending, and before the pause check, so it runs on in paused
    // frames. With frames = 3 the third call adopts; 0 and 1 both adopt on the next call.
    if (pending_.valid() && --pendingFrames_ <= 0) Adopt();
    Impl& w = *impl_;
    if (!w.crowd) return;
    float dt = Engine::Current().time().deltaTime;
    // The braking cap divides by dt, so it must be above zero; written this way the test also
    // turns away NaN.
    if (!(dt > 0)) return;

    // A copy, so changes to agents_ can't upset the loops; a removed agent has index -1 and is
    // skipped.
    std::vector<NavAgent*> list = agents_;
    for (NavAgent* a : list) {
        if (a->crowdIndex_ < 0) continue;
        // Moved by game code (a teleport): take the agent along.
        if (a->transform().revision() != a->syncedRevision_) {
            PlaceAgent(*a, a->transform().position() - glm::vec3(0, a->baseOffset, 0));
            if (a->crowdIndex_ < 0) continue;
        }
        // Brake onto the stopping point instead of overshooting it by up to a frame's walk.
        float cap = a->speed;
        // The cap is the speed that covers the rest in one frame: 0.55 left, stoppingDistance 0.5
        // and dt 0.02 give 2.5, below a speed of 3.5.
        if (a->moving_ && !a->stopped_ && a->hasPath_)
            cap = std::clamp((a->remaining_ - a->stoppingDistance) / dt, 0.0f, a->speed);
        if (a->speed != a->appliedSpeed_ || cap != a->speed || a->acceleration != a->appliedAcceleration_ ||
            a->radius != a->appliedRadius_ || a->height != a->appliedHeight_) {
            dtCrowdAgentParams p = ParamsOf(*a);
            p.maxSpeed = cap;
            w.crowd->updateAgentParameters(a->crowdIndex_, &p);
            // While capped, -1 is stored so that the next uncapped frame sees a difference and
            // restores the full speed.
            a->appliedSpeed_ = cap == a->speed ? a->speed : -1.0f;
            a->appliedAcceleration_ = a->acceleration;
            a->appliedRadius_ = a->radius;
            a->appliedHeight_ = a->height;
            // maxSpeed limits the wanted velocity, but the present one changes only as fast as
            // acceleration allows, so it is scaled down here. v > cap also keeps the divisor above
            // zero.
            if (cap < a->speed) {
                dtCrowdAgent* e = w.crowd->getEditableAgent(a->crowdIndex_);
                float v = dtVlen(e->vel);
                if (v > cap) dtVscale(e->vel, e->vel, cap / v);
            }
        }
    }

    w.crowd->update(dt, nullptr);

    for (NavAgent* a : list) {
        if (a->crowdIndex_ < 0) continue;
        const dtCrowdAgent* ag = w.crowd->getAgent(a->crowdIndex_);
        if (a->moving_ && !a->stopped_) {
            Refresh(*a);
            // The crowd never says it has arrived; the agent stops itself.
            if (a->hasPath_ && a->remaining_ <= std::max(a->stoppingDistance + 1e-3f, kArriveEpsilon)) {
                a->arrived_ = true;
                a->moving_ = false;
                if (a->remaining_ <= kArriveEpsilon) a->remaining_ = 0.0f;
                w.crowd->resetMoveTarget(a->crowdIndex_);
                dtCrowdAgent* e = w.crowd->getEditableAgent(a->crowdIndex_);
                dtVset(e->vel, 0, 0, 0);
                dtVset(e->nvel, 0, 0, 0);
                dtVset(e->dvel, 0, 0, 0);
            }
        }
        // `ag` is the same crowd entry that was edited above, so an agent that has just arrived
        // reports zero velocity.
        a->velocity_ = glm::vec3(ag->vel[0], ag->vel[1], ag->vel[2]);
        Transform& t = a->transform();
        t.SetPosition(glm::vec3(ag->npos[0], ag->npos[1] + a->baseOffset, ag->npos[2]));
        glm::vec3 flat(a->velocity_.x, 0, a->velocity_.z);
        // Below a speed of 0.01 the direction is mostly noise, so the heading is kept.
        if (a->updateRotation && glm::dot(flat, flat) > 1e-4f) {
            float current = YawOf(t.forward());
            // The remainder picks the shorter turn: from 170 to -170 degrees is 20, not -340. The
            // clamp then limits it to angularSpeed, so 120 at dt 0.05 turns at most 6 degrees.
            float delta = std::remainder(YawOf(flat) - current, 360.0f);
            float step = a->angularSpeed * dt;
            float yaw = current + std::clamp(delta, -step, step);
            t.SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
        }
        // Records this method's own writes; otherwise the next frame would take them for a
        // teleport and place the agent again.
        a->syncedRevision_ = t.revision();
    }
}

}  // namespace mt
