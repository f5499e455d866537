/*
 * Holds the firing cycle and hit rules that the weapon kinds build on. Awake resolves the host,
 * its attributes and its clip players, then a driver passes through the cooldown test, target
 * choice, aiming, StartFire and repeated Fire calls until StopFire. The cycle is tied together by
 * two times: lastStartFireTime decides when a firing ends, lastFireTime when the next may begin.
 * The target is kept as a shared handle and tested for death at each use, so a unit may die
 * between two steps. Damage, buffs and sounds are computed or chosen here and handed on to the
 * agent or the unit's buff manager.
 */
#include "battle/weapons/Weapon.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "battle/agent/BattleAgent.h"
#include "battle/attributes/Attr.h"
#include "battle/attributes/WeaponAttr.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/rules/BattleModes.h"
#include "battle/units/BattleLog.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitMgr.h"
#include "battle/units/Util.h"
#include "battle/visuals/ShakeTrigger.h"
#include "battle/waves/Spawner.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/anim/ClipState.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "framework/core/EngineExtension.h"

namespace Battle {

namespace {

// Cuts at each comma without trimming, so "a,,b" gives "a", "" and "b". An empty list would give
// one empty entry rather than none, which is why Awake tests for empty text before calling.
std::vector<std::string> SplitSounds(const std::string& list) {
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        const size_t comma = list.find(',', start);
        out.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) return out;
        start = comma + 1;
    }
}

}  // namespace

std::span<engine::RaycastHit> Weapon::raycastHits() {
    static std::array<engine::RaycastHit, engine::kMaxQueryResults> buffer;
    return buffer;
}

std::span<engine::Collider*> Weapon::colliders() {
    static std::array<engine::Collider*, engine::kMaxQueryResults> buffer{};
    return buffer;
}

// Fields already set are kept, and only the gaps are filled. The host has to be found first,
// because the attributes and the clip players are both taken from it.
void Weapon::Awake() {
    if (!fireSound.empty()) fireSounds = SplitSounds(fireSound);
    if (!hitSound.empty()) hitSounds = SplitSounds(hitSound);
    if (host.IsNull()) host = GetComponentInParent<Unit>(true);
    // A weapon added after its unit's set-up takes its numbers the way the set-up hands them out.
    if (weaponAttr.IsNull()) weaponAttr = GetComponent<WeaponAttr>();
    if (attr.IsNull())
        if (Unit* h = host.Get()) attr = h->cachedAttr;
    // Emptied first so that the list describes the present host only; without a host it stays
    // empty and the clip loops do nothing.
    anim.clear();
    if (Unit* h = host.Get()) {
        std::vector<engine::ClipPlayer*> players;
        h->gameObject()->GetComponentsInChildren<engine::ClipPlayer>(players, true);
        anim.assign(players.begin(), players.end());
    }
    // Only the first player is asked for the clip. If it does not know the clip the duration stays
    // 0, and Fire then ends a firing on its first call.
    if (fireDuration == 0 && !animName.empty() && !anim.empty())
        if (engine::ClipPlayer* first = anim.front().Get())
            if (const engine::ClipState* clip = first->GetState(animName)) fireDuration = clip->length();
    realFireDuration = fireDuration;
    realFireActionTime = fireActionTime;
    // lastSetSeed is not stamped here, so this seed is replaced by the first GetSeed call made
    // once game time has reached kSeedInterval.
    seed = engine::Random::Range(0, 10000);
}

void Weapon::OnEnable() {
    lastStartFireTime = lastFireTime = engine::Time::time();
}

WeaponAttr* Weapon::Numbers() {
    WeaponAttr* numbers = weaponAttr.Get();
    if (!numbers) WarnOnce(kWarnNoNumbers, "has no WeaponAttr beside it and never fires");
    return numbers;
}

// Each problem is one bit: after bits 1 and 2 have been reported m_warned is 3, and both stay
// silent from then on. A kind that reused a bit for another problem would silence one of the two.
void Weapon::WarnOnce(uint32_t problem, std::string_view message) {
    if (m_warned & problem) return;
    m_warned |= problem;
    BattleLog::Warn("battle: weapon " + Vorlin::EngineExtension::GetFullPath(gameObject()) + " " +
                    std::string(message));
}

