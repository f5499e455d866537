// Every fighter on the battlefield (tower, main tower, hero, soldier, enemy, summon, trap, ship, poison
// cloud) is a pooled scene object with a Unit, a Health and an Attr; its weapons sit on child objects.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "battle/units/BattleEnums.h"
#include "battle/units/UnitId.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class BoxCollider;
class Material;
class Transform;
}  // namespace engine

namespace Battle {

class Attr;
class Buff;
class BuffMgr;
class ForceField;
class Formation;
class Health;
class Invincible;
class Shield;
class UnitView;
class WallShield;
class Weapon;

/// What the damage resolution keeps of a unit's object (filled in BattleAgent.cpp): the first component of
/// each kind it reads, in component order as GetComponent answers, and the handles of those a hit reads
/// again after handlers may have run. It holds while engine::Object::ChangeCount is the one seen and
/// cachedAttr names what it named; after a change the object's own ComponentsStamp decides whether the
/// components are looked for again. What every hit reads fills the unit's head with it (two cache lines);
/// the rarer kinds follow.
struct HitCache {
    uint64_t seen = 0;
    engine::ObjectId attrKey;
    Health* health = nullptr;
    engine::ObjectId healthId;
    Shield* shield = nullptr;
    engine::ObjectId shieldId;
    UnitView* view = nullptr;
    engine::ObjectId viewId;
    /// The unit's attributes: cachedAttr while it names a live one, else the object's first Attr.
    Attr* attr = nullptr;
    engine::ObjectId attrId;
    /// Which buff kinds `buffs` lists (see BuffMgr::KindsOf): while buffKindsLive, that manager keeps them
    /// exact as buffs come and go, and they hold while buffTypeEdits is BuffMgr::TypeEdits().
    uint32_t buffKinds = 0;
    bool buffKindsLive = false;
    /// Any of invincible, wall and forceField is there.
    bool hasRare = false;
    /// attr is a component of the unit's own object, so its effects show on `view`.
    bool attrOnObject = false;
    uint64_t buffTypeEdits = 0;

    BuffMgr* buffs = nullptr;
    Invincible* invincible = nullptr;
    WallShield* wall = nullptr;
    engine::ObjectId wallId;
    ForceField* forceField = nullptr;
    Attr* objectAttr = nullptr;
    uint64_t partsStamp = 0;
};

class Unit : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.Unit";

    // What every hit reads of a unit comes first and together: the tags, the side, the handle, the
    // attribute component and the common part of the hit cache fill one aligned pair of cache lines
    // (bench/battle_damage; BattleAgent.cpp checks the size).

    /// Set on the object template; effects change it through the tag operations of Util.
    alignas(128) UnitTag unitTag = UnitTag::None;
    /// Written by registration.
    UnitTeam unitTeam = UnitTeam::None;
    /// The current handle (see GetUnitId).
    std::shared_ptr<UnitId> unitId;
    /// The unit's attribute component, found or added at creation.
    engine::Ref<Attr> cachedAttr;
    /// C++ only: see HitCache.
    mutable HitCache hitCache;

    /// The weapon components of the active subtree (own object included) at creation, in hierarchy order.
    std::vector<engine::Ref<Weapon>> weapons;
    /// The ordinary body material (template value).
    engine::Ref<engine::Material> material_Normal;
    /// Such a unit does not count in the settlement rules.
    bool ignoreSettlement = false;
    /// Entry 0 for the "body" children, entry 1 for the "hands" and "head" children.
    std::vector<engine::Ref<engine::Material>> material_Special;
    /// The weapons whose trigger type is NormalAttack, in weapon order.
    std::vector<engine::Ref<Weapon>> passiveWeapons;
    engine::Event<Unit*> OnDeadEvent;
    engine::Event<> OnShieldBroken;
    /// The box collider on the unit's own object, or none.
    engine::Ref<engine::BoxCollider> bc;
    bool m_isForamtion = false;
    engine::Ref<Formation> m_formation;
    int m_formationIndex = 0;
    std::shared_ptr<Buff> m_formationBuff;
    bool m_isFormationFlag = false;
    /// Every transform of the subtree, the unit's own and inactive ones included, captured at creation.
    std::vector<engine::Ref<engine::Transform>> allChild;
    /// Real time since start-up (seconds) of the last tower hit-point report.
    double m_lastRefreshTime = 0;

    /// The current handle; when there is none yet, a handle with uid 0 naming this unit is made and kept.
    std::shared_ptr<UnitId> GetUnitId();
    void SetUnitId(std::shared_ptr<UnitId> id) { unitId = std::move(id); }
    /// Friend when the unit is an enemy, otherwise Enemy (also for None).
    UnitTeam OppositionTeam() const;
    /// The point that weapons and projectiles aim at. A boss with a box collider answers a point inside its
    /// collider's world bounds drawn from a generator of its own seeded with `seed`: the same seed gives the
    /// same point, and the battle's shared generator is left alone.
    engine::Vector3 GetPosition(int seed) const;

    /// Activates or deactivates every "line_tower" object of the unit.
    void SetLineStatus(bool status);
    void SetNormalMeterial();
    void SetSpecialMeterial();

    /// The death notice: UnitDeadEvent with the handle's uid, the formation left, then OnDeadEvent.
    void DispatchDead();
    void DispatchShieldBroken();

    void SetFormation(int formationIndex, Formation* formation);
    /// The slot's world position; the unit's own position when it is in no formation.
    engine::Vector3 GetFormationPos() const;
    void RemoveFormationBuff();
    bool IsFormationFlag() const { return m_isFormationFlag; }
    void ClearFormationData();
    /// Forgets the formation without telling it (all enemies are being removed at once).
    void ResetAllWhenDisposeAllEnemy();

    /// Seconds of real time between two tower hit-point reports.
    static constexpr double kTowerReportInterval = 5.0;

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    void RefreshTowerHp();
    void ResetFormationFields();
    void ShowFlagVariant(int variant);
};

}  // namespace Battle
