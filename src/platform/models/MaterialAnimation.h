#pragma once
#include <string>

#include "platform/animation/AnimationClip.h"

namespace mt {

// Clip bindings for the materials of every renderer on the target object. Each renderer gets
// its own material copy on the first write, so a fading tree never fades its neighbours.
// "_Color" is the main colour (rgba); other colour names are kept on the material.
PropertyBinding MaterialColorProperty(std::string name = "_Color");
// A named float such as "_Alpha".
PropertyBinding MaterialFloatProperty(std::string name);
// Only the alpha of a colour, keyed as a float (x).
PropertyBinding MaterialAlphaProperty(std::string colorName = "_Color");

}  // namespace mt
