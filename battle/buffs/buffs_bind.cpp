// Script view of buff requests, buffs and the per-unit buff manager.
#include <any>
#include <memory>

#include "battle/BattleTypes.h"
#include "battle/buffs/Buff.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/buffs/BuffMgr.h"
#include "battle/buffs/FrozenBuffShow.h"
#include "battle/units/Unit.h"
#include "battle/visuals/UnitView.h"
#include "battle/weapons/RangeWeapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Renderer.h"
#include "engine/script/Bind.h"

namespace Battle {

// Scripts can build a BuffArgs and fill it in, but a Buff is handed to them read-only and without
// a constructor here, so they obtain one through the manager's calls. Small lambdas stand in where
// a C++ method is overloaded or its result is kept from the scripts.
void RegisterBuffTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    auto type = Enum<BuffType>(reg, "Battle.BuffType");
    // The names are written out by hand, so a new BuffType member needs its own entry here before
    // scripts can use it by name.
    const std::pair<const char*, BuffType> names[] = {
        {"AddDamagePercent", BuffType::AddDamagePercent},
        {"Stun", BuffType::Stun},
        {"Blackhole", BuffType::Blackhole},
        {"AttackSpeed", BuffType::AttackSpeed},
        {"Vulnerable", BuffType::Vulnerable},
        {"Shield", BuffType::Shield},
        {"Heal", BuffType::Heal},
        {"Hide", BuffType::Hide},
        {"AttackGrow", BuffType::AttackGrow},
        {"Hero7Hide", BuffType::Hero7Hide},
        {"Invincible", BuffType::Invincible},
        {"CritRate", BuffType::CritRate},
        {"HitBack1", BuffType::HitBack1},
        {"HitBack2", BuffType::HitBack2},
        {"DownMoveSpeed", BuffType::DownMoveSpeed},
        {"Poison", BuffType::Poison},
        {"ChgBig", BuffType::ChgBig},
        {"AddMoveSpeed", BuffType::AddMoveSpeed},
        {"Frozen", BuffType::Frozen},
        {"Burning", BuffType::Burning},
        {"Anger", BuffType::Anger},
        {"Hero8Shield", BuffType::Hero8Shield},
        {"GuangMingBiHu", BuffType::GuangMingBiHu},
        {"XinLingQiShi", BuffType::XinLingQiShi},
    };
    for (auto [name, value] : names)
        type.Value(name, value);

    Class<BuffArgs>(reg, "Battle.BuffArgs")
        .Constructor<[] { return std::make_shared<BuffArgs>(); }>()
        // A listed buff's kind may change under its manager: the hit caches that mirror kinds look again.
        .Property<[](const BuffArgs& a) { return a.type; },
                  [](BuffArgs& a, BuffType t) {
                      // Writing the same type again is not counted: Poison over Poison leaves the
                      // counter alone, Burning over Poison raises it by one. The counter is shared
                      // by all managers, so an edit to a request that no manager lists also makes
                      // mirrored sets of kinds be worked out again.
                      if (a.type != t) BuffMgr::NoteTypeEdit();
                      a.type = t;
                  }>("type")
        .Field<&BuffArgs::duration>()
        .Field<&BuffArgs::value>()
        .Field<&BuffArgs::updateInterval>()
        .Field<&BuffArgs::value1>()
        .Field<&BuffArgs::valueVector>()
        // The requester's payload: scripts keep any value of theirs here; a payload from C++ reads as nil.
        .Property<[](const BuffArgs& a) {
            // The pointer form of any_cast answers null when args is empty or holds another type,
            // where the value form would throw. The getter turns that null into an empty LuaRef.
            const LuaRef* r = std::any_cast<LuaRef>(&a.args);
            return r ? *r : LuaRef();
        },
                  [](BuffArgs& a, LuaRef v) { a.args = std::move(v); }>("args", kScript | kDebug);

    // Given to fields that are filled in or changed while the battle runs, such as the effect
    // objects BuffMgr finds at creation.
    constexpr uint32_t kLive = kScript | kDebug;
    // The request is registered twice, once under the explicit name buffArgs and once with no name
    // given, so scripts may use either. endTime and isDead take no writes, since ending a buff has
    // to go through RemoveBuff, which also stops its timer and runs its end action.
    Class<Buff>(reg, "Battle.Buff")
        .ReadOnlyField<&Buff::args>("buffArgs")
        .ReadOnlyField<&Buff::args>()
        .ReadOnlyField<&Buff::endTime>()
        .ReadOnlyField<&Buff::caster>()
        .ReadOnlyField<&Buff::isAura>()
        .ReadOnlyField<&Buff::isDead>();

