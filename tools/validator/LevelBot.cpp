// The level bot: plays a shipped level as a player holding the on-screen stick would. It plans
// on a grid sampled from the level's navmesh (where the ball's centre may go), keeps away from
// burs, swamps and springboards where it can, walks around bears and wolves as they move, and
// steers by dragging the stick's knob; it never touches positions or velocities.
#include "LevelBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <queue>
#include <set>
#include <functional>

#include "core/Constants.h"
#include "core/GameManager.h"
#include "enemies/EnemyAI.h"
#include "enemies/HitPlayer.h"
#include "level/LevelController.h"
#include "outcome/GoalManager.h"
#include "outcome/ScoreManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputRecording.h"
#include "platform/navigation/NavigationWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Screen.h"
#include "platform/services/Advertising.h"
#include "platform/services/MemorySettingsStore.h"
#include "platform/services/WebRequest.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "player/FoodPickup.h"
#include "player/Joystick.h"
#include "player/MagicPlace.h"
#include "player/PlayerController.h"
#include "player/PlayerHealth.h"
#include "player/RiverCollision.h"
#include "player/SpringBoardJump.h"
#include "player/SwampCollision.h"
#include "scenes/GameScenes.h"
#include "scenes/LevelReady.h"
#include "scenes/SceneCommon.h"

namespace mt {

namespace {

// In metres. Path turns cell steps into metres with it, and Clear samples a line about every half
// cell, 0.25 m.
constexpr float kCell = 0.5f;             // planning grid
constexpr float kEnemyReach = 2.4f;       // kept from a bear's or wolf's centre (their reach is ~2 m ahead)
constexpr float kEnemyLookAhead = 0.6f;   // seconds of an enemy's walk also kept clear
// Infinity compares equal to itself and exceeds any finite penalty, so it can be tested with ==
// and can't be mistaken for costly ground.
constexpr float kBlocked = std::numeric_limits<float>::infinity();

// Every request fails at once: the validator never goes online.
class OfflineRequest : public WebRequest {
public:
    // Done from construction with an error set, so code that polls isDone() finds the failure at
    // its first look and does not wait.
    explicit OfflineRequest(std::string url) : url_(std::move(url)) {}
    const std::string& url() const override { return url_; }
    bool isDone() const override { return true; }
    std::size_t bytesReceived() const override { return 0; }
    std::string error() const override { return "offline"; }
    std::string text() const override { return {}; }

private:
    std::string url_;
};
class OfflineWeb : public IWebService {
public:
    std::shared_ptr<WebRequest> Get(const std::string& url) override { return std::make_shared<OfflineRequest>(url); }
};

// World z becomes the y of the 2D point. In the planning code below, .y of a vec2 on the ground
// therefore means world z, not height.
glm::vec2 XZ(const glm::vec3& p) { return {p.x, p.z}; }

// A rectangle on the ground (world x/z) with the penalty for rolling through it.
struct Zone {
    // Corners in world metres; the tests against them include the edges.
    glm::vec2 lo, hi;
    // Extra cost per metre: a step costs its length times (1 + penalty), so 40 makes a 0.5 m step
    // count as 20.5 m. AddWater and BlockExit ignore it.
    float penalty;
};

// A food of the level; eaten once its pickup has fired or the food is gone.
struct Food {
    // A handle rather than a pointer, because this entry outlives the pickup: once the object is
    // gone, get() gives null and eaten() reads that as eaten.
    Handle<FoodPickup> pickup;
    // Taken once in Prepare, so the place can still be reported when the pickup no longer exists.
    glm::vec2 at;
    bool eaten() const {
        FoodPickup* f = pickup.get();
        return !f || f->triggered;
    }
};

// An enemy as the bot sees it: where it stood at the last TrackEnemies call and its smoothed
// ground velocity in metres per second.
struct Enemy {
    Transform* transform;
    glm::vec2 last;
    glm::vec2 velocity{0.0f};
};

// The planning map, kept as layers over the same cells. walk_ and penalty_ are set up in Prepare,
// dynamic_ (enemies) is redrawn at each replan, exit_ holds until OpenExit, and water_ blocks or
// merely costs depending on protected_. Cost merges them into one number for Path and Clear. Build
// has to come first, since it sets the size that the other layers copy.
class Grid {
public:
    // Walkable cells: those whose centre lies on the navmesh (the mesh is already shrunk by the
    // ball's radius, so a walkable centre is a place the ball fits).
    bool Build(const NavigationWorld& nav) {
        const auto& mesh = nav.navMesh();
        if (!mesh) return false;
        const Bounds b = mesh->bounds();
        origin_ = glm::vec2(b.min().x, b.min().z);
        // Cell centres sit on multiples of kCell from the corner, so the far edge needs one more:
        // 10 m gives 20 steps and 21 centres.
        w_ = int(std::ceil((b.max().x - b.min().x) / kCell)) + 1;
        h_ = int(std::ceil((b.max().z - b.min().z) / kCell)) + 1;
        walk_.assign(std::size_t(w_ * h_), 0);
        penalty_.assign(walk_.size(), 0.0f);
        for (int z = 0; z < h_; ++z)
            for (int x = 0; x < w_; ++x) {
                const glm::vec2 c = Center(x, z);
                glm::vec3 hit;
                // The sample may snap to a nearby point of the mesh. Requiring a sideways shift
                // under 5 cm means the centre itself lies on it, and the height test drops
                // surfaces away from ground level.
                if (nav.SamplePosition({c.x, 0.0f, c.y}, 0.3f, hit) && glm::length(XZ(hit) - c) < 0.05f &&
                    std::abs(hit.y) < 0.6f)
                    walk_[Index(x, z)] = 1;
            }
        return true;
    }

    // Overlapping zones keep the larger penalty instead of adding up: a cell under both 40 and 20
    // costs 40.
    void AddZone(const Zone& zone) {
        for (int z = 0; z < h_; ++z)
            for (int x = 0; x < w_; ++x) {
                const glm::vec2 c = Center(x, z);
                if (c.x >= zone.lo.x && c.x <= zone.hi.x && c.y >= zone.lo.y && c.y <= zone.hi.y)
                    penalty_[Index(x, z)] = std::max(penalty_[Index(x, z)], zone.penalty);
            }
    }

    // The cost of entering a cell: infinite where the ball cannot be or an enemy walks.
    float Cost(int x, int z) const {
        // The range test must come first, as Index does not check its arguments. The optional
        // layers below are empty until used, and an empty layer blocks nothing.
        if (x < 0 || z < 0 || x >= w_ || z >= h_ || !walk_[Index(x, z)]) return kBlocked;
        if (!dynamic_.empty() && dynamic_[Index(x, z)]) return kBlocked;
        if (!exit_.empty() && exit_[Index(x, z)]) return kBlocked;
        // With the charm, water costs at least 60, more than a bur's 40: a 0.5 m step counts as
        // 30.5 m, so a dry way round is taken unless it is very long.
        if (!water_.empty() && water_[Index(x, z)]) return protected_ ? std::max(60.0f, penalty_[Index(x, z)]) : kBlocked;
        return penalty_[Index(x, z)];
    }

