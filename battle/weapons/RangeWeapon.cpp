/*
 * Runs a ranged weapon from full magazine to hit and back through the reload. StartFire sets the
 * clock and the scaled timings that the timed Fire measures against, so it has to come first. A
 * shot counts its bullets, sends them from the muzzles in turn and charges the magazine; an empty
 * magazine starts the reload that Update counts. Bullets come from the pool through callbacks,
 * which recheck the weapon and the shooter before attaching a projectile. Hits return through
 * OnBulletHit, where a shield, a blast or a direct blow decides the damage before the on-hit
 * effects follow.
 */
#include "battle/weapons/RangeWeapon.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/pool/EzPool.h"
#include "battle/projectiles/BulletKinds.h"
#include "battle/projectiles/LineProjectile.h"
#include "battle/projectiles/Projectile.h"
#include "battle/shields/ForceField.h"
#include "battle/units/BattleLog.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/waves/EliteMonsterData.h"
#include "battle/weapons/Turret.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/physics/Physics.h"

namespace Battle {

namespace {

std::string_view Trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Numbers as the content tools write them: optional blanks and sign, no thousands separators, any locale.
template <class T>
bool ParseNumber(std::string_view text, T& out) {
    text = Trim(text);
    // std::from_chars accepts a minus sign but no leading plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text must be used up: "12" parses, "12a" fails.
    return ec == std::errc{} && end == text.data() + text.size();
}

}  // namespace

// ---- creation and the reload ----

void RangeWeapon::Awake() {
    Weapon::Awake();
    SetBulletType();
}

void RangeWeapon::OnEnable() {
    Weapon::OnEnable();
    reloadTime = 0;
}

const BulletKind& RangeWeapon::DefaultBulletType() const {
    return BulletKind::Of<LineProjectile>();
}

void RangeWeapon::SetBulletType() {
    // An empty name selects the default kind silently; a name that is not found does the same with
    // a warning. Either way bulletType ends up set.
    bulletType = bulletTypeStr.empty() ? nullptr : BulletKinds::Find(bulletTypeStr);
    if (!bulletType && !bulletTypeStr.empty())
        WarnOnce(kWarnBulletType, "names the unknown bullet type \"" + bulletTypeStr +
                                      "\": its bullets fly as the default kind");
    if (!bulletType) bulletType = &DefaultBulletType();
}

void RangeWeapon::Update() {
    WeaponAttr* numbers = weaponAttr.Get();
    // The counter moves only while the magazine is empty, so a partly used magazine is not topped
    // up.
    if (!numbers || numbers->ammo > 0) return;
    // The host's speed scales the reload: at speed 2, a needReloadTime of 4 passes in 2 seconds.
    reloadTime += engine::Time::deltaTime() * (attr ? attr->speed : 1.f);
    if (reloadTime >= needReloadTime) {
        reloadTime = 0;
        numbers->ammo = numbers->maxAmmo;
    }
}

void RangeWeapon::StartReload() {
    reloadTime = 0;
    const WeaponAttr* numbers = weaponAttr.Get();
    if (!numbers) return;
    // What is left of one full cycle of reloadTime once the magazine was shot out at the fire rate; the
    // template's action time, not the scaled one. At or below 0 it completes on the next frame.
    const float shots = bulletCount > 0 ? numbers->maxAmmo / static_cast<float>(bulletCount) : 0.f;
    // For example, 30 rounds at 3 a shot make 10 shots; with reloadTime 12, fireRate 0.5 and
    // fireActionTime 1, the wait is 12 - 5 - 1 = 6 seconds.
    needReloadTime = numbers->reloadTime - numbers->fireRate * shots - fireActionTime;
    // A successful combo roll replaces the computed wait instead of shortening it.
    if (RollCombo()) needReloadTime = kComboReloadTime;
}

// ---- firing ----

bool RangeWeapon::CanShoot() {
    if (outters.empty()) {
        WarnOnce(kWarnNoMuzzles, "has no muzzles (outters) and never fires");
        return false;
    }
    if (bulletCount <= 0) {
        WarnOnce(kWarnBulletCount,
                 "fires " + std::to_string(bulletCount) + " bullets a shot and never fires");
        return false;
    }
    return true;
}

bool RangeWeapon::IsStateValid() {
    const WeaponAttr* numbers = weaponAttr.Get();
    // Missing attributes do not fail this test; the remaining checks then decide alone.
    if (numbers && !(numbers->ammo > 0)) return false;
    return Weapon::IsStateValid() && CanShoot();
}

void RangeWeapon::StartFire() {
    isFiring = true;
    lastStartFireTime = engine::Time::time();
    float k = 1;
    if (const WeaponAttr* numbers = weaponAttr.Get()) {
        const float speed = attr ? attr->speed : 1.f;
        // A reloadTime of 6 at speed 1.5 against an initial 8 gives k = 0.5, so an action time of
        // 0.4 becomes 0.2.
        k = numbers->reloadTime / speed / numbers->initReloadTime;
        // A weapon whose reload has been shortened fires earlier and shorter in the same proportion; numbers
        // that give no proportion (no initial reload, no speed) keep the template's timings.
        if (!(std::isfinite(k) && k > 0)) {
            WarnOnce(kWarnReloadScale, "has reload numbers that scale nothing (reloadTime " +
                                           std::to_string(numbers->reloadTime) + ", initReloadTime " +
                                           std::to_string(numbers->initReloadTime) + ", speed " +
                                           std::to_string(speed) + "): it fires at the template's timings");
            k = 1;
        }
    }
    realFireActionTime = fireActionTime * k;
    realFireDuration = fireDuration * k;
    // Clips take the inverse of k: timings cut to half need playback at double speed to stay in
    // step.
    PlayAttackClips(1.f / k);
}

void RangeWeapon::Fire() {
    const Unit* t = TargetUnit();
    const WeaponAttr* numbers = weaponAttr.Get();
    if (!t || !numbers) {
        StopFire();
        return;
    }
    // EndShot sets lastFireTime and StartFire sets lastStartFireTime; a shot must satisfy both
    // clocks.
    const float now = engine::Time::time();
    // The shots of a firing follow the fire rate itself, not the host's speed.
    if (now - lastFireTime >= numbers->fireRate && now - lastStartFireTime >= realFireActionTime)
        Fire(t->GetPosition(GetSeed()));
    // Tested after the shot, so the frame that ends the firing may still launch one.
    if (now - lastStartFireTime >= realFireDuration) StopFire();
}

void RangeWeapon::Fire(engine::Vector3 targetPosition) {
    // The order matters here: bullets are counted before the sound plays, so a magazine without a
    // whole bullet stays silent, and EndShot charges the magazine once after the loop.
    WeaponAttr* numbers = Numbers();
    if (!numbers || !CanShoot()) return;
    const int n = BulletsThisShot(*numbers);
    if (n <= 0) return;
    TryPlayFireSound();
    for (int i = 0; i < n; ++i)
        ShootNext(*numbers, targetPosition, nullptr);
    EndShot(*numbers);
}

int RangeWeapon::BulletsThisShot(WeaponAttr& numbers) {
    const float ammo = numbers.ammo;
    // The count is rounded down to whole bullets: with bulletCount 4, an ammo of 2.5 gives 2 and
    // 0.6 gives 0.
    const int n =
        ammo >= static_cast<float>(bulletCount) ? bulletCount : (ammo >= 1 ? static_cast<int>(ammo) : 0);
    // Less than one bullet left: the magazine counts as empty, or the weapon would stay valid and fire
    // nothing for ever.
    if (n <= 0 && ammo > 0) {
        numbers.ammo = 0;
        if (HostAlive()) StartReload();
    }
    return n;
}

void RangeWeapon::ShootNext(WeaponAttr& numbers, engine::Vector3 targetPosition,
                            const std::shared_ptr<UnitId>* carried) {
    const int muzzles = static_cast<int>(outters.size());
    if (muzzles <= 0) return;
    // C++ keeps the sign of a remainder, hence the second step: with 3 muzzles, -1 becomes 2 and 7
    // becomes 1.
    outIndex = (outIndex % muzzles + muzzles) % muzzles;  // scripts may have changed the list
    engine::Transform* muzzle = outters[static_cast<size_t>(outIndex)].Get();
    if (!muzzle) WarnOnce(kWarnNoMuzzles, "lost a muzzle: its turn fires nothing");
    if (muzzle && !Bullet().empty()) {
        engine::Vector3 jitter;
        const float spread = numbers.spread;
        if (spread > 0) {
            // Spread is in hundredths of a world unit per axis: 50 moves the aim by up to 0.5
            // either way.
            jitter.x = engine::Random::Range(-spread, spread) / 100;
            jitter.y = engine::Random::Range(-spread, spread) / 100;
            jitter.z = engine::Random::Range(-spread, spread) / 100;
        }
        const engine::Vector3 aim = targetPosition + jitter;
        const engine::Vector3 dir = GetLaunchVelocity(muzzle->position(), aim).Normalized();
        // A zero direction cannot orient the muzzle or the bullet, so the shot is settled on the
        // spot.
        if (dir == engine::Vector3::zero()) {
            Arrive(aim, muzzle->rotation());
        } else {
            muzzle->SetForward(dir);
            const engine::Quaternion rotate = engine::Quaternion::LookRotation(muzzle->forward());
            // A caller that chose a unit for this bullet bypasses the virtual SpawnBullet;
            // otherwise SpawnBullet runs, and derived weapons can replace what is thrown.
            if (carried)
                LaunchBullet(muzzle, rotate, *carried);
            else
                SpawnBullet(muzzle, rotate);
        }
    }
    // The turn passes on even when nothing left this muzzle, so a lost one does not block the
    // others.
    outIndex = (outIndex + 1) % muzzles;
}

void RangeWeapon::EndShot(WeaponAttr& numbers) {
    // The full count, even when fewer bullets were left.
    numbers.ammo -= static_cast<float>(bulletCount);
    // With 2 rounds left and a bulletCount of 3, ammo falls to -1. The test therefore accepts
    // values below zero, and the refill in Update assigns maxAmmo, so the shortfall is not carried
    // over.
    if (!(numbers.ammo > 0) && HostAlive()) StartReload();
    lastFireTime = engine::Time::time();
}

void RangeWeapon::Arrive(engine::Vector3 point, engine::Quaternion rotate) {
    // A shot at its own muzzle has nowhere to fly: it strikes what holds the point, as a bullet would there.
    engine::RaycastHit hit;
    // The hit is used only when HitHolding reports that something holds the point; otherwise the
    // shot ends without effect. No projectile exists here, hence the null.
    if (Projectile::HitHolding(point, bulletLayerMask, targetTag, excludeTargetTag, hit))
        OnBulletHit(hit, rotate, nullptr);
}

engine::Vector3 RangeWeapon::GetLaunchVelocity(engine::Vector3 startPosition,
                                               engine::Vector3 targetPosition) {
    return targetPosition - startPosition;
}

void RangeWeapon::SpawnBullet(engine::Transform* outter, engine::Quaternion rotate) {
    LaunchBullet(outter, rotate, target);
}

void RangeWeapon::LaunchBullet(engine::Transform* outter, engine::Quaternion rotate,
                               std::shared_ptr<UnitId> aimed) {
    if (!outter) return;
    LaunchBulletFrom(outter->position(), rotate, std::move(aimed));
}

void RangeWeapon::LaunchBulletFrom(engine::Vector3 position, engine::Quaternion rotate,
                                   std::shared_ptr<UnitId> aimed, bool eliteSize,
                                   std::function<void(Projectile&)> launched) {
    // The callback keeps a weapon reference and the shooter's handle rather than plain pointers,
    // because the object may arrive after either is gone. The launch settings travel with it by
    // value.
    EzPool::TrySpawn(
        Bullet(), position, rotate, nullptr,
        [self = engine::Ref<RangeWeapon>(this), shooter = host ? host->GetUnitId() : nullptr,
         aimed = std::move(aimed), eliteSize, launched = std::move(launched)](engine::GameObject* go) {
            RangeWeapon* w = StillFiring(self, shooter, go);
            if (!w) return;
            const WeaponAttr* numbers = w->weaponAttr.Get();
            engine::Vector3 scale = engine::Vector3::one();
            // An extraBulletRange of 0.5 widens the bullet to 1.5 along x. An elite size, when
            // requested and present, replaces this scale entirely.
            if (numbers && numbers->extraBulletRange > 0) scale.x = 1 + numbers->extraBulletRange;
            if (const Unit* h = w->host.Get(); h && eliteSize)
                if (const auto* elite = h->GetComponent<EliteMonsterData>())
                    scale = {elite->bulletSize, elite->bulletSize, elite->bulletSize};
            // Set on each launch, even to one, because a pooled object may still have the scale of
            // its previous use.
            go->transform()->SetLocalScale(scale);
            const BulletKind* kind = w->bulletType ? w->bulletType : &w->DefaultBulletType();
            if (Projectile* p = kind->attach(*go)) {
                // Init comes before the launched hook, so the hook receives a projectile that
                // already knows its weapon and target.
                p->Init(w, aimed);
                if (launched) launched(*p);
            }
        },
        true, PoolType::Effect, true);
}

RangeWeapon* RangeWeapon::StillFiring(const engine::Ref<RangeWeapon>& weapon,
                                      const std::shared_ptr<UnitId>& shooter, engine::GameObject* go) {
    if (!go) return nullptr;
    // A bullet is launched only while the weapon and the unit that fired still stand: one that arrives for
    // a weapon gone, or for a unit dead or registered again, goes straight back.
    RangeWeapon* w = weapon.Get();
    if (!w || !shooter || shooter->IsDead()) {
        EzPool::Despawn(go);
        return nullptr;
    }
    return w;
}

// The callback receives live references to weapon and host, looked up on arrival, so it needs no
// checks of its own for them.
void RangeWeapon::SpawnWhileStanding(const std::string& name, engine::Vector3 at,
                                     std::function<void(RangeWeapon&, Unit&, engine::GameObject&)> arrived) {
    EzPool::TrySpawn(
        name, at,
        [self = engine::Ref<RangeWeapon>(this), shooter = host ? host->GetUnitId() : nullptr,
         arrived = std::move(arrived)](engine::GameObject* go) {
            RangeWeapon* w = StillFiring(self, shooter, go);
            if (Unit* h = w ? w->host.Get() : nullptr) arrived(*w, *h, *go);
        },
        true);
}

void RangeWeapon::EnlistBeside(const Unit& host, Unit& unit) {
    UnitMgr* mgr = UnitMgr::Instance();
    if (!mgr) return;
    // Teams other than Friend are registered as enemies.
    if (host.unitTeam == UnitTeam::Friend)
        mgr->AddFriend(&unit);
    else
        mgr->AddEnemy(&unit);
}

bool RangeWeapon::Aim(engine::Vector3 targetPosition) {
    // The turret asks the virtual GetLaunchVelocity, so a weapon that overrides it for an arc
    // points its gun along the same curve its bullets take.
    return Turret::Aim(*this, towerBase.Get(), towerGun.Get(), [this, targetPosition](engine::Vector3 gun) {
        return GetLaunchVelocity(gun, targetPosition);
    });
}

// ---- hits ----

void RangeWeapon::OnBulletHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                              Projectile* /*projectile*/) {
    const std::shared_ptr<UnitId> id = ResolveHit(hit, rotate, nullptr);
    // The unit is looked up again through the handle, because the damage in ResolveHit may already
    // have removed it.
    CheckBulletEffect(id ? id->unit.Get() : nullptr);
    TryPlayHitSound();
}