// A fireRate of 3 at speed 1.5 gives 2 seconds. Without an Attr the speed counts as 1, and without
// numbers the rate is 0, so callers must rule out missing numbers themselves.
float Weapon::Cooldown() {
    const WeaponAttr* numbers = weaponAttr.Get();
    const float rate = numbers ? numbers->fireRate : 0.f;
    const float speed = attr ? attr->speed : 1.f;
    if (speed > 0) return rate / speed;
    WarnOnce(kWarnSpeed, "belongs to a unit whose attack speed is not positive: it waits until it is");
    // No elapsed time reaches infinity, so IsStateValid stays false without a special case, and
    // recovers by itself when the speed turns positive.
    return std::numeric_limits<float>::infinity();
}

bool Weapon::IsStateValid() {
    if (triggerType == WeaponTriggerType::NormalAttack) return false;
    // Must come before the cooldown test: missing numbers give a cooldown of 0, which would make
    // the weapon ready at once.
    if (!Numbers()) return false;
    return engine::Time::time() - lastFireTime >= Cooldown();
}

Unit* Weapon::LiveUnit(const std::shared_ptr<UnitId>& handle) {
    if (!handle || handle->IsDead()) return nullptr;
    return handle->unit.Get();
}

Unit* Weapon::TargetUnit() const {
    return LiveUnit(target);
}

bool Weapon::HostAlive() const {
    Unit* h = host.Get();
    return h && !h->GetUnitId()->IsDead();
}

bool Weapon::CommanderSkill() const {
    const Attr* a = attr.Get();
    return a && a->activeCommander;
}

// The distance is taken from the weapon's own position, whereas KeepOrFindTarget searches around
// the host. With the weapon 1 behind its host and a range of 10, a unit 9.5 in front of the host
// is 10.5 away here and fails the test.
bool Weapon::CheckTarget() {
    const Unit* t = TargetUnit();
    const WeaponAttr* numbers = weaponAttr.Get();
    if (!t || !numbers || Util::HasTag(t->unitTag, UnitTag::Invisible)) return false;
    return engine::Vector3::HorizontalDistance(t->transform()->position(), transform()->position()) <=
           numbers->range;
}

bool Weapon::CanFire() {
    if (!IsStateValid()) return false;
    // weaponAttr can be read without a test because IsStateValid has just confirmed the numbers.
    // An override of IsStateValid has to keep that promise.
    return KeepOrFindTarget(weaponAttr->range);
}

bool Weapon::KeepOrFindTarget(float searchRadius) {
    if (CheckTarget()) return true;
    if (!autoFindTarget) return false;
    UnitMgr* mgr = UnitMgr::Instance();
    Unit* h = host.Get();
    if (!mgr || !h) return false;
    target = mgr->FindUnit(targetTeam, targetTag, excludeTargetTag, targetRule, searchRadius,
                           h->transform()->position(), nullptr);
    return target != nullptr;
}

// Unlike CanFire, this search ignores autoFindTarget and passes no excludeTargetTag. Each failed
// search leaves target null before the next one runs, so the old target is lost once the first
// search starts.
bool Weapon::CanUse(float alertRange1, float alertRange2) {
    if (!weaponAttr || !IsStateValid()) return false;
    Unit* h = host.Get();
    if (const Unit* t = TargetUnit(); t && h && !Util::HasTag(t->unitTag, UnitTag::Invisible)) {
        const engine::Vector3 p = t->transform()->position();
        // The second distance is measured from the origin in every mode, also where the search below looks
        // around the enemy grid.
        if (engine::Vector3::HorizontalDistance(p, h->transform()->position()) <= alertRange1 ||
            engine::Vector3::HorizontalDistance(p, engine::Vector3::zero()) <= alertRange2)
            return true;
    }
    UnitMgr* mgr = UnitMgr::Instance();
    Spawner* spawner = Spawner::Instance();
    if (!h || !mgr || !spawner) return false;
    const engine::Vector3 hostPos = h->transform()->position();
    target = mgr->FindUnit(targetTeam, targetTag, targetRule, alertRange1, hostPos, nullptr);
    if (target) return true;
    // The centre stays at the origin unless the mode defends around the enemy grid, the host is on
    // the enemy side and the grid object exists.
    engine::Vector3 centre = engine::Vector3::zero();
    if (BattleModes::kDefendAroundEnemyGrid.Has(spawner->battleMode) && h->unitTeam == UnitTeam::Enemy)
        if (const engine::GameObject* grid = spawner->egridsGo.Get()) centre = grid->transform()->position();
    target = mgr->FindUnit(targetTeam, targetTag, targetRule, alertRange2, centre, nullptr);
    if (target) return true;
    target = mgr->FindUnit(targetTeam, targetTag, targetRule, weaponAttr->range, hostPos, nullptr);
    return target != nullptr;
}

