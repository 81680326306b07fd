/*
 * Moves the mesh's vertices between their resting places and random offsets, in alternating
 * outward and return phases. Awake finds the mesh and Start copies its vertices; without a mesh,
 * the later steps do nothing. Update either sets up a phase's start and end points or blends
 * between them and writes the result to the mesh.
 */
#include "ambient/JellyAnimation.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/render/Renderer.h"

namespace mt {

namespace {
// Two vertices count as one position within the same tolerance as vector equality elsewhere.
bool SamePosition(const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 d = a - b;
    return glm::dot(d, d) < 1e-10f;
}
}  // namespace

void JellyAnimation::Awake() {
    if (auto* r = GetComponent<MeshRenderer>(); r && r->sharedMesh()) mesh = &r->mesh();
    else Log::Warning("JellyAnimation: " + gameObject().name() + " has no mesh to move");
    stableVertices.clear();
}

void JellyAnimation::Start() {
    if (!mesh) return;
    verts = mesh->vertices();
    vertsInitial = verts;
    newVerts = verts;
    vertsStart.assign(verts.size(), glm::vec3(0.0f));
    timeSpan = interval * MILLISECONDS;

    maxZ = 0.0f;
    for (const glm::vec3& v : verts) maxZ = std::max(maxZ, v.z);

    const int n = int(verts.size());
    for (int i = 0; i < n; ++i) {
        // With sharedMulti a vertex skips its first match, so a position held by two vertices
        // stays unmarked, while one held by three has all three marked.
        int sameSeen = 0;
        for (int j = 0; j < n; ++j) {
            if (j == i || !SamePosition(verts[i], verts[j])) continue;
            if (sharedMulti && ++sameSeen < 2) continue;
            stableVertices[i] = verts[i];
            stableVertices[j] = verts[j];
        }
    }
}

void JellyAnimation::Update() {
    if (!mesh) return;
    const float now = Time::time();
    if (now >= nextTime) {
        startTime = now;
        ComputePhase();
        // Stepping from the previous deadline, not from now, keeps a late frame from delaying
        // every later phase.
        nextTime += interval;
    } else if (!first) {
        DrawPhase();
    }
}

void JellyAnimation::ComputePhase() {
    first = false;
    if (change) {
        for (std::size_t i = 0; i < vertsInitial.size(); ++i) {
            point = Random::insideUnitCircle() * changeRange;
            newVerts[i] = vertsInitial[i] + glm::vec3(point.x, point.y, 0.0f);
            vertsStart[i] = vertsInitial[i];
        }
    } else {
        newVerts = vertsInitial;
        // The return starts from where the last drawn frame left the vertices, so they do not
        // jump.
        vertsStart = verts;
    }
    change = !change;
}

void JellyAnimation::DrawPhase() {
    if (timeSpan <= 0.0f) return;
    // Half a second into an interval of 2 gives 500 / 2000 = 0.25 of the way.
    const float t = (Time::time() - startTime) * MILLISECONDS / timeSpan;
    for (std::size_t i = 0; i < verts.size(); ++i) {
        if (topStable && vertsInitial[i].z >= maxZ) continue;
        if (sharedStable && stableVertices.count(int(i))) continue;
        verts[i] = vertsStart[i] + (newVerts[i] - vertsStart[i]) * t;
    }
    mesh->SetVertices(verts);
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
}

}  // namespace mt
