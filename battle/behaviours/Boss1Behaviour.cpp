/*
 * Runs a boss that fires all its weapons until a timed skill comes due, then gives itself over to
 * that skill. The update first serves a running skill, then looks for one whose cool-down is over,
 * and only then works the weapons, so at most one skill runs at a time. A skill's lastTime serves
 * both as its start and as the end of the previous run, with doingSkill telling which is meant.
 * The area hit is static and is used by the second boss as well.
 */
#include "battle/behaviours/Boss1Behaviour.h"

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/pool/AutoDespawn.h"
#include "battle/pool/EzPool.h"
#include "battle/shields/ForceField.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/weapons/Weapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

namespace {
// Soldiers take twice a boss's area hit.
constexpr float kSoldierFactor = 2;
}  // namespace

Boss1Behaviour::Boss1Behaviour() {
    // The order is a priority: the update starts the first skill that is due, so skill1 wins when
    // both are.
    skills.push_back({.cd = 30, .duration = 6, .keyTime = 2, .type = "skill1", .anim = "skill1"});
    skills.push_back({.cd = 70, .duration = 6, .keyTime = 0.1f, .type = "skill2", .anim = "skill2"});
}

void Boss1Behaviour::Awake_Behaviour() {
    anim = gameObject()->GetComponentInChildren<engine::ClipPlayer>(true);
    if (Unit* host = m_host.Get()) Util::UnsetTag(host->unitTag, UnitTag::Invisible);
}

void Boss1Behaviour::OnEnable_Behaviour() {
    const float now = engine::Time::time();
    for (Skill& s : skills) {
        s.doingSkill = false;
        s.done = false;
        // Cool-downs count from the enable, so the first blast comes 30 seconds in and not at
        // once.
        s.lastTime = now;
    }
}

void Boss1Behaviour::Update_Behaviour() {
    DoBlackHoreAction();
    // The skill clocks run on game time while the boss is held. An effect whose keyTime passes
    // meanwhile happens on the first free frame.
    if (HeldInPlace(false)) return;
    const float now = engine::Time::time();
    for (Skill& s : skills) {
        if (!s.doingSkill) continue;
        if (s.done) {
            // The duration counts from the start, not from the effect: skill1 starting at 30 hits
            // at 32 and ends at 36.
            if (now - s.lastTime >= s.duration) {
                s.doingSkill = false;
                s.done = false;
                s.lastTime = now;  // the cool-down runs from the end
            }
        } else if (now - s.lastTime >= s.keyTime) {
            DoSkill(s);
        }
        // A running skill takes the whole frame, so the weapons rest and no other skill can start.
        return;
    }
    for (Skill& s : skills) {
        // Enabled at 0, skill1 runs from about 30 to 36 and again from 66 to 72. Skill2, due at
        // 70, has to wait until that second run is over.
        if (now - s.lastTime < s.cd) continue;
        // Shots in progress are broken off here because WorkEveryWeapon is not reached again until
        // the skill ends.
        if (const Unit* host = m_host.Get())
            for (const engine::Ref<Weapon>& ref : host->weapons)
                if (Weapon* w = ref.Get()) w->StopFire();
        s.doingSkill = true;
        s.lastTime = now;
        // The callback holds a handle of its own and asks it for the player at the clip's end;
        // PlayClip ignores a null one.
        const engine::Ref<engine::ClipPlayer> player = anim;
        PlayClipThen(anim.Get(), s.anim, true, [player] { PlayClip(player.Get(), "stand", true); });
        return;
    }
    WorkEveryWeapon();
}

void Boss1Behaviour::DoSkill(Skill& skill) {
    // Set before anything can return, so the effect is tried once per run even when the host is
    // gone.
    skill.done = true;
    Unit* host = m_host.Get();
    if (!host) return;
    if (skill.type == "skill1") {
        HitEveryFriend(*host);
        return;
    }
    // The fog and the Hide buff both last the skill's duration counted from the effect, so with a
    // keyTime of 0.1 they outlast the 6-second skill slightly.
    const float duration = skill.duration;
    EzPool::TrySpawn(
        "densefog1", transform()->position(),
        [duration](engine::GameObject* fog) {
            if (!fog) return;
            if (AutoDespawn* despawn = fog->GetComponent<AutoDespawn>()) despawn->time = duration;
        },
        false);
    Weapon::GiveBuff(*host, BuffType::Hide, duration);
}

void Boss1Behaviour::HitEveryFriend(Unit& boss) {
    const UnitMgr* mgr = UnitMgr::Instance();
    BattleAgent* agent = BattleAgent::Instance();
    const Attr* a = boss.GetComponent<Attr>();
    if (!mgr || !agent || !a) return;
    // Handles taken before the first hit: a unit that dies leaves the list while this walks.
    engine::ScratchList<std::shared_ptr<UnitId>> victims;
    for (auto it = mgr->friends.rbegin(); it != mgr->friends.rend(); ++it) {
        Unit* u = it->Get();
        if (!u || Util::HasTag(u->unitTag, UnitTag::Invisible) || u->GetComponent<ForceField>()) continue;
        victims.items().push_back(u->GetUnitId());
    }
    for (const std::shared_ptr<UnitId>& id : victims.items()) {
        // Looked up again for each victim, since an earlier hit in this same loop may have killed
        // it.
        const Unit* u = Weapon::LiveUnit(id);
        if (!u) continue;
        // With Attr.damage at 50, a soldier takes 100 and other units 50.
        const float m = Util::HasTag(u->unitTag, UnitTag::Soldier) ? kSoldierFactor : 1;
        agent->DamageTarget(&boss, id, a->damage * m, false);
    }
}

}  // namespace Battle
