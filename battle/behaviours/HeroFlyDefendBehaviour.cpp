/*
 * Moves a defending hero through the air by writing its transform, while the base class's defence
 * step decides when to fight and when to return. MoveToAttackPointAndAim and GoHome both build a
 * goal at FlyHeight and let FlyToward cover one frame of the way. Speed and height are read from
 * DefendAttr at each use, so a change there takes effect on the next frame.
 */
#include "battle/behaviours/HeroFlyDefendBehaviour.h"

#include <span>

#include "battle/attributes/DefendAttr.h"
#include "battle/rules/BattleModes.h"
#include "battle/units/Unit.h"
#include "battle/weapons/Weapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

void HeroFlyDefendBehaviour::Awake_Behaviour() {
    anim = gameObject()->GetComponentInChildren<engine::ClipPlayer>(true);
    FindDefence();
    host = m_host;
}

void HeroFlyDefendBehaviour::OnEnable_Behaviour() {
    ResetDefence(host.Get());
}

float HeroFlyDefendBehaviour::FlyHeight() const {
    if (BattleModes::kFlyHeroGrounded.Has(BattleModes::Current())) return 0;
    const DefendAttr* d = defendAttr.Get();
    return d ? d->flyHeight : 0;
}

float HeroFlyDefendBehaviour::FlySpeed() const {
    const DefendAttr* d = defendAttr.Get();
    return d ? d->flySpeed : 0;
}

void HeroFlyDefendBehaviour::Update_Behaviour() {
    if (HeldInPlace(false)) return;
    DoSelf();
}

void HeroFlyDefendBehaviour::DoSelf() {
    float r1 = 0, r2 = 0;
    if (!AlertRanges(r1, r2)) return;
    DefendStep(r1, r2, std::span(&anim, 1),
               {.pick = Pick::FirstToLast,
                .dropWhenDone = false,
                .passiveChain = false,
                .homeAfter = 5,
                .idleRunClip = false});
}

void HeroFlyDefendBehaviour::FlyToward(engine::Vector3 goal) {
    engine::Transform* t = transform();
    const engine::Vector3 position = t->position();
    const engine::Vector3 level{goal.x, position.y, goal.z};
    // A goal straight above or below leaves no horizontal direction to face, so the old facing is
    // kept. Using the hero's own height in `level` stops it from pitching up or down.
    if ((level - position).SqrMagnitude() > 0) t->LookAt(level);
    t->SetPosition(engine::Vector3::MoveTowards(position, goal, FlySpeed() * engine::Time::deltaTime()));
}

bool HeroFlyDefendBehaviour::MoveToAttackPointAndAim() {
    Weapon* w = curWeapon.Get();
    if (!w) return false;
    const Unit* t = Weapon::LiveUnit(w->target);
    // A weapon that is firing, or one whose target is gone, needs no approach: the answer is true
    // and the hero stays where it is.
    if (w->isFiring || !t) return true;
    if (!w->CheckTarget()) {
        const engine::Vector3 p = t->transform()->position();
        FlyToward({p.x, FlyHeight(), p.z});
        PlayClip(anim.Get(), "run", false);
        return false;
    }
    if (!w->Aim()) return false;
    PlayClip(anim.Get(), "stand", false);
    return true;
}

bool HeroFlyDefendBehaviour::GoHome() {
    const std::optional<engine::Vector3> point = HomePoint();
    if (!point) return false;
    const engine::Vector3 home{point->x, FlyHeight(), point->z};
    engine::Transform* t = transform();
    // Home counts as reached within one frame's flight: at speed 5 and a frame of 0.02 s that is
    // 0.1 units. The rest is covered by setting the position exactly.
    if (engine::Vector3::Distance(t->position(), home) <= FlySpeed() * engine::Time::deltaTime()) {
        PlayClip(anim.Get(), "stand", true);
        t->SetPosition(home);
        return true;
    }
    FlyToward(home);
    PlayClip(anim.Get(), "run", true);
    return false;
}

}  // namespace Battle
