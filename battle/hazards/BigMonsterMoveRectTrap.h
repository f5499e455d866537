// The moving damage rectangle of a big monster's sweep: placed and started by the scripts, it travels along
// its direction for its lifetime and hits every unit of the other side that its four corners enclose, once
// per life, for a share of the unit's maximum hit points plus a flat amount.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "battle/units/BattleEnums.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class Transform;
}
namespace Battle {
class BattleAgent;
}

namespace hazards {

class BigMonsterMoveRectTrap : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "BigMonsterMoveRectTrap";
    /// Tally key of the sweep's damage.
    static constexpr int kTallyKey = 100001;

    /// Kept for the scripts; the damage area comes from the corners, not from these three.
    float m_height = 4;
    /// World units per second along m_forward.
    float m_moveSpeed = 0;
    float m_width = 2;
    float m_len = 3;
    /// Seconds between damage checks. Default 0.5.
    float m_damageCheckInterval = 0.5f;
    /// Seconds of life. Default 2.
    float m_durationTime = 2;
    /// The four corners of the damage area, clockwise seen from above (children of the template).
    std::vector<engine::Ref<engine::Transform>> m_pointTr;
    /// Share of a unit's maximum hit points dealt.
    float m_damagePara = 0;
    /// Flat damage added, and the whole damage dealt to bosses.
    float m_damageExtra = 0;
    /// How far behind its start point the rectangle begins. Default 5.
    float m_offSetDis = 5;
    /// Stun seconds for air units hit. Default 5.
    float m_stunAirTime = 5;
    /// The side that owns the sweep; the other side is hit.
    Battle::UnitTeam m_team = Battle::UnitTeam::None;
    /// The corner positions taken at each check.
    std::vector<engine::Vector3> rectPoint = std::vector<engine::Vector3>(4);
    /// Scaled game time of the enable, and seconds gathered toward the next check.
    float m_beginTime = 0;
    float m_timeTemp = 0;
    /// Unit direction of travel.
    engine::Vector3 m_forward;
    /// Handle numbers (uid) of the units already hit in this life.
    std::map<int64_t, bool> m_haveDamage;

    /// Places the rectangle at startPoint moved back by m_offSetDis along the direction to targetPoistion,
    /// facing that direction.
    void SetForward(engine::Vector3 targetPoistion, engine::Vector3 startPoint);
    /// Returns the object to the pool.
    void Despawn();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void CheckDamage();

    engine::Ref<Battle::BattleAgent> m_agent;
    engine::EventToken m_despawnToken = 0;
};

}  // namespace hazards
