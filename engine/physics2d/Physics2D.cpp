/*
 * Forwards the static calls to the 2D world of the current player's physics system, which World()
 * looks up afresh on each call. Without a player the getters answer with fixed defaults, the
 * setters do nothing and the ray casts find nothing. The three ray casts run the same world query
 * and differ in the buffer that takes the hits.
 */
#include "engine/physics2d/Physics2D.h"

#include <array>

#include "engine/physics2d/Physics2DSystem.h"

namespace engine {
namespace {
PhysicsWorld2D* World() {
    Physics2DSystem* s = Physics2DSystem::Get();
    return s ? &s->world() : nullptr;
}
}  // namespace

Vector2 Physics2D::gravity() {
    PhysicsWorld2D* w = World();
    return w ? w->Gravity() : Vector2{0, -9.81f};
}
void Physics2D::SetGravity(Vector2 g) {
    if (PhysicsWorld2D* w = World()) w->SetGravity(g);
}
bool Physics2D::queriesHitTriggers() {
    PhysicsWorld2D* w = World();
    return !w || w->queriesHitTriggers;
}
void Physics2D::SetQueriesHitTriggers(bool value) {
    if (PhysicsWorld2D* w = World()) w->queriesHitTriggers = value;
}
void Physics2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (PhysicsWorld2D* w = World()) w->IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics2D::GetIgnoreLayerCollision(int layer1, int layer2) {
    PhysicsWorld2D* w = World();
    return w && w->GetIgnoreLayerCollision(layer1, layer2);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    // One slot is enough for the nearest hit, because the world sorts its hits before copying as
    // many as fit.
    RaycastHit2D one[1];
    PhysicsWorld2D* w = World();
    if (!w || w->Raycast(origin, direction, one, distance, layerMask) == 0) return {};
    return one[0];
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int layerMask) {
    // Static storage is shared between calls, so this form must not run on two threads at once;
    // the hits are copied into the returned vector.
    static std::array<RaycastHit2D, 1000> scratch;  // the allocating form reports at most this many
    PhysicsWorld2D* w = World();
    int n = w ? w->Raycast(origin, direction, scratch, distance, layerMask) : 0;
    return {scratch.begin(), scratch.begin() + n};
}

int Physics2D::RaycastNonAlloc(Vector2 origin, Vector2 direction, std::span<RaycastHit2D> results,
                               float distance, int layerMask) {
    PhysicsWorld2D* w = World();
    return w ? w->Raycast(origin, direction, results, distance, layerMask) : 0;
}

}  // namespace engine