bool Weapon::Aim() {
    const Unit* t = TargetUnit();
    if (!t) {
        target.reset();
        return false;
    }
    // The seed picks the aim point, so repeated calls turn toward the same choice until GetSeed
    // draws again.
    return Aim(t->GetPosition(GetSeed()));
}

void Weapon::Fire() {
    const float now = engine::Time::time();
    if (now - lastStartFireTime >= realFireDuration) StopFire();
    // Stamped in the stopping frame too, so the cooldown runs from the end of the firing. Started
    // at 10 with a duration of 0.5 and a cooldown of 2, the weapon stops at 10.5 and is ready at
    // 12.5.
    lastFireTime = now;
}

bool Weapon::TryTrigger() {
    const int r = engine::Random::Range(0, 100);
    const WeaponAttr* numbers = weaponAttr.Get();
    // A rate of 0 still triggers on a roll of 0: tuned behaviour, kept.
    return numbers && numbers->triggerRate * 100 >= static_cast<float>(r);
}

void Weapon::PlayAttackClips(float clipSpeed) {
    for (const auto& ref : anim) {
        engine::ClipPlayer* p = ref.Get();
        if (!p) continue;
        engine::ClipState* state = p->Play(animName);
        // A looping clip has no end to hand over from, so it keeps its own speed and runs until
        // StopFire plays the stand clip.
        if (!state || state->isLooping()) continue;
        if (clipSpeed > 0) state->SetSpeed(clipSpeed);
        // Two handles fit the function's own storage: no allocation for every attack of every unit.
        state->SetEndAction([player = engine::Ref<engine::ClipPlayer>(p), self = engine::Ref<Weapon>(this)] {
            // The player or the weapon may be gone when the clip ends, so both handles are
            // resolved then. The stand clip's name is also read at that moment, not when the
            // attack began.
            engine::ClipPlayer* q = player.Get();
            const Weapon* w = self.Get();
            if (q && w) q->Play(w->standAnimName);
        });
    }
}

void Weapon::StartFire() {
    isFiring = true;
    // Fire measures the duration from this stamp; with an old one it would stop the new firing on
    // its first call.
    lastStartFireTime = engine::Time::time();
    PlayAttackClips();
}

void Weapon::StopFire() {
    isFiring = false;
    for (const auto& ref : anim)
        if (engine::ClipPlayer* p = ref.Get()) p->Play(standAnimName);
}

// With damageRate 1.5, unit damage 40 and attack 1.2 a hit is worth 72; with rate 0 and a flat
// damage of 30 it is 36. Without an Attr the rate form gives 0, while the flat form passes
// unscaled.
float Weapon::HitDamage() const {
    const WeaponAttr* numbers = weaponAttr.Get();
    if (!numbers) return 0;
    const Attr* a = attr.Get();
    const float base =
        numbers->damageRate > 0 ? numbers->damageRate * (a ? a->damage : 0.f) : numbers->damage;
    return base * (a ? a->attack : 1.f);
}

void Weapon::DamageTarget(const std::shared_ptr<UnitId>& unit) {
    if (!unit || unit->IsDead()) return;
    // Asked before the amount is computed, so a weapon without numbers logs a warning instead of
    // delivering a hit of 0.
    if (!Numbers()) return;
    if (BattleAgent* agent = BattleAgent::Instance())
        agent->DamageTarget(host.Get(), unit, HitDamage(), false);
}

