// The icy look of a frozen unit: while frozen, the unit's renderers wear the frozen material of their kind
// (enemy, main turret or tower, or a named special one), and afterwards their own materials again.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"

namespace engine {
class Material;
class MeshRenderer;
class SkinnedMeshRenderer;
class Transform;
}  // namespace engine

namespace Battle {

class FrozenBuffShow : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Battle.FrozenBuffShow";

    /// The enemy frozen material is used instead of the tower one.
    bool isEnemy = false;
    /// The collected renderers by identity (the renderer's packed object id).
    std::map<uint64_t, engine::Ref<engine::MeshRenderer>> m_selfRenders;
    /// Each collected renderer's material when the freeze began, same key.
    std::map<uint64_t, engine::Ref<engine::Material>> m_oldMaterial;
    std::map<uint64_t, engine::Ref<engine::SkinnedMeshRenderer>> m_selfSkinMeshRender;
    /// The frozen materials are on.
    bool m_curIsFrozen = false;
    engine::Ref<engine::Material> m_towerMaterial;
    engine::Ref<engine::Material> m_enemyMaterial;
    /// Collect the renderers below selfCtrlTr instead of below the unit's clip player (template).
    bool selfCtrl = false;
    /// Use the registry material named SpecMaterial instead of the standard frozen ones (template).
    bool UseSpecMaterial = false;
    std::string SpecMaterial;
    engine::Ref<engine::Transform> selfCtrlTr;
    /// Renderers that keep their material (template).
    std::vector<engine::Ref<engine::MeshRenderer>> m_excludeMaterial;
    /// The identities of the excluded renderers.
    std::map<uint64_t, uint64_t> m_excludeHashcode;

    /// Puts the frozen material on every collected renderer (mesh renderers first, then skinned ones),
    /// remembering the material each wore at that moment; false gives each that material back.
    void SetFrozenState(bool forzen);

protected:
    /// Picks the frozen material from the object's name and collects the active renderers once.
    void Awake() override;
    /// A unit disabled while frozen gets its own materials back.
    void OnDisable() override;

private:
    void Collect(engine::Transform* root);
    engine::Material* FrozenMaterial() const;

    bool m_warnedNoMaterial = false;
};

}  // namespace Battle
