/*
 * Runs the shared life of a bullet: launch, per-frame step, hit and return to the pool. Init
 * copies the weapon's settings and starts a new launch number. Update checks the lifetime, lets
 * the derived Fly move the bullet, and casts a ray over the stretch flown. Hit passes a strike to
 * the weapon and then spreads it to nearby units. Bullets are reused, so delayed work is tied to
 * its launch number, and DespawnSelf acts once per launch.
 */
#include "battle/projectiles/Projectile.h"

#include <vector>

#include "battle/attributes/WeaponAttr.h"
#include "battle/pool/AutoDespawn.h"
#include "battle/pool/EzPool.h"
#include "battle/pool/PoolObject.h"
#include "battle/projectiles/EjectionProjectile.h"
#include "battle/projectiles/SmokeProjectile.h"
#include "battle/rules/BattleModes.h"
#include "battle/timer/Timer.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/weapons/RangeWeapon.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystemRenderer.h"

namespace Battle {

void Projectile::Init(RangeWeapon* w, std::shared_ptr<UnitId> t) {
    ++m_life;
    m_returned = false;
    weapon = w;
    // The id of the firing unit is kept from launch, so LiveWeapon later tests that unit rather
    // than whoever hosts the weapon by then.
    m_hostId = w && w->host ? w->host->GetUnitId() : nullptr;
    if (w) {
        lifeTime = w->bulletLifeTime;
        minRayLen = w->minRayLen;
        layerMask = w->bulletLayerMask;
        targetTag = w->targetTag;
        excludeTargetTag = w->excludeTargetTag;
    }
    time = 0;
    SetEnabled(true);  // a bullet that ended earlier was left switched off
    // The weapon must already be set here, because BulletSpeed reads it.
    velocity = transform()->forward() * BulletSpeed();
    target = std::move(t);
}

// Team, rule and range come from the weapon as it is now, while the tags are those copied at
// launch.
std::shared_ptr<UnitId> Projectile::NextInChain(const RangeWeapon& w, engine::Vector3 center,
                                                const std::vector<std::shared_ptr<UnitId>>& exclude) const {
    const UnitMgr* mgr = UnitMgr::Instance();
    const WeaponAttr* numbers = w.weaponAttr.Get();
    if (!mgr || !numbers) return nullptr;
    return mgr->FindUnit(w.targetTeam, targetTag, excludeTargetTag, w.targetRule, numbers->range, center,
                         &exclude);
}

// The count drops before the search, so a count of 1 ends the chain without looking further. On
// success the new unit is both the target and part of the chain, which keeps later searches from
// returning it. On false the caller has to end the bullet.
bool Projectile::ChainOn(RangeWeapon* w, int& count, engine::Vector3 center,
                         std::vector<std::shared_ptr<UnitId>>& chain) {
    --count;
    if (count <= 0 || !w) return false;
    std::shared_ptr<UnitId> next = NextInChain(*w, center, chain);
    if (!next) return false;
    chain.push_back(next);
    target = std::move(next);
    return true;
}

// Read from the weapon on each call, so it falls to 0 once the weapon or its attributes are gone.
float Projectile::BulletSpeed() const {
    const RangeWeapon* w = weapon.Get();
    const WeaponAttr* numbers = w ? w->weaponAttr.Get() : nullptr;
    return numbers ? numbers->bulletSpeed : 0.f;
}

RangeWeapon* Projectile::LiveWeapon() const {
    RangeWeapon* w = weapon.Get();
    if (!w || !m_hostId || m_hostId->IsDead()) return nullptr;
    return w;
}

// If launch 7 left an action waiting and the object now flies as launch 8, the numbers differ and
// the action is dropped. An object already back in the pool is refused too.
bool Projectile::LaunchStillOn(uint32_t life) const {
    if (life != m_life) return false;
    const PoolObject* po = GetComponent<PoolObject>();
    return !po || !po->isPooled;
}

// Without a timer the action runs before this call returns, so callers must not rely on the delay.
// The timer holds a Ref and the launch number instead of a bare pointer, since the bullet may be
// gone or reused by then.
template <class F>
void Projectile::AfterThisLaunch(float seconds, F action) {
    Timer* timer = Timer::Instance();
    if (!timer) {
        action(*this);
        return;
    }
    timer->TimeOut(seconds, [self = engine::Ref<Projectile>(this), life = m_life, action] {
        Projectile* p = self.Get();
        if (p && p->LaunchStillOn(life)) action(*p);
    });
}

// ---- the step ----

void Projectile::Update() {
    if (Expire()) return;
    if (!weapon) return;  // the clock runs on, so the bullet still expires
    // Taken before Fly, which moves the bullet; the ray needs both ends of the stretch.
    const engine::Vector3 from = transform()->position();
    Fly();
    TestStretch(from, transform()->position());
}

bool Projectile::Expire() {
    time += engine::Time::deltaTime();
    // Reaching the lifetime exactly ends the bullet, and a lifetime of 0 ends it on the first
    // step.
    if (lifeTime > time) return false;
    Finish();
    return true;
}

// Switching off matters even after the return: a smoke bullet stays out of the pool while it fades
// and must not keep flying. DespawnSelf is virtual, so a derived bullet can end in its own way.
void Projectile::Finish() {
    DespawnSelf();
    SetEnabled(false);
}

// Serves bullets with no stretch to cast a ray along: whatever already holds the point takes the
// hit, otherwise the bullet ends.
void Projectile::ArriveAt(engine::Vector3 point) {
    transform()->SetPosition(point);
    engine::RaycastHit hit;
    if (HitHolding(point, layerMask, targetTag, excludeTargetTag, hit))
        Hit(hit, transform()->rotation());
    else
        Finish();
}

void Projectile::CannotSetUp(std::string_view kind, std::string_view why) {
    if (RangeWeapon* w = weapon.Get())
        w->WarnOnce(Weapon::kWarnBulletSetUp, "fired a " + std::string(kind) + " that " + std::string(why) +
                                                  ": the bullet goes back to the pool");
    Finish();
}

void Projectile::TestStretch(engine::Vector3 from, engine::Vector3 to) {
    const engine::Vector3 d = to - from;
    // A short move is still tested over minRayLen: with 0.5 and a move of 0.2, the ray looks 0.3
    // beyond the new position.
    const float length = std::max(minRayLen, d.Magnitude());
    engine::RaycastHit hit;
    // The ray covers exactly the stretch flown, so a fast bullet cannot skip a thin collider.
    bool found = engine::Physics::Raycast(from, d, hit, length, layerMask);
    if (!found && BattleModes::kBulletsLookBack.Has(BattleModes::Current()))
        found = engine::Physics::Raycast(to, -d, hit, length, layerMask);
    // A hit on a unit with the wrong tags is ignored and no further hit is sought this frame, so
    // the bullet flies on.
    if (found && Stops(hit)) Hit(hit, transform()->rotation());
}

// A collider without a unit stops the bullet whatever the tags are, which is how scenery blocks
// it.
bool Projectile::Stops(const Unit* unit, UnitTag tags, UnitTag excluded) {
    return !unit || (Util::HasTag(unit->unitTag, tags) && !Util::HasTag(unit->unitTag, excluded));
}

// Takes the first collider in the shared buffer that would stop the bullet. Only the point,
// collider and owner of the hit are filled in; the other fields keep their defaults, so callers
// cannot count on them.
bool Projectile::HitHolding(engine::Vector3 point, engine::LayerMask mask, UnitTag tags, UnitTag excluded,
                            engine::RaycastHit& hit) {
    const std::span<engine::Collider*> found = Weapon::colliders();
    const int n = engine::Physics::OverlapSphereNonAlloc(point, 0, found, mask);
    for (int i = 0; i < n; ++i) {
        engine::Collider* c = found[static_cast<size_t>(i)];
        if (!c || !Stops(c->GetComponent<Unit>(), tags, excluded)) continue;
        hit = engine::RaycastHit{};
        hit.point = point;
        hit.colliderHandle = c->handle();
        hit.owner = c->Id().Packed();
        return true;
    }
    return false;
}

bool Projectile::Stops(const engine::RaycastHit& hit) const {
    const engine::GameObject* go = hit.gameObject();
    return Stops(go ? go->GetComponent<Unit>() : nullptr, targetTag, excludeTargetTag);
}

// ---- hits and returns ----

void Projectile::Hit(const engine::RaycastHit& hitPoint, engine::Quaternion rotate) {
    RangeWeapon* w = LiveWeapon();
    if (!w) {
        // The unit that fired died or lives again as another: its bullet deals nothing.
        DespawnSelf();
        SetEnabled(false);
        return;
    }
    const engine::GameObject* struck = hitPoint.gameObject();
    const int ground = engine::LayerMask::NameToLayer("Ground");
    // With a ground delay the object stays where it struck until the timer fires, but it is
    // switched off below and no longer moves.
    if (struck && ground >= 0 && struck->layer() == ground && w->delayGroundTime > 0)
        AfterThisLaunch(w->delayGroundTime, [](Projectile& p) { p.DespawnSelf(); });
    else
        DespawnSelf();
    // The pool return above does not destroy the object, so the weapon still reads the bullet.
    w->OnBulletHit(hitPoint, rotate, this);
    SetEnabled(false);
    // Runs after the main hit, so units that hit has already removed are not among those searched.
    CheckSputteringBullets(hitPoint);
}

void Projectile::DespawnSelf() {
    if (m_returned) return;  // once per launch, whatever path asks
    m_returned = true;
    // A smoke bullet stops emitting and waits for its trail to fade. Emission is restored just
    // before the pool return, so the next launch starts with its particles on.
    if (GetComponent<projectiles::SmokeProjectile>()) {
        SetParticle(false);
        AfterThisLaunch(kSmokeFadeTime, [](Projectile& p) {
            p.SetParticle(true);
            EzPool::TryDespawn(p.gameObject());
        });
        return;
    }
    EzPool::TryDespawn(gameObject());
}

// Particle children stay active so that particles already emitted can fade out, while other
// children are hidden at once.
void Projectile::SetParticle(bool enable) {
    for (engine::Transform* child : transform()->children()) {
        if (auto* ps = child->gameObject()->GetComponent<engine::ParticleSystem>())
            ps->SetEmissionEnabled(enable);
        else
            child->gameObject()->SetActive(enable);
    }
}

// A non-null result also guarantees that the weapon, its attributes and the unit registry exist;
// both callers use them without checking again.
Unit* Projectile::BounceSource(const RangeWeapon* w, const engine::RaycastHit& hit) {
    const WeaponAttr* numbers = w ? w->weaponAttr.Get() : nullptr;
    if (!numbers || numbers->bulletBounceCount <= 0 || !UnitMgr::Instance()) return nullptr;
    const engine::GameObject* struck = hit.gameObject();
    return struck ? struck->GetComponent<Unit>() : nullptr;
}

// Spreads a hit from the struck unit to others within bulletSputteringRange, leaving out the
// struck unit itself. With five units found and a bounce count of 3, the first three are taken.
void Projectile::CheckSputteringBullets(const engine::RaycastHit& hit) {
    const RangeWeapon* w = weapon.Get();
    Unit* unit = BounceSource(w, hit);
    if (!unit) return;
    const WeaponAttr* numbers = w->weaponAttr.Get();
    UnitMgr* mgr = UnitMgr::Instance();
    const engine::Vector3 centre = unit->transform()->position();
    const UnitMgr::HandleList exclude{unit->GetUnitId()};
    const UnitMgr::HandleList found =
        mgr->FindUnits(w->targetTeam, targetTag, excludeTargetTag, w->targetRule, w->bulletSputteringRange,
                       centre, &exclude);
    const size_t count = std::min(found.size(), static_cast<size_t>(numbers->bulletBounceCount));
    const engine::Ref<RangeWeapon> owner(weapon);
    for (size_t i = 0; i < count; ++i) {
        Unit* candidate = found[i] ? found[i]->unit.Get() : nullptr;
        RangeWeapon* live = owner.Get();  // a hit may end the weapon's unit, and its object with it
        if (!candidate || !live) continue;
        // Position and distance are read before HitTarget, as the hit may remove the candidate;
        // the beam uses only these copies.
        const engine::Vector3 c = candidate->transform()->position();
        const float s = engine::Vector3::Distance(hit.point, c);
        live->HitTarget(candidate);
        if (live->sputteringBullet.empty()) continue;
        EzPool::TrySpawn(
            live->sputteringBullet, centre,
            [point = hit.point, c, s](engine::GameObject* beam) {
                if (!beam) return;
                if (auto* r = beam->GetComponentInChildren<engine::ParticleSystemRenderer>(true))
                    r->SetLengthScale(s);
                beam->transform()->SetPosition(point);
                beam->transform()->LookAt(c);
                // A pooled beam may still carry the component from an earlier use, so it is reused
                // instead of adding a second.
                auto* despawn = beam->GetComponent<AutoDespawn>();
                if (!despawn) despawn = beam->AddComponent<AutoDespawn>();
                despawn->time = 0.7f;
            },
            true);
    }
}

// Starts a chain bullet at the struck unit, aimed at another unit within the weapon's range.
// Nothing is spawned when no such unit exists.
void Projectile::CheckBounceBullet(const engine::RaycastHit& hit) {
    RangeWeapon* w = LiveWeapon();
    Unit* unit = BounceSource(w, hit);
    if (!unit) return;
    const WeaponAttr* numbers = w->weaponAttr.Get();
    UnitMgr* mgr = UnitMgr::Instance();
    std::shared_ptr<UnitId> from = unit->GetUnitId();
    const UnitMgr::HandleList exclude{from};
    std::shared_ptr<UnitId> next = mgr->FindUnit(w->targetTeam, targetTag, excludeTargetTag, w->targetRule,
                                                 numbers->range, unit->transform()->position(), &exclude);
    if (!next) return;
    EzPool::TrySpawn(
        w->Bullet(), unit->transform()->position(),
        [self = engine::Ref<RangeWeapon>(w), shooter = m_hostId, from = std::move(from),
         next = std::move(next)](engine::GameObject* go) {
            RangeWeapon* live = RangeWeapon::StillFiring(self, shooter, go);
            const WeaponAttr* n = live ? live->weaponAttr.Get() : nullptr;
            if (!n) return;
            // The chain flies as its own kind, whatever kind the object carried before. The old kind goes at
            // the end of the frame: it may be the very bullet whose hit asked for the chain.
            std::vector<Projectile*> kinds;
            go->GetComponents(kinds);
            for (Projectile* p : kinds) {
                // Switched off at once, so that the old kinds do not step before they are
                // destroyed.
                p->SetEnabled(false);
                engine::Object::Destroy(p);
            }
            auto* chain = go->AddComponent<EjectionProjectile>();
            // Init has to precede Set because it clears the chain and count that Set fills. A
            // bounce count of 2 lets this chain hit at most two more units.
            chain->Init(live, from);
            chain->Set(from, next, n->bulletBounceCount);
        },
        true);
}

}  // namespace Battle
