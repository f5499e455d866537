// Script view of the unit behaviours.
#include <any>
#include <string>

#include "battle/BattleTypes.h"
#include "battle/behaviours/AirAircraftBehaviour.h"
#include "battle/behaviours/AirEllipseBehaviour.h"
#include "battle/behaviours/AirHelicopterBehaviour.h"
#include "battle/behaviours/AirshipBombBehaviour.h"
#include "battle/behaviours/BaseBehaviour.h"
#include "battle/behaviours/Boss1Behaviour.h"
#include "battle/behaviours/Boss2Behaviour.h"
#include "battle/behaviours/Enemy30LandSingleFireMoveBehaviour.h"
#include "battle/behaviours/Enemy31LandSingleFireMoveBehaviour.h"
#include "battle/behaviours/LandAuraBehaviour.h"
#include "battle/behaviours/LandFireMoveBehaviour.h"
#include "battle/behaviours/LandHorseArcher.h"
#include "battle/behaviours/LandKillSelfMoveBehaviour.h"
#include "battle/behaviours/LandSingleFireMoveBehaviour.h"
#include "battle/behaviours/PoisonWormBehavior.h"
#include "battle/behaviours/TroopShipBehaviour.h"
#include "battle/buffs/BuffArgs.h"
#include "battle/weapons/Enemy31MeleeWeapon.h"
#include "battle/weapons/MeleeWeapon.h"
#include "battle/weapons/RangeWeapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/physics/BoxCollider.h"
#include "engine/script/Bind.h"

// A specialization has to stand in a namespace enclosing engine::script, so it is here and not
// inside Battle. It must also come before the first use that would instantiate the trait for
// Skill, which means before the registrations below.
template <>
struct engine::script::IsScriptValue<Battle::Boss1Behaviour::Skill> : std::true_type {};

namespace Battle {

namespace {

// The members every walker shows under its own name; `M` is the kind its melee weapon must be.
template <class M, class C>
C& Walker(C&& c) {
    using namespace engine::script;
    using G = GroundEnemyBehaviour;
    // The result refers to the Class object passed in, often a temporary, so callers must finish
    // their chain within the same statement. The fields belong to GroundEnemyBehaviour, which the
    // bound class has to derive from. meleeWeapon has a getter only and goes through dynamic_cast:
    // with no weapon, or one of a kind other than M, scripts read null and cannot assign it.
    return c.template Field<&G::anim>(kScript | kDebug)
        .template Field<&G::curWeapon>(kScript | kDebug)
        .template Property<[](const G& b) { return dynamic_cast<M*>(b.meleeWeapon.Get()); }>("meleeWeapon",
                                                                                             kScript | kDebug)
        .template Field<&G::m_isFar>()
        .template Field<&G::m_stopDist>();
}

// The members both patrolling fliers show under their own names.
template <class C>
C& Flier(C&& c) {
    using namespace engine::script;
    using F = FlyingBehaviour;
    // Works like Walker, with the fields of FlyingBehaviour: the returned reference lets the
    // caller append the members of the concrete flier to the same registration, again within one
    // statement.
    return c.template Field<&F::curWeapon>(kScript | kDebug)
        .template Field<&F::anim>(kScript | kDebug)
        .template Field<&F::plane>(kScript | kDebug)
        .template Field<&F::rotateSpeed>()
        .template Field<&F::moveSpeed>()
        .template Field<&F::showTarget>()
        .template Field<&F::targetGo>()
        .template Field<&F::moveTarget>(kScript | kDebug)
        .template Field<&F::flyHeight>(kScript | kDebug);
}

}  // namespace

// Each parent is registered ahead of the classes that name it: BaseBehaviour first,
// LandSingleFireMoveBehaviour before the aura walker, the bomber before the worm. Keep that order
// when adding a type. Fields bound without a string take their script name from the C++ member, so
// renaming a member also renames what scripts must write.
void RegisterBehaviourTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    using B = BaseBehaviour;
    // SetVariable is bound twice under one name and the argument picks the overload, so both must
    // keep the same key parameter. m_pause is the one field in this function flagged kDebug
    // without kScript.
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

    // Adds no members of its own, so m_ship is not bound; the type is registered under its name
    // with BaseBehaviour as parent.
    Class<TroopShipBehaviour, BaseBehaviour>(reg, TroopShipBehaviour::kTypeName);

    // MeleeWeapon is the kind that meleeWeapon is cast to here. These shared members are also what
    // the aura walker below gets from its parent.
    Walker<MeleeWeapon>(
        Class<LandSingleFireMoveBehaviour, BaseBehaviour>(reg, LandSingleFireMoveBehaviour::kTypeName));