std::shared_ptr<UnitId> RangeWeapon::ResolveHit(const engine::RaycastHit& hit, engine::Quaternion rotate,
                                                EzPool::SpawnCallback impactArrived) {
    engine::GameObject* struck = hit.gameObject();
    Unit* unit = struck ? struck->GetComponent<Unit>() : nullptr;
    // Kept as a handle: the damage below may send the unit back to the pool.
    std::shared_ptr<UnitId> id = unit ? unit->GetUnitId() : nullptr;
    bool shieldTookIt = false;
    // A force field is tested first and rules out the blast: a shell with an explosion radius that
    // strikes a shielded unit hurts at most that unit.
    if (ForceField* field = unit ? unit->GetComponent<ForceField>() : nullptr) {
        field->OnHit(hit.point, bigWeapon);
        if (Util::HasTag(unit->unitTag, targetTag)) DamageTarget(id);
        shieldTookIt = true;
    } else if (weaponAttr && weaponAttr->exploseRange > 0) {
        if (isStun)
            BombAndStun(hit.point);
        else
            Bomb(hit.point);
    } else if (unit && Util::HasTag(unit->unitTag, targetTag)) {
        DamageTarget(id);
    }
    if (!impact.empty()) {
        const engine::Quaternion r = rotateImpact ? rotate : engine::Quaternion::identity();
        // A hit without a unit shows missImpact when there is one, else the regular impact. A
        // shielded hit shows neither, since the field has reacted already. Only the regular impact
        // carries the callback.
        if (!unit && !missImpact.empty())
            EzPool::TrySpawn(missImpact, hit.point, r, nullptr, false);
        else if (!shieldTookIt)
            EzPool::TrySpawn(impact, hit.point, r, std::move(impactArrived), false);
        ShakeAt(hit.point);
    }
    return id;
}

