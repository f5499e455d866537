/*
 * Heals hurt units of the hero's own side with a set of beams. StartFire plays the skill clip and
 * picks targets, and Fire does nothing until that clip's end sets isReady. After that each call
 * drops healed targets, searches again when there is room, matches the number of beams to the
 * targets, draws them and applies healing at the fire rate. Beams arrive through callbacks, so
 * bulletGos and m_pendingBeams together tell how many have been asked for. The burst ends when the
 * beam time is spent.
 */
#include "battle/weapons/Hero8HealWeapon.h"

#include <algorithm>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Hero8HealWeaponAttr.h"
#include "battle/units/Health.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/visuals/UnitView.h"
#include "battle/weapons/BeamEffects.h"
#include "battle/weapons/HeroSkill.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/core/GameObject.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

namespace {

// A target within this of its maximum counts as healed.
constexpr double kFull = 1;

// Picks the hero's own side, since these are units to heal. The result points into the manager's
// list and is not a copy; it is null when there is no manager.
const std::vector<engine::Ref<Unit>>* SideOf(const Unit& hero) {
    const UnitMgr* mgr = UnitMgr::Instance();
    if (!mgr) return nullptr;
    return hero.unitTeam == UnitTeam::Enemy ? &mgr->enemies : &mgr->friends;
}

}  // namespace

Hero8HealWeaponAttr* Hero8HealWeapon::healAttr() const {
    return dynamic_cast<Hero8HealWeaponAttr*>(weaponAttr.Get());
}

void Hero8HealWeapon::OnEnable() {
    // Calls Weapon's enable directly and passes over RayWeapon's, because the beams here are
    // requested in Fire as targets need them.
    Weapon::OnEnable();
}

void Hero8HealWeapon::OnDisable() {
    RayWeapon::OnDisable();
    for (auto& beam : bulletGos)
        BeamEffects::Return(beam);
    // Beams still on their way are not in this list; their callback turns them down while the
    // weapon is disabled.
    bulletGos.clear();
    targets.clear();
}

bool Hero8HealWeapon::CanFire() {
    const WeaponAttr* numbers = Numbers();
    // The negated comparison also turns away an ammo value that is not a number.
    if (triggerType == WeaponTriggerType::NormalAttack || !numbers || !(numbers->ammo > 0)) return false;
    const Unit* h = host.Get();
    const auto* side = h ? SideOf(*h) : nullptr;
    if (!side) return false;
    return std::any_of(side->begin(), side->end(), [this](const engine::Ref<Unit>& ref) {
        const Unit* u = ref.Get();
        const Health* health = u ? u->GetComponent<Health>() : nullptr;
        return health && !Util::HasTag(u->unitTag, excludeTargetTag) && health->health < health->maxHealth;
    });
}

void Hero8HealWeapon::PlayHealClip(bool readyAtEnd) {
    engine::ClipPlayer* player = healAnim.Get();
    engine::ClipState* clip = player ? player->Play("skill") : nullptr;
    if (!clip) {
        WarnOnce(HeroSkill::kWarnMissingPart,
                 "has no heal clip \"skill\" on healAnim: its beams work at once");
        // Without a clip there is no end action to set isReady, and Fire would return early on
        // every call without spending beam time.
        if (readyAtEnd) isReady = true;
        return;
    }
    clip->SetEndAction(
        [p = engine::Ref<engine::ClipPlayer>(player), self = engine::Ref<Hero8HealWeapon>(this), readyAtEnd] {
            if (engine::ClipPlayer* q = p.Get()) q->Play("stand");
            if (Hero8HealWeapon* w = self.Get(); w && readyAtEnd) w->isReady = true;
        });
}

void Hero8HealWeapon::HideBeams() {
    for (const auto& beam : bulletGos)
        BeamEffects::Show(beam, false);
}

void Hero8HealWeapon::StartFire() {
    isFiring = true;
    // Must come before PlayHealClip, which sets isReady to true at once when there is no clip.
    isReady = false;
    lastStartFireTime = engine::Time::time();
    PlayHealClip(true);
    FindTargets();
    HideBeams();
}

void Hero8HealWeapon::StopFire() {
    isFiring = false;
    PlayHealClip(false);
    HideBeams();
}

void Hero8HealWeapon::FindTargets() {
    // Stamped even when nobody is found, so Fire waits a full findTargetInterval before it looks
    // again.
    lastFindTargetTime = engine::Time::time();
    targets.clear();
    const Unit* h = host.Get();
    const Hero8HealWeaponAttr* numbers = healAttr();
    const auto* side = h ? SideOf(*h) : nullptr;
    if (!side || !numbers) return;
    const size_t most = static_cast<size_t>(std::max(numbers->weaponCount, 0));
    engine::ScratchList<double> borrowed;
    std::vector<double>& losses = borrowed.items();
    for (const engine::Ref<Unit>& ref : *side) {
        Unit* u = ref.Get();
        const Health* health = u ? u->GetComponent<Health>() : nullptr;
        if (!health || Util::HasTag(u->unitTag, excludeTargetTag) || !(health->health < health->maxHealth))
            continue;
        // The loss is in points, not a share: a unit missing 100 of 1000 goes before one missing
        // 60 of 100.
        const double loss = health->maxHealth - health->health;
        if (targets.size() < most) {
            targets.push_back(u->GetUnitId());
            losses.push_back(loss);
            continue;
        }
        // With no places, losses is empty and min_element would give the end iterator, which must
        // not be read.
        if (most == 0) continue;
        const auto least = std::min_element(losses.begin(), losses.end());
        // targets and losses change together so that one index fits both. With two places holding
        // losses of 10 and 40, a loss of 25 replaces the 10; an equal loss replaces nothing.
        if (loss > *least) {
            const auto i = least - losses.begin();
            targets.erase(targets.begin() + i);
            losses.erase(least);
            targets.push_back(u->GetUnitId());
            losses.push_back(loss);
        }
    }
}

