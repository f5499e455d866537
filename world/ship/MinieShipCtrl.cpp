/*
 * Fills the numbered child slots of a carrier with pooled ship models. A request checks the slot,
 * asks the pool to load the asset and leaves the placing to the load callback, which may run after
 * the request has returned. A generation counter ties each callback to the carrier's current use,
 * so answers that arrive after a reset are dropped. The dictionary records which model sits in
 * which slot, and a reset walks it to return them.
 */
#include "world/ship/MinieShipCtrl.h"

#include "battle/pool/EzPool.h"
#include "battle/pool/PoolObject.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace world {

engine::Transform* MinieShipCtrl::Slot(int index) const {
    const std::string name = "ship" + std::to_string(index);
    // Only direct children are searched, by exact name, so index 1 does not match "ship10".
    for (engine::Transform* child : transform()->children())
        if (child->gameObject()->GetName() == name) return child;
    return nullptr;
}

void MinieShipCtrl::SetShipModel(int index, const std::string& modelName) {
    if (!Slot(index)) {
        engine::Debug::LogError("MinieShipCtrl: " + GetName() + " has no slot ship" + std::to_string(index));
        return;
    }
    // The carrier may be destroyed before the load answers, so the callback holds a Ref and not a
    // bare pointer.
    const engine::Ref<MinieShipCtrl> self(this);
    const uint32_t generation = m_generation;
    Battle::EzPool::PreLoadPool(
        modelName,
        [self, generation, index, modelName](bool) {
            MinieShipCtrl* ctrl = self.Get();
            // A load started at generation 3 that answers after one reset finds 4 and places
            // nothing.
            if (!ctrl || ctrl->m_generation != generation) return;
            // Back in the pool, the carrier takes no models.
            if (const Battle::PoolObject* po = ctrl->GetComponent<Battle::PoolObject>(); po && po->isPooled)
                return;
            ctrl->PlaceModel(index, modelName);
        },
        true);
}

void MinieShipCtrl::PlaceModel(int index, const std::string& modelName) {
    // Looked up again because the slot may have gone while the pool was loading.
    engine::Transform* slot = Slot(index);
    if (!slot) return;
    auto it = m_modleDic.find(index);
    if (it != m_modleDic.end()) {
        engine::GameObject* old = it->second.Get();
        const Battle::PoolObject* po = old ? old->GetComponent<Battle::PoolObject>() : nullptr;
        if (po && !po->isPooled && po->poolName == modelName) return;
        // A model already back in the pool by another route must not be despawned a second time.
        if (po && !po->isPooled) Battle::EzPool::Despawn(old);
        m_modleDic.erase(it);
    }
    engine::GameObject* model = Battle::EzPool::Spawn(modelName, true);
    if (!model) return;  // the pool has said why
    engine::Transform* t = model->transform();
    t->SetParent(slot, false);
    t->SetLocalRotation(engine::Quaternion::identity());
    t->SetLocalPosition({});
    m_modleDic[index] = model;
}

void MinieShipCtrl::SetShipModelVisible(int index, bool enable) {
    engine::Transform* slot = Slot(index);
    if (!slot) {
        engine::Debug::LogWarning("MinieShipCtrl: " + GetName() + " has no slot ship" +
                                  std::to_string(index));
        return;
    }
    if (slot->gameObject()->activeSelf() != enable) slot->gameObject()->SetActive(enable);
}

void MinieShipCtrl::ResetAllModel() {
    ++m_generation;
    for (auto& [index, ref] : m_modleDic) {
        engine::GameObject* model = ref.Get();
        const Battle::PoolObject* po = model ? model->GetComponent<Battle::PoolObject>() : nullptr;
        if (po && !po->isPooled) Battle::EzPool::Despawn(model);
    }
    m_modleDic.clear();
}

void MinieShipCtrl::DespawnAll() {
    ResetAllModel();
    Battle::EzPool::Despawn(gameObject());
}

}  // namespace world