int Weapon::GetSeed() {
    const float now = engine::Time::time();
    if (now - lastSetSeed >= kSeedInterval) {
        seed = engine::Random::Range(0, 10000);
        lastSetSeed = now;
    }
    return seed;
}

void Weapon::TryPlaySound(const std::vector<std::string>& sounds) {
    if (sounds.empty()) return;
    const float now = engine::Time::time();
    if (now - lastFireSoundTime < fireSoundInterval) return;
    // The interval is used up before the agent is looked for, so a call without an agent still
    // delays the next sound.
    lastFireSoundTime = now;
    const int last = static_cast<int>(sounds.size()) - 1;
    const std::string& name =
        sounds[static_cast<size_t>(std::clamp(engine::Random::Range(0, last + 1), 0, last))];
    if (BattleAgent* agent = BattleAgent::Instance()) agent->TryPlaySound(name, transform()->position());
}

// The comparison is strict, unlike TryTrigger: a comboRate of 0.25 accepts the rolls 0 to 24,
// exactly 25 of 100. The roll after a combo is still drawn but cannot succeed; it clears hitCombo,
// so the one after that can.
bool Weapon::RollCombo() {
    Attr* a = attr.Get();
    if (!a || !(a->comboRate > 0)) return false;
    const int r = engine::Random::Range(0, 100);
    // hitCombo belongs to the unit's Attr, which all its weapons share: never two combos in a row.
    const bool combo = !a->hitCombo && a->comboRate * 100 > static_cast<float>(r);
    a->hitCombo = combo;
    return combo;
}

void Weapon::GiveBuff(Unit& unit, BuffType type, float duration, float value, Unit* caster,
                      engine::Vector3 vector) {
    if (BuffMgr* buffs = unit.GetComponent<BuffMgr>())
        buffs->AddBuff(BuffArgs::Of(type, duration, value, vector), caster, false);
}

void Weapon::KnockBack(Unit& unit, int kind) {
    if (kind != 1 && kind != 2) return;
    engine::Vector3 dir;
    if (const Unit* h = host.Get()) {
        dir = unit.transform()->position() - h->transform()->position();
        // Height is removed before normalizing so that the horizontal push keeps length 1: an
        // offset of (3, 5, 4) becomes (0.6, 0, 0.8).
        dir.y = 0;
        dir = dir.Normalized();  // zero below 1e-5
    }
    if (kind == 1)
        GiveBuff(unit, BuffType::HitBack1, 0.5f, 0, nullptr, dir);
    else
        GiveBuff(unit, BuffType::HitBack2, 1.f, 0, nullptr, dir);
}

int Weapon::OverlapUnits(engine::Vector3 center, float radius, engine::LayerMask mask, UnitTag tags,
                         std::span<std::shared_ptr<UnitId>> out) {
    const std::span<engine::Collider*> found = colliders();
    const int n = engine::Physics::OverlapSphereNonAlloc(center, radius, found, mask);
    int count = 0;
    // Stops as soon as `out` is full, so its size caps how many units one query can reach; later
    // colliders are not looked at.
    for (int i = 0; i < n && count < static_cast<int>(out.size()); ++i) {
        Unit* u = found[static_cast<size_t>(i)] ? found[static_cast<size_t>(i)]->GetComponentInParent<Unit>()
                                                : nullptr;
        if (!u || (tags != kEveryUnit && !Util::HasTag(u->unitTag, tags))) continue;
        std::shared_ptr<UnitId> id = u->GetUnitId();
        if (id->IsDead()) continue;
        // A unit with several colliders turns up once per collider. Comparing its handle with
        // those already written keeps an area hit from striking it more than once.
        bool seen = false;
        for (int k = 0; k < count && !seen; ++k)
            seen = out[static_cast<size_t>(k)] == id;
        if (!seen) out[static_cast<size_t>(count++)] = std::move(id);
    }
    return count;
}

void Weapon::ShakeAt(engine::Vector3 source) {
    if (ShakeTrigger* shake = GetComponent<ShakeTrigger>()) shake->Stomp(source);
}

}  // namespace Battle
