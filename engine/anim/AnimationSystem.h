// The player's animation service: steps clip players, tweens and particle systems in the frame's
// animation step (after Update and the routines, before LateUpdate).
#pragma once

#include <memory>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Object.h"

namespace engine {

class Animator;
class ClipPlayerBase;
class ParticleSystem;
class Tween;

namespace animdetail {
struct TweenStore;
}

/// One per player, owned by it and made on first use. Order within the step: clip players (creation
/// order), then layered players (creation order), then tweens (creation order), then particle systems
/// (creation order).
class AnimationSystem final : public FrameSystem {
public:
    AnimationSystem();
    ~AnimationSystem() override;

    /// The current player's system, made on first use; null when no player exists.
    static AnimationSystem* Get();

    int Order() const override { return 100; }
    void OnAnimationStep(float deltaTime) override;

    void Register(ClipPlayerBase* player);
    void Register(ParticleSystem* system);
    void Register(Animator* animator);
    animdetail::TweenStore& tweens() { return *m_tweens; }

private:
    std::vector<Ref<ClipPlayerBase>> m_players;
    std::vector<Ref<ParticleSystem>> m_particles;
    std::vector<Ref<Animator>> m_animators;
    std::unique_ptr<animdetail::TweenStore> m_tweens;
};

}  // namespace engine
