// Script view of the unit effect objects.
#include "battle/BattleTypes.h"
#include "battle/visuals/UnitView.h"
#include "engine/core/GameObject.h"
#include "engine/script/Bind.h"

namespace Battle {
namespace {

// The end times reach the scripts as a fresh table keyed by effect object; objects destroyed meanwhile
// are left out.
struct ShowTimesView {
    // Plain pointers that own nothing: they hold only while the objects live, so a view is for
    // pushing at once, not for keeping.
    std::vector<std::pair<engine::GameObject*, float>> entries;
};

// showTimes holds packed ids, which mean nothing to a script, so each is resolved to its object
// here; the end time is passed on unchanged, as an absolute game time and not as seconds left.
ShowTimesView ShowTimesOf(const UnitView& v) {
    ShowTimesView view;
    for (const auto& [packed, end] : v.showTimes)
        if (auto* go = dynamic_cast<engine::GameObject*>(
                engine::Object::Resolve(engine::ObjectId::FromPacked(packed))))
            view.entries.emplace_back(go, end);
    return view;
}

}  // namespace
}  // namespace Battle

// Sits outside namespace Battle because a specialization must be declared in a namespace enclosing
// its template, and above the registration because it must be declared before the first use that
// would instantiate it.
template <>
struct engine::script::detail::PushT<Battle::ShowTimesView> {
    static void Do(lua_State* L, const Battle::ShowTimesView& view) {
        // Room for no array slots and one hash slot per entry, since the keys are objects; this
        // spares the table from growing while it is filled.
        lua_createtable(L, 0, static_cast<int>(view.entries.size()));
        for (const auto& [go, end] : view.entries) {
            Push(L, go);
            Push(L, end);
            // With key and value pushed, the table lies at -3. The call pops both, so the table is
            // on top again for the next entry and remains as the result.
            lua_rawset(L, -3);
        }
    }
};

namespace Battle {

void RegisterUnitViewTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    constexpr uint32_t kLive = kScript | kDebug;  // found by name, not set by templates

    // The showTimes property is computed on each read, so a script that changes the table it
    // received does not alter the component's end times.
    Class<UnitView, engine::Behaviour>(reg, UnitView::kTypeName)
        .Field<&UnitView::attackGo>(kLive)
        .Field<&UnitView::shieldGo>(kLive)
        .Field<&UnitView::healGo>(kLive)
        .Field<&UnitView::xiXueGo>(kLive)
        .Field<&UnitView::poisonGo>(kLive)
        .Field<&UnitView::fireGo>(kLive)
        .Field<&UnitView::reboundGo>(kLive)
        .Field<&UnitView::defenseGo>(kLive)
        .Field<&UnitView::attackBlessGo>(kLive)
        .Field<&UnitView::hpBlessGo>(kLive)
        .Field<&UnitView::assistBlessGo>(kLive)
        .Field<&UnitView::heroGo>(kLive)
        .Field<&UnitView::m_haveInitGO>(kDebug)
        .StaticProperty<[] { return UnitView::_Color; }>("_Color")
        .StaticProperty<[] { return UnitView::_MainTex; }>("_MainTex")
        .Property<[](const UnitView& v) { return ShowTimesOf(v); }>("showTimes", kLive)
        .Method<&UnitView::Init>()
        .Method<&UnitView::DisableEffect>()
        .Method<&UnitView::ShowXiXue>()
        .Method<&UnitView::ShowRebound>()
        .Method<&UnitView::ShowDefense>()
        .Method<&UnitView::ShowHeal>()
        .Method<&UnitView::ShowPoison>()
        .Method<&UnitView::ShowBurning>()
        .Method<&UnitView::ShowAttackBless>()
        .Method<&UnitView::ShowHpBless>()
        .Method<&UnitView::ShowAssistBless>()
        .Method<&UnitView::Mushroom>();
}

}  // namespace Battle
