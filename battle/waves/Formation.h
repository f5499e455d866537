// A block of enemies that marches as one body: a pooled "formation" object that spawns a grid of rows ×
// columns members of one troop, holds a slot for each relative to its own moving position and marches on
// the origin. A far-fighting troop alternates between marching and standing to fire; a close-fighting one
// halts whenever a target is in reach. The member in the centre slot bears the flag: when it falls, the
// formation and the others are stunned for 1 s and the march loses its speed bonus. The members' own
// behaviours ask the formation whether it fires and where their slot is; the formation only moves the slots.
#pragma once

#include <cstdint>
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

    /// Sets the formation up from EnemyTroop row formationId with BuffEffect row buffType (0 for none) and
    /// spawns its raw × column members; called right after the object is taken from the pool and placed.
    /// Rows and columns above kMaxSide are cut to it (logged). A missing row, or no members to spawn, is
    /// logged, the formation goes back to the pool and the answer is false.
    bool Init(int formationId, int buffType, int raw, int column);
    bool IsInFire() const { return m_state == FormationState::Attack; }
    int GetFormationState() const { return m_state; }
    /// The world position of slot `index`: rows fill from left to right, later rows stand further back.
    /// The formation's own position when it has no corner or no columns.
    engine::Vector3 CaculatePos(int index) const;
    /// A member leaves. When the flag bearer falls, the others lose their formation buff and are stunned
    /// for 1 s, and so is the formation, which loses its speed bonus. The last member to leave sends the
    /// formation back to the pool. A unit the formation does not list changes nothing.
    void RemoveMember(Unit* unit);

    /// Seconds the formation and its members are stunned when the flag bearer falls.
    static constexpr float kFlagLostStun = 1.f;
    /// The most rows, and the most columns, of one formation.
    static constexpr int kMaxSide = 16;
    /// A near formation stops for good this close to the origin.
    static constexpr float kNearArriveDistance = 0.4f;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    /// Places the corner child and finds the flag slot.
    void SetChildPos();
    void SpawnMembers(int enemyId);
    void Join(int slot, Unit* unit);
    void FarUpdate(float dt, double now);
    void NearUpdate(float dt);
    /// The nearest friend the members' first weapon can hit, within the search range.
    bool FindTarget() const;
    void ReturnToPool();

    // Bumped at every Init and when the object is switched off, so a member that arrives after its
    // formation's life ended does not join the next one.
    uint32_t m_life = 0;
};

}  // namespace Battle
