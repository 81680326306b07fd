#pragma once
#include <glm/vec2.hpp>
#include <memory>

namespace mt {

class Mesh;

// A flat card of `size` centred on its object, facing a camera that looks along +z, with the
// whole picture on it the right way up.
std::shared_ptr<Mesh> PictureCard(glm::vec2 size);

}  // namespace mt
