#pragma once
// Plays a character to a place the way the level bot does: the navmesh plans the path, the test
// steers along it through real input, one physics step at a time.
#include <functional>
#include <vector>

#include "platform/engine/Transform.h"
#include "platform/navigation/NavigationWorld.h"

namespace mt::kit {

// The direction from `from` to `to` on the ground, as a stick or the arrow keys give it (screen
// right is world x, screen up world z): of length 1, or 0 when already there.
inline glm::vec2 GroundDirection(glm::vec3 from, glm::vec3 to) {
    const glm::vec2 d(to.x - from.x, to.z - from.z);
    return glm::length(d) > 1e-3f ? glm::normalize(d) : d;
}

// Until `done` or `maxSteps` steps: hands `steerTowards` the first corner of the path to `target`
// more than 0.8 from the character (or the target itself); it steers there for one physics step.
// The path is planned again every 25 steps. Says whether `done` came.
inline bool FollowPath(NavigationWorld& nav, const Transform& character, glm::vec3 target,
                       const std::function<bool()>& done, int maxSteps,
                       const std::function<void(glm::vec3)>& steerTowards) {
    std::vector<glm::vec3> corners;
    for (int i = 0; i < maxSteps; ++i) {
        if (done()) return true;
        const glm::vec3 p = character.position();
        if (i % 25 == 0) nav.CalculatePath(p, target, corners);
        glm::vec3 next = target;
        for (const glm::vec3& c : corners)
            if (glm::length(glm::vec2(c.x - p.x, c.z - p.z)) > 0.8f) {
                next = c;
                break;
            }
        steerTowards(next);
    }
    return done();
}

}  // namespace mt::kit
