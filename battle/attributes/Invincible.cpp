/*
 * Alternates between waiting and invulnerable phases on one timer, switching the flag and the
 * shield look together.
 */
#include "battle/attributes/Invincible.h"

#include "battle/rules/BattleModes.h"
#include "battle/units/Util.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Battle {

void Invincible::Awake() {
    m_invincibleObj = Util::FindObject(gameObject(), "shield");
}

// The lifetime is set before activation so that particles last as long as the phase.
void Invincible::ShowLook(bool show) {
    engine::GameObject* look = m_invincibleObj.Get();
    if (!look) return;
    if (show)
        if (auto* ps = look->GetComponent<engine::ParticleSystem>()) ps->SetStartLifetime(duration);
    look->SetActive(show);
}

// With cd 5 and duration 2, protection starts after 5 s and ends 2 s later; editing modes freeze
// the timer.
void Invincible::Update() {
    if (BattleModes::kEditing.Has(BattleModes::Current())) return;
    if (!(duration > 0)) return;
    m_timeTemp += engine::Time::deltaTime();
    if (m_state == 0) {
        if (m_timeTemp >= cd) {
            m_timeTemp = 0;
            m_state = 1;
            m_isInvincible = true;
            ShowLook(true);
        }
    } else if (m_timeTemp >= duration) {
        ShowLook(false);
        m_isInvincible = false;
        m_timeTemp = 0;
        m_state = 0;
    }
}

void Invincible::Reset() {
    // After a disable, the component stays idle until duration is set again.
    duration = 0;
    m_timeTemp = 0;
    m_state = 0;
    m_isInvincible = false;
    ShowLook(false);
}

}  // namespace Battle
