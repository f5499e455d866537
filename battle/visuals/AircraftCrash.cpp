#include "battle/visuals/AircraftCrash.h"

#include "battle/attributes/Attr.h"
#include "battle/behaviours/BaseBehaviour.h"
#include "battle/pool/EzPool.h"
#include "battle/units/TableLookup.h"
#include "battle/units/Util.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/Physics.h"

namespace Battle {

std::string AircraftCrash::ImpactEffectName(const std::string& die) {
    if (die.empty()) return {};
    std::string name = die;
    name.back() = '2';
    return name;
}

void AircraftCrash::Awake() {
    layerMask = engine::LayerMask::GetMask({"Ground"});
    if (layerMask == 0)
        TableLookup::LogOnce(
            "battle: no physics layer \"Ground\"; crashing aircraft fly their full ten seconds");
    SetEnabled(false);
    if (auto* player = GetComponentInChildren<engine::ClipPlayer>(true)) plane = player->transform();
    if (engine::GameObject* s = Util::FindObject(gameObject(), "smoke")) smoke = s;
}

void AircraftCrash::DoDead() {
    const int r = engine::Random::Range(0, 100);
    if (r < crashProbability)
        SetEnabled(true);
    else
        EndCrash();
}

void AircraftCrash::OnEnable() {
    rotateSpeed = engine::Random::Range(minRotateSpeed, maxRotateSpeed);
    if (auto* behaviour = GetComponent<BaseBehaviour>()) behaviour->DisableBehavior();
    time = 0;
    m_moveStart = transform()->position();
    if (engine::GameObject* s = smoke.Get()) s->SetActive(true);
    selfRotate = selfRotateInit;
}

void AircraftCrash::Update() {
    const float dt = engine::Time::deltaTime();
    time += dt;
    engine::Transform* t = transform();
    // The probe looks 0.2 ahead of the aircraft, and from where the last frame's move began: at a low frame
    // rate one move is longer than the probe, and an aircraft that ended a move inside the ground would
    // never see it again (rays do not hit from inside) and fly on below it until the cap.
    const engine::Vector3 ahead = t->position() + t->forward() * kGroundProbe;
    const engine::Vector3 span = ahead - m_moveStart;
    const float length = span.Magnitude();
    const bool ground =
        length > 0 && engine::Physics::Raycast(engine::Ray(m_moveStart, span), length, layerMask);
    if (ground || time >= kMaxSeconds) {
        if (playDie2Effect) {
            const Attr* attr = GetComponent<Attr>();
            const std::string name = ImpactEffectName(attr ? attr->die : std::string());
            if (!name.empty()) EzPool::TrySpawn(name, t->position(), nullptr, false);
        }
        EndCrash();
        return;
    }
    selfRotate += selfRotateAcc * dt;
    if (engine::Transform* model = plane.Get())
        model->SetLocalRotation(model->localRotation() *
                                engine::Quaternion::AngleAxis(dt * selfRotate * time * 0.25f, rotateAxis));
    const engine::Vector3 dive = t->forward() + engine::Vector3{0, -1, 0} * (time * 0.25f * dt);
    t->SetRotation(engine::Quaternion::RotateTowards(t->rotation(), engine::Quaternion::LookRotation(dive),
                                                     rotateSpeed * dt));
    m_moveStart = t->position();
    t->SetPosition(m_moveStart + t->forward() * (moveSpeed * dt));
}

void AircraftCrash::EndCrash() {
    // Leaving the flight (the object switched off by the pool, or the component here) runs OnDisable, which
    // puts the model and the smoke back; an aircraft that never flew keeps its look as it is.
    const engine::Ref<AircraftCrash> self(this);
    EzPool::TryDespawn(gameObject(), nullptr);
    if (self) SetEnabled(false);
}

void AircraftCrash::OnDisable() {
    // Whatever ends the flight (its end, or the object leaving the battle on another way) ends it for good:
    // the next life of the pooled aircraft must not take off into a crash when it is spawned.
    time = 0;
    ResetLook();
    SetEnabled(false);
}

void AircraftCrash::ResetLook() {
    if (engine::Transform* model = plane.Get()) model->SetLocalRotation(engine::Quaternion::identity());
    if (engine::GameObject* s = smoke.Get()) s->SetActive(false);
}

}  // namespace Battle
