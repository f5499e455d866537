// The frame-update dispatcher: per-frame, late and physics-step callbacks for script components and scripts.
#pragma once

#include "engine/core/Event.h"
#include "framework/core/SingletonBehaviour.h"

namespace Vorlin {

/// Raises OnUpdate in the engine's Update phase, OnLateUpdate after every component's Update (LateUpdate
/// phase) and OnFixedUpdate at each physics step. Each raise calls the list as it was when the raise began,
/// in subscription order; a callback that throws ends that raise (reported to the engine console as an
/// exception) and the next raise calls everyone again. Script callbacks subscribe with their function as
/// key, so removing one takes out its most recent subscription.
class UpdateManager : public SingletonBehaviour<UpdateManager> {
public:
    static constexpr const char* kTypeName = "Vorlin.UpdateManager";

    engine::Event<> OnUpdate;
    engine::Event<> OnLateUpdate;
    engine::Event<> OnFixedUpdate;

    /// Empties all three lists; a raise in progress still finishes its own snapshot.
    void Reset();

protected:
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnTeardown() override;
};

}  // namespace Vorlin
