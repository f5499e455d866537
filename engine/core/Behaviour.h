#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Routine;
class RoutineHandle;

/// A component with an enabled switch and the frame hooks. Order of hooks for one behaviour:
/// Awake (once, when its object is first active) -> OnEnable -> Start (once, at the next frame's start
/// phase) -> FixedUpdate / Update / LateUpdate each frame while active and enabled -> OnDisable ->
/// OnDestroy (only when Awake ran).
class Behaviour : public Component {
public:
    Behaviour();
    ~Behaviour() override;

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    /// Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const { return m_activeAndEnabled; }
    bool HasStarted() const { return m_started; }
    bool HasAwoken() const { return m_awoken; }

    /// Runs a routine hosted by this behaviour. It first runs at once up to its first wait; it stops
    /// when the behaviour is disabled or destroyed or its object deactivated.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    /// Calls the method `method` (one that CallByName knows) after `seconds` of scaled time (engine/core/
    /// DelayedCall.h): kept while the behaviour is disabled or its object inactive, dropped with the
    /// behaviour. A negative delay counts as 0.
    void Invoke(std::string method, float seconds);
    /// Cancels every pending call of this behaviour, or only those of `method`.
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

protected:
    /// Runs the parameterless method called `method` for a delayed call; false when there is none of that
    /// name. Behaviours whose methods are invoked by name override this.
    virtual bool CallByName(std::string_view /*method*/) { return false; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    /// A child was added to its object's transform or left it (re-parented or destroyed); only while live.
    virtual void OnTransformChildrenChanged() {}

    void OnAttached() override;
    void OnActiveChanged(bool activeInHierarchy) override;
    void OnRemoved() override;

private:
    friend class Player;
    friend class GameObject;
    friend class DelayedCalls;
    friend class Transform;
    void Refresh();  // recompute m_activeAndEnabled and run OnEnable / OnDisable on a change
    void RunAwake();
    /// Bit i set when this object's class overrides the frame hook i (Player::Impl::Hook): only those join
    /// that hook's walk.
    unsigned OverriddenFrameHooks();

    bool m_enabled = true;
    bool m_activeAndEnabled = false;
    bool m_awoken = false;
    bool m_started = false;
    bool m_inDestroy = false;
    // Slot in each of the player's behaviour lists (every behaviour, then one list per frame hook), -1 when
    // not in it.
    int m_listIndex[4] = {-1, -1, -1, -1};
};

}  // namespace engine
