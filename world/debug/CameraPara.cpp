/*
 * Turns rendering features of the camera beside this behaviour on and off. The per-camera switches
 * look the camera up anew through one helper and do nothing beyond its warning when there is none,
 * while the shadow distance skips that lookup because it is set on the pipeline as a whole.
 */
#include "world/debug/CameraPara.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"

namespace Battle {

engine::Camera* CameraPara::Cam() const {
    engine::Camera* c = gameObject()->GetComponent<engine::Camera>();
    if (!c) engine::Debug::LogWarning("Battle.CameraPara on " + GetName() + " finds no camera");
    return c;
}

void CameraPara::ShowShadow() {
    if (engine::Camera* c = Cam()) c->SetRenderShadows(true);
}
void CameraPara::HideShadow() {
    if (engine::Camera* c = Cam()) c->SetRenderShadows(false);
}
void CameraPara::ShowAoEffect() {
    if (engine::Camera* c = Cam()) c->SetRendererIndex(0);
}
void CameraPara::HideAoEffect() {
    if (engine::Camera* c = Cam()) c->SetRendererIndex(1);
}
void CameraPara::ShowPostProcessing() {
    if (engine::Camera* c = Cam()) c->SetRenderPostProcessing(true);
}
void CameraPara::HidePostProcessing() {
    if (engine::Camera* c = Cam()) c->SetRenderPostProcessing(false);
}
void CameraPara::ShadowDistance(float distance) {
    engine::RenderPipeline::SetShadowDistance(distance);
}

}  // namespace Battle
