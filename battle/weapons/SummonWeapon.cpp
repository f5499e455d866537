/*
 * Turns one firing into a group of fighters. Act requests the pool load, its callback calls
 * Summon, and Summon passes each spawned object to SetUp, which resets it, places it, enlists it
 * and gives it its strength. The flag summoned ends the act for this firing, while isLoadPool
 * keeps a second load from starting during the first. Because the load can answer later, the
 * callback checks the weapon and its host again before anything is spawned.
 */
#include "battle/weapons/SummonWeapon.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "battle/attributes/Attr.h"
#include "battle/attributes/SummonWeaponAttr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/behaviours/BaseBehaviour.h"
#include "battle/pool/EzPool.h"
#include "battle/rules/BattleModes.h"
#include "battle/units/BattleLog.h"
#include "battle/units/Health.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "framework/core/EngineExtension.h"

namespace Battle {

namespace {

// The angle between two neighbours of the ring: six summons fill it, a seventh lands on the first.
constexpr float kRingStepDegrees = 60;
// A combo lets the next firing come at once.
constexpr float kComboFireTime = -999;

}  // namespace

bool SummonWeapon::CanFire() {
    if (BattleModes::kSummonSilent.Has(BattleModes::Current())) return false;
    return IsStateValid();
}

void SummonWeapon::Act() {
    // Fire keeps calling Act while summoned is false, so a pending load has to turn those calls
    // away.
    if (!isLoadPool) return;
    if (summonModel.empty()) {
        WarnOnce(kWarnNoModel, "has no summonModel: nothing is summoned");
        // Marks the act as done, or Fire would call it again on the next frame.
        summoned = true;
        return;
    }
    // Cleared before the request, so that a callback answering at once is not overwritten
    // afterwards.
    isLoadPool = false;
    const engine::Ref<SummonWeapon> self(this);
    EzPool::PreLoadPool(
        summonModel,
        [self](bool) {
            SummonWeapon* w = self.Get();
            if (!w) return;
            w->isLoadPool = true;
            if (!w->HostAlive()) {
                BattleLog::Info("battle: summon of \"" + w->summonModel +
                                "\" answered after its summoner was gone; nothing is summoned");
                w->summoned = true;
                return;
            }
            w->Summon();
        },
        true);
}

bool SummonWeapon::UnderCap() {
    // The cap is tested per group, not per unit: at a running count of 14 under a cap of 15, a
    // group of three still comes and leaves 17. The next call then recounts the active friends; 15
    // left refuses the group, 12 left lets it come and sets the count to 12. Other models do not
    // raise the count.
    if (!BattleModes::kSummonCap.Has(BattleModes::Current()) || currentSummonNum < summonMaxAir) return true;
    const UnitMgr* mgr = UnitMgr::Instance();
    int count = 0;
    const std::string clone = std::string(kCappedModel) + "(Clone)";
    if (mgr)
        for (const engine::Ref<Unit>& ref : mgr->friends)
            if (const Unit* u = ref.Get();
                u && u->gameObject()->GetName() == clone && u->gameObject()->activeInHierarchy())
                ++count;
    if (summonMaxAir <= static_cast<float>(count)) return false;
    currentSummonNum = static_cast<float>(count);
    return true;
}

void SummonWeapon::Summon() {
    // Set before the cap test, so a refused attempt restarts the cooldown too.
    lastFireTime = engine::Time::time();
    if (!UnderCap()) return;  // the next frame of this firing tries again
    const auto* numbers = dynamic_cast<const SummonWeaponAttr*>(weaponAttr.Get());
    if (!numbers) WarnOnce(kWarnNoNumbers, "summons without a Battle.SummonWeaponAttr: nobody comes");
    const int count = numbers ? numbers->summonCount : 0;
    const engine::Vector3 at = transform()->position();
    for (int i = 0; i < count; ++i) {
        engine::GameObject* go = EzPool::Spawn(summonModel, at, true);
        if (!go) {
            BattleLog::Warn("battle: summon of \"" + summonModel + "\" gave no object; that unit is skipped");
            continue;
        }
        if (summonModel == kCappedModel) currentSummonNum += 1;
        SetUp(*go, i);
    }
    if (RollCombo()) lastFireTime = kComboFireTime;
    summoned = true;
}

void SummonWeapon::SetUp(engine::GameObject& go, int index) {
    Unit* u = go.GetComponent<Unit>();
    if (!u) {
        BattleLog::Warn("battle: summon " + Vorlin::EngineExtension::GetFullPath(&go) +
                        " has no Battle.Unit; it goes back to the pool");
        EzPool::Despawn(&go);
        return;
    }
    const Unit* h = host.Get();
    const Attr* hostAttr = h ? h->cachedAttr.Get() : nullptr;
    Attr* attr = u->cachedAttr.Get();
    // The resets come before the id, damage and health are written below, so they cannot wipe the
    // new values.
    if (attr) attr->Reset();
    if (BaseBehaviour* brain = go.GetComponent<BaseBehaviour>()) brain->EnableBehavior();
    for (const engine::Ref<Weapon>& ref : u->weapons)
        if (const Weapon* w = ref.Get())
            if (WeaponAttr* a = w->weaponAttr.Get()) a->Reset();
    if (attr && hostAttr) attr->id = hostAttr->id;

    if (engine::NavMeshAgent* agent = go.GetComponent<engine::NavMeshAgent>()) {
        const float angle = static_cast<float>(index) * kRingStepDegrees * std::numbers::pi_v<float> / 180.f;
        // On a circle of two radii, neighbours 60 degrees apart stand exactly two radii from each
        // other, so their agents just touch. With radius 0.5, index 0 lands at (1, 0, 0) from the
        // weapon and index 1 at about (0.5, 0, 0.87).
        const float r2 = agent->radius() * 2;
        agent->Warp(transform()->position() + engine::Vector3{std::cos(angle) * r2, 0, std::sin(angle) * r2});
    }
    if (engine::ClipPlayer* player = go.GetComponentInChildren<engine::ClipPlayer>(true);
        player && player->HasState("birth")) {
        // The unit may be gone when the clip ends, so the end action holds a Ref and tests it.
        if (engine::ClipState* birth = player->Play("birth"))
            birth->SetEndAction([p = engine::Ref<engine::ClipPlayer>(player)] {
                if (engine::ClipPlayer* q = p.Get()) q->Play("stand");
            });
    }

    // A missing host counts as friendly; the weapons are then pointed at the side opposite to the
    // one joined.
    const bool enemy = h && h->unitTeam == UnitTeam::Enemy;
    if (UnitMgr* mgr = UnitMgr::Instance()) enemy ? mgr->AddEnemy(u) : mgr->AddFriend(u);
    for (const engine::Ref<Weapon>& ref : u->weapons)
        if (Weapon* w = ref.Get()) w->targetTeam = enemy ? UnitTeam::Friend : UnitTeam::Enemy;

    // Summon calls this only after its dynamic_cast found the numbers, which is what allows the
    // unchecked cast and use here.
    const auto* numbers = static_cast<const SummonWeaponAttr*>(weaponAttr.Get());
    const float rate = numbers->healthDamageRate;
    // A positive rate scales the host: at 0.5, a host with 200 damage and 1000 maximum health
    // gives 100 damage and 500 hit points. At 0 the fixed numbers apply.
    if (attr) attr->damage = rate > 0 && hostAttr ? rate * hostAttr->damage : numbers->damage;
    if (Health* health = go.GetComponent<Health>()) {
        const Health* hostHealth = h ? h->GetComponent<Health>() : nullptr;
        const double hp = rate > 0 ? (hostHealth ? hostHealth->maxHealth * rate : 0) : numbers->health;
        health->SetMaxHealth(hp);
        health->SetHealth(hp);
    }
    // A duration of 0 or less starts no timer, so the unit stays until something else removes it.
    if (numbers->duration > 0) u->StartRoutine(AutoDie(u->GetUnitId(), numbers->duration));
}

engine::Routine SummonWeapon::AutoDie(std::shared_ptr<UnitId> unitId, float duration) {
    co_await engine::WaitSeconds{duration};
    if (!unitId || unitId->IsDead()) co_return;
    Unit* u = unitId->unit.Get();
    UnitMgr* mgr = UnitMgr::Instance();
    if (!u || !mgr) co_return;
    // The side is read when the time is up, not at the summon, so the unit is removed from the
    // team it belongs to then.
    if (u->unitTeam == UnitTeam::Enemy)
        mgr->RemoveEnemy(u->gameObject(), true);
    else
        mgr->RemoveFriend(u->gameObject(), true);
}

}  // namespace Battle
