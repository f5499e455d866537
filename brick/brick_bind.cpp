// Script view of the brick game. The scripts reach every public member by its own name, misspellings and
// argument orders included, so each is declared as it is spelt.
#include <string>
#include <vector>

#include "brick/BattleBrickAttr.h"
#include "brick/BattleBrickAutoDestroy.h"
#include "brick/BattleBrickBall.h"
#include "brick/BattleBrickBottom.h"
#include "brick/BattleBrickBuff.h"
#include "brick/BattleBrickCache.h"
#include "brick/BattleBrickMgr.h"
#include "brick/BattleBrickOperation.h"
#include "brick/Brick.h"
#include "brick/BrickConst.h"
#include "brick/BrickGrid.h"
#include "brick/BrickTypes.h"
#include "engine/anim/AnimScriptValues.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/TextMesh.h"
#include "engine/script/Bind.h"

// Lets the binder accept a raycast hit as a plain value, which the Sort binding needs for its list
// of hits. The specialization must stay above that binding, because a template has to be
// specialized before its first use.
template <>
struct engine::script::IsScriptValue<engine::RaycastHit2D> : std::true_type {};

namespace BattleBrick {

namespace {

using namespace engine::script;

// These groups have no instances, so each constant is bound as a static property through its
// address. Scripts therefore read the same numbers the C++ code compiles with, and a value changed
// in BrickConst.h needs no second edit here.
void RegisterConstants(TypeRegistry& reg) {
    Static(reg, "BattleBrick.GameStateConst")
        .StaticProperty<&GameStateConst::Ready>()
        .StaticProperty<&GameStateConst::Pause>()
        .StaticProperty<&GameStateConst::End>()
        .StaticProperty<&GameStateConst::ShotBall>()
        .StaticProperty<&GameStateConst::WaitBallDown>();
    Static(reg, "BattleBrick.BallType")
        .StaticProperty<&BallType::White>()
        .StaticProperty<&BallType::Green>()
        .StaticProperty<&BallType::Purple>()
        .StaticProperty<&BallType::Red>()
        .StaticProperty<&BallType::Colorful>();
    // CreateBuff appends such a number to the template name, so AddBall, which is 1, picks
    // "BattleBrickBuff1". The numbers are not the laserType of ChgNumByLaser: there
    // HorizontalLazer, 2, would strike a column, and CrossLaser, 8, would return without effect.
    Static(reg, "BattleBrick.BuffType")
        .StaticProperty<&BuffType::AddBall>()
        .StaticProperty<&BuffType::HorizontalLazer>()
        .StaticProperty<&BuffType::BounceOne>()
        .StaticProperty<&BuffType::Clone>()
        .StaticProperty<&BuffType::AddAttack>()
        .StaticProperty<&BuffType::ChgForward>()
        .StaticProperty<&BuffType::VertialLazer>()
        .StaticProperty<&BuffType::CrossLaser>()
        .StaticProperty<&BuffType::MakeColorFul>();
}

// No name string is passed for these members, so the script name follows from the member pointer.
// Renaming a member in C++ thus also renames it for the scripts. Entries with kScript | kDebug
// state their flags, and the others take the binder's default.
void RegisterPool(TypeRegistry& reg) {
    using C = BattleBrickCache;
    Class<C, engine::Behaviour>(reg, C::kTypeName)
        .StaticProperty<&C::Instance>()
        .Field<&C::m_cacheTemplates>()
        .Field<&C::m_cacheRoot>(kScript | kDebug)
        .Method<&C::Init4Game>()
        .Method<&C::Get>()
        .Method<&C::LoadObject>()
        .Method<&C::Cache>()
        .Method<&C::DisposeAllObj>();
    using A = BattleBrickAutoDestroy;
    Class<A, engine::Behaviour>(reg, A::kTypeName)
        .Field<&A::m_duration>()
        .Field<&A::m_timeTmep>(kScript | kDebug);
}

// Binds the tuning values first and then the manager that holds the state of a game. Most manager
// entries point straight at a member; the two lists and the shooting routine go through small
// getters, because their stored form is not what a script should receive. The routine shows up as
// a bool that tells whether it is running.
void RegisterManager(TypeRegistry& reg) {
    using T = BattleBrickAttr;
    // The base here is engine::Component, while the other classes in this file are bound on
    // engine::Behaviour. The second template argument has to stay in step with the C++ base class.
    Class<T, engine::Component>(reg, T::kTypeName)
        .Field<&T::m_purplePara>()
        .Field<&T::m_redExtraKill>()
        .Field<&T::m_redPara>()
        .Field<&T::m_tipsAngle>()
        .Field<&T::m_greenPara>()
        .Field<&T::m_ballSpeed>()
        .Field<&T::m_ballStartNum>();

    using M = BattleBrickMgr;
    Class<M, engine::Behaviour>(reg, M::kTypeName)
        .StaticProperty<&M::Instance>()
        .StaticProperty<&M::Width>()
        .StaticProperty<&M::Heigt>()
        .Field<&M::m_brickGrid>()
        .Field<&M::m_cache>()
        .Field<&M::m_operation>()
        .Field<&M::m_battleCamera>()
        .Field<&M::m_towerParent>()
        .Field<&M::m_warnObj>()
        .Field<&M::GameState>()
        .Field<&M::BallNum>()
        .Field<&M::m_shotBallNum>(kScript | kDebug)
        .Event<&M::EndGame>()
        .Event<&M::NextRound>()
        .Event<&M::BallNumAdd>()
        .Event<&M::ShotWhiteBall>()
        .Event<&M::DestoryItem>()
        .Property<[](const M& m) {
            // Builds a new list of plain pointers on each read, so changing the result leaves the
            // manager's own list alone. Entries whose object is gone stay in as null, which keeps
            // positions and length equal to the stored list. A lambda has no member name to take
            // over, hence the explicit string.
            std::vector<BattleBrickBall*> out;
            for (const auto& b : m.m_moveBall)
                out.push_back(b.Get());
            return out;
        }>("m_moveBall", kScript | kDebug)
        .Property<[](const M& m) {
            // Works like the getter for m_moveBall: a fresh copy in stored order, in which a
            // script must expect null entries.
            std::vector<BattleBrickBuff*> out;
            for (const auto& b : m.m_waitRemoveBuff)
                out.push_back(b.Get());
            return out;
        }>("m_waitRemoveBuff", kScript | kDebug)
        .Field<&M::m_mainTowerType>()
        .Field<&M::m_attr>(kScript | kDebug)
        .Field<&M::m_AddPurpleNum>()
        .Field<&M::m_leftPurpleNum>()
        .Field<&M::m_isAllRedBall>()
        .Field<&M::m_score>(kScript | kDebug)
        .Field<&M::m_towerPos>(kScript | kDebug)
        .Field<&M::m_dropPos>(kScript | kDebug)
        .Field<&M::m_haveSetFirstDropPos>(kScript | kDebug)
        .Field<&M::m_haveSetDropPosMove>(kScript | kDebug)
        .Field<&M::m_towerRotateTr>(kScript | kDebug)
        .Property<[](const M& m) { return m.m_shotBallRoutine.IsRunning(); }>("m_shotBallRoutine",
                                                                              kScript | kDebug)
        .Field<&M::m_canShot>(kScript | kDebug)
        .Field<&M::m_isShake>(kScript | kDebug)
        .Field<&M::m_time>()
        .Field<&M::m_para1>()
        .Field<&M::m_para2>()
        .Field<&M::m_para3>()
        .Method<&M::Init4Game>()
        .Method<&M::SetTowerType>()
        .Method<&M::RestartGame>()
        .Method<&M::CreateBrick>()
        .Method<&M::CreateBrickBuff>()
        .Method<&M::SetFinger>()
        .Method<&M::ShotBall>()
        .Method<&M::JumpGame>()
        .Method<&M::SetGameState>()
        .Method<&M::GetScore>()
        .Method<&M::AddScore>()
        .Method<&M::AddBallNum>()
        .Method<&M::CheckSetFirstDopPos>()
        .Method<&M::ShowTowerBomb>()
        .Method<&M::CameraShake>()
        .Method<&M::EndShake>()
        .Method<&M::RemoveMoveBall>()
        .Method<&M::CreateBallByType>()
        .Method<&M::DisposeBrick>()
        .Method<&M::DiposeBuff>()
        .Method<&M::AddWait4DisposeBuff>()
        .Method<&M::GetBallType>();
}

// Binds the grid together with the bricks it places. CrateBrick hands a Brick to the scripts and
// RemoverBrick takes one back, so both classes are needed to work with the board.
void RegisterBoard(TypeRegistry& reg) {
    using G = BrickGrid;
    Class<G, engine::Behaviour>(reg, G::kTypeName)
        .Field<&G::m_brickParent>()
        .Field<&G::m_startPoint>()
        .Field<&G::m_endPoint>()
        .Field<&G::m_cellWidth>(kScript | kDebug)
        .Field<&G::m_cellHeight>(kScript | kDebug)
        .Field<&G::m_sp>(kScript | kDebug)
        .Field<&G::m_endZ>(kScript | kDebug)
        .Property<[](const G& g) {
            // The copy keeps creation order, the order of m_listBricks. A script that walks it can
            // therefore damage or remove bricks on the way without upsetting its own loop, though
            // a brick it still holds may have left the board by then.
            std::vector<Brick*> out;
            for (const auto& b : g.m_listBricks)
                out.push_back(b.Get());
            return out;
        }>("m_listBricks", kScript | kDebug)
        .Method<&G::Init4Game>()
        .Method<&G::CrateBrick>()
        .Method<&G::CreateBuff>()
        .Method<&G::GetPos>()
        .Method<&G::ChgNumByLaser>()
        .Method<&G::RemoverBrick>()
        .Method<&G::DisposeAllObjects>();

    using B = Brick;
    // The BaseColor entries and GetBrickColor belong to the class, so scripts reach them without a
    // brick at hand. The remaining entries need an instance, such as the one CrateBrick returns.
    Class<B, engine::Behaviour>(reg, B::kTypeName)
        .Field<&B::m_index>(kScript | kDebug)
        .Field<&B::m_textNum>(kScript | kDebug)
        .Field<&B::m_num>(kScript | kDebug)
        .Field<&B::m_XIndex>(kScript | kDebug)
        .Field<&B::m_YIndex>(kScript | kDebug)
        .Field<&B::m_type>(kScript | kDebug)
        .Field<&B::material>(kScript | kDebug)
        .Field<&B::m_dead>(kScript | kDebug)
        .Field<&B::m_animCurve>()
        .Field<&B::m_audioInterval>()
        .Field<&B::m_canPlayAudio>(kScript | kDebug)
        .Field<&B::m_audioTimeTemp>(kScript | kDebug)
        .Field<&B::m_isPlayHitEffect>(kScript | kDebug)
        .Field<&B::m_playHitEffectTime>(kScript | kDebug)
        .StaticProperty<&B::BaseColor1>()
        .StaticProperty<&B::BaseColor2>()
        .StaticProperty<&B::BaseColor3>()
        .StaticProperty<&B::BaseColor4>()
        .StaticProperty<&B::BaseColor5>()
        .StaticProperty<&B::BaseColor6>()
        .StaticProperty<&B::BaseColor7>()
        .Method<&B::Set>()
        .Method<&B::MoveDown>()
        .Method<&B::ChgNum>()
        .Method<&B::OneKill>()
        .Method<&B::BackToDispose>()
        .Method<&B::ChgMeTallic>()
        .StaticMethod<&B::GetBrickColor>();
}

// Binds what moves on the board and what it meets: balls, the bottom, buff cells and the aiming
// code.
void RegisterBallsAndCells(TypeRegistry& reg) {
    using B = BattleBrickBall;
    Class<B, engine::Behaviour>(reg, B::kTypeName)
        .Field<&B::m_body>(kScript | kDebug)
        .Field<&B::m_ballType>(kScript | kDebug)
        .Field<&B::m_init>(kScript | kDebug)
        .Field<&B::m_material>(kScript | kDebug)
        .Field<&B::m_bottomTime>(kScript | kDebug)
        .Field<&B::animator>()
        .Method<&B::Set>()
        .Method<&B::SetBallType>()
        .Method<&B::HitBottom>()
        .Method<&B::ChgForward>()
        .Method<&B::Cache>()
        .Method<&B::CurSpeed>()
        .Method<&B::CheckBallIsEnd>();

    // No members are bound. The registration makes the type known under its name with its base,
    // which is enough to refer to the component from a script.
    Class<BattleBrickBottom, engine::Behaviour>(reg, BattleBrickBottom::kTypeName);

    using F = BattleBrickBuff;
    // Dispose and BackToDispose are separate entries and not two names for one call. BackToDispose
    // is the one BrickGrid::DisposeAllObjects uses when it empties the board.
    Class<F, engine::Behaviour>(reg, F::kTypeName)
        .Field<&F::m_index>(kScript | kDebug)
        .Field<&F::m_buffType>(kScript | kDebug)
        .Field<&F::m_x>(kScript | kDebug)
        .Field<&F::m_y>(kScript | kDebug)
        .Field<&F::m_dead>(kScript | kDebug)
        .Field<&F::m_isplayLaszer>(kScript | kDebug)
        .Field<&F::m_playTime>(kScript | kDebug)
        .Method<&F::SetData>()
        .Method<&F::MoveDown>()
        .Method<&F::Dispose>()
        .Method<&F::BackToDispose>();

    using O = BattleBrickOperation;
    // Sort is bound through a lambda whose first parameter stands for the object, so scripts still
    // call it like an ordinary method.
    Class<O, engine::Behaviour>(reg, O::kTypeName)
        .Field<&O::m_lineRender>()
        .Field<&O::m_size>()
        .Method<&O::SetLinePos>()
        .Method<&O::HideLineRender>()
        // The hits come back sorted: a script table is copied in and out.
        .Method<[](const O& o, std::vector<engine::RaycastHit2D> hits) {
            // Sorts the by-value parameter in place. The caller's own table keeps its old order,
            // so a script has to use the returned list.
            o.Sort(hits);
            return hits;
        }>("Sort");
}

}  // namespace

// The engine's types must be in the registry already, since the classes here name
// engine::Behaviour and engine::Component as their bases.
void RegisterBrickTypes(TypeRegistry& reg) {
    RegisterConstants(reg);
    RegisterPool(reg);
    // Some types are mentioned before their own registration: the manager's m_moveBall yields
    // BattleBrickBall pointers, and CreateBuff in RegisterBoard returns a BattleBrickBuff, yet
    // both classes are registered in the last call. The registry thus has to cope with a type that
    // is named ahead of its entry.
    RegisterManager(reg);
    RegisterBoard(reg);
    RegisterBallsAndCells(reg);
}

}  // namespace BattleBrick