void RangeWeapon::OnBulletHit(Projectile* /*projectile*/, engine::Vector3 position,
                              const std::shared_ptr<UnitId>& unit) {
    // Life is read before the damage, so the effect matches the unit's state on arrival. This path
    // adds no on-hit effects.
    const bool alive = LiveUnit(unit) != nullptr;
    SpawnImpact(position, engine::Quaternion::identity(), !alive);
    if (alive) DamageTarget(unit);
}

void RangeWeapon::SpawnImpact(engine::Vector3 position, engine::Quaternion rotate, bool miss) {
    const std::string& effect = Impact();
    if (effect.empty()) return;
    const engine::Quaternion r = rotateImpact ? rotate : engine::Quaternion::identity();
    EzPool::TrySpawn(miss && !missImpact.empty() ? missImpact : effect, position, r, nullptr, false);
}

void RangeWeapon::HitTarget(Unit* unit) {
    // The tag test covers the damage alone; CheckBulletEffect makes its own checks.
    if (unit && Util::HasTag(unit->unitTag, targetTag)) DamageTarget(unit->GetUnitId());
    CheckBulletEffect(unit);
}

void RangeWeapon::CheckBulletEffect(Unit* unit) {
    if (!unit) return;
    const std::shared_ptr<UnitId> id = unit->GetUnitId();
    // Each step re-reads the handle: a buff that ticks at once may end the unit.
    const auto live = [&id] { return LiveUnit(id); };
    // Dead units and bosses leave here, before the stun count, knock-back, added buffs and ice.
    if (!live() || Util::HasTag(unit->unitTag, UnitTag::Boss)) return;
    if (isStunBulletCount)
        if (BuffMgr* buffs = unit->GetComponent<BuffMgr>()) buffs->SetStunCount(this, host.Get());
    if (hitBack > 0 && live() && unit->GetComponent<BuffMgr>()) KnockBack(*unit, hitBack);
    if (live()) BulletHitAddBuff(unit);
    const WeaponAttr* numbers = weaponAttr.Get();
    if (!numbers || !(numbers->iceDuration > 0) || !live()) return;
    const Attr* theirs = unit->GetComponent<Attr>();
    const float defend = theirs ? theirs->iceDefendTime : 0.f;
    // The defence is subtracted, with a floor of 0.5: ice of 2 against 0.8 freezes for 1.2
    // seconds, against 1.9 for 0.5, and against 2 or more not at all.
    if (numbers->iceDuration > defend)
        GiveBuff(*unit, BuffType::Stun, std::max(numbers->iceDuration - defend, 0.5f));
}

