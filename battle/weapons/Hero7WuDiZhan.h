// Hero 7's invincible slash: a chain of dashes from enemy to enemy, each followed by a strike, during which
// the hero cannot be hurt; then a spell of invisibility with a higher critical rate. Cutting the chain
// (the weapon switched off) ends it as its last strike would, so the hero is never left invincible.
#pragma once

#include <memory>

#include "battle/weapons/Hero7Blade.h"

namespace engine {
class GameObject;
class NavMeshAgent;
}  // namespace engine

namespace Battle {

class Buff;
class WuDiZhanWeaponAttr;

class Hero7WuDiZhan : public Hero7Blade {
public:
    static constexpr const char* kTypeName = "Battle.Hero7WuDiZhan";

    /// Reach of one dash, and of the next-target search. Default 5.
    float bounceRange = 5;
    /// Strikes left in the chain.
    int count = 0;
    /// 1: dash to the target; 2: strike.
    int step = 0;
    /// The hero's agent, looked up on first need; off during the chain.
    engine::Ref<engine::NavMeshAgent> navMeshAgent;
    /// The invincibility laid at the start, removed at the end.
    std::shared_ptr<Buff> invincibleBuff;
    /// The hero's "hero7/trail", looked up on first need; shown during the chain.
    engine::Ref<engine::GameObject> trail;

    /// Seconds the invincibility is laid for (the chain removes it sooner).
    static constexpr float kInvincibleTime = 100;
    /// The dash's clip fade, seconds.
    static constexpr float kDashFade = 0.2f;

    /// A live target, no ship, within bounceRange (horizontally) of this weapon.
    bool CheckTarget() override;
    bool CanUse(float alertRange1, float alertRange2) override {
        return CanUseNoShip(alertRange1, alertRange2);
    }
    /// The chain begins: "run", the agent off, the invincibility on, the trail shown.
    void StartFire() override;
    /// One frame of the chain: the dash, then the strike and the wait for the next dash or the end.
    void Fire() override;
    /// The chain ends: the stand clip, the agent on, the invincibility removed, the hide and critical buffs
    /// for hideDuration, the trail hidden.
    void StopFire() override;
    /// The next unit within bounceRange of the hero, another than the current target when there is one.
    std::shared_ptr<UnitId> FindTarget();

protected:
    void OnEnable() override;
    /// A chain cut short ends here.
    void OnDisable() override;

private:
    WuDiZhanWeaponAttr* ChainNumbers();
    engine::NavMeshAgent* Agent();
    engine::GameObject* Trail();
    void PlayOnAll(const std::string& clip, float fade = 0);
    void Dash();
    void Strike();
};

}  // namespace Battle
