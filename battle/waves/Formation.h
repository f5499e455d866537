// A block of enemies that marches as one body. Members ask it where their slot is; the unit code tells it
// when a member leaves.
//
// What lives here now is what the units need: the slot layout, the flag slot and the team buff id, and a
// member's leaving. The set-up, the marching steps and the return to the pool build on these members.
#pragma once

#include <vector>

#include "battle/units/BattleEnums.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class Transform;
}

namespace Battle {

class Unit;

class Formation : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.Formation";

    /// Integer constants of m_state.
    struct FormationState {
        static constexpr int Idle = 0;
        static constexpr int Move = 1;
        static constexpr int Attack = 2;
    };

    /// The living members, in the order in which they joined.
    std::vector<engine::Ref<Unit>> m_members;
    float m_moveSpeed = 0;
    float m_serachRange = 0;
    int m_state = FormationState::Idle;
    int m_soliderCount = 0;
    /// The formation buff, a BuffEffect row id; 0 for none.
    int m_teamBuffType = 0;
    engine::Vector3 m_speed;
    bool m_isArrive = false;
    UnitTag m_targtTag = UnitTag::None;
    TargetRule m_targetRule = TargetRule::None;
    /// Distance between neighbouring slots.
    float m_intervalDis = 0.7f;
    int m_formationID = 0;
    bool m_haveInit = false;
    /// Slot number of the flag bearer.
    int m_flagIndex = 0;
    /// The corner from which the slots are laid out (the formation object's first child).
    engine::Ref<engine::Transform> m_start;
    int m_raw = 0;
    int m_column = 0;
    float m_addMoveSpeed = 0;
    bool m_stun = false;
    float m_stunTime = 0;
    int m_flagEnemyID = 0;
    bool m_isFarFormation = false;
    float m_targetDis = 3;
    float m_FireDuration = 5;
    float m_MoveDuration = 3;
    double m_nearBeginMoveTime = 0;
    double m_nearBeginFireTime = 0;

    bool IsInFire() const { return m_state == FormationState::Attack; }
    int GetFormationState() const { return m_state; }
    /// The world position of slot `index`: rows fill from left to right, later rows stand further back.
    /// The formation's own position when it has no corner or no columns.
    engine::Vector3 CaculatePos(int index) const;
    /// A member leaves. When the flag bearer falls, the others lose their formation buff and are stunned
    /// for 1 s, and so is the formation, which loses its speed bonus.
    void RemoveMember(Unit* unit);

    /// Seconds the formation and its members are stunned when the flag bearer falls.
    static constexpr float kFlagLostStun = 1.f;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Battle