const std::vector<RangeWeapon::ExtraBuff>& RangeWeapon::ExtraBuffs() {
    // The parsed list is reused until the text of addBuffs differs from the copy it came from, so
    // a changed string takes effect on the next hit.
    if (m_extraBuffsParsed && m_extraBuffsFrom == addBuffs) return m_extraBuffs;
    m_extraBuffsParsed = true;
    m_extraBuffsFrom = addBuffs;
    m_extraBuffs.clear();
    std::vector<std::string_view> parts;
    // Entries are triples of type, duration and value in one flat list: "3;2;5;7;1;0" gives six
    // parts and so two buffs. An empty part between semicolons still counts and keeps the later
    // positions aligned.
    for (std::string_view rest = addBuffs;;) {
        const size_t cut = rest.find(';');
        parts.push_back(rest.substr(0, cut));
        if (cut == std::string_view::npos) break;
        rest.remove_prefix(cut + 1);
    }
    for (size_t i = 0; i < parts.size(); i += 3) {
        ExtraBuff b;
        // A bad type drops its triple only; the loop moves on by three and the following entries
        // still count.
        if (!ParseNumber(parts[i], b.type)) {
            BattleLog::Error("buff解析出错!" + std::string(parts[i]));
            continue;
        }
        if (i + 2 >= parts.size()) {
            WarnOnce(kWarnAddBuffs, "has an incomplete last entry in addBuffs \"" + addBuffs + "\": skipped");
            continue;
        }
        if (ParseNumber(parts[i + 1], b.duration) && ParseNumber(parts[i + 2], b.value))
            m_extraBuffs.push_back(b);
    }
    return m_extraBuffs;
}

