// A small fleet on the world map: a pooled carrier whose child slots "ship0", "ship1", ... hold ship
// models taken from the battle object pool by asset name.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace world {

class MinieShipCtrl : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "MinieShipCtrl";

    /// The model in each slot, by slot number.
    std::map<int, engine::Ref<engine::GameObject>> m_modleDic;

    /// Puts the model `modelName` into slot `index` once its pool has loaded (at once when it has). A slot
    /// that holds that model already keeps it; another model goes back to the pool.
    void SetShipModel(int index, const std::string& modelName);
    /// Shows or hides the slot object itself, model and all.
    void SetShipModelVisible(int index, bool enable);
    /// Returns every model to the pool where it stands and forgets them; loads still under way place
    /// nothing.
    void ResetAllModel();
    /// ResetAllModel, then the carrier itself goes back to the pool.
    void DespawnAll();

private:
    engine::Transform* Slot(int index) const;
    void PlaceModel(int index, const std::string& modelName);

    // Bumped by ResetAllModel: a model load that answers for an older generation places nothing.
    uint32_t m_generation = 0;
};

}  // namespace world
