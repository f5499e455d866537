// The brick game's per-frame costs on the demo board. Each figure has its reference in the same run:
// a frame with 200 balls in flight (Box2D's step, the engine's pose sync, the balls' speed normalisation and
// end checks) against Box2D's step alone over the same world, and the bounce preview of turret 2 per
// SetFinger against one all-hits ray cast over the same board.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "brick/BattleBrickAttr.h"
#include "brick/BattleBrickMgr.h"
#include "brick/BattleBrickOperation.h"
#include "brick/BrickConst.h"
#include "brick/BrickTypes.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/ContentSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics2d/BoxCollider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/Physics2DSystem.h"
#include "engine/render/Camera.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/TypeRegistry.h"

using namespace BattleBrick;

namespace {

// The demo board with a game started, three rows of bricks that never die, and its cameras off (the
// recording renderer is not what is measured).
struct Board {
    engine::Player player;
    engine::script::TypeRegistry reg;
    std::unique_ptr<engine::AssetCatalogue> catalogue;
    BattleBrickMgr* mgr = nullptr;

    explicit Board(int towerType) {
        engine::Debug::SetHandler([](engine::LogType, std::string_view) {});
        engine::RegisterEngineTypes(reg);
        RegisterBrickTypes(reg);
        reg.InstallComponentFactory();
        catalogue = std::make_unique<engine::AssetCatalogue>(
            std::make_shared<engine::FolderContentSource>(VORLIN_CONTENT_DIR));
        catalogue->SetCompletionFrames(0);
        catalogue->LoadSceneAsync("Assets/Scenes/BrickBoard.scene", engine::LoadSceneMode::Single);
        player.Step(0.02f);
        mgr = BattleBrickMgr::Instance();
        const int ball = engine::LayerMask::NameToLayer("Ball");
        engine::Physics2D::IgnoreLayerCollision(ball, ball);
        mgr->Init4Game(1);
        mgr->SetTowerType(towerType);
        for (int y = 1; y <= 3; ++y)
            for (int x = 1; x <= 8; ++x)
                mgr->CreateBrick(x, y + (x % 2), 1, 1000000000, false);
        for (engine::Camera* c : engine::Camera::allCameras())
            c->SetEnabled(false);
        player.Step(0.02f);
    }
    ~Board() { engine::Debug::SetHandler(nullptr); }

    // Balls everywhere on the board, a floor under it so that none leaves and the count stays.
    void Fill(int n) {
        engine::GameObject* floor = engine::GameObject::Create("Floor", mgr->transform());
        floor->SetLayer(engine::LayerMask::NameToLayer("Ball_Box"));
        floor->transform()->SetPosition({0, -1, 0});
        auto* c = floor->AddComponent<engine::BoxCollider2D>();
        c->SetSize({9, 0.2f});
        c->SetSharedMaterial({0, 1});
        engine::Random::InitState(7);
        for (int i = 0; i < n; ++i) {
            const float a = engine::Random::Range(0.f, 6.283f);
            mgr->CreateBallByType({engine::Random::Range(-3.5f, 3.5f), engine::Random::Range(0.f, 5.f), 0},
                                  {std::cos(a), std::sin(a), 0}, BallType::White);
        }
        player.Step(0.02f);
    }
};

void BM_FrameWith200Balls(benchmark::State& state) {
    Board board(1);
    board.Fill(200);
    for (auto _ : state)
        board.player.Step(engine::Time::fixedDeltaTime());
    state.counters["balls"] = double(board.mgr->m_moveBall.size());
}
BENCHMARK(BM_FrameWith200Balls)->Unit(benchmark::kMicrosecond);

void BM_Box2DStepAloneWith200Balls(benchmark::State& state) {
    Board board(1);
    board.Fill(200);
    engine::PhysicsWorld2D& world = engine::Physics2DSystem::Get()->world();
    for (auto _ : state)
        world.Step(engine::Time::fixedDeltaTime());
    state.counters["bodies"] = double(world.BodyCount());
}
BENCHMARK(BM_Box2DStepAloneWith200Balls)->Unit(benchmark::kMicrosecond);

engine::Vector3 AimScreen(const Board& b) {
    return b.mgr->m_battleCamera->WorldToScreenPoint({3, 1, 0});
}

void BM_BouncePreviewPerSetFinger(benchmark::State& state) {
    Board board(2);
    const engine::Vector3 screen = AimScreen(board);
    for (auto _ : state)
        board.mgr->SetFinger(screen);
    state.counters["casts"] = double(board.mgr->m_operation->lastCastCount());
}
BENCHMARK(BM_BouncePreviewPerSetFinger)->Unit(benchmark::kMicrosecond);

// The preview alone, without the aiming ray and the UI hit test that SetFinger makes first.
void BM_BouncePreviewPerSetLinePos(benchmark::State& state) {
    Board board(2);
    for (auto _ : state)
        board.mgr->m_operation->SetLinePos({0, 0, 0}, {3, 1, 0});
    state.counters["casts"] = double(board.mgr->m_operation->lastCastCount());
}
BENCHMARK(BM_BouncePreviewPerSetLinePos)->Unit(benchmark::kMicrosecond);

void BM_OneRaycastAllOverTheBoard(benchmark::State& state) {
    Board board(2);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::Physics2D::RaycastAll({0.1f, 0.03f}, {3, 1}));
}
BENCHMARK(BM_OneRaycastAllOverTheBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
