/*
 * Starting the death launches a tween that turns the ship while Update lowers it frame by frame.
 * Both run for DownTime, and Update alone hands the object back to the pool. Disabling the object
 * ends both halves, so neither runs on in a pooled ship.
 */
#include "battle/ships/UnitShipDead.h"

#include "battle/pool/EzPool.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace Battle {

void UnitShipDead::DoDead() {
    Dead::DoDead();
    m_downAnim = true;
    m_timeTemp = 0;
    const int r = engine::Random::Range(0, 100);
    // A draw of exactly 50 tilts negative: with the default, 51 to 99 give +30 and 0 to 50 give
    // -30.
    const float degrees = r > 50 ? m_RotateDegree : -m_RotateDegree;
    // Without this, a repeated death would leave two tweens writing the same rotation.
    StopTilt();
    // The tilt is added to whatever rotation the ship has, about its own x axis, as it sinks.
    engine::Transform* t = transform();
    const engine::Quaternion start = t->localRotation();
    const engine::Ref<engine::Transform> ref(t);
    engine::Tween* tilt = engine::Tween::To(
        [] { return 0.f; },
        [ref, start](float angle) {
            if (engine::Transform* tr = ref.Get())
                tr->SetLocalRotation(start * engine::Quaternion::AngleAxis(angle, engine::Vector3::right()));
        },
        degrees, DownTime);
    if (tilt) tilt->SetTarget(t);
    m_tilt = tilt;
}

void UnitShipDead::Update() {
    if (!m_downAnim) return;
    const float dt = engine::Time::deltaTime();
    // Down is the world's, so the tilt does not bend the path.
    transform()->SetPosition(transform()->position() + engine::Vector3::down() * (m_speed * dt));
    m_timeTemp += dt;
    if (m_timeTemp >= DownTime) {
        m_downAnim = false;
        EzPool::TryDespawn(gameObject());
    }
}

void UnitShipDead::OnDisable() {
    m_downAnim = false;
    StopTilt();
}

void UnitShipDead::StopTilt() {
    if (engine::Tween* tilt = m_tilt.Get()) tilt->Kill();
    m_tilt.Reset();
}

}  // namespace Battle
