#pragma once
#include "../engine/Component.h"

namespace mt {

// Blurs what its camera renders (the pause menu and panels blur the level behind them).
// Switch it with SetEnabled; the renderer applies it to the camera on the same object.
class BlurEffect : public Component {
    MT_COMPONENT(BlurEffect)
public:
    int downsample = 1;        // each step halves the working size (0..2)
    float blurSize = 3.0f;     // spread of the kernel in working pixels
    int blurIterations = 2;    // passes of a separable Gaussian
};

}  // namespace mt
