/*
 * Alternates between two forms on one clock, `time`, which Transform sets back to zero at each
 * switch. isTransforming blocks weapons and movement until a clip callback clears it and sets
 * isTurretMode to the new form. Outside a switch, each frame works the heat weapon, checks whether
 * the form's time is up, and then works curWeapon or looks for one. curWeapon belongs to the
 * current form, so it is emptied at each switch.
 */
#include "battle/behaviours/HeroTransformerDefendBeHaviour.h"

#include "battle/attributes/DefendAttr.h"
#include "battle/attributes/HeroAttr.h"
#include "battle/rules/BattleModes.h"
#include "battle/units/Unit.h"
#include "battle/weapons/Weapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

namespace Battle {

namespace {

// A null host or an index past the end gives an empty reference, so a unit with fewer than three
// weapons can still be set up.
engine::Ref<Weapon> WeaponAt(const Unit* host, size_t i) {
    return host && i < host->weapons.size() ? host->weapons[i] : engine::Ref<Weapon>{};
}

}  // namespace

void HeroTransformerDefendBeHaviour::Awake_Behaviour() {
    std::vector<engine::ClipPlayer*> players;
    gameObject()->GetComponentsInChildren(players, true);
    // Replaces the list instead of adding to it, because OnEnable_Behaviour may call this method
    // again.
    anim.assign(players.begin(), players.end());
    defendAttr = GetComponent<DefendAttr>();
    const Unit* host = m_host.Get();
    robotWeapon = WeaponAt(host, 0);
    turretWeapon = WeaponAt(host, 1);
    heatWeapon = WeaponAt(host, 2);
}

void HeroTransformerDefendBeHaviour::OnEnable_Behaviour() {
    // A unit that woke after this behaviour had no weapons yet at its creation step.
    if (robotWeapon.IsNull() && turretWeapon.IsNull() && heatWeapon.IsNull()) Awake_Behaviour();
    if (robotWeapon.IsNull() || turretWeapon.IsNull() || heatWeapon.IsNull())
        WarnUnitOnce(kWarnWeapons, "transforms with fewer than three weapons: the missing ones never fire");
    PlayAll(anim, "stand1", false);
    const engine::Transform* second = transform()->childCount() > 1 ? transform()->GetChild(1) : nullptr;
    rotate = second ? second->Find("Character/Rotate") : nullptr;
    if (rotate.IsNull()) WarnUnitOnce(kWarnNoRotate, "has no \"Character/Rotate\" below its second child");
    SetRotateLevel();
    curWeapon = nullptr;
    idleTime = 0;
    isTransforming = false;
    isTurretMode = false;
    // With the default robotDuration of 30, a quick start at 22 leaves 8 seconds before the first
    // switch.
    time = BattleModes::kTransformerQuickStart.Has(BattleModes::Current()) ? kQuickStartTime : 0;
    SetTurretDuration();
}

void HeroTransformerDefendBeHaviour::SetTurretDuration() {
    if (turretDuration) return;
    const HeroAttr* hero = GetComponent<HeroAttr>();
    if (hero && hero->skill1Args.size() >= 2) turretDuration = hero->skill1Args[1];
}

void HeroTransformerDefendBeHaviour::SetRotateLevel() {
    engine::Transform* body = rotate.Get();
    if (!body) return;
    const engine::Vector3 e = body->eulerAngles();
    // Keeps the world yaw and clears pitch and roll, so the upper body still faces the same way
    // but no longer tilts.
    body->SetEulerAngles({0, e.y, 0});
}

void HeroTransformerDefendBeHaviour::Update_Behaviour() {
    DoHitBackAction();
    if (HeldInPlace(false)) return;
    SetTurretDuration();
    // Until the skill arguments are there, the hero neither fights nor advances its clock; the
    // read is tried again each frame.
    if (!turretDuration) return;
    engine::NavMeshAgent* agent = m_navMeshAgent.Get();
    if (isTransforming || isTurretMode)
        if (agent) agent->SetIsStopped(true);
    // The form's clock runs from the start of its clip: the clip counts toward the form's time.
    time += engine::Time::deltaTime();
    if (isTransforming) return;
    WorkHeatWeapon();

    // Tested before the weapon step, so a form whose time is up switches even in the middle of
    // firing. With a turretDuration of 10 and a clip of 2 seconds, the turret has 8 seconds left
    // to fire.
    if (!isTurretMode && time >= robotDuration) return ToTurret();
    if (isTurretMode && time >= *turretDuration) return ToRobot();

    float r1 = 0, r2 = 0;
    AlertRanges(r1, r2);  // without a DefendAttr the robot looks only within its weapon's range
    if (!curWeapon.IsNull()) return WorkCurrent(r1, r2);
    if (isTurretMode) {
        // The weapon is only chosen here; WorkCurrent starts working it on the next frame. A
        // turret without a target does not add to idleTime, so it cannot trigger the walk home.
        if (Weapon* w = turretWeapon.Get(); w && w->CanFire()) curWeapon = w;
        return;
    }
    if (Weapon* w = robotWeapon.Get(); w && w->CanUse(r1, r2)) {
        curWeapon = w;
        return;
    }
    idleTime += engine::Time::deltaTime();
    if (idleTime > kHomeAfter) GoHome();
}

void HeroTransformerDefendBeHaviour::WorkHeatWeapon() {
    Weapon* heat = heatWeapon.Get();
    if (!heat) return;
    if (heat->isFiring)
        heat->Fire();
    else if (heat->CanFire() && heat->Aim())
        heat->StartFire();
}

void HeroTransformerDefendBeHaviour::WorkCurrent(float r1, float r2) {
    // Needs a curWeapon that is set, as the caller has checked: it is used below without a null
    // test.
    idleTime = 0;
    Weapon* w = curWeapon.Get();
    // A weapon that is firing goes on without a new usability test, so a target moving out of
    // range does not drop it here.
    if (w->isFiring) return w->Fire();
    const bool usable = isTurretMode ? w->CanFire() : w->CanUse(r1, r2);
    if (!usable) {
        curWeapon = nullptr;
        return;
    }
    if (!w->isFiring && (isTurretMode ? w->Aim() : MoveToAttackPointAndAim())) w->StartFire();
}

void HeroTransformerDefendBeHaviour::ToTurret() {
    Transform(true);
}

void HeroTransformerDefendBeHaviour::ToRobot() {
    Transform(false);
}

void HeroTransformerDefendBeHaviour::Transform(bool toTurret) {
    // Must come before curWeapon is emptied: afterwards nothing here would work or stop a weapon
    // that is still firing.
    if (Weapon* w = curWeapon.Get(); w && w->isFiring) w->StopFire();
    if (engine::NavMeshAgent* agent = m_navMeshAgent.Get()) agent->SetIsStopped(true);
    SetRotateLevel();
    const char* clip = toTurret ? "transformation1" : "transformation2";
    const char* stand = toTurret ? "stand2" : "stand1";
    bool played = false;
    for (const engine::Ref<engine::ClipPlayer>& ref : anim) {
        engine::ClipPlayer* p = ref.Get();
        if (!p) continue;
        played = true;
        // Each player gets its own callback, and they all write the same values, so the first clip
        // to end finishes the switch. Until then isTurretMode still names the old form.
        PlayClipThen(p, clip, false, [this, ref, stand, toTurret] {
            PlayClip(ref.Get(), stand, false);
            isTransforming = false;
            isTurretMode = toTurret;
        });
    }
    // Without a player the switch still ends, at the next animation step.
    if (!played)
        PlayClipThen(nullptr, clip, false, [this, toTurret] {
            isTransforming = false;
            isTurretMode = toTurret;
        });
    // Set after the clips are requested, which relies on callbacks that come later. One run inside
    // PlayClipThen would clear the flag before this line sets it, and the switch would not end.
    isTransforming = true;
    curWeapon = nullptr;
    time = 0;
}

bool HeroTransformerDefendBeHaviour::MoveToAttackPointAndAim() {
    Weapon* w = curWeapon.Get();
    return w && WalkAndAim(*w, anim, {.noTargetShortcut = false, .towerAtGround = false, .stand = "stand1"});
}

bool HeroTransformerDefendBeHaviour::GoHome() {
    WalkHome(anim, {.needsAgent = false, .stand = "stand1"});
    return false;
}

}  // namespace Battle
