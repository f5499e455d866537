/*
 * Helpers the brick game's components share for pooling, ball lookup, materials, vectors and cell
 * positions. They reach the pool and the grid through the current cache and manager instances, and
 * differ in what happens when one is absent: Take throws, GiveBack logs an error, and MoveToCell
 * does nothing.
 */
#include "brick/BrickCommon.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "brick/BattleBrickBall.h"
#include "brick/BattleBrickCache.h"
#include "brick/BattleBrickMgr.h"
#include "brick/BrickGrid.h"
#include "engine/anim/Tween.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Rigidbody2D.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"

namespace BattleBrick::brick {

namespace {
constexpr float kEpsilon = 0.00001f;
// One shared default for renderers the content left without a material; each renderer copies it.
engine::Ref<engine::Material> g_defaultMaterial;
}  // namespace

// The parent is set before the position, so the given world point holds whatever the parent's own
// placement is.
engine::GameObject* Take(const std::string& name, engine::Transform* parent, engine::Vector3 position) {
    BattleBrickCache* cache = BattleBrickCache::Instance();
    if (!cache)
        throw std::runtime_error("No brick pool (BattleBrickCache.Init4Game) to take " + name + " from");
    engine::GameObject* go = cache->Get(name);
    go->transform()->SetParent(parent);
    go->transform()->SetPosition(position);
    return go;
}

void GiveBack(engine::GameObject* go) {
    if (BattleBrickCache* cache = BattleBrickCache::Instance())
        cache->Cache(go);
    else
        engine::Debug::LogError("No brick pool to give " + (go ? go->GetName() : std::string("null")) +
                                " back to");
}

// The collider's own object is searched first, then the object of its rigid body, which covers a
// ball whose collider sits on a child.
BattleBrickBall* BallOf(const engine::Ref<engine::Collider2D>& collider) {
    engine::Collider2D* c = collider.Get();
    if (!c || !c->gameObject()) return nullptr;
    auto* ball = c->gameObject()->GetComponent<BattleBrickBall>();
    if (!ball)
        if (engine::Rigidbody2D* rb = c->attachedRigidbody())
            ball = rb->gameObject()->GetComponent<BattleBrickBall>();
    // A ball already back in the pool (returned earlier in the same delivery) touches nothing.
    return ball && ball->gameObject()->activeInHierarchy() ? ball : nullptr;
}

engine::Material* OwnMaterial(engine::Renderer* renderer) {
    if (!renderer) return nullptr;
    if (!renderer->sharedMaterial()) {
        // Created on first need and again if the shared material has since been destroyed.
        if (g_defaultMaterial.IsNull())
            g_defaultMaterial = engine::Material::Create(engine::Shader::Find("Standard"), "BrickDefault");
        renderer->SetSharedMaterial(g_defaultMaterial.Get());
    }
    // Asking for the renderer's own instance lets a caller recolour one brick without tinting
    // others that share the material.
    return renderer->material();
}

// The threshold avoids dividing by zero: (3, 4) becomes (0.6, 0.8), while (0, 0) stays zero.
engine::Vector2 Unit(engine::Vector2 v) {
    float m = v.Magnitude();
    return m < kEpsilon ? engine::Vector2() : v / m;
}

engine::Vector3 Unit(engine::Vector3 v) {
    float m = v.Magnitude();
    return m < kEpsilon ? engine::Vector3() : v / m;
}

// Only starts the tween; callers such as Brick::MoveDown keep their cell fields themselves.
void MoveToCell(engine::Transform* t, int x, int y, float seconds) {
    BattleBrickMgr* mgr = BattleBrickMgr::Instance();
    if (const BrickGrid* grid = mgr ? mgr->m_brickGrid.Get() : nullptr)
        engine::Tween::Move(t, grid->GetPos(x, y), seconds);
}

// Cells (0, 1) and (7, 1) give 0 and 7, and (0, 2) gives 8. Since (8, 1) also gives 8, an index
// names one cell only while x stays in 0 to 7, which is not checked here.
int CellIndex(int x, int y) {
    const int64_t i = int64_t(x) + 8 * int64_t(y) - 8;
    return int(std::clamp<int64_t>(i, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Reached from the catch in Guarded, which handles std::exception and lets other thrown types pass
// through.
void LogStopped(std::string_view where, const std::exception& e) {
    engine::Debug::LogError(std::string(where) + ": " + e.what());
}

}  // namespace BattleBrick::brick
