/*
 * Settles a spawn marker on the ground when it wakes, hiding its range visual, which edits keep
 * scaled to the range.
 */
#include "battle/waves/SpawnerPoint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

namespace waves {

void SpawnerPoint::Awake() {
    if (engine::GameObject* visual = range_obj.Get()) visual->SetActive(false);
    const engine::Vector3 p = transform()->position();
    const int ground = engine::LayerMask::GetMask({"Ground"});
    engine::RaycastHit hit;
    // A zero mask means no such layer; the marker then keeps its placed height, as it does when
    // the ray hits nothing.
    if (ground != 0 && engine::Physics::Raycast(engine::Vector3{p.x, kDropHeight, p.z},
                                                engine::Vector3::down(), hit, kDropLength, ground))
        transform()->SetPosition(hit.point);
}

void SpawnerPoint::OnValidate() {
    if (engine::GameObject* visual = range_obj.Get())
        visual->transform()->SetLocalScale({range, range, range});
}

}  // namespace waves