    // Swamps and rivers: no way at all without the water charm, a costly one with it.
    void AddWater(const Zone& zone) {
        // The layer is made with the first zone. On a level without water it stays empty, and Cost
        // and Nearest skip it.
        if (water_.empty()) water_.assign(walk_.size(), 0);
        for (int z = 0; z < h_; ++z)
            for (int x = 0; x < w_; ++x) {
                const glm::vec2 c = Center(x, z);
                if (c.x >= zone.lo.x && c.x <= zone.hi.x && c.y >= zone.lo.y && c.y <= zone.hi.y) water_[Index(x, z)] = 1;
            }
    }
    // Changes what water costs without touching the layer, so it can be set again before each plan
    // as the charm comes and goes.
    void SetProtected(bool on) { protected_ = on; }
    bool Water(glm::vec2 p) const {
        const glm::ivec2 c = CellOf(p);
        return Inside(c) && !water_.empty() && water_[Index(c.x, c.y)];
    }

    // Sizes the layer as well as clearing it, so it has to run before BlockCapsule, which writes
    // into dynamic_ without a check.
    void ClearDynamic() { dynamic_.assign(walk_.size(), 0); }
    // The exit is kept clear of until every food is eaten: rolling in ends the level.
    void BlockExit(const Zone& zone) {
        exit_.assign(walk_.size(), 0);
        for (int z = 0; z < h_; ++z)
            for (int x = 0; x < w_; ++x) {
                const glm::vec2 c = Center(x, z);
                if (c.x >= zone.lo.x && c.x <= zone.hi.x && c.y >= zone.lo.y && c.y <= zone.hi.y) exit_[Index(x, z)] = 1;
            }
    }
    // An emptied layer reads as no blocked cells in both Cost and Nearest.
    void OpenExit() { exit_.clear(); }
    // Blocks a capsule of cells from a to b with radius r.
    void BlockCapsule(glm::vec2 a, glm::vec2 b, float r) {
        // Visits just the cells of the capsule's bounding box, clamped to the grid, since an enemy
        // near the edge reaches beyond it.
        const glm::ivec2 lo = CellOf(glm::min(a, b) - glm::vec2(r)), hi = CellOf(glm::max(a, b) + glm::vec2(r));
        for (int z = std::max(0, lo.y); z <= std::min(h_ - 1, hi.y); ++z)
            for (int x = std::max(0, lo.x); x <= std::min(w_ - 1, hi.x); ++x) {
                const glm::vec2 c = Center(x, z);
                const glm::vec2 ab = b - a;
                // Projects the centre onto the segment and clamps to its ends. With a (0, 0), b
                // (2, 0) and c (3, 1), 6 / 4 = 1.5 becomes 1 and the distance to b is 1.41. An
                // enemy standing still has a equal to b; t is then 0, which avoids dividing by
                // zero and leaves a circle.
                const float t = glm::dot(ab, ab) > 1e-6f ? std::clamp(glm::dot(c - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f)
                                                         : 0.0f;
                if (glm::length(c - (a + ab * t)) <= r) dynamic_[Index(x, z)] = 1;
            }
    }

    glm::ivec2 CellOf(glm::vec2 p) const {
        // Rounds to the nearest centre: 0.6 m from the origin is 1.2 cells, plus 0.5 and floored
        // gives cell 1, centred at 0.5 m. floor, unlike a cast, sends points left of the grid to
        // negative cells, which the range checks then refuse.
        return {int(std::floor((p.x - origin_.x) / kCell + 0.5f)), int(std::floor((p.y - origin_.y) / kCell + 0.5f))};
    }
    glm::vec2 Center(int x, int z) const { return origin_ + glm::vec2(x, z) * kCell; }
    bool Inside(glm::ivec2 c) const { return c.x >= 0 && c.y >= 0 && c.x < w_ && c.y < h_; }

    // The walkable cell nearest to p (within a few metres), for goals and starts just off the mesh.
    bool Nearest(glm::vec2 p, glm::ivec2& out, bool allowDynamic) const {
        // Searches square rings around p's own cell, up to 8 cells (4 m) out, and stops after the
        // first ring with an allowed cell, taking the closest in that ring. out is left as it was
        // when the result is false.
        const glm::ivec2 c = CellOf(p);
        float best = std::numeric_limits<float>::max();
        for (int r = 0; r <= 8 && best == std::numeric_limits<float>::max(); ++r)
            for (int dz = -r; dz <= r; ++dz)
                for (int dx = -r; dx <= r; ++dx) {
                    // Keeps to the ring's outline; the cells inside it were tried with a smaller
                    // r.
                    if (std::max(std::abs(dx), std::abs(dz)) != r) continue;
                    const glm::ivec2 n = c + glm::ivec2(dx, dz);
                    if (!Inside(n) || !walk_[Index(n.x, n.y)]) continue;
                    // Path lets the start lie in an enemy's zone, since the ball may already be
                    // there, but not the goal.
                    if (!allowDynamic && !dynamic_.empty() && dynamic_[Index(n.x, n.y)]) continue;
                    if (!exit_.empty() && exit_[Index(n.x, n.y)]) continue;
                    // The same rule as in Cost: without the charm a water cell is no place to
                    // start or end.
                    if (!protected_ && !water_.empty() && water_[Index(n.x, n.y)]) continue;
                    const float d = glm::length(Center(n.x, n.y) - p);
                    if (d < best) {
                        best = d;
                        out = n;
                    }
                }
        return best != std::numeric_limits<float>::max();
    }

    // A* over the grid. `length` gets the path's length in metres.
    bool Path(glm::vec2 from, glm::vec2 to, std::vector<glm::vec2>& out, float* length = nullptr) const {
        // out is emptied first, so a failed search leaves no old path behind. The result runs from
        // the start cell's centre to the goal cell's centre, and either may be a few cells away
        // from the point asked for.
        out.clear();
        glm::ivec2 s, g;
        if (!Nearest(from, s, true) || !Nearest(to, g, false)) return false;
        const int n = w_ * h_;
        std::vector<float> dist(std::size_t(n), std::numeric_limits<float>::max());
        std::vector<int> prev(std::size_t(n), -1);
        using Item = std::pair<float, int>;
        // std::greater turns the queue into a min-heap, so the entry with the lowest estimated
        // total comes out first.
        std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
        // Straight-line metres to the goal. Penalties are not negative, so a real route costs no
        // less than this, which is what lets the search stop when the goal is taken from the
        // queue.
        auto heuristic = [&](int i) { return glm::length(glm::vec2(i % w_ - g.x, i / w_ - g.y)) * kCell; };
        const int start = Index(s.x, s.y), goal = Index(g.x, g.y);
        dist[start] = 0.0f;
        open.push({heuristic(start), start});
        while (!open.empty()) {
            auto [f, i] = open.top();
            open.pop();
            if (i == goal) break;
            // A cell is pushed again when a cheaper way to it turns up, and the old entry stays in
            // the queue. Taking the heuristic off f gives the cost at the time of the push; if
            // that is above the present one, the entry is stale. The small margin absorbs float
            // rounding.
            if (f - heuristic(i) > dist[i] + 1e-4f) continue;
            const int x = i % w_, z = i / w_;
            for (int dz = -1; dz <= 1; ++dz)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (!dx && !dz) continue;
                    const float c = Cost(x + dx, z + dz);
                    if (c == kBlocked) continue;
                    // No cutting of corners past blocked cells.
                    if (dx && dz && (Cost(x + dx, z) == kBlocked || Cost(x, z + dz) == kBlocked)) continue;
                    const int j = Index(x + dx, z + dz);
                    // Metres weighted by the cell entered: a straight step onto free ground costs
                    // 0.5, onto a penalty of 20 it costs 10.5. The planner accepts a detour of
                    // that size to avoid the cell.
                    const float nd = dist[i] + (dx && dz ? 1.41421f : 1.0f) * kCell * (1.0f + c);
                    if (nd < dist[j]) {
                        dist[j] = nd;
                        prev[j] = i;
                        open.push({nd + heuristic(j), j});
                    }
                }
        }
        // A goal without a predecessor was not reached, unless it is the start itself, which gives
        // a path of one point.
        if (prev[goal] < 0 && goal != start) return false;
        // Follows the predecessors back from the goal; the start still has -1, which ends the
        // loop. The points come out in reverse and are turned round below.
        for (int i = goal; i >= 0; i = prev[i]) out.push_back(Center(i % w_, i / w_));
        std::reverse(out.begin(), out.end());
        if (length) {
            *length = 0.0f;
            // Plain metres without penalties, so NextFood ranks foods by the distance rolled, not
            // by the weighted cost.
            for (std::size_t k = 1; k < out.size(); ++k) *length += glm::length(out[k] - out[k - 1]);
        }
        return true;
    }