    using Aura = LandAuraBehaviour;
    // The parent is LandSingleFireMoveBehaviour rather than BaseBehaviour, so Walker is not
    // applied again; only what the aura adds is listed.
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
    // Unlike the aura walker, this type is registered directly under BaseBehaviour, so it needs
    // Walker for the shared members. The fields after it are appended to the same class through
    // the returned reference.
    Walker<MeleeWeapon>(Class<Burning, BaseBehaviour>(reg, Burning::kTypeName))
        .Field<&Burning::BurnRange>()
        .Field<&Burning::BurnRate>()
        .Field<&Burning::DamageRate>()
        .Field<&Burning::lastStartFireTime>(kScript | kDebug)
        .Method<&Burning::OnBurn>();

    // The narrower weapon kind matters: a melee weapon that is not an Enemy31MeleeWeapon reads as
    // null here, though the other walkers would show it.
    Walker<Enemy31MeleeWeapon>(Class<Enemy31LandSingleFireMoveBehaviour, BaseBehaviour>(
        reg, Enemy31LandSingleFireMoveBehaviour::kTypeName));

    using Troop = LandFireMoveBehaviour;
    // This walker binds its own fields instead of using Walker, and their names differ: m_anim,
    // m_ownWeapon and m_meleeWeapon here against anim, curWeapon and meleeWeapon there, and
    // m_StopDis against m_stopDist. A script written for one kind does not fit the other
    // unchanged.
    Class<Troop, BaseBehaviour>(reg, Troop::kTypeName)
        .Field<&Troop::m_isFar>()
        .Field<&Troop::m_StopDis>()
        .Field<&Troop::m_target>(kScript | kDebug)
        .Field<&Troop::m_ownWeapon>(kScript | kDebug)
        .Field<&Troop::m_anim>(kScript | kDebug)
        .Field<&Troop::m_meleeWeapon>(kScript | kDebug)
        .Field<&Troop::dist>()
        .Method<&Troop::FormationFire>()
        .Method<&Troop::FormationMove>()
        .Method<&Troop::EnemyFire>()
        .Method<&Troop::EnemyMeleeFire>()
        .Method<&Troop::EnemyMove>()
        .Method<&Troop::ForceAttackShield>();

    using Bomber = LandKillSelfMoveBehaviour;
    // groundLayerMask is wrapped in a property because the member is a mask object: the getter
    // hands scripts its integer value, and the setter builds the mask from an integer. The
    // misspelt field names are the names scripts use, so they must stay as they are.
    Class<Bomber, BaseBehaviour>(reg, Bomber::kTypeName)
        .Field<&Bomber::range>()
        .Field<&Bomber::dist>()
        .Field<&Bomber::exploseRange>()
        .Field<&Bomber::isWalle>()
        .Field<&Bomber::excludeTargetTag>()
        .Field<&Bomber::anim>(kScript | kDebug)
        .Field<&Bomber::target>(kScript | kDebug)
        .Field<&Bomber::startBomb>(kScript | kDebug)
        .Field<&Bomber::hostRaduis>(kScript | kDebug)
        .Property<[](const Bomber& b) { return b.groundLayerMask.value; },
                  [](Bomber& b, int mask) { b.groundLayerMask = mask; }>("groundLayerMask", kScript | kDebug)
        .Method<&Bomber::KillSelf>()
        .Method<&Bomber::DoSelfKillUpdate>()
        .Method<&Bomber::CheckTarget>()
        .Method<&Bomber::MoveToZeroPoint>();
    // KillSelf is bound here as well as on the parent, so a change to its name or signature
    // touches both registrations. The bomber's remaining members are not listed again.
    Class<PoisonWormBehavior, Bomber>(reg, PoisonWormBehavior::kTypeName)
        .Field<&PoisonWormBehavior::bombDamage>()
        .Method<&PoisonWormBehavior::KillSelf>()
        .Method<&PoisonWormBehavior::UpdateEnemyMove>();

    using Archer = LandHorseArcher;
    // The four StaticProperty entries belong to the class and not to one archer, so they are
    // shared by every archer in the battle. m_circlePos is bound read-only, while the index into
    // the path, m_moveTargetIndex, can be written.
    Class<Archer, BaseBehaviour>(reg, Archer::kTypeName)
        .StaticProperty<&Archer::CirclePointCount>()
        .StaticProperty<&Archer::MinRadius>()
        .StaticProperty<&Archer::MaxRadius>()
        .StaticProperty<&Archer::DistanceCheck>()
        .Field<&Archer::m_triggerRadius>(kScript | kDebug)
        .Field<&Archer::m_moveTargetIndex>(kScript | kDebug)
        .ReadOnlyField<&Archer::m_circlePos>(kScript | kDebug)
        .Field<&Archer::m_curState>(kScript | kDebug)
        .Field<&Archer::m_weapon>(kScript | kDebug)
        .Field<&Archer::m_curTarget>(kScript | kDebug)
        .Field<&Archer::qua>(kScript | kDebug)
        .Method<&Archer::EnterMoveArcher>();

