#pragma once

namespace engine {

class Scene;

/// An engine service stepped by the player at fixed points of the frame (physics, navigation, animation,
/// asset operations, network polling, rendering). Hooks run in ascending `Order()` within each point.
/// A system registers itself with Player::AddSystem and must remove itself before it dies.
class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    virtual int Order() const { return 0; }

    /// After the clocks advance: injected input, UI pointer events, network and asset polling.
    virtual void OnFrameBegin() {}
    /// Once per fixed step, after every FixedUpdate (physics steps here).
    virtual void OnFixedStep(float /*fixedDeltaTime*/) {}
    /// After each fixed step's OnFixedStep of every system: trigger and contact callbacks.
    virtual void OnAfterFixedStep() {}
    /// After Update and the routines: clip players advance and fire their end events here.
    virtual void OnAnimationStep(float /*deltaTime*/) {}
    /// After the animation step: actions queued for the main thread.
    virtual void OnMainThreadActions() {}
    /// After LateUpdate.
    virtual void OnRender() {}
    /// After the end-of-frame routines, before deferred destroys.
    virtual void OnFrameEnd() {}
    /// A scene finished loading (its objects exist and have awoken).
    virtual void OnSceneLoaded(Scene& /*scene*/) {}
};

}  // namespace engine
