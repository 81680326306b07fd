#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "AnimatorController.h"
#include "platform/engine/Component.h"

namespace mt {

enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorStateInfo {
    int shortNameHash = 0;      // 0: no state (no controller, or a layer that does not exist)
    float normalizedTime = 0;   // whole part: loops completed
    float length = 0;           // seconds, at speed 1
    float speed = 1;
    bool loop = false;
    bool IsName(std::string_view name) const { return shortNameHash != 0 && shortNameHash == AnimatorStringToHash(name); }
};

// Plays an AnimatorController on its object: one layer, trigger and bool parameters,
// transitions and cross-fades. The AnimationWorld advances every enabled animator after the
// behaviours' Update, so parameters set in Update take effect in the same frame.
// While a cross-fade runs, the current state stays the source state; it becomes the
// destination when the fade completes.
class Animator : public Component {
    MT_COMPONENT(Animator)
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    Animator(const Animator& other);   // the set-up, not the playback
    ~Animator() override;

    static int StringToHash(std::string_view name) { return AnimatorStringToHash(name); }

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    // false: disabling the animator (or its object) resets states and parameters to defaults.
    bool keepStateOnDisable = false;

    // A trigger stays set until a transition that tests it fires.
    void SetTrigger(int id);
    void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
    void ResetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
    void SetBool(int id, bool value);
    void SetBool(std::string_view name, bool value) { SetBool(StringToHash(name), value); }
    // A trigger reads true while it is set. Unknown parameters read false.
    bool GetBool(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(StringToHash(name)); }

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer) const;
    bool IsInTransition(int layer) const;
    // Name of the current state on layer 0; empty without a controller.
    const std::string& currentStateName() const;

    // Switches at once; normalizedTime is where the state starts.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    void Play(int stateHash, float normalizedTime = 0.0f);
    // Blends into the state over `duration` seconds (0: at once).
    void CrossFade(std::string_view stateName, float duration);
    void CrossFade(int stateHash, float duration);

    // One animation step: transitions, clock, pose. The AnimationWorld calls it every frame.
    void Update(float deltaTime);
    // Looks the animated nodes up again (after the hierarchy or a clip changed).
    void Rebind();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationWorld;
    struct Playing {
        int state = -1;
        float time = 0.0f;   // seconds into the state, speed applied
    };
    void EnsureStarted();
    void CacheLengths();
    void Reset();
    const AnimatorState* StateAt(int index) const;
    float Normalized(const Playing& p) const;
    AnimatorStateInfo InfoOf(const Playing& p) const;
    int ParameterIndex(int hash) const;
    void WarnUnknown(int hash, const char* what) const;
    std::string ownerName() const;
    const AnimatorTransition* FindTransition(float prevNorm, float curNorm) const;
    bool ConditionsHold(const AnimatorTransition& t) const;
    void Fire(const AnimatorTransition& t);
    void BeginFade(int state, float duration, float startTime);
    void ApplyPose();
    BoundClip* Bound(int state);

    std::shared_ptr<const AnimatorController> controller_;
    bool started_ = false;
    Playing current_;
    Playing next_;
    bool fading_ = false;
    float fadeElapsed_ = 0.0f;
    float fadeDuration_ = 0.0f;
    std::vector<char> values_;                       // parallel to the controller's parameters
    std::vector<std::unique_ptr<BoundClip>> bound_;  // per state, made on first play
    std::vector<float> lengths_;                     // per state
    mutable std::vector<int> warned_;
    std::size_t worldSlot_ = SIZE_MAX;
    class AnimationWorld* world_ = nullptr;
};

}  // namespace mt
