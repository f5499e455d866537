/*
 * Renders a camera with a replacement shader into a texture and feeds that to the sea's material.
 * Awake sets up the camera and the texture, Update renders and passes it on, and OnDestroy takes
 * both apart.
 */
#include "world/sea/CameraDepth.h"

#include <cmath>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"

namespace world {

void CameraDepth::Awake() {
    engine::Camera* cam = GetComponent<engine::Camera>();
    if (!cam) {
        engine::Debug::LogError("CameraDepth: " + GetName() + " has no camera; the sea gets no depth");
        SetEnabled(false);
        return;
    }
    c = cam;
    // Switched off so that it renders only when Update asks for it.
    cam->SetEnabled(false);
    const double w = engine::Screen::width(), h = engine::Screen::height();
    // Keeps the screen's proportions: a depthSize of 512 on 1920 x 1080 gives a height of 288.
    const int height = int(std::floor(double(depthSize) * h / w));
    engine::RenderTexture* rt =
        engine::RenderTexture::Create(depthSize, height, 0, engine::RenderTextureFormat::ARGB32);
    tex = rt;
    cam->SetTargetTexture(rt);
}

void CameraDepth::Update() {
    engine::Camera* cam = c.Get();
    if (!cam) return;
    cam->RenderWithShader(shader.Get(), "");
    engine::Renderer* r = sea.Get();
    if (!r) {
        if (!m_warnedSea)
            engine::Debug::LogWarning("CameraDepth: " + GetName() + " has no sea renderer to feed");
        m_warnedSea = true;
        return;
    }
    // Assigned on each update, so a sea renderer or material exchanged later gets the texture too.
    if (engine::Material* m = r->sharedMaterial()) m->SetTexture("_DepTex", tex.Get());
}

void CameraDepth::OnDestroy() {
    // Detached before the texture is destroyed, and only if the camera still renders into this
    // one.
    if (engine::Camera* cam = c.Get(); cam && cam->targetTexture() == tex.Get())
        cam->SetTargetTexture(nullptr);
    engine::Object::Destroy(tex.Get());
}

}  // namespace world
