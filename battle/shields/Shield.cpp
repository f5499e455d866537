/*
 * Keeps a unit's shield points together with the visual and the event that go with them. Init,
 * AddShield and SetShield pass their input through Sane before it reaches the points, while Update
 * adds recover at fixed intervals. The visual follows value, so ShowVisual runs after the points
 * are written.
 */
#include "battle/shields/Shield.h"

#include <algorithm>
#include <cmath>

#include "battle/agent/BattleAgent.h"
#include "battle/units/BattleLog.h"
#include "battle/units/Unit.h"
#include "battle/units/Util.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Battle {

namespace {
// A NaN from a bad row or skill would poison every later hit on the unit; it counts as 0.
float Sane(float v, const char* what, const engine::Behaviour& where) {
    if (!std::isnan(v)) return v;
    BattleLog::Warn(std::string("Shield.") + what + " on " + where.gameObject()->GetName() +
                    ": NaN taken as 0");
    return 0;
}
}  // namespace

void Shield::Awake() {
    engine::GameObject* go = Util::FindObject(gameObject(), "shield");
    shieldGo = go;
    anim = go ? go->GetComponent<engine::Animation>() : nullptr;
}

void Shield::Init(float v, float recoverV) {
    v = Sane(v, "Init", *this);
    recoverV = Sane(recoverV, "Init", *this);
    t = 0;
    // Tested before value is overwritten, because the event concerns the old points.
    if (v > 0 && value > 0) DispatchBroken();
    value = maxValue = v;
    recover = recoverV;
    ShowVisual();
    if (shieldGo && anim) anim->Play("stand");
}

void Shield::AddShield(float v) {
    v = Sane(v, "AddShield", *this);
    maxValue += v;
    value = std::min(value + v, maxValue);
    ShowVisual();
}

void Shield::SetShield(float v) {
    v = Sane(v, "SetShield", *this);
    const float old = value;
    value = std::max(0.f, v);
    if (!shieldGo) return;
    if (value <= 0) DispatchBroken();
    ShowVisual();
    if (engine::Animation* a = anim.Get()) {
        a->Play("hit");
        a->PlayQueued("stand", engine::QueueMode::CompleteOthers);
    }
    // Only the step from above 0 down to 0 sounds, so further hits on a broken shield are silent.
    if (old > 0 && value <= 0)
        if (BattleAgent* agent = BattleAgent::Instance())
            agent->TryPlaySound("enemy_shield_destroy", transform()->position());
}

void Shield::Update() {
    if (!(value > 0 && value < maxValue)) return;
    t += engine::Time::deltaTime();
    if (t < kRecoverInterval) return;
    // With maxValue 100, value 95 and recover 10 the step ends at 100, and the first test then
    // stops Update. Time beyond the interval is dropped, so one long frame gives one step.
    value = std::min(value + recover, maxValue);
    t = 0;
}

void Shield::ShowVisual() {
    if (engine::GameObject* go = shieldGo.Get()) go->SetActive(value > 0);
}

void Shield::DispatchBroken() {
    if (Unit* unit = GetComponent<Unit>()) unit->DispatchShieldBroken();
}

}  // namespace Battle
