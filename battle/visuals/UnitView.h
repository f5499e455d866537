// The effect objects that sit, hidden, under a battle unit (healing, lifesteal, rebound, poison, burning,
// blessings), shown for a while when their effect happens, and the grow and shrink animation of the enlarge
// effect.
#pragma once

#include <cstdint>
#include <map>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

namespace Battle {

class UnitView : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.UnitView";

    /// Found once by name in the unit's subtree (inactive ones included): "tough", "shield", "cure",
    /// "draw", "poisoning", "onfire", "strike", "shell", "bless_tough", "bless_life", "bless_auxiliary";
    /// heroGo is "hero", looked up by the first grow or shrink of a hero. Each may be none.
    engine::Ref<engine::GameObject> attackGo, shieldGo, healGo, xiXueGo, poisonGo, fireGo, reboundGo,
        defenseGo, attackBlessGo, hpBlessGo, assistBlessGo, heroGo;
    /// The shader property ids of "_Color" and "_MainTex", made once for the class.
    static const int _Color;
    static const int _MainTex;
    /// The scaled game time at which each shown timed effect ends, by the effect object's packed id.
    std::map<uint64_t, float> showTimes;
    bool m_haveInitGO = false;

    /// Looks the effect objects up, once per component.
    void Init();
    /// Hides every effect object and forgets the end times; also runs whenever the component is disabled.
    void DisableEffect();
    /// Timed shows: "draw", "strike", "shell" and "cure" for 1.5 s, "poisoning" for 2 s, "onfire" for 5 s.
    /// A repeat show moves the end; a missing object does nothing.
    void ShowXiXue() { Show(xiXueGo, 1.5f); }
    void ShowRebound() { Show(reboundGo, 1.5f); }
    void ShowDefense() { Show(defenseGo, 1.5f); }
    void ShowHeal() { Show(healGo, 1.5f); }
    void ShowPoison() { Show(poisonGo, 2.f); }
    void ShowBurning() { Show(fireGo, 5.f); }
    /// The blessings show until the effects are cleared.
    void ShowAttackBless();
    void ShowHpBless();
    void ShowAssistBless();
    /// 22 uniform scale steps of 0.1 s on the unit (or, for a hero, its "hero" descendant): a pulsing growth
    /// to 1.5 with isMushroom, the same steps backwards to 1 without.
    void Mushroom(bool isMushroom, bool isHeroObj);

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    // Hits show effects all the time: a unit without the effect's object is answered inline.
    void Show(const engine::Ref<engine::GameObject>& go, float seconds) {
        if (m_haveInitGO && go.Id().IsNull()) return;
        ShowObject(go, seconds);
    }
    void ShowObject(const engine::Ref<engine::GameObject>& go, float seconds);

    // The per-frame step runs only while a timed effect is shown; the component itself stays enabled, so
    // the blessings are not cleared when the last timed effect ends.
    bool m_ticking = false;
};

}  // namespace Battle
