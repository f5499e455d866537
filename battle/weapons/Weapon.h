// The base of every weapon of a battle unit: a component on a child of the unit, with its numbers in a
// sibling WeaponAttr and the unit's in its Attr. Unit behaviours drive it (CanFire or CanUse, Aim until
// aimed, StartFire, Fire every frame while isFiring, StopFire); projectiles, traps and other battle code
// hand their hits to DamageTarget of the weapon that caused them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "battle/buffs/BuffType.h"
#include "battle/units/BattleEnums.h"
#include "battle/units/UnitId.h"
#include "battle/weapons/WeaponTriggerType.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/physics/LayerMask.h"

namespace engine {
class ClipPlayer;
class Collider;
struct RaycastHit;
}  // namespace engine

namespace Battle {

class Attr;
class Unit;
class WeaponAttr;

class Weapon : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.Weapon";

    /// The current target; a handle that reads as dead counts as no target.
    std::shared_ptr<UnitId> target;
    /// A target must carry at least one of these tags (template).
    UnitTag targetTag = UnitTag::None;
    /// Units with any of these tags are skipped by CanFire's search (template).
    UnitTag excludeTargetTag = UnitTag::None;
    /// The side searched for targets, the other side of the unit; written at registration.
    UnitTeam targetTeam = UnitTeam::None;
    TargetRule targetRule = TargetRule::None;
    /// Aim tolerance: the largest angle in degrees between gun and target direction for turrets, the
    /// smallest cosine between facing and target direction for melee weapons. Default 0.95.
    float aimDir = 0.95f;
    WeaponTriggerType triggerType = WeaponTriggerType::Cd;
    /// Pool name of the hit effect; read through Impact().
    std::string impact;
    /// Comma-separated sound names played on firing, and on hits.
    std::string fireSound;
    std::string hitSound;
    /// Seconds of game time between two sounds of this weapon (fire and hit sounds share it).
    float fireSoundInterval = 0;
    /// Clip played on the host when firing starts, and when it ends.
    std::string animName = "attack";
    std::string standAnimName = "stand";
    /// Seconds one firing lasts; 0 takes the length of the attack clip at creation.
    float fireDuration = 0;
    /// Seconds after the start of a firing at which the shot or blow happens.
    float fireActionTime = 0;
    /// The effective action moment and duration (ranged weapons scale them with the reload).
    float realFireActionTime = 0;
    float realFireDuration = 0;
    /// Game time at which firing last started, and at which the weapon last fired (the cooldown counts from
    /// here). Both are set when the weapon is enabled.
    float lastStartFireTime = 0;
    float lastFireTime = 0;
    /// The owning unit: the one found among the parents at creation, unless set before.
    engine::Ref<Unit> host;
    /// The owner's numbers and the weapon's own, set by the unit at its set-up (or found at the weapon's
    /// creation when it joined the unit later).
    engine::Ref<Attr> attr;
    engine::Ref<WeaponAttr> weaponAttr;
    /// While set, CanFire may search a new target itself. Default true.
    bool autoFindTarget = true;
    /// A firing is under way.
    bool isFiring = false;
    /// fireSound and hitSound split at ',' at creation (empty entries kept).
    std::vector<std::string> fireSounds;
    std::vector<std::string> hitSounds;
    /// Game time of the last sound this weapon played.
    float lastFireSoundTime = 0;
    /// Every named-clip player on the host's object and its descendants, inactive ones included.
    std::vector<engine::Ref<engine::ClipPlayer>> anim;
    /// The aim seed, 0 to 9999.
    int seed = 0;
    /// Game time at which the seed was last drawn.
    float lastSetSeed = 0;

    /// Seconds of game time a seed is kept.
    static constexpr float kSeedInterval = 2.f;

    /// The scratch buffers every weapon's non-allocating queries fill (200 entries, made on first use). They
    /// hold until the next query that fills them: copy what must outlive a call that may run other code.
    static std::span<engine::RaycastHit> raycastHits();
    static std::span<engine::Collider*> colliders();

    // ---- the virtual operations, in the order derived kinds override them ----

    /// Pool name of the hit effect (commander weapons answer another).
    virtual const std::string& Impact() const { return impact; }
    /// Valid (IsStateValid) and either the kept target passes CheckTarget, or, with autoFindTarget, a new
    /// one is found within weaponAttr.range of the host (the old target is then replaced, by none when the
    /// search finds none).
    virtual bool CanFire();
    /// The defender's check: keeps a live visible target within alertRange1 of the host or alertRange2 of
    /// the world origin; otherwise searches near the host, near the defended centre, then within range.
    virtual bool CanUse(float alertRange1, float alertRange2);
    /// Turns toward the live target's aim point; a dead target is dropped (false).
    virtual bool Aim();
    /// Turns toward the point by one frame's step; true once aimed.
    virtual bool Aim(engine::Vector3 targetVector) = 0;
    /// One frame of a firing whose effect happened in StartFire: stops after realFireDuration; the cooldown
    /// counts from the last call.
    virtual void Fire();
    /// A live, visible target within weaponAttr.range (horizontally) of this weapon.
    virtual bool CheckTarget();
    /// Not passive, and the cooldown weaponAttr.fireRate / attr.speed has passed since lastFireTime.
    virtual bool IsStateValid();
    /// A passive weapon's roll: r in [0, 100) drawn, true when triggerRate × 100 >= r.
    virtual bool TryTrigger();
    /// Enters firing and plays the attack clip on every player (then the stand clip when it ends).
    virtual void StartFire();
    /// Ends the fire state: isFiring off, and each existing player tries its stand clip.
    virtual void StopFire();
    /// One hit of this weapon on a live unit: HitDamage() through the battle's damage resolution.
    virtual void DamageTarget(const std::shared_ptr<UnitId>& unit);
    /// The aim seed, drawn again in [0, 10000) once at least 2 s of game time have passed since the last
    /// draw; a weapon therefore keeps aiming at one spot of a boss for 2 s at a time.
    virtual int GetSeed();