void Hero8HealWeapon::RequestBeams(size_t wanted) {
    // Beams on their way count as present, or each frame of waiting would ask for them again. With
    // three wanted, one held and one pending, a single request goes out.
    const size_t have = bulletGos.size() + static_cast<size_t>(m_pendingBeams);
    for (size_t i = have; i < wanted; ++i) {
        ++m_pendingBeams;
        BeamEffects::SpawnHidden(Bullet(),
                                 [self = engine::Ref<Hero8HealWeapon>(this)](engine::GameObject& go) {
                                     Hero8HealWeapon* w = self.Get();
                                     if (!w) return false;
                                     // Counted off before the enabled check, so a refused beam
                                     // does not hold its place in the count for good.
                                     --w->m_pendingBeams;
                                     if (!w->isActiveAndEnabled()) return false;
                                     w->bulletGos.emplace_back(&go);
                                     return true;
                                 });
    }
}

void Hero8HealWeapon::Fire() {
    if (!isReady) return;
    const Hero8HealWeaponAttr* numbers = healAttr();
    if (!numbers) {
        WarnOnce(kWarnNoNumbers, "has no Hero8HealWeaponAttr beside it and heals nobody");
        StopFire();
        return;
    }
    // Judged by kFull: a unit at 99.5 of 100 is dropped, one at 99 stays. This comes before the
    // search below, so freed places can be filled in the same call.
    std::erase_if(targets, [](const std::shared_ptr<UnitId>& t) {
        const Unit* u = LiveUnit(t);
        const Health* health = u ? u->GetComponent<Health>() : nullptr;
        return !health || health->maxHealth - health->health < kFull;
    });
    const float now = engine::Time::time();
    if (targets.size() < static_cast<size_t>(std::max(numbers->weaponCount, 0)) &&
        now - lastFindTargetTime >= findTargetInterval)
        FindTargets();
    // Beams whose objects have gone back to the pool are forgotten.
    std::erase_if(bulletGos, [](const engine::Ref<engine::GameObject>& b) { return !BeamEffects::Live(b); });
    // Asked for after the search, so new targets are counted; a target whose beam has not arrived
    // yet waits for a later frame.
    RequestBeams(targets.size());
    for (size_t i = targets.size(); i < bulletGos.size(); ++i)
        BeamEffects::Show(bulletGos[i], false);
    const engine::Transform* from = outter.Get();
    if (!from) WarnOnce(HeroSkill::kWarnMissingPart, "has no outter: its beams start at the weapon");
    const engine::Vector3 start = from ? from->position() : transform()->position();
    BattleAgent* agent = BattleAgent::Instance();
    for (size_t i = 0; i < bulletGos.size() && i < targets.size(); ++i) {
        Unit* u = LiveUnit(targets[i]);
        if (!u) continue;
        BeamEffects::Show(bulletGos[i], true);
        // The beam reaches one unit past the target's centre.
        const engine::Vector3 to = u->transform()->position();
        const engine::Vector3 along = to - start;
        // A distance of 4 is scaled by 5 / 4 to reach 5. At zero distance there is no direction to
        // extend and the division would fail, so the beam ends at the target.
        const float length = along.Magnitude();
        BeamEffects::Stretch(BeamEffects::RendererOf(bulletGos[i].Get()), start,
                             length > 0 ? start + along * ((length + 1) / length) : to);
        if (now < lastFireTime + numbers->fireRate) continue;
        if (UnitView* view = u->GetComponent<UnitView>()) view->ShowHeal();
        // The team's healRate is added to 1: a damage of 50 and a healRate of 0.2 heal 60. Without
        // an agent or an entry for the team the factor stays 1.
        float factor = 1;
        if (agent)
            if (const auto it = agent->battleInfos.find(u->unitTeam);
                it != agent->battleInfos.end() && it->second)
                factor += it->second->healRate;
        const float a = numbers->damage * factor;
        if (Health* health = u->GetComponent<Health>()) {
            float real = 0;
            health->ChangeHealth(a, real);
        }
        if (agent) agent->ShowNum(a, u->transform()->position(), true, false, false);
        lastFireTime = now;
    }
    // Reached only once isReady is set, so the opening clip costs no beam time.
    if (SpendBeamTime()) StopFire();
}

}  // namespace Battle
