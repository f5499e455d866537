// Small steps the brick game's components share: taking from and giving back to the pool, finding the ball
// behind a contact, own materials, unit vectors with the game's threshold, guarded contact handlers.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class Collider2D;
class GameObject;
class Material;
class Renderer;
class Transform;
}  // namespace engine

namespace BattleBrick {

class BattleBrickBall;

namespace brick {

/// An object of the pool (BattleBrickCache::Instance) put under `parent` at the world position. Throws the
/// pool's error, or one naming the missing pool.
engine::GameObject* Take(const std::string& name, engine::Transform* parent, engine::Vector3 position);
/// Back to the pool; logged when there is none.
void GiveBack(engine::GameObject* go);
/// The ball in flight behind a collider (on its object or its body's), or null.
BattleBrickBall* BallOf(const engine::Ref<engine::Collider2D>& collider);
/// The renderer's own material; a renderer without one first gets the shared default material.
engine::Material* OwnMaterial(engine::Renderer* renderer);
/// v scaled to length 1, or zero when shorter than 0.00001.
engine::Vector2 Unit(engine::Vector2 v);
engine::Vector3 Unit(engine::Vector3 v);
/// Tweens the transform to the centre of cell (x, y) of the manager's grid over `seconds` (a row move).
void MoveToCell(engine::Transform* t, int x, int y, float seconds);
/// x + 8 * y - 8, held to the int range (the cells come from scripts).
int CellIndex(int x, int y);
/// An Error line for an exception that stops a physics callback, so the step's other contacts still go out.
void LogStopped(std::string_view where, const std::exception& e);

template <class F>
void Guarded(std::string_view where, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        LogStopped(where, e);
    }
}

}  // namespace brick
}  // namespace BattleBrick
