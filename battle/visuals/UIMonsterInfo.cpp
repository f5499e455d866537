/*
 * Ties a pooled panel to one monster and keeps it there. Set puts the panel under the agent's UI
 * rectangle, pushes the values that stay fixed (name, icon, colour) and stores the unit's handle.
 * From then on LateUpdate reads that handle each frame, moves the panel through Follow and
 * refreshes the bar, until the handle reads dead and the panel goes back to the pool. Without a
 * handle LateUpdate does nothing.
 */
#include "battle/visuals/UIMonsterInfo.h"

#include <string>

#include "battle/agent/BattleAgent.h"
#include "battle/pool/EzPool.h"
#include "battle/units/BattleLog.h"
#include "battle/units/Health.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitId.h"
#include "config/tables/TableRows.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "framework/mvvm/watcher/ImageSpriteWatcher.h"
#include "framework/mvvm/watcher/LocalizedTextWatcher.h"
#include "framework/mvvm/watcher/SliderValueWatcher.h"
#include "framework/mvvm/watcher/TextColorWatcher.h"

namespace Battle {

const std::array<engine::Color, 6> UIMonsterInfo::colors = {
    engine::Color(1, 1, 1, 1),           engine::Color(95 / 255.f, 1, 0, 1),
    engine::Color(0, 198 / 255.f, 1, 1), engine::Color(200 / 255.f, 42 / 255.f, 1, 1),
    engine::Color(1, 140 / 255.f, 0, 1), engine::Color(1, 0, 0, 1),
};

namespace {

// Quality counts from 1 and the array from 0: quality 3 reads colors[2], the blue, while 0 or 7 is
// logged and gets white.
engine::Color QualityColor(const table::EnemyDefine& define) {
    if (define.Quality >= 1 && define.Quality <= static_cast<int>(UIMonsterInfo::colors.size()))
        return UIMonsterInfo::colors[static_cast<size_t>(define.Quality - 1)];
    TableLookup::LogOnce("battle: Enemy " + std::to_string(define.Id) + " has quality " +
                         std::to_string(define.Quality) + " outside 1 to 6; its name is shown white");
    return UIMonsterInfo::colors[0];
}

// The bar's fill: a unit without hit points to lose (a maximum of 0, or not a number) shows an empty bar.
float HealthShare(const Unit* unit) {
    const Health* h = unit ? unit->GetComponent<Health>() : nullptr;
    // The negated comparison also catches NaN, which a plain "<= 0" test would let through to the
    // division.
    if (!h || !(h->maxHealth > 0)) return 0;
    return static_cast<float>(h->health / h->maxHealth);
}

// A watcher whose template left its widget unset would throw on every push: the panel leaves that part
// alone instead (written once per panel template), and the rest of it still works.
template <class W>
W* Ready(const engine::Ref<W>& ref, const engine::GameObject* panel) {
    W* w = ref.Get();
    if (w && !w->Target) {
        TableLookup::LogOnce("UIMonsterInfo on \"" + panel->GetName() + "\": a watcher has no Target");
        return nullptr;
    }
    return w;
}

}  // namespace

void UIMonsterInfo::Set(const table::EnemyDefine& define, Unit* owner) {
    BattleAgent* agent = BattleAgent::Instance();
    parent = agent ? agent->uiPool : engine::Ref<engine::RectTransform>();
    if (engine::RectTransform* p = parent.Get())
        transform()->SetParent(p->transform(), true);
    else
        BattleLog::Warn("UIMonsterInfo.Set: the battle agent has no uiPool; the panel stays put");
    // Read after the reparenting, because local depth is relative to the parent, and before
    // Follow, which writes it back with every placement.
    localZ = transform()->localPosition().z;
    // The handle is kept instead of the unit, so LateUpdate asks the handle itself whether the
    // monster is dead. A null owner leaves it empty.
    m_owner = owner ? owner->unitId : nullptr;
    if (auto* w = Ready(colorWatcher, gameObject())) w->OnValueChanged(QualityColor(define));
    transform()->SetLocalScale({1, 1, 1});
    // Must precede Follow, which adds this offset to the monster's position: a ShowInfoHeight of 2
    // gives {0, 2, 0}.
    extraHeight = {0, static_cast<float>(define.ShowInfoHeight), 0};
    Follow(owner);
    if (auto* w = Ready(iconWatcher, gameObject())) w->SetSpriteKey(define.Icon);
    if (auto* w = Ready(nameWatcher, gameObject())) w->OnValueChanged(define.Name);
    if (auto* w = Ready(hpValue, gameObject())) w->OnValueChanged(1.f);
}

void UIMonsterInfo::LateUpdate() {
    if (!m_owner) return;
    if (m_owner->IsDead()) {
        // Dropped before the despawn, so a further LateUpdate stops at the first check and cannot
        // return the panel twice.
        m_owner.reset();
        EzPool::Despawn(gameObject());
        return;
    }
    // May be null while the handle is not dead: Follow then leaves the panel where it is and
    // HealthShare empties the bar.
    Unit* owner = m_owner->unit.Get();
    Follow(owner);
    if (auto* w = Ready(hpValue, gameObject())) w->OnValueChanged(HealthShare(owner));
}

void UIMonsterInfo::Follow(const Unit* owner) {
    if (!owner || !parent) return;
    const engine::Vector2 p =
        EzPool::WorldPosToUIPos(owner->transform()->position() + extraHeight, parent.Get());
    transform()->SetLocalPosition({p.x, p.y, localZ});
}

}  // namespace Battle
