/*
 * SetShield stores an end time and enables the component, and Update clears the shield once that
 * time has passed.
 */
#include "battle/shields/WallShield.h"

#include <algorithm>

#include "battle/units/Util.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace Battle {

void WallShield::Awake() {
    shieldGo = Util::FindObject(gameObject(), "shield");
}

void WallShield::SetShield(float v) {
    // The argument order matters: the comparison with NaN is false, so max returns its first
    // argument.
    value = std::max(0.f, v);  // NaN gives 0 as well
    if (value > 0) {
        ShowVisual(true);
        SetEnabled(true);
        // Set at 0 s and again at 4 s, the shield ends at 14 s, not 20 s.
        t = engine::Time::time() + kLifetime;
    } else {
        ShowVisual(false);
        SetEnabled(false);
    }
}

void WallShield::Update() {
    if (engine::Time::time() <= t) return;
    SetEnabled(false);
    value = 0;
    ShowVisual(false);
}

void WallShield::OnDisable() {
    ShowVisual(false);
}

void WallShield::ShowVisual(bool show) {
    if (engine::GameObject* go = shieldGo.Get()) go->SetActive(show);
}

}  // namespace Battle
