/*
 * Replaces the bomber's blast and its walk without a target. KillSelf, run at the end of the base
 * class's attack clip, damages by maximum hit points, then leaves through LeaveBattle with a blast
 * and a death effect; UpdateEnemyMove is the walk used while no target keeps the worm busy.
 */
#include "battle/behaviours/PoisonWormBehavior.h"

#include "battle/agent/BattleAgent.h"
#include "battle/units/Health.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/weapons/Weapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Battle {

namespace {
constexpr const char* kBlastEffect = "maerialbombhit31";
constexpr const char* kDeathEffect = "monster_31die";
}  // namespace

void PoisonWormBehavior::KillSelf() {
    const engine::Vector3 p = BlastPoint();
    Unit* host = m_host.Get();
    BattleAgent* agent = BattleAgent::Instance();
    const UnitMgr* mgr = UnitMgr::Instance();
    // A share of the victim's own maximum; a boss would lose a share of its whole life, so the area form
    // spares it.
    auto poison = [&](const std::shared_ptr<UnitId>& id) {
        const Unit* u = Weapon::LiveUnit(id);
        const Health* h = u ? u->GetComponent<Health>() : nullptr;
        if (!h || !host || !agent) return false;
        // With bombDamage 0.25 a victim of 800 maximum hit points is dealt 200, however wounded it
        // already is.
        agent->DamageTarget(host, id, bombDamage * static_cast<float>(h->maxHealth), false);
        return true;
    };
    if (exploseRange <= 0) {
        // poison runs while the arguments are evaluated, so the damage is dealt before the
        // removal; a target already gone gives no blast effect, only the death effect.
        LeaveBattle(p, poison(target) ? kBlastEffect : nullptr, kDeathEffect);
        return;
    }
    if (host && mgr)
        for (const UnitMgr::Handle& id : mgr->FindUnits(host->OppositionTeam(), UnitTag::Land, UnitTag::Boss,
                                                        TargetRule::None, exploseRange, p, nullptr))
            poison(id);
    LeaveBattle(p, kBlastEffect, kDeathEffect);
}

void PoisonWormBehavior::UpdateEnemyMove() {
    WalkToGoal(anim.Get(), {.stopDist = dist,
                            .agent = AgentUse::OnMesh,
                            .goal = std::nullopt,
                            .knockBackStops = false,
                            .pullStops = false});
}

}  // namespace Battle
