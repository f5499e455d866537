/*
 * Colours a placement footprint from two independent signs: the building colliders gathered by the
 * trigger callbacks, and the bounds test made in Update. The callbacks keep the list and Update
 * keeps isOut, and each looks at the other's state before it turns the colour back to normal.
 */
#include "world/build/BuildCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace world {

namespace {

bool IsBuilding(const engine::Ref<engine::Collider>& other) {
    const engine::Collider* c = other.Get();
    return c && c->gameObject()->layer() == BuildCollider::kBuildingLayer;
}

}  // namespace

void BuildCollider::Awake() {
    meshRenderer = GetComponent<engine::MeshRenderer>();
}

void BuildCollider::Start() {
    // The handles are taken once, so a footprint moved under another parent later would still be
    // measured against the old one.
    mTrans = transform();
    engine::Transform* up = transform()->parent();
    parent = up ? up->parent() : nullptr;
}

void BuildCollider::OnEnable() {
    if (engine::MeshRenderer* r = meshRenderer.Get()) r->SetEnabled(true);
    SetColor(normal);
}

void BuildCollider::OnDisable() {
    if (engine::MeshRenderer* r = meshRenderer.Get()) r->SetEnabled(false);
    // Exits are ignored while disabled, so entries kept here could outlast their contact.
    colliders.clear();
}

void BuildCollider::SetColor(engine::Color c) {
    engine::MeshRenderer* r = meshRenderer.Get();
    if (engine::Material* m = r ? r->material() : nullptr) m->SetColor(c);
}

void BuildCollider::OnTriggerEnter(const engine::Ref<engine::Collider>& other) {
    if (!enabled() || !IsBuilding(other)) return;
    colliders.push_back(other);
    SetColor(overlap);
}

void BuildCollider::OnTriggerExit(const engine::Ref<engine::Collider>& other) {
    if (!enabled()) return;
    if (other.IsNull()) {
        // A building destroyed while touching leaves only its empty handle: it no longer overlaps.
        std::erase_if(colliders, [](const engine::Ref<engine::Collider>& c) { return c.IsNull(); });
    } else if (IsBuilding(other)) {
        // A collider that is not in the list is no error: it may have entered while the footprint
        // was disabled.
        if (auto it = std::find(colliders.begin(), colliders.end(), other); it != colliders.end())
            colliders.erase(it);
    } else {
        return;
    }
    // Losing the last contact is not enough while the footprint is still out of bounds.
    if (colliders.empty() && !isOut) SetColor(normal);
}

void BuildCollider::Update() {
    const engine::Transform* own = mTrans.Get();
    if (!own) return;
    const engine::Transform* area = parent.Get();
    const engine::Vector3 offset = area ? area->localPosition() : engine::Vector3();
    const engine::Vector3 local = own->localPosition();
    // The distance is rounded to the nearest whole unit before comparing. With size 4, a sum of
    // 4.4 gives 4 and is inside, while 4.5 gives 5 and is out.
    bool out = std::floor(std::fabs(local.x + offset.x) + 0.5f) > size;
    if (!out) out = std::floor(std::fabs(local.z + offset.z) + 0.5f) > size;
    if (out) {
        // The colour is written on the change of state, not on each frame.
        if (!isOut) SetColor(overlap);
        isOut = true;
    } else {
        if (isOut && colliders.empty()) SetColor(normal);
        isOut = false;
    }
}

}  // namespace world