    // Whether the ball can roll straight from a to b without touching a cell costlier than `limit`.
    bool Clear(glm::vec2 a, glm::vec2 b, float limit) const {
        const float len = glm::length(b - a);
        // At least one step, so both ends are tested even when a and b coincide. A line of 3 m
        // gets 12 steps of 0.25 m.
        const int steps = std::max(1, int(len / (kCell * 0.5f)));
        for (int k = 0; k <= steps; ++k) {
            const glm::ivec2 c = CellOf(a + (b - a) * (float(k) / float(steps)));
            const float cost = Cost(c.x, c.y);
            if (cost == kBlocked) {
                if (k == 0) continue;   // the ball itself may stand where an enemy is kept clear of
                return false;
            }
            // Steer passes the worst cost on the planned path as the limit, so a shortcut may not
            // cross worse ground than the plan itself does.
            if (cost > limit) return false;
        }
        return true;
    }

private:
    // Row by row along x. Path undoes it with i % w_ and i / w_: in a grid 20 wide, cell (3, 2) is
    // 43, and 43 gives back 3 and 2. Callers check the range.
    int Index(int x, int z) const { return z * w_ + x; }
    glm::vec2 origin_{0.0f};
    int w_ = 0, h_ = 0;
    std::vector<std::uint8_t> walk_;
    std::vector<std::uint8_t> dynamic_;
    std::vector<std::uint8_t> exit_;
    std::vector<std::uint8_t> water_;
    bool protected_ = false;
    std::vector<float> penalty_;
};

// Gathers the components of type T in the scene, in the order of its roots, leaving out objects
// already marked destroyed. The pointers are plain ones, valid as long as the objects are.
template <class T>
std::vector<T*> Live(Scene& scene) {
    std::vector<T*> out;
    for (Transform* root : scene.roots())
        for (T* c : root->gameObject().GetComponentsInChildren<T>())
            if (!c->gameObject().destroyed()) out.push_back(c);
    return out;
}

// The ground rectangle of every trigger collider on the object and below it.
void AddTriggerZones(Grid& grid, GameObject& object, float margin, float penalty) {
    for (Collider* c : object.GetComponentsInChildren<Collider>()) {
        // The margin widens each rectangle because the grid plans for the ball's centre, while its
        // surface touches a trigger earlier.
        if (!c->isTrigger || !c->enabled()) continue;
        const Bounds b = c->bounds();
        grid.AddZone({XZ(b.min()) - glm::vec2(margin), XZ(b.max()) + glm::vec2(margin), penalty});
    }
}

// One play of one level on an engine the caller owns. Prepare opens the level, starts play and
// builds the grid; Play drives the stick from target to target; Finish turns what was recorded
// into the LevelRun. Engine frames are run through Frame(), which keeps the recording and the
// statistics in step with the game. The members point into the current scene, so a new play needs
// a new Bot.
class Bot {
public:
    Bot(Engine& engine, const BotOptions& options, InputRecorder* recorder)
        : engine_(engine), options_(options), recorder_(recorder) {}

    LevelRun Run(int level) {
        run_.level = level;
        // A failed Prepare returns with its reason in run_.failure, and Finish is skipped because
        // the members it reads may still be null.
        if (!Prepare()) return run_;
        Play();
        Finish();
        return run_;
    }

private:
    void Frame() {
        if (recorder_) recorder_->FrameDuration(frames_++, options_.frameSeconds);
        engine_.Frame(options_.frameSeconds);
        // Off until Prepare has filled the members that Record reads, and off again in Finish.
        if (playing_) Record();
    }

    // Once a frame during play: the path, health lost, enemies close by.
    void Record() {
        const glm::vec2 p = PlayerAt();
        // Samples the path every 0.25 s of game time. distance adds the straight lines between
        // samples, so small wiggles in between are not counted.
        if (run_.path.empty() || Elapsed() >= nextSample_) {
            if (!run_.path.empty()) run_.distance += glm::length(p - run_.path.back());
            run_.path.push_back(p);
            nextSample_ = Elapsed() + 0.25f;
        }
        const float h = health_->currentHealth;
        // Adds up the falls alone, so healing does not cancel damage: 80, 60, 90, 70 gives 20 + 20
        // = 40.
        if (h < lastHealth_) run_.damage += lastHealth_ - h;
        lastHealth_ = h;
        for (std::size_t i = 0; i < enemies_.size(); ++i)
            if (glm::length(XZ(enemies_[i].transform->position()) - p) < 5.0f) metEnemies_.insert(i);
    }

