// Script view of the battle enumerations, units, handles, hit points and the battle utilities.
#include <memory>
#include <string>

#include "battle/BattleTypes.h"
#include "battle/attributes/Attr.h"
#include "battle/units/BattleEnums.h"
#include "battle/units/Health.h"
#include "battle/units/SwingBone.h"
#include "battle/units/Unit.h"
#include "battle/units/UnitId.h"
#include "battle/units/Util.h"
#include "battle/waves/Formation.h"
#include "battle/weapons/Weapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/PhysicsScriptValues.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/script/Bind.h"
#include "engine/ui/RectTransform.h"

namespace Battle {

namespace {
using engine::script::TypeArg;

// Script counterpart of the template Util::GetComponentEnableCount: a script names its type at run
// time, so no template can be instantiated for it, and the components are matched through the type
// registry instead. The enabled state of a component is not looked at, so a disabled one on an
// active object counts.
int CountEnabled(lua_State* L, const engine::GameObject& go, const TypeArg& t) {
    // An inactive object ends its whole branch, because nothing below it can be active in the
    // hierarchy.
    if (!go.activeInHierarchy()) return 0;
    int n = 0;
    const auto& reg = engine::script::RegistryOf(L);
    for (const auto& c : go.components()) {
        // A component whose destruction has begun can still be in the list; it is left out of the
        // count.
        if (c->IsDestroying()) continue;
        const engine::script::TypeInfo* ct = reg.TypeOf(c.get());
        // A component of an unregistered type has no type record and is passed over, and an
        // unresolved type argument makes the total 0. IsA also accepts derived types: asking for
        // the Behaviour type counts both Unit and Health, which are registered with it as their
        // base.
        if (ct && t.type && ct->IsA(t.type)) ++n;
    }
    for (engine::Transform* child : go.transform()->children())
        n += CountEnabled(L, *child->gameObject(), t);
    return n;
}
}  // namespace

// Names given as strings here are what scripts use, so changing one breaks the scripts that use it
// even though the C++ code still compiles.
void RegisterUnitTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    // The names are listed by hand: an enumerator added in C++ has no name for scripts until it
    // gets a Value line here. The same goes for the enumerations below.
    Enum<UnitTeam>(reg, "Battle.UnitTeam")
        .Value("None", UnitTeam::None)
        .Value("Enemy", UnitTeam::Enemy)
        .Value("Friend", UnitTeam::Friend);
    Enum<UnitType>(reg, "Battle.UnitType")
        .Value("None", UnitType::None)
        .Value("Soldier", UnitType::Soldier)
        .Value("Tower", UnitType::Tower)
        .Value("TowerMain", UnitType::TowerMain)
        .Value("Hero", UnitType::Hero);
    // Tags are bits that get combined, as Util::HasTag and SetUnitTag show, so a value that
    // reaches a script may hold several of these names at once and equal none of them.
    Enum<UnitTag>(reg, "Battle.UnitTag")
        .Value("None", UnitTag::None)
        .Value("Air", UnitTag::Air)
        .Value("Land", UnitTag::Land)
        .Value("Invisible", UnitTag::Invisible)
        .Value("Soldier", UnitTag::Soldier)
        .Value("Aura", UnitTag::Aura)
        .Value("Hero", UnitTag::Hero)
        .Value("Tower", UnitTag::Tower)
        .Value("BlackHouse", UnitTag::BlackHouse)
        .Value("Boss", UnitTag::Boss)
        .Value("Forcefield", UnitTag::Forcefield)
        .Value("Invincible", UnitTag::Invincible)
        .Value("Machine", UnitTag::Machine)
        .Value("Biology", UnitTag::Biology)
        .Value("Corps", UnitTag::Corps)
        .Value("Hero8Shield", UnitTag::Hero8Shield)
        .Value("Hero9Crystal", UnitTag::Hero9Crystal);
    Enum<TargetRule>(reg, "Battle.TargetRule")
        .Value("None", TargetRule::None)
        .Value("Nearest", TargetRule::Nearest)
        .Value("AirFirst", TargetRule::AirFirst)
        .Value("AirLast", TargetRule::AirLast)
        .Value("MachineFirst", TargetRule::MachineFirst)
        .Value("CorpsFirst", TargetRule::CorpsFirst);
    // Battle modes reach the scripts as plain integers; the enumeration is declared without names so
    // fields of this type still convert.
    Enum<BattleMode>(reg, "Battle.BattleMode");

    // The dead state is bound twice: isDead reaches the member directly, while the property goes
    // through IsDead and SetIsDead. The uid and the unit can be read but not assigned by scripts.
    Class<UnitId>(reg, "Battle.UnitId")
        .ReadOnlyField<&UnitId::uid>()
        .Field<&UnitId::isDead>(kScript | kDebug)
        .Property<&UnitId::IsDead, &UnitId::SetIsDead>(kScript | kDebug)
        .ReadOnlyField<&UnitId::unit>();

