/*
 * Drives one material value over time: PlayAnim picks the material and resets the clock, Update
 * advances it, and both the curve's end and OnDisable put the value back to 0.
 */
#include "world/build/BuildMaterialAnim.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace world {

namespace {
constexpr const char* kMetallic = "_Metallic";
}

void BuildMaterialAnim::PlayAnim(const engine::AnimationCurve& curve) {
    m_time = 0;
    m_cure = curve;
    engine::Transform* model = transform()->childCount() > 0 ? transform()->GetChild(0) : nullptr;
    engine::MeshRenderer* r = model ? model->GetComponent<engine::MeshRenderer>() : nullptr;
    m_material = r ? r->material() : nullptr;
    // Stopping here also ends a shine that was already running.
    if (m_material.IsNull()) {
        engine::Debug::LogWarning("BuildMaterialAnim: " + GetName() +
                                  " has no model material on its first child; nothing shines");
        m_isPlay = false;
        return;
    }
    m_isPlay = true;
}

void BuildMaterialAnim::Update() {
    if (!m_isPlay) return;
    engine::Material* m = m_material.Get();
    if (!m) {
        m_isPlay = false;
        return;
    }
    m_time += engine::Time::deltaTime();
    // Time is added before this test, so the last step writes 0 instead of a curve value: with a
    // last key at 0.5, 0.48 plus a frame of 0.03 ends the shine.
    if (m_time >= m_cure.LastKeyTime()) {
        m_isPlay = false;
        m->SetFloat(kMetallic, 0);
        return;
    }
    m->SetFloat(kMetallic, m_cure.Evaluate(m_time));
}

void BuildMaterialAnim::OnDisable() {
    if (engine::Material* m = m_material.Get()) {
        // Update no longer runs once disabled, so the value would otherwise stay frozen mid-curve.
        m->SetFloat(kMetallic, 0);
        m_isPlay = false;
    }
}

}  // namespace world