void RangeWeapon::BulletHitAddBuff(Unit* unit) {
    if (addBuffs.empty() || !unit || !LiveUnit(unit->GetUnitId()) || !unit->GetComponent<BuffMgr>()) return;
    const WeaponAttr* numbers = weaponAttr.Get();
    for (const ExtraBuff& b : ExtraBuffs()) {
        float value = b.value;
        const auto type = static_cast<BuffType>(b.type);
        if (type == BuffType::Poison) {
            // The weapon's bonus is added before the host's damage multiplies: (3 + 2) * 10 = 50.
            // Without host attributes the value is 0.
            value = (value + (numbers ? numbers->extraPoisionDamage : 0.f)) * (attr ? attr->damage : 0.f);
        } else if (type == BuffType::DownMoveSpeed) {
            const Attr* theirs = unit->GetComponent<Attr>();
            if (!theirs) continue;
            // The value is a share of the victim's originSpeed: 4 * (0.3 + 0.1) = 1.6.
            value = theirs->originSpeed * (value + (numbers ? numbers->extraDownSpeedValue : 0.f));
        }
        GiveBuff(*unit, type, b.duration, value, host.Get());
    }
}

// ---- explosions ----

template <class PerUnit>
void RangeWeapon::Explode(engine::Vector3 center, float radius, PerUnit perUnit) {
    // Handles, not the shared collider buffer: a death in the walk may run another weapon's query.
    std::array<std::shared_ptr<UnitId>, engine::kMaxQueryResults> found;
    // The array bounds the blast: at most kMaxQueryResults units are collected.
    const int n = OverlapUnits(center, radius, bulletLayerMask, targetTag, found);
    // Life is checked at each step, since damage to one unit may have ended another that was found
    // with it.
    for (int i = 0; i < n; ++i)
        if (Unit* u = LiveUnit(found[static_cast<size_t>(i)])) perUnit(*u, found[static_cast<size_t>(i)]);
}

