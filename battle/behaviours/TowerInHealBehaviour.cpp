/*
 * Runs a heal timer whose period is the first weapon's reloadTime. Update_Behaviour advances it
 * unless the tower is held; when it runs out, HealOne gathers the wounded of the tower's side and
 * picks one, and HealUnit raises its health, then adds the buff, the change event, the shield, the
 * number and the effect. The clip player and weaponAttr are looked up at creation, so weaponAttr
 * does not follow a later change of the first weapon.
 */
#include "battle/behaviours/TowerInHealBehaviour.h"

#include <vector>

#include "battle/agent/BattleAgent.h"
#include "battle/agent/BattleInfo.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/pool/EzPool.h"
#include "battle/shields/ForceField.h"
#include "battle/shields/WallShield.h"
#include "battle/units/Health.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/weapons/Weapon.h"
#include "config/tables/TableRows.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

namespace {

constexpr const char* kCureEffect = "skill_cure1";

// The heal bonus factor of a side: 1 + its healRate (1 without battle information).
float HealFactor(const BattleAgent* agent, UnitTeam side) {
    if (!agent) return 1;
    const auto it = agent->battleInfos.find(side);
    // A healRate of 0.2 gives 1.2; a side without an entry, or with an empty one, heals at 1.
    return it != agent->battleInfos.end() && it->second ? 1 + it->second->healRate : 1;
}

// The hit points of a heal report: truncated, held to the int range.
int Whole(double v) {
    return Util::ToInt(v);
}

}  // namespace

void TowerInHealBehaviour::Awake_Behaviour() {
    anim = nullptr;
    for (const engine::Transform* child : transform()->children())
        if ((anim = child->gameObject()->GetComponentInChildren<engine::ClipPlayer>(true))) break;
    const Unit* host = m_host.Get();
    const Weapon* first = host && !host->weapons.empty() ? host->weapons.front().Get() : nullptr;
    weaponAttr = first ? first->weaponAttr : engine::Ref<WeaponAttr>{};
}

void TowerInHealBehaviour::Update_Behaviour() {
    DoBlackHoreAction();
    if (HeldInPlace(false)) return;
    UpdateTowerHeal();
}

bool TowerInHealBehaviour::UpdateTowerHeal() {
    const WeaponAttr* numbers = weaponAttr.Get();
    if (!numbers) {
        WarnUnitOnce(kWarnNoNumbers, "heals without a first weapon's Battle.WeaponAttr: it never heals");
        return true;
    }
    const Attr* attr = m_attr.Get();
    time += engine::Time::deltaTime() * (attr ? attr->speed : 1);
    // With reloadTime 2 and speed 1.5 the period lasts about 1.33 seconds. The timer restarts even
    // when HealOne found nobody, so a unit wounded just afterwards waits a whole period unless the
    // combo roll succeeds.
    if (time > numbers->reloadTime) {
        HealOne();
        time = 0;
        const Unit* host = m_host.Get();
        Weapon* first = host && !host->weapons.empty() ? host->weapons.front().Get() : nullptr;
        // Set to the period itself: the test above is strict, so it is the time added on the next
        // frame that triggers the heal.
        if (first && first->RollCombo()) time = numbers->reloadTime;
    }
    return true;
}

void TowerInHealBehaviour::HealOne() {
    const UnitMgr* mgr = UnitMgr::Instance();
    const Unit* host = m_host.Get();
    if (!mgr || !host) return;
    const std::vector<engine::Ref<Unit>>& side =
        host->unitTeam == UnitTeam::Enemy ? mgr->enemies : mgr->friends;
    engine::ScratchList<engine::Ref<Unit>> scratch;
    std::vector<engine::Ref<Unit>>& wounded = scratch.items();
    for (const engine::Ref<Unit>& ref : side) {
        const Unit* u = ref.Get();
        // Soldiers and units with a ForceField are passed over however wounded they are.
        if (!u || Util::HasTag(u->unitTag, UnitTag::Soldier) || u->GetComponent<ForceField>()) continue;
        const Health* h = u->GetComponent<Health>();
        // The dead are left out as well as the unhurt, so a heal never goes to a unit at 0.
        if (h && h->health > 0 && h->health < h->maxHealth) wounded.push_back(ref);
    }
    if (wounded.empty()) return;
    Unit* u = wounded[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(wounded.size())))].Get();
    const Attr* attr = m_attr.Get();
    const float damage = attr ? attr->Damage() : 0;
    HealUnit(*u, damage * HealFactor(BattleAgent::Instance(), host->unitTeam));
    PlayClipThen(anim.Get(), "attack", false, [this] { PlayClip(anim.Get(), "stand", false); });
}

// The unit must have a Health component, as the filter in HealOne ensures: it is used here without
// a test.
void TowerInHealBehaviour::HealUnit(Unit& u, float amount) {
    Health* h = u.GetComponent<Health>();
    float real = 0;
    h->ChangeHealth(amount, real);

    const Attr* attr = m_attr.Get();
    const float damage = attr ? attr->Damage() : 0;
    if (healBuffRate > 0)
        if (const table::CommonDefine* common = TableLookup::Common())
            if (BuffMgr* buffs = u.GetComponent<BuffMgr>()) {
                // HealRate is both the interval and a factor of the value, so the value per second
                // stays damage * healBuffRate / 10 whatever the interval. Damage 100, rate 5 and
                // HealRate 0.5 give 0.5 * 50 = 25 for each 0.5 seconds. The side's heal bonus is
                // not part of it.
                auto args = BuffArgs::Of(BuffType::Heal, healBuffDuration,
                                         common->HealRate * (damage * healBuffRate / 10));
                args->updateInterval = common->HealRate;
                buffs->AddBuff(args, nullptr, false);
            }

    BattleAgent* agent = BattleAgent::Instance();
    if (const Attr* a = u.cachedAttr.Get(); a && agent) {
        // The hero tag is tested first, and a tower is reported only with a pos above 0; for other
        // units no event is sent from here.
        if (Util::HasTag(u.unitTag, UnitTag::Hero))
            agent->DispatchHeroHpChangeEvent(u.unitTeam, a->id, Whole(h->health), Whole(h->maxHealth),
                                             a->pos);
        else if (Util::HasTag(u.unitTag, UnitTag::Tower) && a->pos > 0)
            agent->DispatchTowerHpChangeEvent(u.unitTeam, a->pos, Whole(h->health), Whole(h->maxHealth));
    }
    if (attr && attr->activeCommander) {
        // One shield component is reused across heals; a heal of 200 at a wallShieldRate of 0.3
        // passes 60 to it.
        WallShield* shield = u.GetComponent<WallShield>();
        if (!shield) shield = u.gameObject()->AddComponent<WallShield>();
        shield->SetShield(wallShieldRate * amount);
    }
    const engine::Vector3 at = u.transform()->position();
    if (agent) agent->ShowNum(amount, at, true, false, false);
    EzPool::TrySpawn(kCureEffect, at, nullptr, false);
}

}  // namespace Battle
