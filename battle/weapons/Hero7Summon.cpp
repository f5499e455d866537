/*
 * Spawns clones from a pool and fits each one out with the hero's numbers. Summon takes the count
 * from SummonWeaponAttr and passes each clone to SetUpClone, which prepares it, glides it to a
 * place on a ring, copies rates, runs PlayBirth and Join, and sets damage, hit points and
 * lifetime. A clone with a NavMeshAgent has its navigation and behaviour switched off until the
 * glide ends.
 */
#include "battle/weapons/Hero7Summon.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "battle/attributes/Attr.h"
#include "battle/attributes/SummonWeaponAttr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/behaviours/BaseBehaviour.h"
#include "battle/pool/EzPool.h"
#include "battle/units/Health.h"
#include "battle/units/Unit.h"
#include "battle/weapons/HeroSkill.h"
#include "battle/weapons/HeroSummon.h"
#include "battle/weapons/Weapon129.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

namespace Battle {

namespace {

constexpr float kRingStepDegrees = 60;

WeaponAttr* NumbersOf(const Unit& u, size_t i) {
    // The bounds test makes a short weapon list give null rather than an out-of-range read.
    const Weapon* w = i < u.weapons.size() ? u.weapons[i].Get() : nullptr;
    return w ? w->weaponAttr.Get() : nullptr;
}

}  // namespace

void Hero7Summon::Summon() {
    const engine::Vector3 from = transform()->position();
    const auto* numbers = dynamic_cast<const SummonWeaponAttr*>(weaponAttr.Get());
    if (!numbers) WarnOnce(kWarnNoNumbers, "summons without a Battle.SummonWeaponAttr: nobody comes");
    const int count = numbers ? numbers->summonCount : 0;
    for (int i = 0; i < count; ++i) {
        engine::GameObject* go = EzPool::Spawn(summonModel, from, true);
        if (!go) {
            WarnOnce(kWarnNoModel, "gets no clone from the pool \"" + summonModel + "\"");
            // The index still advances, so a failed spawn leaves its place on the ring empty.
            continue;
        }
        SetUpClone(*go, i, from);
    }
    // Set even when nobody came, so a failed summon still costs the cooldown.
    lastFireTime = engine::Time::time();
    summoned = true;
}

void Hero7Summon::SetUpClone(engine::GameObject& go, int index, engine::Vector3 from) {
    Unit* h = host.Get();
    if (!h) return;
    Unit* clone = HeroSummon::Prepare(*this, go, *h, false);
    if (!clone) return;
    const Attr* heroAttr = attr.Get();

    if (engine::NavMeshAgent* agent = go.GetComponent<engine::NavMeshAgent>()) {
        // An enabled agent would compete with the tween for the transform, so it and the brain
        // rest until the glide completes.
        agent->SetEnabled(false);
        BaseBehaviour* brain = go.GetComponent<BaseBehaviour>();
        if (brain) brain->DisableBehavior();
        // Index 1 gives 60°, so with r = 2 the clone goes to x + 1, z + 1.73; index 6 comes to
        // 360° and shares the spot of index 0.
        const float angle = static_cast<float>(index) * kRingStepDegrees * std::numbers::pi_v<float> / 180.f;
        const float r = kRingRadii * agent->radius();
        // The completion callback holds Refs, because the agent or the brain may be gone before
        // the glide ends.
        engine::Tween::Move(go.transform(),
                            {from.x + r * std::cos(angle), from.y, from.z + r * std::sin(angle)}, kGlideTime)
            ->OnComplete(
                [a = engine::Ref<engine::NavMeshAgent>(agent), b = engine::Ref<BaseBehaviour>(brain)] {
                    if (engine::NavMeshAgent* na = a.Get()) na->SetEnabled(true);
                    if (BaseBehaviour* nb = b.Get()) nb->EnableBehavior();
                });
    }

    // The clone template carries at least two weapons and the hero three, in that order.
    WeaponAttr* cloneFirst = NumbersOf(*clone, 0);
    WeaponAttr* cloneSecond = NumbersOf(*clone, 1);
    const WeaponAttr* heroFirst = NumbersOf(*h, 0);
    const WeaponAttr* heroThird = NumbersOf(*h, 2);
    // All four must exist, so the clone never ends up with only one of the two rates copied.
    if (cloneFirst && cloneSecond && heroFirst && heroThird) {
        cloneFirst->fireRate = heroFirst->fireRate;
        cloneSecond->triggerRate = heroThird->triggerRate;
    } else {
        WarnOnce(HeroSkill::kWarnTemplate,
                 "needs two weapons on the clone and three on the hero: the clone keeps its own rates");
    }
    Attr* cloneAttr = clone->cachedAttr.Get();
    if (cloneAttr && heroAttr) {
        cloneAttr->critRate = heroAttr->critRate;
        cloneAttr->activeCommander = heroAttr->activeCommander;
    }
    Weapon129* theirs = go.GetComponentInChildren<Weapon129>(true);
    const Weapon129* ours = h->GetComponentInChildren<Weapon129>(true);
    if (theirs && ours) theirs->triggerRate = ours->triggerRate;

    engine::ScratchList<engine::ClipPlayer*> borrowed;
    std::vector<engine::ClipPlayer*>& players = borrowed.items();
    go.GetComponentsInChildren<engine::ClipPlayer>(players, true);
    for (engine::ClipPlayer* p : players)
        HeroSummon::PlayBirth(p);

    HeroSummon::Join(*clone, *h);
    // The unchecked cast and the dereference below rely on Summon, which gets here only with a
    // positive count and so only after its dynamic_cast succeeded; another caller would have to
    // test first.
    const auto* numbers = static_cast<const SummonWeaponAttr*>(weaponAttr.Get());
    const float rate = numbers->healthDamageRate;
    // A rate of 0.3 and hero damage of 200 give the clone 60; the same rate scales its hit points
    // below.
    if (cloneAttr && heroAttr) cloneAttr->damage = rate * heroAttr->damage;
    const Health* heroHealth = h->GetComponent<Health>();
    HeroSummon::SetHitPoints(*clone, heroHealth ? heroHealth->maxHealth * rate : 0);
    // A duration of 0 or less starts no timer, so the clone's life is not limited from here.
    if (numbers->duration > 0) clone->StartRoutine(AutoDie(clone->GetUnitId(), numbers->duration));
}

}  // namespace Battle
