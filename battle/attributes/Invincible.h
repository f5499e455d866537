// Periodic invulnerability: after every `cd` seconds the unit is invulnerable for `duration` seconds and
// shows its "shield" look.
#pragma once

#include "battle/attributes/ResetBehaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace Battle {

class Invincible : public ResetBehaviour {
public:
    static constexpr const char* kTypeName = "Battle.Invincible";

    /// Seconds of each invulnerable phase; 0 or less keeps the component idle.
    float duration = 0;
    /// Seconds between phases.
    float cd = 0;

    bool isInvincible() const { return m_isInvincible; }
    void SetIsInvincible(bool value) { m_isInvincible = value; }

    /// duration = 0, timer and phase back to waiting, not invulnerable, look hidden. Also runs whenever the
    /// component is disabled.
    void Reset() override;

    int state() const { return m_state; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override { Reset(); }

private:
    void ShowLook(bool show);

    bool m_isInvincible = false;
    engine::Ref<engine::GameObject> m_invincibleObj;
    float m_timeTemp = 0;
    int m_state = 0;  // 0 waiting, 1 invulnerable
};

}  // namespace Battle
