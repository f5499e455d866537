/*
 * Covers the changes to hit points other than ordinary hits, and the reports that enemies make of
 * them. Enabling copies the team from the Unit, and that copy decides whether changes are
 * reported. Disabling reports what is left as lost, unless HideUnreported has its flag raised
 * around the deactivation.
 */
#include "battle/units/Health.h"

#include <algorithm>
#include <cmath>

#include "battle/agent/BattleAgent.h"
#include "battle/units/BattleLog.h"
#include "battle/units/Unit.h"
#include "engine/core/GameObject.h"

namespace Battle {

void Health::Report(double change) const {
    if (team != UnitTeam::Enemy) return;
    if (BattleAgent* agent = BattleAgent::Instance()) agent->EnemyHpChange(static_cast<float>(change));
}

namespace {
// Out of line, so the damage resolution's every call does not carry the message's set-up.
[[gnu::noinline, gnu::cold]] void LogNaN(const Health& h) {
    BattleLog::Error("Health.ChangeHealth: NaN change on " + h.GetName() + " ignored");
}
}  // namespace

bool Health::IgnoreNaN(float& realValue) {
    // Health stays untouched, because a stored NaN would make every later sum NaN too.
    LogNaN(*this);
    realValue = 0;
    return health <= 0;
}

void Health::SetHealthProportion(float value) {
    // std::clamp would let a NaN through, so it becomes 0 first.
    const double p = std::isnan(value) ? 0.0 : std::clamp(static_cast<double>(value), 0.0, 1.0);
    health = maxHealth * p;
}

void Health::SetHealth(double value) {
    maxHealth = value;
    health = value;
}

void Health::SetMaxHealth(double value) {
    if (value - maxHealth > 0) Report(value - maxHealth);
    maxHealth = value;
    // With 80 of 100 left, a new maximum of 50 reports -30.
    if (value < health) {
        Report(value - health);
        health = value;
    }
}

void Health::OnEnable() {
    if (const Unit* unit = GetComponent<Unit>()) team = unit->unitTeam;
}

void Health::HideUnreported() {
    engine::GameObject* go = gameObject();
    if (!go) return;
    m_hidingUnreported = true;
    go->SetActive(false);
    m_hidingUnreported = false;
}

void Health::OnDisable() {
    // A despawned enemy's remaining hit points count as lost.
    if (health > 0 && !m_hidingUnreported) Report(-health);
}

}  // namespace Battle
