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
    // Behind a panel the player reads, the blurred picture is blurred once and kept while the
    // camera holds still, even with the clock running: what moves behind a blur this strong is
    // not worth a scene and a blur every frame. A moved camera or a new object draws it again.
    // Off, the picture is kept only while the clock is stopped (the pause menu).
    bool holdPicture = false;
};

}  // namespace mt
