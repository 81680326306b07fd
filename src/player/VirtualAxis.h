#pragma once
#include <string>

namespace mt {

// One named axis of an on-screen control. The control keeps the value itself (the player
// character reads it from the control); it is mirrored into the input layer's registry so that
// the platform's axis reset and desktop tools see the same number.
class VirtualAxis {
public:
    VirtualAxis() = default;
    explicit VirtualAxis(std::string axisName) : name(std::move(axisName)) {}

    std::string name;

    float GetValue() const { return value_; }
    // Clamped to -1..1; a value that is not a number reads as 0.
    void Update(float value);

    // Joins or leaves the input layer's registry of virtual axes.
    void Register();
    void Remove();

private:
    float value_ = 0.0f;
    bool registered_ = false;
};

}  // namespace mt
