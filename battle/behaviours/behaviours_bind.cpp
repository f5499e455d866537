// Script view of the unit behaviour base and the landing ship's behaviour.
#include <any>
#include <string>

#include "battle/BattleTypes.h"
#include "battle/behaviours/BaseBehaviour.h"
#include "battle/behaviours/Enemy30LandSingleFireMoveBehaviour.h"
#include "battle/behaviours/Enemy31LandSingleFireMoveBehaviour.h"
#include "battle/behaviours/LandAuraBehaviour.h"
#include "battle/behaviours/LandSingleFireMoveBehaviour.h"
#include "battle/behaviours/TroopShipBehaviour.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/weapons/Enemy31MeleeWeapon.h"
#include "battle/weapons/MeleeWeapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/math/Vector.h"
#include "engine/script/Bind.h"

namespace Battle {

namespace {

// The members every walker shows under its own name; `M` is the kind its melee weapon must be.
template <class M, class C>
C& Walker(C&& c) {
    using namespace engine::script;
    using G = GroundEnemyBehaviour;
    return c.template Field<&G::anim>(kScript | kDebug)
        .template Field<&G::curWeapon>(kScript | kDebug)
        .template Property<[](const G& b) { return dynamic_cast<M*>(b.meleeWeapon.Get()); }>("meleeWeapon",
                                                                                             kScript | kDebug)
        .template Field<&G::m_isFar>()
        .template Field<&G::m_stopDist>();
}

}  // namespace

void RegisterBehaviourTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    using B = BaseBehaviour;
    Class<B, ResetBehaviour>(reg, B::kTypeName)
        .Field<&B::hitSpeed>()
        .Field<&B::m_pause>(kDebug)
        // A home point from the scripts is kept as a point, so the defender behaviours read it as the
        // barrack's own; any other value is kept as the script value it is.
        .Method<[](B& b, const std::string& key, engine::Vector3 v) { b.SetVariable(key, v); }>("SetVariable")
        .Method<[](B& b, const std::string& key, LuaRef v) { b.SetVariable(key, std::move(v)); }>(
            "SetVariable")
        .Method<&B::DisableBehavior>()
        .Method<&B::EnableBehavior>()
        .Method<&B::UpdateStun>()
        .Method<&B::Init>();

    Class<TroopShipBehaviour, BaseBehaviour>(reg, TroopShipBehaviour::kTypeName);

    Walker<MeleeWeapon>(
        Class<LandSingleFireMoveBehaviour, BaseBehaviour>(reg, LandSingleFireMoveBehaviour::kTypeName));

    using Aura = LandAuraBehaviour;
    Class<Aura, LandSingleFireMoveBehaviour>(reg, Aura::kTypeName)
        .Field<&Aura::fireRate>()
        .Field<&Aura::duration>()
        .Field<&Aura::buffType>()
        .Field<&Aura::range>()
        .Field<&Aura::auraFrequence>()
        .Field<&Aura::value>()
        .Field<&Aura::time>(kScript | kDebug)
        .Field<&Aura::buffArgs>(kScript | kDebug)
        .Method<&Aura::CheckAura>();

    using Burning = Enemy30LandSingleFireMoveBehaviour;
    Walker<MeleeWeapon>(Class<Burning, BaseBehaviour>(reg, Burning::kTypeName))
        .Field<&Burning::BurnRange>()
        .Field<&Burning::BurnRate>()
        .Field<&Burning::DamageRate>()
        .Field<&Burning::lastStartFireTime>(kScript | kDebug)
        .Method<&Burning::OnBurn>();

    Walker<Enemy31MeleeWeapon>(Class<Enemy31LandSingleFireMoveBehaviour, BaseBehaviour>(
        reg, Enemy31LandSingleFireMoveBehaviour::kTypeName));
}

}  // namespace Battle
