/*
 * Adds a pulse clock to the inherited walking enemy: one buff request is built at creation, and
 * each pulse hands that same object to every unit found. The clock advances only on frames in
 * which the carrier is not held.
 */
#include "battle/behaviours/LandAuraBehaviour.h"

#include "battle/buffs/BuffArgs.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/waves/Spawner.h"
#include "battle/weapons/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void LandAuraBehaviour::Awake_Behaviour() {
    LandSingleFireMoveBehaviour::Awake_Behaviour();
    float v = value;
    // The factor is applied once, at creation: a value of 2 with an enemyHp of 1.5 gives a buff
    // value of 3.
    if (buffType == BuffType::Shield || buffType == BuffType::Heal)
        if (const Spawner* spawner = Spawner::Instance()) v = value * spawner->enemyHp;
    buffArgs = BuffArgs::Of(buffType, duration, v);
    buffArgs->updateInterval = auraFrequence;
}

void LandAuraBehaviour::Update_Behaviour() {
    DoHitBackAction();
    DoBlackHoreAction();
    if (HeldInPlace()) return;
    CheckAura();
    if (m_isFar && !CheckFarFire()) CheckMove();
}

void LandAuraBehaviour::CheckAura() {
    time += engine::Time::deltaTime();
    if (time < fireRate) return;
    Unit* host = m_host.Get();
    const UnitMgr* mgr = UnitMgr::Instance();
    if (host && mgr)
        for (const UnitMgr::Handle& id :
             mgr->FindUnits(UnitTeam::Enemy, UnitTag::Land, UnitTag::Aura, TargetRule::None, range,
                            transform()->position(), nullptr))
            if (Unit* u = Weapon::LiveUnit(id))
                if (BuffMgr* buffs = u->GetComponent<BuffMgr>()) buffs->AddBuff(buffArgs, host, true);
    // Starts again from zero and drops any overshoot: with a fireRate of 1 and frames of 0.3 s, a
    // pulse comes every fourth frame, after 1.2 s.
    time = 0;
}

}  // namespace Battle