    // ---- sounds ----

    /// One entry at random, at most once per fireSoundInterval, through the agent's battle sound.
    void TryPlaySound(const std::vector<std::string>& sounds);
    void TryPlayFireSound() { TryPlaySound(fireSounds); }
    void TryPlayHitSound() { TryPlaySound(hitSounds); }

    // ---- helpers the weapon kinds share ----

    /// The amount of one hit: (weaponAttr.damageRate × attr.damage when the rate is above 0, else
    /// weaponAttr.damage) × attr.attack. 0 without numbers.
    float HitDamage() const;
    /// The combo rule: with attr.comboRate > 0 one draw r in [0, 100); a combo when the unit's last roll was
    /// none and comboRate × 100 > r; attr.hitCombo keeps the answer. No draw and no change at rate 0.
    bool RollCombo();
    /// The cooldown in seconds: weaponAttr.fireRate / attr.speed; a speed that is not positive never cools
    /// down (logged once).
    float Cooldown();
    /// The target's unit when the handle is live, else null.
    Unit* TargetUnit() const;
    /// The host exists and its current handle is live.
    bool HostAlive() const;
    /// The host's commander skill is on (Attr.activeCommander, set by the scripts).
    bool CommanderSkill() const;
    /// `commander` while the commander skill is on, else `plain` (the kinds' pool names under the skill).
    const std::string& ForCommander(const std::string& plain, const std::string& commander) const {
        return CommanderSkill() ? commander : plain;
    }
    /// The live unit of a handle, else null.
    static Unit* LiveUnit(const std::shared_ptr<UnitId>& handle);
    /// Adds a status effect through the unit's buff manager; nothing without one.
    static void GiveBuff(Unit& unit, BuffType type, float duration, float value = 0, Unit* caster = nullptr,
                         engine::Vector3 vector = {});
    /// A knock-back request without caster: kind 1 is HitBack1 for 0.5 s, kind 2 HitBack2 for 1 s, pushing
    /// along the horizontal direction from the host to the unit. Other kinds do nothing.
    void KnockBack(Unit& unit, int kind);
    /// Stands for "no tag test" where a query takes tags: every unit passes, tagless ones included.
    static constexpr UnitTag kEveryUnit = static_cast<UnitTag>(-1);
    /// Live units carrying any of `tags` (or all, with kEveryUnit) whose colliders (or their children's)
    /// touch the sphere on `mask`, once each, in collider order, as handles written into `out` (which outlive
    /// the damage they take). Answers how many were written. Fills the shared collider buffer.
    static int OverlapUnits(engine::Vector3 center, float radius, engine::LayerMask mask, UnitTag tags,
                            std::span<std::shared_ptr<UnitId>> out);
    /// The camera shake on this weapon's object, when it carries one.
    void ShakeAt(engine::Vector3 source);

    /// Problems of content that are written once per weapon (bits of m_warned). Kinds add their own bits.
    enum Warning : uint32_t {
        kWarnNoNumbers = 1u << 0,
        kWarnSpeed = 1u << 1,
        kWarnNoTurret = 1u << 2,
        kWarnNoMuzzles = 1u << 3,
        kWarnBulletCount = 1u << 4,
        kWarnReloadScale = 1u << 5,
        kWarnBulletType = 1u << 6,
        kWarnAddBuffs = 1u << 7,
        kWarnNoAgent = 1u << 8,
        kWarnBulletSetUp = 1u << 9,
    };
    /// Writes a warning naming this weapon the first time it meets `problem`.
    void WarnOnce(uint32_t problem, std::string_view message);

protected:
    /// The creation step: the sound lists, the host, its clip players, the clip's length as fireDuration
    /// when none is set, the effective times and the first seed.
    void Awake() override;
    /// Restarts the cooldown: the weapon waits a full one before its first valid moment.
    void OnEnable() override;
    /// Plays animName on every player; a non-looping clip plays at clipSpeed (when given) and hands over to
    /// standAnimName when it ends.
    void PlayAttackClips(float clipSpeed = 0);
    /// CanFire after its validity test: the kept target when CheckTarget holds, else (with autoFindTarget)
    /// a new one within searchRadius of the host.
    bool KeepOrFindTarget(float searchRadius);
    /// The numbers, or null after writing once that they are missing.
    WeaponAttr* Numbers();

private:
    uint32_t m_warned = 0;
};

}  // namespace Battle