    // The UnitId property reads through a lambda because GetUnitId is not const while the binding
    // hands over a const Unit; the cast is valid as long as the unit itself was not created const.
    // A lambda has no member name to offer, so the property name is spelled out. OppositionTeam is
    // given no setter.
    Class<Unit, engine::Behaviour>(reg, Unit::kTypeName)
        .Field<&Unit::unitTag>()
        .Field<&Unit::unitTeam>(kScript | kDebug)
        .Field<&Unit::weapons>(kScript | kDebug)
        .Field<&Unit::material_Normal>()
        .Field<&Unit::ignoreSettlement>()
        .Field<&Unit::cachedAttr>(kScript | kDebug)
        .Field<&Unit::material_Special>()
        .Field<&Unit::passiveWeapons>(kScript | kDebug)
        .Field<&Unit::m_isForamtion>(kScript | kDebug)
        .Event<&Unit::OnDeadEvent>()
        .Event<&Unit::OnShieldBroken>()
        .Property<[](const Unit& u) { return const_cast<Unit&>(u).GetUnitId(); }, &Unit::SetUnitId>(
            "UnitId", kScript | kDebug)
        .Property<&Unit::OppositionTeam>(kScript | kDebug)
        .Method<&Unit::GetPosition>()
        .Method<&Unit::SetLineStatus>()
        .Method<&Unit::SetNormalMeterial>()
        .Method<&Unit::SetSpecialMeterial>()
        .Method<&Unit::DispatchDead>()
        .Method<&Unit::DispatchShieldBroken>()
        .Method<&Unit::SetFormation>()
        .Method<&Unit::GetFormationPos>()
        .Method<&Unit::RemoveFormationBuff>()
        .Method<&Unit::IsFormationFlag>()
        .Method<&Unit::ClearFormationData>()
        .Method<&Unit::ResetAllWhenDisposeAllEnemy>();

    // ChangeHealth needs a wrapper because it reports through its second parameter as well as its
    // return value; Out marks that parameter as a result for the script. OnEnable and OnDisable
    // are bound like ordinary methods, so a script can also call them directly.
    Class<Health, engine::Behaviour>(reg, Health::kTypeName)
        .Field<&Health::maxHealth>()
        .Field<&Health::health>()
        .Field<&Health::team>()
        .Method<[](Health& h, float value, Out<float>& realValue) {
            return h.ChangeHealth(value, realValue.value);
        }>("ChangeHealth")
        .Method<&Health::SetHealthProportion>()
        .Method<&Health::SetHealth>()
        .Method<&Health::SetMaxHealth>()
        .Method<&Health::OnEnable>()
        .Method<&Health::OnDisable>();

    // Bound without members: scripts can name the type, for instance to count such components, but
    // get no field or method of its own from here.
    Class<SwingBone, engine::Component>(reg, SwingBone::kTypeName);

    // Just part of Util is bound: ToInt, WholeText, FindObject, SetChildrenLayer, TryPlayAnim and
    // CallAfterDelay are among the helpers left out. SetUnitTag takes its tag by reference, since
    // the changed value has to get back to the caller.
    Static(reg, "Battle.Util")
        .StaticMethod<[](UnitTag v, UnitTag t) { return Util::HasTag(v, t); }>("HasTag")
        .StaticMethod<[](UnitTag v, UnitTag t) { return Util::IsTag(v, t); }>("IsTag")
        .StaticMethod<[](UnitTag& tag, UnitTag setTag, bool set) { Util::SetUnitTag(tag, setTag, set); }>(
            "SetUnitTag")
        .StaticMethod<[](const engine::Ray& ray, float dist, int mask) {
            // A miss reaches the script as an empty hit record, so the script has to look into the
            // record to tell a miss from a hit.
            return Util::Raycast(ray, dist, mask);
        }>("Raycast")
        .StaticMethod<[](const engine::GameObject* go) { return Util::IsMeleeWeapon(go); }>("IsMeleeWeapon")
        .StaticMethod<[](lua_State* L, engine::Transform* t, const TypeArg& type) {
            // The null test belongs here because CountEnabled takes a reference; a missing
            // transform counts as 0.
            return t ? CountEnabled(L, *t->gameObject(), type) : 0;
        }>("GetComponentEnableCount")
        .StaticMethod<[](engine::Vector3 s, engine::Vector3 t, float g, float v, bool high) {
            // Gravity comes before launch speed. Both are floats, so swapping them would still
            // compile and give wrong shots.
            return Util::CalalateLaunchVector(s, t, g, v, high);
        }>("CalalateLaunchVector")
        .StaticMethod<[](float t, engine::Vector3 a, engine::Vector3 c, engine::Vector3 b) {
            // The second point, c, is the control point and b is the end of the curve.
            return Util::GetBezierPoint(t, a, c, b);
        }>("GetBezierPoint")
        .StaticMethod<[](const engine::RectTransform* from, const engine::RectTransform* to) {
            // A missing rectangle gives (0, 0), which is also a possible position; the logged
            // error is what tells the two apart.
            return Util::SwitchToRectTransform(from, to);
        }>("SwitchToRectTransform")
        .StaticMethod<[](engine::Camera* c) { Util::AddToBaseCameraStack(c); }>("AddToBaseCameraStack")
        .StaticMethod<[](engine::Camera* c, engine::Camera* ui) { Util::AddCameraToStack(c, ui); }>(
            "AddCameraToStack")
        .StaticMethod<[](engine::Camera* c) { Util::SetCameraToOverlay(c); }>("SetCameraToOverlay")
        .StaticMethod<[](engine::Vector3 a, engine::Vector3 b, engine::Vector3 p) {
            // The direction from a to b matters: swapping them reverses the answer for points off
            // the line.
            return Util::CheckPointRight(a, b, p);
        }>("CheckPointRight")
        .StaticMethod<[](engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Vector3 d,
                         engine::Vector3 p) { return Util::CheckIsInRect(a, b, c, d, p); }>("CheckIsInRect");
}

}  // namespace Battle
