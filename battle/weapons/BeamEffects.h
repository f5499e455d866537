// Pooled effect objects that a weapon keeps between uses (beams, impacts, chain links): asked for once,
// shown and hidden, stretched between two points, and given back to the pool exactly once.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
class ParticleSystemRenderer;
}  // namespace engine

namespace Battle {

class BeamEffects {
public:
    /// Asks the pool for `name` at the world origin (must spawn). The object arrives switched off and goes to
    /// `keep`; when `keep` answers false (its weapon is gone, stopped or has one already) it goes straight
    /// back to the pool. An empty name asks for nothing.
    static void SpawnHidden(const std::string& name, std::function<bool(engine::GameObject&)> keep);
    /// The kept object, or null once it is destroyed or back in its pool (another hand returned it).
    static engine::GameObject* Live(const engine::Ref<engine::GameObject>& kept);
    /// Switches the kept object on or off; nothing when it is gone.
    static void Show(const engine::Ref<engine::GameObject>& kept, bool shown);
    /// Gives the kept object back to its pool when it is still out, and forgets it.
    static void Return(engine::Ref<engine::GameObject>& kept);
    /// The stretched renderer of a beam object (its own or its first descendant's, inactive ones included).
    static engine::ParticleSystemRenderer* RendererOf(engine::GameObject* beam);
    /// A beam drawn from `from` to `to`: the renderer's length scale is the distance, and the renderer stands
    /// at `from` looking at `to`. Nothing without a renderer.
    static void Stretch(engine::ParticleSystemRenderer* beam, engine::Vector3 from, engine::Vector3 to);
};

}  // namespace Battle
