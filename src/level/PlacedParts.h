#pragma once
#include <glm/vec3.hpp>
#include <vector>

namespace mt {

// What a level record carries besides the transform, as the builder writes it into a placed copy
// and the export reads it back. The behaviours holding these (hint spots, patrols, foods) belong
// to the gameplay above this layer; they implement these so the builder needs none of them.
class LevelMessage {
public:
    virtual ~LevelMessage() = default;
    virtual int levelMessageId() const = 0;
    virtual void setLevelMessageId(int id) = 0;
};

class LevelPatrol {
public:
    virtual ~LevelPatrol() = default;
    virtual const std::vector<glm::vec3>& levelWayPoints() const = 0;
    virtual void setLevelWayPoints(std::vector<glm::vec3> points) = 0;
};

// A food: what eating it adds to the score, the same for every food of its kind.
class LevelScoreItem {
public:
    virtual ~LevelScoreItem() = default;
    virtual int levelScorePoints() const = 0;
};

}  // namespace mt