    // Scripts change the look through SetFrozenState rather than through m_curIsFrozen. The flag
    // has to stay in step with the saved materials, and setting it alone would make the next call
    // of the same state return without swapping anything.
    Class<FrozenBuffShow, engine::Behaviour>(reg, FrozenBuffShow::kTypeName)
        .Field<&FrozenBuffShow::isEnemy>(kLive)
        .Field<&FrozenBuffShow::m_curIsFrozen>(kDebug)
        .Field<&FrozenBuffShow::selfCtrl>()
        .Field<&FrozenBuffShow::UseSpecMaterial>()
        .Field<&FrozenBuffShow::SpecMaterial>()
        .Field<&FrozenBuffShow::selfCtrlTr>()
        .Field<&FrozenBuffShow::m_excludeMaterial>()
        .Method<&FrozenBuffShow::SetFrozenState>();

    // The counters are read-only because they must match the buffs whose start action ran; a stray
    // write to stun or frozen would leave CheckIsInDiff true, or clear it too early. AddPoisonTag
    // and AddBurnTag are wrapped to drop the tower id they answer, so a script gets no result from
    // them.
    Class<BuffMgr, engine::Behaviour>(reg, BuffMgr::kTypeName)
        .ReadOnlyField<&BuffMgr::stun>()
        .ReadOnlyField<&BuffMgr::frozen>()
        .ReadOnlyField<&BuffMgr::hitBackState>()
        .ReadOnlyField<&BuffMgr::blackholeSource>()
        .Field<&BuffMgr::unitView>(kLive)
        .Field<&BuffMgr::attackGo>(kLive)
        .Field<&BuffMgr::shieldGo>(kLive)
        .Field<&BuffMgr::healGo>(kLive)
        .Field<&BuffMgr::posionGo>(kLive)
        .Field<&BuffMgr::dizzyGo>(kLive)
        .Field<&BuffMgr::hero9InspaireGo>(kLive)
        .Method<[](BuffMgr& m, std::shared_ptr<BuffArgs> a, Unit* caster, bool isAura) {
            return m.AddBuff(std::move(a), caster, isAura);
        }>("AddBuff")
        .Method<&BuffMgr::AddBuffByBuffEffect>()
        .StaticMethod<[](int id, Unit* target) { return BuffMgr::CreateBuffArgsByBuffEffect(id, target); }>(
            "CreateBuffArgsByBuffEffect")
        .Method<[](BuffMgr& m, std::shared_ptr<Buff> b) { m.RemoveBuff(b); }>("RemoveBuff")
        // The timed form starts the end timer on the manager (a routine cannot cross into the scripts).
        .Method<[](BuffMgr& m, float time, std::shared_ptr<Buff> b) {
            // Both script forms share one name: RemoveBuff(buff) ends it at once, RemoveBuff(2.5,
            // buff) after 2.5 seconds of game time. The routine takes its own shared pointer, so
            // the buff object outlives the wait even if it was ended earlier.
            m.StartRoutine(m.RemoveBuff(time, b));
        }>("RemoveBuff")
        .Method<&BuffMgr::HasBuff>()
        .Method<&BuffMgr::CheckHaveThisBuff>()
        .Method<&BuffMgr::GetBuff>()
        .Method<&BuffMgr::GetMaxBuffValue>()
        .Method<&BuffMgr::CheckIsInDiff>()
        .Method<&BuffMgr::SetStunCount>()
        .Method<[](BuffMgr& m, Unit* caster) { m.AddPoisonTag(caster); }>("AddPoisonTag")
        .Method<&BuffMgr::RemovePoisonTag>()
        .Method<&BuffMgr::AddPoisionTag>()
        .Method<[](BuffMgr& m, Unit* caster) { m.AddBurnTag(caster); }>("AddBurnTag")
        .Method<&BuffMgr::RemoveBurnTag>()
        .Method<&BuffMgr::GetPoisonTowerEffectCount>()
        .Method<&BuffMgr::GetBurnTowerEffectCount>();
}

}  // namespace Battle
