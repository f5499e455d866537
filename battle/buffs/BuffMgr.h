// The per-unit buff manager: every status effect of the battle is requested through AddBuff, which admits,
// refreshes, replaces or stacks it, keeps the live list with an end timer for each, deals the summed poison
// damage once a second, counts ice-bullet hits toward a freeze, and ends every buff when the unit leaves.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "battle/buffs/Buff.h"
#include "battle/buffs/BuffArgs.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
}

namespace Battle {

class FrozenBuffShow;
class RangeWeapon;
class Unit;
class UnitView;

class BuffMgr : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.BuffMgr";

    /// Seconds of real time during which ice-bullet hits are not counted after a freeze.
    static constexpr float stunCountBulletImmuneTime = 10;

    /// The live buffs, oldest first. A buff leaves the list before its end action runs. Changed by the
    /// manager only: the host's hit cache mirrors which kinds it holds (SyncKinds).
    std::vector<std::shared_ptr<Buff>> buffs;
    static constexpr size_t kBuffRoom = 8;
    /// Live Stun buffs whose start action ran.
    int stun = 0;
    /// Live Frozen buffs whose start action ran.
    int frozen = 0;
    /// The caster of the live Blackhole buff; the unit's behaviour pulls the host toward it while set.
    engine::Ref<Unit> blackholeSource;
    /// Taken or added at creation.
    engine::Ref<UnitView> unitView;
    /// The effect children "rage", "shield", "cure", "poison", "dizzy" and "inspire", found at creation
    /// (inactive ones included); each may be none.
    engine::Ref<engine::GameObject> attackGo, shieldGo, healGo, posionGo, dizzyGo, hero9InspaireGo;
    /// The unit component of the same object, taken at creation.
    engine::Ref<Unit> host;
    /// 0 none, 1 light knock-back live, 2 heavy knock-back live.
    int hitBackState = 0;
    /// The push vector of the live knock-back.
    engine::Vector3 hitBackForward;
    /// Seconds between poison ticks. Default 1.
    float poisonUpdate = 1;
    /// Game time gathered toward the next poison tick.
    float poisonTimeTemp = 0;
    /// Live Poison buffs whose start action ran.
    int poisonCount = 0;
    /// Live Poison and Burning buffs per tower configuration id; entries fall back to 0 and stay.
    std::map<int32_t, int> m_towerPoisonCount;
    std::map<int32_t, int> m_towerBurnCount;
    /// Ice-bullet hits counted toward the next freeze.
    int stunBulletCount = 0;
    /// Real time since start-up before which hits are not counted.
    double stunBulletNextTime = 0;
    /// Taken or added at creation.
    engine::Ref<FrozenBuffShow> frozenShow;

    /// Admits the request (see the rules in BuffMgr.cpp): answers the new buff, the refreshed aura buff, or
    /// none when refused (silently).
    std::shared_ptr<Buff> AddBuff(std::shared_ptr<BuffArgs> buffArgs, Unit* caster, bool isAura);
    /// The request of a BuffEffect row for `target`, or none (logged once) when the row is missing or its
    /// EffectPara holds fewer than two numbers.
    static std::shared_ptr<BuffArgs> CreateBuffArgsByBuffEffect(int effectID, Unit* target);
    /// The row's request for this unit, added with `caster`, not as aura.
    std::shared_ptr<Buff> AddBuffByBuffEffect(int buffEffectID, Unit* caster);
    /// Ends the buff now: its end timer stops, it leaves the list and its end action runs. Nothing when it
    /// is already dead or not listed here.
    void RemoveBuff(const std::shared_ptr<Buff>& buff);
    /// The end timer of a buff: waits `time` seconds of game time, then ends it.
    engine::Routine RemoveBuff(float time, std::shared_ptr<Buff> buff);
    bool HasBuff(BuffType buffType) const;
    /// Which kinds the list holds: bit 1 << type for the types 0 to 31 (others set none).
    uint32_t KindsOf() const;
    /// Whether a mask of KindsOf has `type`; false for a type outside 0 to 31.
    static bool KindsHave(uint32_t kinds, BuffType type) {
        const auto t = static_cast<uint32_t>(type);
        return t < 32 && (kinds >> t & 1u);
    }
    /// Grows whenever the type of a request changes after it was made (a script writes BuffArgs.type), so
    /// a mirrored set of kinds is worked out again; C++ code that changes a listed buff's type calls
    /// NoteTypeEdit.
    static uint64_t TypeEdits() { return s_typeEdits; }
    static void NoteTypeEdit() { ++s_typeEdits; }
    bool CheckHaveThisBuff(int typeValue) const { return HasBuff(static_cast<BuffType>(typeValue)); }
    /// The oldest live buff of the type, or none.
    std::shared_ptr<Buff> GetBuff(BuffType buffType) const;
    /// The largest value among live buffs of the type; the lowest float when there is none.
    float GetMaxBuffValue(BuffType buffType) const;
    /// The live DownMoveSpeed buff with the largest value above -1 (the oldest of equal ones), or none.
    std::shared_ptr<Buff> GetMaxDownSpeedBuff() const;
    /// Stunned or frozen: unit behaviours skip their work while true.
    bool CheckIsInDiff() const { return stun > 0 || frozen > 0; }
    int GetPoisonTowerEffectCount(int towerCfgId) const;
    int GetBurnTowerEffectCount(int towerCfgId) const;
    /// The sum of the values of the live Poison buffs.
    float GetPoisonDamageValue() const;

    /// poisonCount rises; a tower caster's id (see TowerCfgId) is counted. Answers the id counted, or 0.
    int AddPoisonTag(Unit* caster);
    /// poisonCount falls (the tick's time is dropped with the last poison); a tower caster's count falls.
    void RemovePoisonTag(Unit* caster);
    /// Does nothing (kept for the scripts that call it).
    void AddPoisionTag(Unit* caster) { (void)caster; }
    /// A tower caster's burning count rises; answers the id counted, or 0.
    int AddBurnTag(Unit* caster);
    void RemoveBurnTag(Unit* caster);
    /// The forms the buffs' end actions use: the tower id counted at their start.
    void RemovePoisonTagById(int towerCfgId);
    void RemoveBurnTagById(int towerCfgId);
    /// The configuration id of a caster with the Tower tag and an Attr id above 0; otherwise 0.
    static int TowerCfgId(const Unit* caster);
    /// The buffs' floating numbers (heal, poison) show while the agent's showDamage is on, except in the
    /// modes of BattleModes::kNoBuffNumbers; without a spawner they show.
    static bool NumbersShown();

    /// Counts one ice-bullet hit by `weapon` fired by `origin`; the hit that completes the count freezes the
    /// unit for the weapon's stunBulletExtraTime + 3 s (after a Vulnerable of the origin's iceExtraDamage),
    /// and hits are not counted for 10 s of real time after.
    void SetStunCount(RangeWeapon* weapon, Unit* origin);

protected:
    void Awake() override;
    /// The poison tick.
    void Update() override;
    /// Every buff ends when the unit is disabled (despawned); the counters and the immunity start afresh.
    void OnDisable() override;

private:
    static inline uint64_t s_typeEdits = 0;
    /// After every change of the list: the host's hit cache, when it names this manager, mirrors the kinds.
    void SyncKinds();
    void EndBuff(const std::shared_ptr<Buff>& buff);
    void StartEndTimer(const std::shared_ptr<Buff>& buff, float time);
    void PoisonTick();
};

}  // namespace Battle
