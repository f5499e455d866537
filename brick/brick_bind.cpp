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

template <>
struct engine::script::IsScriptValue<engine::RaycastHit2D> : std::true_type {};

namespace BattleBrick {

namespace {

using namespace engine::script;

void RegisterConstants(TypeRegistry& reg) {
    Static(reg, "BattleBrick.GameStateConst")
        .StaticProperty<[] { return GameStateConst::Ready; }>("Ready")
        .StaticProperty<[] { return GameStateConst::Pause; }>("Pause")
        .StaticProperty<[] { return GameStateConst::End; }>("End")
        .StaticProperty<[] { return GameStateConst::ShotBall; }>("ShotBall")
        .StaticProperty<[] { return GameStateConst::WaitBallDown; }>("WaitBallDown");
    Static(reg, "BattleBrick.BallType")
        .StaticProperty<[] { return BallType::White; }>("White")
        .StaticProperty<[] { return BallType::Green; }>("Green")
        .StaticProperty<[] { return BallType::Purple; }>("Purple")
        .StaticProperty<[] { return BallType::Red; }>("Red")
        .StaticProperty<[] { return BallType::Colorful; }>("Colorful");
    Static(reg, "BattleBrick.BuffType")
        .StaticProperty<[] { return BuffType::AddBall; }>("AddBall")
        .StaticProperty<[] { return BuffType::HorizontalLazer; }>("HorizontalLazer")
        .StaticProperty<[] { return BuffType::BounceOne; }>("BounceOne")
        .StaticProperty<[] { return BuffType::Clone; }>("Clone")
        .StaticProperty<[] { return BuffType::AddAttack; }>("AddAttack")
        .StaticProperty<[] { return BuffType::ChgForward; }>("ChgForward")
        .StaticProperty<[] { return BuffType::VertialLazer; }>("VertialLazer")
        .StaticProperty<[] { return BuffType::CrossLaser; }>("CrossLaser")
        .StaticProperty<[] { return BuffType::MakeColorFul; }>("MakeColorFul");
}

void RegisterPool(TypeRegistry& reg) {
    using C = BattleBrickCache;
    Class<C, engine::Behaviour>(reg, C::kTypeName)
        .StaticProperty<[] { return C::Instance(); }>("Instance")
        .Field<&C::m_cacheTemplates>("m_cacheTemplates")
        .Field<&C::m_cacheRoot>("m_cacheRoot", kScript | kDebug)
        .Method<&C::Init4Game>("Init4Game")
        .Method<&C::Get>("Get")
        .Method<&C::LoadObject>("LoadObject")
        .Method<&C::Cache>("Cache")
        .Method<&C::DisposeAllObj>("DisposeAllObj");
    using A = BattleBrickAutoDestroy;
    Class<A, engine::Behaviour>(reg, A::kTypeName)
        .Field<&A::m_duration>("m_duration")
        .Field<&A::m_timeTmep>("m_timeTmep", kScript | kDebug);
}

void RegisterManager(TypeRegistry& reg) {
    using T = BattleBrickAttr;
    Class<T, engine::Component>(reg, T::kTypeName)
        .Field<&T::m_purplePara>("m_purplePara")
        .Field<&T::m_redExtraKill>("m_redExtraKill")
        .Field<&T::m_redPara>("m_redPara")
        .Field<&T::m_tipsAngle>("m_tipsAngle")
        .Field<&T::m_greenPara>("m_greenPara")
        .Field<&T::m_ballSpeed>("m_ballSpeed")
        .Field<&T::m_ballStartNum>("m_ballStartNum");

    using M = BattleBrickMgr;
    Class<M, engine::Behaviour>(reg, M::kTypeName)
        .StaticProperty<[] { return M::Instance(); }>("Instance")
        .StaticProperty<[] { return M::Width; }>("Width")
        .StaticProperty<[] { return M::Heigt; }>("Heigt")
        .Field<&M::m_brickGrid>("m_brickGrid")
        .Field<&M::m_cache>("m_cache")
        .Field<&M::m_operation>("m_operation")
        .Field<&M::m_battleCamera>("m_battleCamera")
        .Field<&M::m_towerParent>("m_towerParent")
        .Field<&M::m_warnObj>("m_warnObj")
        .Field<&M::GameState>("GameState")
        .Field<&M::BallNum>("BallNum")
        .Field<&M::m_shotBallNum>("m_shotBallNum", kScript | kDebug)
        .Event<&M::EndGame>("EndGame")
        .Event<&M::NextRound>("NextRound")
        .Event<&M::BallNumAdd>("BallNumAdd")
        .Event<&M::ShotWhiteBall>("ShotWhiteBall")
        .Event<&M::DestoryItem>("DestoryItem")
        .Property<[](const M& m) {
            std::vector<BattleBrickBall*> out;
            for (const auto& b : m.m_moveBall)
                out.push_back(b.Get());
            return out;
        }>("m_moveBall", kScript | kDebug)
        .Property<[](const M& m) {
            std::vector<BattleBrickBuff*> out;
            for (const auto& b : m.m_waitRemoveBuff)
                out.push_back(b.Get());
            return out;
        }>("m_waitRemoveBuff", kScript | kDebug)
        .Field<&M::m_mainTowerType>("m_mainTowerType")
        .Field<&M::m_attr>("m_attr", kScript | kDebug)
        .Field<&M::m_AddPurpleNum>("m_AddPurpleNum")
        .Field<&M::m_leftPurpleNum>("m_leftPurpleNum")
        .Field<&M::m_isAllRedBall>("m_isAllRedBall")
        .Field<&M::m_score>("m_score", kScript | kDebug)
        .Field<&M::m_towerPos>("m_towerPos", kScript | kDebug)
        .Field<&M::m_dropPos>("m_dropPos", kScript | kDebug)
        .Field<&M::m_haveSetFirstDropPos>("m_haveSetFirstDropPos", kScript | kDebug)
        .Field<&M::m_haveSetDropPosMove>("m_haveSetDropPosMove", kScript | kDebug)
        .Field<&M::m_towerRotateTr>("m_towerRotateTr", kScript | kDebug)
        .Property<[](const M& m) { return m.m_shotBallRoutine.IsRunning(); }>("m_shotBallRoutine",
                                                                              kScript | kDebug)
        .Field<&M::m_canShot>("m_canShot", kScript | kDebug)
        .Field<&M::m_isShake>("m_isShake", kScript | kDebug)
        .Field<&M::m_time>("m_time")
        .Field<&M::m_para1>("m_para1")
        .Field<&M::m_para2>("m_para2")
        .Field<&M::m_para3>("m_para3")
        .Method<&M::Init4Game>("Init4Game")
        .Method<&M::SetTowerType>("SetTowerType")
        .Method<&M::RestartGame>("RestartGame")
        .Method<&M::CreateBrick>("CreateBrick")
        .Method<&M::CreateBrickBuff>("CreateBrickBuff")
        .Method<&M::SetFinger>("SetFinger")
        .Method<&M::ShotBall>("ShotBall")
        .Method<&M::JumpGame>("JumpGame")
        .Method<&M::SetGameState>("SetGameState")
        .Method<&M::GetScore>("GetScore")
        .Method<&M::AddScore>("AddScore")
        .Method<&M::AddBallNum>("AddBallNum")
        .Method<&M::CheckSetFirstDopPos>("CheckSetFirstDopPos")
        .Method<&M::ShowTowerBomb>("ShowTowerBomb")
        .Method<&M::CameraShake>("CameraShake")
        .Method<&M::EndShake>("EndShake")
        .Method<&M::RemoveMoveBall>("RemoveMoveBall")
        .Method<&M::CreateBallByType>("CreateBallByType")
        .Method<&M::DisposeBrick>("DisposeBrick")
        .Method<&M::DiposeBuff>("DiposeBuff")
        .Method<&M::AddWait4DisposeBuff>("AddWait4DisposeBuff")
        .Method<&M::GetBallType>("GetBallType");
}

void RegisterBoard(TypeRegistry& reg) {
    using G = BrickGrid;
    Class<G, engine::Behaviour>(reg, G::kTypeName)
        .Field<&G::m_brickParent>("m_brickParent")
        .Field<&G::m_startPoint>("m_startPoint")
        .Field<&G::m_endPoint>("m_endPoint")
        .Field<&G::m_cellWidth>("m_cellWidth", kScript | kDebug)
        .Field<&G::m_cellHeight>("m_cellHeight", kScript | kDebug)
        .Field<&G::m_sp>("m_sp", kScript | kDebug)
        .Field<&G::m_endZ>("m_endZ", kScript | kDebug)
        .Property<[](const G& g) {
            std::vector<Brick*> out;
            for (const auto& b : g.m_listBricks)
                out.push_back(b.Get());
            return out;
        }>("m_listBricks", kScript | kDebug)
        .Method<&G::Init4Game>("Init4Game")
        .Method<&G::CrateBrick>("CrateBrick")
        .Method<&G::CreateBuff>("CreateBuff")
        .Method<&G::GetPos>("GetPos")
        .Method<&G::ChgNumByLaser>("ChgNumByLaser")
        .Method<&G::RemoverBrick>("RemoverBrick")
        .Method<&G::DisposeAllObjects>("DisposeAllObjects");

    using B = Brick;
    Class<B, engine::Behaviour>(reg, B::kTypeName)
        .Field<&B::m_index>("m_index", kScript | kDebug)
        .Field<&B::m_textNum>("m_textNum", kScript | kDebug)
        .Field<&B::m_num>("m_num", kScript | kDebug)
        .Field<&B::m_XIndex>("m_XIndex", kScript | kDebug)
        .Field<&B::m_YIndex>("m_YIndex", kScript | kDebug)
        .Field<&B::m_type>("m_type", kScript | kDebug)
        .Field<&B::material>("material", kScript | kDebug)
        .Field<&B::m_dead>("m_dead", kScript | kDebug)
        .Field<&B::m_animCurve>("m_animCurve")
        .Field<&B::m_audioInterval>("m_audioInterval")
        .Field<&B::m_canPlayAudio>("m_canPlayAudio", kScript | kDebug)
        .Field<&B::m_audioTimeTemp>("m_audioTimeTemp", kScript | kDebug)
        .Field<&B::m_isPlayHitEffect>("m_isPlayHitEffect", kScript | kDebug)
        .Field<&B::m_playHitEffectTime>("m_playHitEffectTime", kScript | kDebug)
        .StaticProperty<[] { return B::BaseColor1; }>("BaseColor1")
        .StaticProperty<[] { return B::BaseColor2; }>("BaseColor2")
        .StaticProperty<[] { return B::BaseColor3; }>("BaseColor3")
        .StaticProperty<[] { return B::BaseColor4; }>("BaseColor4")
        .StaticProperty<[] { return B::BaseColor5; }>("BaseColor5")
        .StaticProperty<[] { return B::BaseColor6; }>("BaseColor6")
        .StaticProperty<[] { return B::BaseColor7; }>("BaseColor7")
        .Method<&B::Set>("Set")
        .Method<&B::MoveDown>("MoveDown")
        .Method<&B::ChgNum>("ChgNum")
        .Method<&B::OneKill>("OneKill")
        .Method<&B::BackToDispose>("BackToDispose")
        .Method<&B::ChgMeTallic>("ChgMeTallic")
        .StaticMethod<&B::GetBrickColor>("GetBrickColor");
}

void RegisterBallsAndCells(TypeRegistry& reg) {
    using B = BattleBrickBall;
    Class<B, engine::Behaviour>(reg, B::kTypeName)
        .Field<&B::m_body>("m_body", kScript | kDebug)
        .Field<&B::m_ballType>("m_ballType", kScript | kDebug)
        .Field<&B::m_init>("m_init", kScript | kDebug)
        .Field<&B::m_material>("m_material", kScript | kDebug)
        .Field<&B::m_bottomTime>("m_bottomTime", kScript | kDebug)
        .Field<&B::animator>("animator")
        .Method<&B::Set>("Set")
        .Method<&B::SetBallType>("SetBallType")
        .Method<&B::HitBottom>("HitBottom")
        .Method<&B::ChgForward>("ChgForward")
        .Method<&B::Cache>("Cache")
        .Method<&B::CurSpeed>("CurSpeed")
        .Method<&B::CheckBallIsEnd>("CheckBallIsEnd");

    Class<BattleBrickBottom, engine::Behaviour>(reg, BattleBrickBottom::kTypeName);

    using F = BattleBrickBuff;
    Class<F, engine::Behaviour>(reg, F::kTypeName)
        .Field<&F::m_index>("m_index", kScript | kDebug)
        .Field<&F::m_buffType>("m_buffType", kScript | kDebug)
        .Field<&F::m_x>("m_x", kScript | kDebug)
        .Field<&F::m_y>("m_y", kScript | kDebug)
        .Field<&F::m_dead>("m_dead", kScript | kDebug)
        .Field<&F::m_isplayLaszer>("m_isplayLaszer", kScript | kDebug)
        .Field<&F::m_playTime>("m_playTime", kScript | kDebug)
        .Method<&F::SetData>("SetData")
        .Method<&F::MoveDown>("MoveDown")
        .Method<&F::Dispose>("Dispose")
        .Method<&F::BackToDispose>("BackToDispose");

    using O = BattleBrickOperation;
    Class<O, engine::Behaviour>(reg, O::kTypeName)
        .Field<&O::m_lineRender>("m_lineRender")
        .Field<&O::m_size>("m_size")
        .Method<&O::SetLinePos>("SetLinePos")
        .Method<&O::HideLineRender>("HideLineRender")
        // The hits come back sorted: a script table is copied in and out.
        .Method<[](const O& o, std::vector<engine::RaycastHit2D> hits) {
            o.Sort(hits);
            return hits;
        }>("Sort");
}

}  // namespace

void RegisterBrickTypes(TypeRegistry& reg) {
    RegisterConstants(reg);
    RegisterPool(reg);
    RegisterManager(reg);
    RegisterBoard(reg);
    RegisterBallsAndCells(reg);
}

}  // namespace BattleBrick