void RangeWeapon::Bomb(engine::Vector3 center) {
    if (!weaponAttr) return;
    Explode(center, weaponAttr->exploseRange,
            [this](Unit&, const std::shared_ptr<UnitId>& id) { DamageTarget(id); });
    ShakeAt(center);
}

void RangeWeapon::BombAndStun(engine::Vector3 center) {
    if (!weaponAttr) return;
    const float duration = weaponAttr->stunDuration;
    Explode(center, weaponAttr->exploseRange, [this, duration](Unit& u, const std::shared_ptr<UnitId>& id) {
        DamageTarget(id);
        // The handle is tested again because the damage just dealt may have killed the unit; the
        // stun must not reach a dead one.
        if (LiveUnit(id) && !Util::HasTag(u.unitTag, UnitTag::Boss)) GiveBuff(u, BuffType::Stun, duration);
    });
}

void RangeWeapon::Bomb(engine::Vector3 center, std::optional<float> exploseRangeArg) {
    // A given radius wins even when it is 0; the weapon's own radius applies only when the
    // argument is empty.
    const float radius = exploseRangeArg ? *exploseRangeArg : (weaponAttr ? weaponAttr->exploseRange : 0.f);
    Explode(center, radius, [this](Unit& u, const std::shared_ptr<UnitId>&) { HitUnit(&u); });
    ShakeAt(center);
}

void RangeWeapon::HitUnit(Unit* unit) {
    if (!unit) return;
    const std::shared_ptr<UnitId> id = unit->GetUnitId();
    DamageTarget(id);
    const WeaponAttr* numbers = weaponAttr.Get();
    // The stun follows the damage and needs a survivor that is not a boss.
    if (isStun && numbers && numbers->stunDuration > 0 && !Util::HasTag(unit->unitTag, UnitTag::Boss) &&
        LiveUnit(id))
        GiveBuff(*unit, BuffType::Stun, numbers->stunDuration, 0, unit);
}

void RangeWeapon::AutoSet() {
    // The search starts at the parent, so turret parts beside the weapon can be found; without a
    // parent the fields keep their values.
    if (engine::Transform* parent = transform()->parent())
        Turret::Find(*parent, towerBase, towerGun, outters);
}

}  // namespace Battle