    // The level from above, before anything is eaten.
    void Picture() {
        // Called from Prepare before play begins, because food, charms and enemies change once it
        // does. CountHazards later measures the path against these boxes and routes.
        LevelPicture& pic = run_.picture;
        auto addColliders = [&](GameObject& o, LevelPicture::Kind kind, bool triggers) {
            for (Collider* c : o.GetComponentsInChildren<Collider>()) {
                if (c->isTrigger != triggers || !c->enabled()) continue;
                const Bounds b = c->bounds();
                pic.boxes.push_back({XZ(b.min()), XZ(b.max()), kind});
            }
        };
        struct Group {
            const char* path;
            LevelPicture::Kind kind;
        };
        for (const Group g : {Group{"Environment/Sands", LevelPicture::Floor}, Group{"Environment/Landstones", LevelPicture::Floor},
                              Group{"Environment/Walls", LevelPicture::Solid}, Group{"Environment/Logs", LevelPicture::Solid},
                              Group{"Environment/Rocks", LevelPicture::Solid}, Group{"Environment/Stones", LevelPicture::Solid},
                              Group{"Environment/Stumps", LevelPicture::Solid}, Group{"Environment/Trees", LevelPicture::Solid}})
            if (GameObject* o = GameObject::Find(g.path)) addColliders(*o, g.kind, false);
        for (SwampCollision* w : Live<SwampCollision>(scene())) addColliders(w->gameObject(), LevelPicture::Water, true);
        for (RiverCollision* w : Live<RiverCollision>(scene())) addColliders(w->gameObject(), LevelPicture::Water, true);
        if (GameObject* o = GameObject::Find("Environment/Boards")) addColliders(*o, LevelPicture::Bridge, false);
        for (HitPlayer* b : Live<HitPlayer>(scene())) addColliders(b->gameObject(), LevelPicture::Bur, true);
        for (SpringBoardJump* j : Live<SpringBoardJump>(scene())) addColliders(j->gameObject(), LevelPicture::Spring, true);
        for (EnemyAI* e : Live<EnemyAI>(scene())) {
            std::vector<glm::vec2> route;
            for (const glm::vec3& w : e->patrolWayPoints) route.push_back(XZ(w));
            // An enemy without waypoints gets its own position as a route of one point, so patrols
            // keeps one entry per enemy and its indices match enemies_.
            if (route.empty()) route.push_back(XZ(e->transform().position()));
            pic.patrols.push_back(route);
        }
        for (const Food& f : foods_) pic.foods.push_back(f.at);
        for (MagicPlace* m : Live<MagicPlace>(scene())) pic.magics.push_back(XZ(m->transform().position()));
        pic.start = PlayerAt();
        pic.exit = XZ(exit_->transform().position());
        bool any = false;
        for (const LevelPicture::Box& b : pic.boxes) {
            if (b.kind != LevelPicture::Solid) continue;
            // The extent covers the solid boxes alone. The first one sets both corners, since
            // folding in the initial values could stretch the picture.
            pic.lo = any ? glm::min(pic.lo, b.lo) : b.lo;
            pic.hi = any ? glm::max(pic.hi, b.hi) : b.hi;
            any = true;
        }
    }

