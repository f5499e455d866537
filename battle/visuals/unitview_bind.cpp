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
    std::vector<std::pair<engine::GameObject*, float>> entries;
};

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

template <>
struct engine::script::detail::PushT<Battle::ShowTimesView> {
    static void Do(lua_State* L, const Battle::ShowTimesView& view) {
        lua_createtable(L, 0, static_cast<int>(view.entries.size()));
        for (const auto& [go, end] : view.entries) {
            Push(L, go);
            Push(L, end);
            lua_rawset(L, -3);
        }
    }
};

namespace Battle {

void RegisterUnitViewTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    constexpr uint32_t kLive = kScript | kDebug;  // found by name, not set by templates

    Class<UnitView, engine::Behaviour>(reg, UnitView::kTypeName)
        .Field<&UnitView::attackGo>("attackGo", kLive)
        .Field<&UnitView::shieldGo>("shieldGo", kLive)
        .Field<&UnitView::healGo>("healGo", kLive)
        .Field<&UnitView::xiXueGo>("xiXueGo", kLive)
        .Field<&UnitView::poisonGo>("poisonGo", kLive)
        .Field<&UnitView::fireGo>("fireGo", kLive)
        .Field<&UnitView::reboundGo>("reboundGo", kLive)
        .Field<&UnitView::defenseGo>("defenseGo", kLive)
        .Field<&UnitView::attackBlessGo>("attackBlessGo", kLive)
        .Field<&UnitView::hpBlessGo>("hpBlessGo", kLive)
        .Field<&UnitView::assistBlessGo>("assistBlessGo", kLive)
        .Field<&UnitView::heroGo>("heroGo", kLive)
        .Field<&UnitView::m_haveInitGO>("m_haveInitGO", kDebug)
        .StaticProperty<[] { return UnitView::_Color; }>("_Color")
        .StaticProperty<[] { return UnitView::_MainTex; }>("_MainTex")
        .Property<[](const UnitView& v) { return ShowTimesOf(v); }>("showTimes", kLive)
        .Method<&UnitView::Init>("Init")
        .Method<&UnitView::DisableEffect>("DisableEffect")
        .Method<&UnitView::ShowXiXue>("ShowXiXue")
        .Method<&UnitView::ShowRebound>("ShowRebound")
        .Method<&UnitView::ShowDefense>("ShowDefense")
        .Method<&UnitView::ShowHeal>("ShowHeal")
        .Method<&UnitView::ShowPoison>("ShowPoison")
        .Method<&UnitView::ShowBurning>("ShowBurning")
        .Method<&UnitView::ShowAttackBless>("ShowAttackBless")
        .Method<&UnitView::ShowHpBless>("ShowHpBless")
        .Method<&UnitView::ShowAssistBless>("ShowAssistBless")
        .Method<&UnitView::Mushroom>("Mushroom");
}

}  // namespace Battle
