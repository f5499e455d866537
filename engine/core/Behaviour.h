#pragma once

#include <functional>
#include <memory>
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

protected:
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

    void OnAttached() override;
    void OnActiveChanged(bool activeInHierarchy) override;
    void OnRemoved() override;

private:
    friend class Player;
    friend class GameObject;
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