    // Hazards the path passed within 2 m of.
    void CountHazards() {
        for (const LevelPicture::Box& b : run_.picture.boxes) {
            if (b.kind != LevelPicture::Water && b.kind != LevelPicture::Bur && b.kind != LevelPicture::Spring) continue;
            for (const glm::vec2& p : run_.path) {
                // Gap between the point and the box on each axis, zero where they overlap. For a
                // box (0, 0)..(4, 2) and a point (5, 3) it is (1, 1), 1.41 m away, which counts; a
                // point inside gives 0.
                const glm::vec2 d = glm::max(glm::max(b.lo - p, p - b.hi), glm::vec2(0.0f));
                if (glm::length(d) < 2.0f) {
                    ++run_.hazardsNear;
                    // One near sample is enough, so a hazard counts once however often the ball
                    // passes it.
                    break;
                }
            }
        }
        // An enemy counts when its route comes within 3 m of the path (timing aside), or when it
        // came within 5 m of the ball.
        auto segmentDistance = [](glm::vec2 p, glm::vec2 a, glm::vec2 b) {
            const glm::vec2 ab = b - a;
            const float t = glm::dot(ab, ab) > 1e-6f ? std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f) : 0.0f;
            return glm::length(p - (a + ab * t));
        };
        for (std::size_t i = 0; i < run_.picture.patrols.size(); ++i) {
            const auto& route = run_.picture.patrols[i];
            bool near = false;
            for (std::size_t k = 0; k < route.size() && !near; ++k)
                for (const glm::vec2& p : run_.path)
                    if (segmentDistance(p, route[k], route[(k + 1) % route.size()]) < 3.0f) {
                        near = true;
                        break;
                    }
            // The same index names the same enemy in metEnemies_ here and in Record, as both lists
            // come from Live<EnemyAI> with no frame between. Being a set, it counts an enemy once
            // even when both rules hold.
            if (near) metEnemies_.insert(i);
        }
        run_.enemiesNear = int(metEnemies_.size());
    }
    // Tests before each frame and once more after the last, so a condition that already holds
    // costs no frame and one met by the final frame still counts.
    bool StepUntil(const std::function<bool()>& done, int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    Scene& scene() { return *engine_.currentScene(); }
    glm::vec2 PlayerAt() const { return XZ(player_->transform().position()); }

    // Keeps the first reason, as later ones tend to follow from it. Returns false so that callers
    // can write return Fail(...).
    bool Fail(const std::string& why) {
        if (run_.failure.empty()) run_.failure = why;
        return false;
    }

    // Takes the level from loading to the first moment of play. The order matters: objects are
    // looked up once the level is built, the stick once play has started, zones are added after
    // grid_.Build, and playing_ is switched on last.
    bool Prepare() {
        SceneManager::LoadScene(Constants::SCENE_LEVEL);
        if (!StepUntil([] { return SceneManager::activeSceneName() == Constants::SCENE_LEVEL; }, 50))
            return Fail("the level scene never opened");
        GameObject* gc = GameObject::FindWithTag("GameController");
        LevelReady* ready = nullptr;
        // Tries the object found by tag, then the one found by name. Either may be null or lack
        // the component; the first that has LevelReady is used.
        for (GameObject* o : {gc, GameObject::Find("GameController")})
            if (o && !ready) ready = o->GetComponent<LevelReady>();
        if (!ready) return Fail("the level scene has no level controller");
        if (!StepUntil([&] { return ready->built(); }, 600)) return Fail("the level never finished building");
        Frame();
        // Set before the remaining checks, so a level that was built but could not be played is
        // told apart from one that did not build.
        run_.built = true;

        gm_ = GameManager::Instance();
        player_ = GameObject::FindWithTag("Player");
        if (!gm_ || !player_) return Fail("no game manager or player character");
        pc_ = player_->GetComponent<PlayerController>();
        health_ = player_->GetComponent<PlayerHealth>();
        body_ = player_->GetComponent<Rigidbody>();
        if (!pc_ || !health_ || !body_) return Fail("the player character lacks its controller");
        // Optional: without a score display Finish asks the player controller for the score.
        if (GameObject* score = GameObject::Find("LevelCanvas/UI_Panel/Score")) score_ = score->GetComponent<ScoreManager>();
        run_.totalScore = gm_->getTotalLevelScore();
        // The list is complete after this loop and must not grow later, since skipped_ and
        // NextFood keep pointers to its elements.
        for (FoodPickup* f : Live<FoodPickup>(scene())) foods_.push_back({Handle<FoodPickup>(f), XZ(f->transform().position())});
        run_.foodsTotal = int(foods_.size());
        if (GameObject* exit = GameObject::Find("Environment/Exit/exit")) exit_ = exit;
        if (!exit_) {
            for (GoalManager* g : Live<GoalManager>(scene())) exit_ = &g->gameObject();
        }
        if (!exit_) return Fail("the level has no exit");

        // The stick, chosen as a player would: level 1 asks, the others keep the stored choice.
        gm_->SetInputType(Constants::INPUT_TYPE_JOYSTICK);
        if (level1()) {
            GameObject* ok = GameObject::Find("LevelCanvas/InitControls/InitControlsPanel/OKButton");
            GameObject* joy = GameObject::Find("LevelCanvas/InitControls/InitControlsPanel/Toggles/Joystick");
            if (!ok || !joy) return Fail("level 1 shows no control choice");
            // Pressed through the input module, so a recording of the run makes the choice too.
            for (GameObject* widget : {joy, ok}) {
                // The toggle comes first and OK second, because OK confirms the choice. Press and
                // release fall in separate frames, so the interface sees a full click on each.
                const glm::vec2 at = ui::FrameOf(*widget).screenRect().center();
                InputFeed::PointerMove(0, at);
                InputFeed::PointerDown(0, at);
                Frame();
                InputFeed::PointerUp(0, at);
                Frame();
            }
            if (gm_->inputType != Constants::INPUT_TYPE_JOYSTICK) return Fail("the stick could not be chosen on level 1");
        } else {
            // A tap anywhere away from the controls starts play.
            const glm::vec2 tap(options_.screenWidth * 0.5f, options_.screenHeight * 0.5f);
            InputFeed::PointerDown(0, tap);
            Frame();
            // The release gets no frame of its own here; it is taken in by the next one that runs.
            InputFeed::PointerUp(0, tap);
        }
        // The limit counts frames, so the time it allows follows frameSeconds: at 0.02 s a frame
        // it is 40 s.
        if (!StepUntil([&] { return !pc_->paused && !pc_->firstLevel; }, 2000)) return Fail("play never started");
        if (GameObject* joyObject = GameObject::Find("LevelCanvas/Joystick"))
            stick_ = joyObject->GetComponentInChildren<Joystick>();
        if (!stick_ || !stick_->gameObject().activeInHierarchy()) return Fail("the stick is not shown");

        if (!grid_.Build(engine_.Module<NavigationWorld>())) return Fail("the level has no navmesh");
        // Burs are costly, not blocked: at 40 a 0.5 m step counts as 20.5 m, so the ball crosses
        // one where no reasonable way round exists, such as a narrow passage.
        for (HitPlayer* bur : Live<HitPlayer>(scene())) AddTriggerZones(grid_, bur->gameObject(), 0.75f, 40.0f);
        auto addWater = [&](GameObject& o) {
            for (Collider* c : o.GetComponentsInChildren<Collider>()) {
                if (!c->isTrigger || !c->enabled()) continue;
                const Bounds b = c->bounds();
                // Widened by 0.7 m for the ball's size. The zone's penalty is not read here, as
                // the price of water is set in Grid::Cost.
                grid_.AddWater({XZ(b.min()) - glm::vec2(0.7f), XZ(b.max()) + glm::vec2(0.7f), 0.0f});
            }
        };
        for (SwampCollision* s : Live<SwampCollision>(scene())) addWater(s->gameObject());
        for (RiverCollision* r : Live<RiverCollision>(scene())) addWater(r->gameObject());
        // Half the penalty of a bur, so of two bad ways the planner prefers the springboard.
        for (SpringBoardJump* s : Live<SpringBoardJump>(scene())) AddTriggerZones(grid_, s->gameObject(), 0.6f, 20.0f);
        if (options_.verbose) {
            auto show = [](const char* what, GameObject& o) {
                for (Collider* c : o.GetComponentsInChildren<Collider>()) {
                    const Bounds b = c->bounds();
                    std::printf("    %s %s %s..%s y %.2f..%.2f\n", what, c->isTrigger ? "trigger" : "solid",
                                Point(XZ(b.min())).c_str(), Point(XZ(b.max())).c_str(), b.min().y, b.max().y);
                }
            };
            for (RiverCollision* r : Live<RiverCollision>(scene())) show("river", r->gameObject());
            for (SwampCollision* r : Live<SwampCollision>(scene())) show("swamp", r->gameObject());
            for (SpringBoardJump* r : Live<SpringBoardJump>(scene())) show("springboard", r->gameObject());
            for (HitPlayer* r : Live<HitPlayer>(scene())) show("bur", r->gameObject());
            if (GameObject* walls = GameObject::Find("Environment/Walls"))
                if (!walls->transform().children().empty()) show("wall", walls->transform().GetChild(0).gameObject());
        }
        for (EnemyAI* e : Live<EnemyAI>(scene()))
            enemies_.push_back({&e->transform(), XZ(e->transform().position())});
        hasWater_ = !Live<RiverCollision>(scene()).empty() || !Live<SwampCollision>(scene()).empty();
        for (MagicPlace* m : Live<MagicPlace>(scene())) {
            // A charm is fetched just where it helps: water needs a river or swamp on the level,
            // defence needs an enemy.
            if (m->magicType == MagicPlace::MagicType::water && hasWater_) magics_.push_back(m);
            if (m->magicType == MagicPlace::MagicType::defence && !enemies_.empty()) magics_.push_back(m);
        }

        // Every food and the exit must lie on the navmesh's reach from the start.
        auto& nav = engine_.Module<NavigationWorld>();
        std::vector<glm::vec3> corners;
        const glm::vec3 from = player_->transform().position();
        for (const Food& f : foods_) {
            const glm::vec3 at(f.at.x, 0.0f, f.at.y);
            glm::vec3 hit;
            if (!nav.SamplePosition(at, 1.0f, hit) || !nav.CalculatePath(from, hit, corners))
                unreachable_.push_back(at);
        }
        glm::vec3 exitHit;
        if (!nav.SamplePosition(exit_->transform().position(), 1.5f, exitHit) ||
            !nav.CalculatePath(from, exitHit, corners))
            return Fail("the exit cannot be reached on the navmesh");
        for (GoalManager* g : Live<GoalManager>(scene()))
            for (Collider* c : g->gameObject().GetComponentsInChildren<Collider>())
                if (c->isTrigger) {
                    const Bounds b = c->bounds();
                    if (options_.verbose)
                        std::printf("    exit trigger %s..%s\n", Point(XZ(b.min())).c_str(), Point(XZ(b.max())).c_str());
                    // Kept 1.2 m off each side, so the ball does not brush the trigger on its way
                    // to a food.
                    grid_.BlockExit({XZ(b.min()) - glm::vec2(1.2f), XZ(b.max()) + glm::vec2(1.2f), 0.0f});
                }
        // Zero for Elapsed(). The time limit and the reported seconds count from here, without the
        // loading and the start of play.
        playStart_ = engine_.time().time;
        Picture();
        lastHealth_ = health_->currentHealth;
        // Last, because from the next Frame on Record reads health_, enemies_, lastHealth_ and the
        // clock set above.
        playing_ = true;
        return true;
    }

    bool level1() const { return run_.level == 1; }

    int Eaten() const {
        int n = 0;
        for (const Food& f : foods_)
            if (f.eaten()) ++n;
        return n;
    }
    bool Won() const { return gm_->gameResult == Constants::RESULT_VICTORY; }
    bool Dead() const { return health_->isDead; }
    // Subtracts as double before narrowing, so a play late in a long-running engine keeps its
    // precision.
    float Elapsed() const { return float(engine_.time().time - playStart_); }

    // ---- the stick

    void Hold(glm::vec2 dir) {
        // The direction is on the ground, x and z, and goes straight onto the screen's x and y.
        // Its length does not matter beyond being nearly zero, which lets go of the stick and also
        // keeps normalize from dividing by zero.
        const glm::vec2 rest(stick_->m_StartPos);
        if (glm::length(dir) < 1e-4f) {
            Release();
            return;
        }
        if (!pressing_) {
            // Pressed in one frame, dragged from the next, as a finger does.
            InputFeed::PointerDown(0, rest);
            // The first Hold after a release therefore runs a whole frame itself, before the
            // caller's own.
            Frame();
            pressing_ = true;
        }
        // Full deflection whatever the length of dir: with a range of 100, (3, 4) puts the finger
        // at (60, 80) from rest. Speed is governed by the direction Steer picks, not by a partial
        // push.
        InputFeed::PointerMove(0, rest + glm::normalize(dir) * float(stick_->MovementRange));
    }
    void Release() {
        // Does nothing without an open press, so it can be called again while waiting and sends a
        // single PointerUp.
        if (!pressing_) return;
        InputFeed::PointerUp(0, glm::vec2(stick_->m_StartPos));
        pressing_ = false;
    }

    // ---- enemies

    void TrackEnemies() {
        const float dt = options_.frameSeconds;
        for (Enemy& e : enemies_) {
            const glm::vec2 p = XZ(e.transform->position());
            // Averages the old velocity with the newly measured one, which calms jitter and turns.
            // An enemy setting off at 2 m/s is taken as 1, then 1.5, then 1.75.
            e.velocity = glm::mix(e.velocity, (p - e.last) / dt, 0.5f);
            e.last = p;
        }
    }
    void BlockEnemies() {
        grid_.ClearDynamic();
        for (const Enemy& e : enemies_)
            grid_.BlockCapsule(e.last, e.last + e.velocity * kEnemyLookAhead, kEnemyReach);
    }
    // The nearest enemy, and how far it is.
    const Enemy* NearestEnemy(float& distance) const {
        // Null on a level without enemies; distance is then the largest float, so callers have to
        // test the pointer.
        const Enemy* best = nullptr;
        distance = std::numeric_limits<float>::max();
        for (const Enemy& e : enemies_) {
            const float d = glm::length(e.last - PlayerAt());
            if (d < distance) {
                distance = d;
                best = &e;
            }
        }
        return best;
    }

    // ---- driving

    // Rolls to `goal` until `done`; false when the level ended otherwise or time ran out.
    bool DriveTo(glm::vec2 goal, const std::function<bool()>& done, const char* what) {
        // Each turn of the loop checks for an end, follows the enemies, replans when due, steers
        // and runs a frame. A false result comes with a text in run_.failure, except when the
        // level was won or the character died, which callers ask for separately.
        std::vector<glm::vec2> path;
        // High enough that the first turn plans at once.
        int sinceReplan = 1000;
        float bestDistance = std::numeric_limits<float>::max();
        float lastProgress = Elapsed();
        int nudges = 0;
        while (true) {
            // Comes before the Won() test, because on the way to the exit winning is the goal
            // itself.
            if (done()) return true;
            if (Won() || Dead()) return false;
            if (player_->transform().position().y < -5.0f) return Fail("the character fell off the meadow");
            if (Elapsed() > options_.timeLimit) return Fail(std::string("ran out of time on the way to ") + what);
            TrackEnemies();
            const glm::vec2 p = PlayerAt();
            const float d = glm::length(goal - p);
            // Progress means getting at least 0.3 m closer, in a straight line, than ever before.
            // Rocking back and forth in front of an obstacle does not reset the clock.
            if (d < bestDistance - 0.3f) {
                bestDistance = d;
                lastProgress = Elapsed();
            }
            if (Elapsed() - lastProgress > 25.0f) {
                // Each 25 s without progress uses up one nudge. Three are tried, and the fourth
                // stall on the way to the same goal gives up.
                if (++nudges > 3)
                    return Fail(std::string("stuck on the way to ") + what + " at " + Point(goal) + " (ball at " +
                                Point(p) + ")");
                // Roll back a little, then try again.
                for (int i = 0; i < int(0.6f / options_.frameSeconds); ++i) {
                    // Away from the goal, with a sideways share so that the retry starts
                    // elsewhere. It draws on the game's seeded Random, so the same seed gives the
                    // same push.
                    Hold(p - goal + glm::vec2(Random::Range(-1.0f, 1.0f), Random::Range(-1.0f, 1.0f)));
                    Frame();
                }
                lastProgress = Elapsed();
                // Forgets the old record, otherwise the ball, now farther away, would have to beat
                // it before anything counted as progress.
                bestDistance = std::numeric_limits<float>::max();
                continue;
            }
            // Hurt, swimming or sinking: the character takes no direction until it is over.
            if (pc_->tookDamage || pc_->swimmingInSwamp || pc_->swimmingInRiver) {
                Release();
                // The frame still has to run, as game time is what ends the state being waited
                // for.
                Frame();
                continue;
            }

            // Replans every 0.2 s of game time instead of every frame, which would search the
            // whole grid each time. At 0.05 s a frame that is every fourth turn.
            if (++sinceReplan * options_.frameSeconds >= 0.2f) {
                sinceReplan = 0;
                // Charm and enemies go into the grid before the search, because Path reads both
                // through Cost. Steer tests its straight lines against the same state until the
                // next replan.
                grid_.SetProtected(gm_->waterActive);
                BlockEnemies();
                // An empty path tells Steer that there is no way at the moment; the goal is kept,
                // and the next replan tries again.
                if (!grid_.Path(p, goal, path)) path.clear();
            }
            Hold(Steer(p, goal, path));
            // Traces about once a second of game time.
            if (options_.verbose && ++traceFrame_ % int(1.0f / options_.frameSeconds) == 0) {
                const glm::vec3 q = player_->transform().position();
                std::printf("    t=%.0f ball (%.1f, %.2f, %.1f) goal %s path %zu%s%s\n", Elapsed(), q.x, q.y, q.z,
                            Point(goal).c_str(), path.size(), gm_->waterActive ? " water" : "",
                            gm_->defenceActive ? " shield" : "");
                if (path.empty())
                    for (const Enemy& e : enemies_)
                        if (glm::length(e.last - PlayerAt()) < 12.0f)
                            std::printf("      enemy at %s moving %s\n", Point(e.last).c_str(), Point(e.velocity).c_str());
            }
            Frame();
        }
    }

    // Returns the direction to push the stick in; Hold uses no more than the direction, and zero
    // means let go. With a path it aims at a point ahead and corrects the ball's present velocity,
    // since the ball keeps rolling after a push.
    glm::vec2 Steer(glm::vec2 p, glm::vec2 goal, const std::vector<glm::vec2>& path) {
        const glm::vec3 v3 = body_->velocity();
        const glm::vec2 vel(v3.x, v3.z);
        if (path.empty()) {
            // Nowhere to go for now (an enemy in the way): back away from it, or wait.
            float d;
            const Enemy* e = NearestEnemy(d);
            if (e && d < kEnemyReach + 1.5f) {
                // Out of its way: across its walk rather than ahead of it.
                glm::vec2 away = p - e->last;
                const float speed = glm::length(e->velocity);
                if (speed > 0.2f) {
                    const glm::vec2 along = e->velocity / speed;
                    // Takes out the part along the enemy's walk. With the enemy walking (1, 0) and
                    // the ball at (2, 1) from it, (0, 1) is left, a step to the side.
                    away -= along * glm::dot(away, along);
                    // Straight ahead of or behind the enemy nothing is left over, so a
                    // perpendicular to its walk is chosen.
                    if (glm::length(away) < 0.2f) away = glm::vec2(-along.y, along.x);
                }
                return away;
            }
            // No enemy close: brake against the ball's own motion, and let go once it is below 0.5
            // m/s.
            return glm::length(vel) > 0.5f ? -vel : glm::vec2(0.0f);
        }
        // The farthest point of the path the ball can roll to in a straight line.
        std::size_t nearest = 0;
        // The path can be up to 0.2 s old and the ball has moved since, so the search for a target
        // starts at the closest point, not at the first.
        float nd = std::numeric_limits<float>::max();
        for (std::size_t i = 0; i < path.size(); ++i) {
            const float d = glm::length(path[i] - p);
            if (d < nd) {
                nd = d;
                nearest = i;
            }
        }
        std::size_t pick = nearest;
        float worst = 0.0f;
        for (std::size_t i = nearest; i < path.size(); ++i) {
            const glm::ivec2 c = grid_.CellOf(path[i]);
            const float cost = grid_.Cost(c.x, c.y);
            // The highest cost on the path so far becomes the limit for the straight line. Blocked
            // cells are left out: an infinite limit would let the line cross any penalty.
            if (cost != kBlocked) worst = std::max(worst, cost);
            if (glm::length(path[i] - p) > 8.0f) break;
            // A hidden point does not end the loop, as a later one within 8 m may be in view
            // again.
            if (grid_.Clear(p, path[i], worst)) pick = i;
        }
        const bool last = pick + 1 >= path.size();
        // At the end the real goal replaces the last cell's centre, which can lie some way beside
        // it.
        glm::vec2 target = last ? goal : path[pick];
        // With nothing farther in view the nearest point is practically under the ball, so the
        // next one is taken to keep it moving.
        if (pick == nearest && !last) target = path[std::min(path.size() - 1, nearest + 1)];
        const glm::vec2 to = target - p;
        const float dist = glm::length(to);
        // Already on the target: brake, and avoid dividing by a length near zero.
        if (dist < 1e-3f) return -vel;
        // Slow down for the goal and for turns, so the ball does not sail past.
        const float cap = last ? std::clamp(dist * 1.8f, 1.0f, 6.0f) : std::clamp(dist * 1.2f + 1.5f, 2.5f, 6.0f);
        const glm::vec2 desired = to / dist * cap;
        const glm::vec2 steer = desired - vel;
        // Pushes along the difference between wanted and present velocity: rolling at (4, 0) with
        // (0, 3) wanted gives (-4, 3), which also cancels the drift. When the two nearly agree,
        // the ball is simply pushed on towards the target.
        return glm::length(steer) > 0.3f ? steer : to;
    }

    static std::string Point(glm::vec2 p) {
        char b[64];
        std::snprintf(b, sizeof b, "(%.1f, %.1f)", p.x, p.y);
        return b;
    }

    // Greedy by path length: the nearest uneaten food next.
    const Food* NextFood() {
        const Food* best = nullptr;
        float bestLength = std::numeric_limits<float>::max();
        // Ranks without enemies, which will have moved by the time the ball arrives; DriveTo puts
        // them back when it plans.
        grid_.ClearDynamic();
        grid_.SetProtected(gm_->waterActive);
        std::vector<glm::vec2> path;
        for (const Food& f : foods_) {
            if (f.eaten() || skipped_.count(&f)) continue;
            float length = 0.0f;
            const glm::vec2 at = f.at;
            // A food without a path ranks behind those with one, but is still tried, so its
            // failure reaches the report. Among such foods the nearer goes first.
            if (!grid_.Path(PlayerAt(), at, path, &length)) length = 1e6f + glm::length(at - PlayerAt());
            if (length < bestLength) {
                bestLength = length;
                best = &f;
            }
        }
        // Null when the foods are all eaten or skipped, which ends the loop in Play.
        return best;
    }

    void Play() {
        // Charms come before food, since the water charm opens cells that may lie on the way to
        // it.
        for (MagicPlace* m : magics_) {
            const glm::vec2 at = XZ(m->transform().position());
            const bool water = m->magicType == MagicPlace::MagicType::water;
            if (!DriveTo(at, [&] { return water ? gm_->waterActive : gm_->defenceActive; }, "a magic place")) {
                if (Won() || Dead() || !run_.failure.empty()) return;
            }
        }
        while (const Food* f = NextFood()) {
            const glm::vec2 at = f->at;
            if (!DriveTo(at, [f] { return f->eaten(); }, "a food")) {
                if (Won() || Dead() || player_->transform().position().y < -5.0f) return;
                // Give up on this one but play the rest, so the report names every problem.
                if (options_.verbose)
                    std::printf("  level %d: %s (t=%.1f, time scale %.2f)\n", run_.level, run_.failure.c_str(), Elapsed(),
                                Time::timeScale());
                // Skipping keeps NextFood from offering it again, and clearing the text lets Fail
                // record a later problem, since it keeps just the first. Finish still lists the
                // food as not eaten.
                skipped_.insert(f);
                run_.failure.clear();
            }
        }
        grid_.OpenExit();
        // The result is not needed: Finish asks Won() itself and takes the reason from
        // run_.failure.
        DriveTo(XZ(exit_->transform().position()), [this] { return Won(); }, "the exit");
        Release();
    }

    void Finish() {
        // The closing frames below must not add to the path or the damage.
        playing_ = false;
        CountHazards();
        // Read before the closing frames, so these figures describe the moment play ended; the
        // stars are read afterwards.
        run_.seconds = Elapsed();
        run_.foodsEaten = Eaten();
        run_.score = score_ ? score_->score : pc_->getScore();
        run_.exitReached = Won();
        run_.alive = !Dead();
        run_.health = health_->currentHealth;
        // Let the goal record the result the way the game does.
        StepUntil([] { return false; }, 2);
        run_.stars = gm_->getLevelStars(run_.level);
        std::string why;
        if (!run_.alive) why = "the character died";
        if (run_.foodsEaten < run_.foodsTotal) {
            why += (why.empty() ? "" : "; ") + std::to_string(run_.foodsTotal - run_.foodsEaten) + " food(s) not eaten:";
            for (const Food& f : foods_)
                if (!f.eaten()) why += " " + Point(f.at);
            for (glm::vec3 u : unreachable_) why += " [off the navmesh " + Point(XZ(u)) + "]";
            if (run_.exitReached) why += "; the exit was entered on the way to a food";
        }
        // The reason from DriveTo is used just when the exit was missed. A death with two foods
        // left reads: the character died; 2 food(s) not eaten: their places; the exit was not
        // reached.
        if (!run_.exitReached) why += (why.empty() ? "" : "; ") + (run_.failure.empty() ? "the exit was not reached" : run_.failure);
        else if (run_.stars != 3 && why.empty())
            why = "the goal recorded " + std::to_string(run_.stars) +
                  " star(s): the exit was entered before every food was eaten";
        // Replaces whatever was noted on the way, so it ends up empty when nothing above found a
        // fault.
        run_.failure = why;
    }

    Engine& engine_;
    BotOptions options_;
    InputRecorder* recorder_ = nullptr;
    std::uint64_t frames_ = 0;
    LevelRun run_;
    GameManager* gm_ = nullptr;
    GameObject* player_ = nullptr;
    PlayerController* pc_ = nullptr;
    PlayerHealth* health_ = nullptr;
    Rigidbody* body_ = nullptr;
    ScoreManager* score_ = nullptr;
    Joystick* stick_ = nullptr;
    GameObject* exit_ = nullptr;
    std::vector<Food> foods_;
    // Foods given up on, as pointers into foods_.
    std::set<const Food*> skipped_;
    std::vector<glm::vec3> unreachable_;
    std::vector<MagicPlace*> magics_;
    std::vector<Enemy> enemies_;
    bool hasWater_ = false;
    Grid grid_;
    bool pressing_ = false;
    bool playing_ = false;
    float nextSample_ = 0.0f;
    float lastHealth_ = 0.0f;
    // Indices into enemies_, the same as in the picture's patrols.
    std::set<std::size_t> metEnemies_;
    int traceFrame_ = 0;
    double playStart_ = 0.0;
};

}  // namespace

// Runs the level once, or options.replays times on one engine, and returns the last run. State
// that outlives an engine is reset and the random numbers are seeded first, then services and
// screen are set up before a scene loads, so equal options start from equal conditions.
LevelRun PlayLevel(int level, const BotOptions& options) {
    GameManager::ResetStaticsForTests();
    // Level 7 gets 1007. The monkey tool seeds with the same sum before it plays a recorded win,
    // so the two must change together.
    const std::uint64_t seed = std::uint64_t(1000 + level);
    Random::InitState(seed);
    LevelRun run;
    {
        Engine engine;
        InputRecorder recorder;
        if (!options.record.empty()) {
            if (!recorder.Open(options.record, seed)) {
                run.level = level;
                run.failure = "cannot write " + options.record;
                return run;
            }
            // Attached before the screen size and the first tap are fed in, so the recording holds
            // them too.
            recorder.Attach(engine.Module<InputModule>());
        }
        engine.Module<InputModule>();
        engine.SetService<ISettingsStore>(std::make_shared<MemorySettingsStore>());
        engine.SetService<IWebService>(std::make_shared<OfflineWeb>());
        engine.SetService<IAdvertising>(std::make_shared<SilentAdvertising>());
        Screen::SetSize(options.screenWidth, options.screenHeight);
        // Set in both places, as nothing here carries the input's screen size over to Screen.
        InputFeed::SetScreenSize({options.screenWidth, options.screenHeight});
        RegisterGameScenes();
        DirectStart::Current().level = level;
        // Zero or a negative count still plays once.
        for (int replay = 0; replay < std::max(1, options.replays); ++replay) {
            if (replay > 0) {
                // The won level moves on to the game-over screen; from there the next play
                // builds the level anew, as the screen's retry does.
                for (int i = 0; i < 500 && SceneManager::activeSceneName() == Constants::SCENE_LEVEL; ++i)
                    engine.Frame(options.frameSeconds);
                if (SceneManager::activeSceneName() == Constants::SCENE_LEVEL) {
                    run.failure = "the level never moved on to the game-over screen";
                    break;
                }
                if (GameManager* gm = GameManager::Instance()) gm->Reset();   // what the screen's retry clears
            }
            // A new bot for each play, since the old one points into a scene that has been left.
            Bot bot(engine, options, options.record.empty() ? nullptr : &recorder);
            run = bot.Run(level);
            // Called before the test below, so a failed play is reported to the callback as well.
            if (options.afterReplay) options.afterReplay(replay, run);
            if (!run.passed()) break;
        }
        engine.Quit();
    }
    return run;
}

}  // namespace mt
