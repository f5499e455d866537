// Tweens: a value moved from where it is to an end value over a duration, eased, driven by the frame
// loop on scaled (default) or unscaled time.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "engine/anim/Ease.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

class Material;
class Sequence;
class Transform;
namespace animdetail {
struct TweenStore;
}

/// A running tween, owned by the player's animation system. The start value is read when the tween
/// starts (after its delay), so tweens chained in a sequence follow on from each other. Tweens advance in
/// the frame's animation step, from the frame they are made in; a finished or killed tween is deleted at
/// the next step, so keep it as Ref<Tween>. A tween on an object (transform, material, or one given with
/// SetTarget) stops quietly, without its completion callback, once that object is destroyed; one made on
/// a null object does nothing and goes at the next step.
///
/// Settings are chainable and take effect only before the tween starts:
///   Tween::Scale(t, 1.5f, 0.1f)->SetEase(Ease::OutBack)->SetDelay(0.2f)->OnComplete(fn);
/// Every factory needs a running player; without one it logs an error and answers null.
class Tween : public Object {
public:
    ~Tween() override;

    // Effects start tweens every few frames: a finished tween's memory is handed to the next one (the
    // engine's sized free lists), and each new tween takes a fresh handle, so a Ref<Tween> kept from an
    // earlier one reads null rather than reaching its successor.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* block, std::size_t bytes) noexcept;

    // Generic values, through a getter (read at the start) and a setter (written every step).
    static Tween* To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                     float duration);
    static Tween* ToVector3(std::function<Vector3()> getter, std::function<void(Vector3)> setter,
                            Vector3 endValue, float duration);
    static Tween* ToColor(std::function<Color()> getter, std::function<void(Color)> setter, Color endValue,
                          float duration);

    // Transforms. Rotations take the shortest way to the end orientation (Euler degrees).
    static Tween* Move(Transform* t, Vector3 endPosition, float duration);
    static Tween* MoveY(Transform* t, float endY, float duration);
    static Tween* LocalMove(Transform* t, Vector3 endLocalPosition, float duration);
    static Tween* LocalMoveY(Transform* t, float endLocalY, float duration);
    static Tween* Rotate(Transform* t, Vector3 endEulerAngles, float duration);
    static Tween* LocalRotate(Transform* t, Vector3 endLocalEulerAngles, float duration);
    static Tween* Scale(Transform* t, Vector3 endLocalScale, float duration);
    static Tween* Scale(Transform* t, float endUniformScale, float duration);
    /// Shakes the local position around where it is at the start and puts it back at the end.
    /// strength: largest offset per axis (world units); vibrato: direction changes per second;
    /// randomness: 0 (to and fro) to 180 degrees of spread between successive directions; fadeOut
    /// shrinks the offsets toward the end. The offsets come from the tween's own generator (the shared
    /// battle random stream is not touched), so a replay shakes alike.
    static Tween* ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10,
                                float randomness = 90, bool fadeOut = true);
    static Tween* ShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10,
                                float randomness = 90, bool fadeOut = true);

    // Materials: a named colour or float property ("_Color", "_Metallic").
    static Tween* MaterialColor(Material* m, std::string property, Color endValue, float duration);
    static Tween* MaterialFloat(Material* m, std::string property, float endValue, float duration);

    /// An empty sequence to fill with Append / Join / Insert in the same frame.
    static Sequence* NewSequence();

    /// Kills every top-level tween whose target is this object; answers how many.
    static int KillTweensOf(const Object* target, bool complete = false);
    /// Top-level tweens that are still active (sequence members count with their sequence).
    static int ActiveCount();

    Tween* SetDelay(float seconds);
    Tween* SetEase(Ease ease);
    /// Follow unscaled (real frame) time instead of game time.
    Tween* SetUnscaled(bool unscaled = true);
    /// Binds the tween's life to an object: it stops quietly once the object is destroyed.
    Tween* SetTarget(const Object* target);
    /// Runs once when the tween reaches its end (or is killed with complete). Replaces an earlier one.
    Tween* OnComplete(std::function<void()> callback);

    /// Stops the tween. With complete, it first jumps to its end values and runs its completion callback.
    /// Killing a finished or killed tween does nothing.
    void Kill(bool complete = false);

    /// Neither finished nor killed.
    bool IsActive() const { return !m_killed && !m_completed; }
    bool IsComplete() const { return m_completed; }
    bool IsStarted() const { return m_started; }
    /// Seconds of its own clock so far, delay included.
    float Elapsed() const { return m_elapsed; }
    float Duration() const { return m_duration; }
    float Delay() const { return m_delay; }
    Ease ease() const { return m_ease; }
    bool isUnscaled() const { return m_unscaled; }
    /// The object this tween is bound to, or null.
    Object* target() const { return m_target.Get(); }
    /// The sequence that drives this tween, or null for a top-level one.
    Sequence* sequence() const { return m_sequence; }

protected:
    explicit Tween(float duration);
    /// Reads start values; called once, when the delay has passed.
    virtual void OnStart() {}
    /// Writes the value for eased progress `eased` (raw progress `progress`, both 0..1).
    virtual void Apply(float eased, float progress) = 0;
    /// Moves the tween to `t` seconds of its own clock (delay included).
    virtual void GoTo(float t);
    float Span() const { return m_delay + m_duration; }
    bool TargetLost() const { return m_needsTarget && m_target.IsNull(); }
    void RunComplete();
    void BindTarget(const Object* target);

    float m_duration = 0;
    float m_delay = 0;
    float m_elapsed = 0;
    Ease m_ease = Ease::OutQuad;
    bool m_unscaled = false;
    bool m_started = false;
    bool m_completed = false;
    bool m_killed = false;
    bool m_needsTarget = false;
    Ref<Object> m_target;
    std::function<void()> m_onComplete;
    Sequence* m_sequence = nullptr;

private:
    friend class Sequence;
    friend struct animdetail::TweenStore;
    void DestroyNow() override { Kill(false); }
};

}  // namespace engine
