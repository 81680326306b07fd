/*
 * A test component that appends a line for each callback to a list shared between objects, so
 * their relative order can be compared. The list belongs to the test and must outlive the
 * component, because OnDestroy writes to it too.
 */
#pragma once
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace mt::test {

// Writes "<object>:<callback>" for every callback it receives.
class Recorder : public Behaviour {
    MT_COMPONENT(Recorder)
public:
    // Without a list nothing is recorded, which suits tests that only use the marker.
    explicit Recorder(std::vector<std::string>* out = nullptr) : out_(out) {}
    int marker = 0;          // a field builders write between Instantiate and the first frame
    // Stays -1 until Start has run.
    int markerSeenInStart = -1;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        markerSeenInStart = marker;
        Note("Start");
    }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) {
        if (out_) out_->push_back(gameObject().name() + ":" + what);
    }
    std::vector<std::string>* out_;
};

}  // namespace mt::test