    // Flier hands back the registration of this very class, so time is added to the aircraft alone
    // and not to the helicopter.
    Flier(Class<AirAircraftBehaviour, BaseBehaviour>(reg, AirAircraftBehaviour::kTypeName))
        .Field<&AirAircraftBehaviour::time>(kScript | kDebug);
    using Heli = AirHelicopterBehaviour;
    Flier(Class<Heli, BaseBehaviour>(reg, Heli::kTypeName))
        .Field<&Heli::stopFly>(kScript | kDebug)
        .Field<&Heli::right>(kScript | kDebug);

    using Ellipse = AirEllipseBehaviour;
    // This flier does not go through Flier and lists its own fields, even where the names match,
    // such as moveSpeed and rotateSpeed. Its height is called height, not flyHeight. DoSummon,
    // DoFire and DoMove are bound separately, so scripts can run each step alone.
    Class<Ellipse, BaseBehaviour>(reg, Ellipse::kTypeName)
        .Field<&Ellipse::lastTime>(kScript | kDebug)
        .Field<&Ellipse::interval>()
        .Field<&Ellipse::count>()
        .Field<&Ellipse::enemyId>()
        .Field<&Ellipse::isLandSpawn>()
        .Field<&Ellipse::offsetForward>()
        .Field<&Ellipse::anim>(kScript | kDebug)
        .Field<&Ellipse::curWeapon>(kScript | kDebug)
        .Field<&Ellipse::a>()
        .Field<&Ellipse::b>()
        .Field<&Ellipse::moveSpeed>()
        .Field<&Ellipse::rotateSpeed>()
        .Field<&Ellipse::height>()
        .Field<&Ellipse::startEllipseMove>(kScript | kDebug)
        .Field<&Ellipse::initAngle>(kScript | kDebug)
        .Field<&Ellipse::angle>(kScript | kDebug)
        .Field<&Ellipse::angleSpeed>(kScript | kDebug)
        .Field<&Ellipse::targetPosition>(kScript | kDebug)
        .Method<&Ellipse::DoSummon>()
        .Method<&Ellipse::DoFire>()
        .Method<&Ellipse::DoMove>();

    using Airship = AirshipBombBehaviour;
    // Like the ellipse flier it names its fields itself: the weapon is weapon rather than
    // curWeapon, and the altitude is height.
    Class<Airship, BaseBehaviour>(reg, Airship::kTypeName)
        .Field<&Airship::moveSpeed>()
        .Field<&Airship::height>()
        .Field<&Airship::rotateSpeed>()
        .Field<&Airship::fireRate>(kScript | kDebug)
        .Field<&Airship::time>(kScript | kDebug)
        .Field<&Airship::weapon>(kScript | kDebug)
        .Field<&Airship::target>(kScript | kDebug)
        .Method<&Airship::DropBomb>();

    using Skill = Boss1Behaviour::Skill;
    // Registered before the boss whose skills field holds such entries. The constructor lets
    // scripts make a new Skill that starts from its member defaults. The type name is a literal
    // here instead of a kTypeName constant, so it has to be changed by hand if the boss is
    // renamed.
    Class<Skill>(reg, "Battle.Boss1Behaviour.Skill")
        .Constructor<[] { return Skill{}; }>()
        .Field<&Skill::cd>()
        .Field<&Skill::lastTime>()
        .Field<&Skill::duration>()
        .Field<&Skill::keyTime>()
        .Field<&Skill::doingSkill>()
        .Field<&Skill::done>()
        .Field<&Skill::type>()
        .Field<&Skill::anim>();
    // skills relies on the script-value trait specialized at the top and on the Skill registration
    // just above.
    Class<Boss1Behaviour, BaseBehaviour>(reg, Boss1Behaviour::kTypeName)
        .Field<&Boss1Behaviour::anim>(kScript | kDebug)
        .Field<&Boss1Behaviour::skills>(kScript | kDebug);

    using Burrower = Boss2Behaviour;
    // Only fields are bound, no methods of its own: scripts can read and set the digging and
    // firing state, but have no call here to start either. The first three, the durations, use the
    // default flags; the rest is flagged kScript | kDebug.
    Class<Burrower, BaseBehaviour>(reg, Burrower::kTypeName)
        .Field<&Burrower::cycleTime>()
        .Field<&Burrower::underTime>()
        .Field<&Burrower::fireTime>()
        .Field<&Burrower::bc>(kScript | kDebug)
        .Field<&Burrower::go>(kScript | kDebug)
        .Field<&Burrower::anim>(kScript | kDebug)
        .Field<&Burrower::originBoxSize>(kScript | kDebug)
        .Field<&Burrower::inited>(kScript | kDebug)
        .Field<&Burrower::isUnderGround>(kScript | kDebug)
        .Field<&Burrower::isDigging>(kScript | kDebug)
        .Field<&Burrower::isFired>(kScript | kDebug)
        .Field<&Burrower::isFiring>(kScript | kDebug)
        .Field<&Burrower::aboveTime>(kScript | kDebug)
        .Field<&Burrower::fireActionTime>(kScript | kDebug)
        .Field<&Burrower::nextDigTime>(kScript | kDebug)
        .Field<&Burrower::nextFireTime>(kScript | kDebug);
}

}  // namespace Battle
