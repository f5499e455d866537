#include "battle/waves/Formation.h"

#include <algorithm>
#include <memory>

#include "battle/buffs/BuffMgr.h"
#include "battle/units/Unit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

engine::Vector3 Formation::CaculatePos(int index) const {
    const engine::Transform* corner = m_start.Get();
    if (!corner || m_column <= 0) return transform()->position();
    const int col = index % m_column;
    const int row = index / m_column;
    return corner->position() + corner->right().Normalized() * (m_intervalDis * static_cast<float>(col)) -
           corner->forward().Normalized() * (m_intervalDis * static_cast<float>(row));
}

void Formation::RemoveMember(Unit* unit) {
    if (!unit) return;
    auto it = std::find_if(m_members.begin(), m_members.end(),
                           [unit](const engine::Ref<Unit>& m) { return m.Get() == unit; });
    if (it != m_members.end()) m_members.erase(it);
    if (unit->m_formationIndex == m_flagIndex) {
        for (const engine::Ref<Unit>& ref : std::vector<engine::Ref<Unit>>(m_members)) {
            Unit* m = ref.Get();
            if (!m) continue;
            m->RemoveFormationBuff();
            if (BuffMgr* mgr = m->GetComponent<BuffMgr>()) {
                auto stun = std::make_shared<BuffArgs>();
                stun->type = BuffType::Stun;
                stun->duration = kFlagLostStun;
                mgr->AddBuff(stun, nullptr, false);
            }
        }
        m_stun = true;
        m_stunTime = kFlagLostStun;
        const float len = m_speed.Magnitude();
        if (len > 0) m_speed = m_speed * ((m_moveSpeed - m_addMoveSpeed) / len);
    }
    if (m_members.empty()) m_haveInit = false;
}

void Formation::OnEnable() {
    m_nearBeginMoveTime = engine::Time::realtimeSinceStartup();
}

void Formation::OnDisable() {
    m_haveInit = false;
    m_isArrive = false;
    m_stun = false;
    m_state = FormationState::Idle;
    m_nearBeginMoveTime = 0;
    m_nearBeginFireTime = 0;
    m_members.clear();
}

}  // namespace Battle
