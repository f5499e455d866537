/*
 * Summon checks the cap, picks a place, asks the pool for the model and leaves the rest to
 * SetUpCrystal, which runs from the spawn callback. Placement has two ways: a bearing between the
 * two grids in PvP, or the mean position of the enemies in the fullest cell elsewhere.
 * SetUpCrystal joins the crystal to the battle before it gives it numbers, redirects enemy guns
 * and adds the commander buffs. The count that the cap relies on rises only there, and is
 * corrected in UnderCrystalCap.
 */
#include "battle/weapons/Hero9SummonCrystal.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "battle/attributes/Attr.h"
#include "battle/attributes/SummonWeaponAttr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/pool/EzPool.h"
#include "battle/rules/BattleModes.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/waves/Spawner.h"
#include "battle/weapons/Hero9XinLingQiShi.h"
#include "battle/weapons/HeroSkill.h"
#include "battle/weapons/HeroSummon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/Physics.h"

namespace Battle {

void Hero9SummonCrystal::Awake() {
    SummonWeapon::Awake();
    // Resolved here because each placement ray in OnGround tests against this mask.
    groundLayerMask = engine::LayerMask::GetMask({"Ground"});
}

void Hero9SummonCrystal::OnEnable() {
    SummonWeapon::OnEnable();
    first = true;
}

bool Hero9SummonCrystal::IsStateValid() {
    if (const std::optional<bool> wait = HeroSkill::FirstWait(first, lastFireTime, firstFireCd)) return *wait;
    return SummonWeapon::IsStateValid();
}

bool Hero9SummonCrystal::UnderCrystalCap() {
    // The running count is the cheap test; the friends are searched only once it reaches the cap.
    // It does not fall when a crystal goes, so it may be too high by then.
    if (!BattleModes::kCrystalCap.Has(BattleModes::Current()) || currentSummonCount < summonMax) return true;
    int alive = 0;
    if (const UnitMgr* mgr = UnitMgr::Instance())
        for (const engine::Ref<Unit>& ref : mgr->friends)
            if (const Unit* u = ref.Get();
                u && u->gameObject()->GetName() == kCrystalName && u->gameObject()->activeInHierarchy())
                ++alive;
    if (static_cast<float>(alive) >= summonMax) return false;
    // With a cap of 6, a count of 6 and 4 crystals still active, the count drops to 4 and the
    // summon goes ahead.
    currentSummonCount = static_cast<float>(alive);
    return true;
}

void Hero9SummonCrystal::Summon() {
    if (!UnderCrystalCap()) return;  // the next frame of this firing tries again
    // first, lastFireTime and summoned change only past the cap check, so a refused summon uses up
    // neither the firing nor the cooldown.
    first = false;
    const engine::Vector3 at = FindSummonPosition();
    // The callback holds a Ref instead of a bare pointer, so it can tell that the weapon has gone.
    // A model that arrives for a missing weapon or a host no longer alive goes straight back to
    // the pool.
    EzPool::TrySpawn(
        summonModel, at,
        [self = engine::Ref<Hero9SummonCrystal>(this), at](engine::GameObject* go) {
            Hero9SummonCrystal* w = self.Get();
            if (!go) return;
            if (!w || !w->HostAlive()) {
                EzPool::Despawn(go);
                return;
            }
            w->SetUpCrystal(*go, at);
        },
        true);
    lastFireTime = engine::Time::time();
    summoned = true;
}

// Only x and z of the point matter to the ray, which drops from kRayHeight. Its height comes from
// the ground hit, or from missY when nothing is hit.
engine::Vector3 Hero9SummonCrystal::OnGround(engine::Vector3 point, float missY) {
    engine::RaycastHit hit;
    if (engine::Physics::Raycast({point.x, kRayHeight, point.z}, engine::Vector3::down(), hit,
                                 engine::Physics::kInfinity, groundLayerMask.value))
        return hit.point;
    return {point.x, missY, point.z};
}

engine::Vector3 Hero9SummonCrystal::FindSummonPosition() {
    const Unit* h = host.Get();
    const engine::Vector3 hero = h ? h->transform()->position() : transform()->position();
    const Spawner* spawner = Spawner::Instance();
    if (spawner && spawner->IsPvP()) {
        const bool enemy = h && h->unitTeam == UnitTeam::Enemy;
        const engine::GameObject* own = enemy ? spawner->egridsGo.Get() : spawner->gridsGo.Get();
        const engine::GameObject* other = enemy ? spawner->gridsGo.Get() : spawner->egridsGo.Get();
        if (own && other) {
            const engine::Vector3 o = other->transform()->position();
            const engine::Vector3 m = own->transform()->position();
            // The upper bound is exclusive, so the offset is a whole number of degrees from -30 to
            // 29.
            const int d = engine::Random::Range(-kPvpSpread, kPvpSpread);
            // The angle points from the other side's grid towards the own one, which puts the
            // crystal on the near side. With the other grid at x 0, z 20, the own one at the
            // origin, radius 3 and no offset, it is -90 degrees and the crystal stands at z 17.
            const float theta =
                std::atan2(m.z - o.z, m.x - o.x) + static_cast<float>(d) * std::numbers::pi_v<float> / 180.f;
            return OnGround({o.x + radius * std::cos(theta), kRayHeight, o.z + radius * std::sin(theta)},
                            o.y);
        }
        WarnOnce(HeroSkill::kWarnMissingPart,
                 "finds no grid objects in a PvP battle: it places by the cells");
    }
    // The field's enemies on the ground, counted per cell, cell edges rounded up.
    const int n = cellSize > 0 ? static_cast<int>(std::ceil(kGridSpan / cellSize)) : 0;
    // A cell size of 10 gives n = 2 and four cells. A size of zero or less gives n = 0: no enemy
    // passes the bounds test, and the hero's position is used.
    engine::ScratchList<int> borrowedCounts;
    engine::ScratchList<engine::Vector3> borrowedMeans;
    std::vector<int>& counts = borrowedCounts.items();
    std::vector<engine::Vector3>& means = borrowedMeans.items();
    // assign both sizes and clears the borrowed lists, so nothing left from an earlier use is
    // counted.
    counts.assign(static_cast<size_t>(n * n), 0);
    means.assign(counts.size(), engine::Vector3{});
    if (const UnitMgr* mgr = UnitMgr::Instance())
        for (const engine::Ref<Unit>& ref : mgr->enemies) {
            Unit* u = ref.Get();
            if (!u || u->GetUnitId()->IsDead() || Util::HasTag(u->unitTag, UnitTag::Air)) continue;
            const engine::Vector3 p = u->transform()->position();
            const float ci = std::ceil((p.x + kGridOrigin) / cellSize);
            const float cj = std::ceil((p.z + kGridOrigin) / cellSize);
            // Tested while still floats, since a value outside the range would index past counts
            // after the cast. The negation also rejects NaN.
            if (!(ci >= 0 && ci < float(n) && cj >= 0 && cj < float(n))) continue;
            const size_t cell = static_cast<size_t>(ci) * static_cast<size_t>(n) + static_cast<size_t>(cj);
            const int k = ++counts[cell];
            // A running mean, so no sum or second pass is needed: two units averaging x 4 and a
            // third at 7 give 4 × 2/3 + 7/3 = 5.
            means[cell] = means[cell] * (float(k - 1) / float(k)) + p / float(k);
        }
    int best = -1;
    // The strict comparison keeps the earlier cell on a tie: counts of 0, 3, 3, 1 choose index 1.
    // Empty cells are never chosen, so best stays -1 when no enemy was counted.
    for (size_t cell = 0; cell < counts.size(); ++cell)
        if (counts[cell] > 0 && (best < 0 || counts[cell] > counts[static_cast<size_t>(best)]))
            best = static_cast<int>(cell);
    const engine::Vector3 point = best < 0 ? hero : means[static_cast<size_t>(best)];
    return OnGround(point, point.y);
}

void Hero9SummonCrystal::SetUpCrystal(engine::GameObject& go, engine::Vector3 at) {
    Unit* h = host.Get();
    if (!h) return;
    Unit* crystal = HeroSummon::Prepare(*this, go, *h, true);
    if (!crystal) return;
    HeroSummon::PlayBirth(go.GetComponentInChildren<engine::ClipPlayer>(true));
    HeroSummon::Join(*crystal, *h);
    const auto* numbers = dynamic_cast<const SummonWeaponAttr*>(weaponAttr.Get());
    if (!numbers)
        WarnOnce(kWarnNoNumbers, "summons without a Battle.SummonWeaponAttr: its crystal has no numbers");
    if (numbers) {
        // Damage and hit points come from the summon numbers and need the cast to succeed; the
        // range below is read from weaponAttr directly and is passed on even without it.
        if (Attr* a = crystal->cachedAttr.Get()) a->damage = numbers->damage;
        HeroSummon::SetHitPoints(*crystal, numbers->health);
    }
    const Weapon* crystalGun = crystal->weapons.empty() ? nullptr : crystal->weapons.front().Get();
    if (crystalGun && weaponAttr)
        if (WeaponAttr* theirs = crystalGun->weaponAttr.Get()) theirs->range = weaponAttr->range;
    // The taunt: ground units of the other side near the crystal that could reach it turn on it.
    const std::shared_ptr<UnitId> handle = crystal->GetUnitId();
    engine::ScratchList<UnitMgr::Handle> found;
    if (const UnitMgr* mgr = UnitMgr::Instance(); mgr && weaponAttr)
        mgr->FindUnits(found.items(), HeroSkill::Opposing(*h), UnitTag::Land, weaponAttr->range, at, nullptr);
    for (const auto& unit : found.items()) {
        const Unit* u = LiveUnit(unit);
        Weapon* theirGun = u && !u->weapons.empty() ? u->weapons.front().Get() : nullptr;
        const WeaponAttr* reach = theirGun ? theirGun->weaponAttr.Get() : nullptr;
        // Only a gun that already has a target is turned; one without a target is left to find its
        // own.
        if (!theirGun || !theirGun->target || !reach) continue;
        if (theirGun->targetTeam != UnitTeam::None && theirGun->targetTeam != crystal->unitTeam) continue;
        if (!Util::HasTag(theirGun->targetTag, crystal->unitTag) ||
            Util::HasTag(theirGun->excludeTargetTag, crystal->unitTag))
            continue;
        // The search used the crystal's range, this test the gun's own. With a crystal range of 8,
        // a unit 6 away is found, but turns only if its gun reaches further than 6.
        if (engine::Vector3::HorizontalDistance(u->transform()->position(), go.transform()->position()) <
            reach->range)
            theirGun->target = handle;
    }
    if (const Attr* heroAttr = attr.Get(); heroAttr && heroAttr->activeCommander) {
        if (Hero9XinLingQiShi* skill = h->GetComponentInChildren<Hero9XinLingQiShi>(true))
            skill->AddSpecCommanderBuff(crystal);
        else
            WarnOnce(HeroSkill::kWarnMissingPart,
                     "finds no Battle.Hero9XinLingQiShi on its hero: no commander buffs");
    }
    // Reached only when the crystal was prepared, so a failed setup takes no place under the cap.
    currentSummonCount += 1;
}

}  // namespace Battle
