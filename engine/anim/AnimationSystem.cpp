/*
 * Steps the current player's animation objects once per frame from lists of weak references.
 * Objects add themselves through Register and are not removed by a call: a reference that has gone
 * null is swept out just before its list is stepped. The tweens live in a store this system owns.
 */
#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayerBase.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/anim/Tween.h"
#include "engine/anim/TweenStore.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"

namespace engine {

AnimationSystem::AnimationSystem() : m_tweens(std::make_unique<animdetail::TweenStore>()) {}
// Defined here because unique_ptr needs the complete TweenStore to delete it, and the header only
// declares that type.
AnimationSystem::~AnimationSystem() = default;

AnimationSystem* AnimationSystem::Get() {
    Player* p = Player::Current();
    if (!p) return nullptr;
    if (auto* s = p->FindSystem<AnimationSystem>()) return s;
    return static_cast<AnimationSystem*>(p->AdoptSystem(std::make_unique<AnimationSystem>()));
}

void AnimationSystem::Register(ClipPlayerBase* player) {
    m_players.emplace_back(player);
}

void AnimationSystem::Register(ParticleSystem* system) {
    m_particles.emplace_back(system);
}

void AnimationSystem::Register(Animator* animator) {
    m_animators.emplace_back(animator);
}

namespace {
template <class T>
void Compact(std::vector<Ref<T>>& v) {
    v.erase(std::remove_if(v.begin(), v.end(), [](const Ref<T>& r) { return r.IsNull(); }), v.end());
}
}  // namespace

void AnimationSystem::OnAnimationStep(float deltaTime) {
    const float unscaled = Time::unscaledDeltaTime();
    Compact(m_players);
    // Handlers may make new players; they are stepped from the next frame.
    const size_t n = m_players.size();
    // Indexing survives a reallocation when a handler registers a player, and Get() is asked again
    // per entry because an earlier step may have destroyed it.
    for (size_t i = 0; i < n; ++i)
        if (ClipPlayerBase* p = m_players[i].Get()) p->Step(deltaTime, unscaled);

    // Counted after the clip players ran, so an Animator registered during their steps is still
    // stepped this frame.
    Compact(m_animators);
    const size_t k = m_animators.size();
    for (size_t i = 0; i < k; ++i)
        if (Animator* a = m_animators[i].Get()) a->Step(deltaTime, unscaled);

    m_tweens->Step(deltaTime, unscaled);

    Compact(m_particles);
    const size_t m = m_particles.size();
    for (size_t i = 0; i < m; ++i)
        if (ParticleSystem* ps = m_particles[i].Get()) ps->Step(deltaTime, unscaled);
}

}  // namespace engine
