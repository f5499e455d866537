/*
 * Projects points between world, camera, viewport and screen space, and builds the matching view
 * and projection matrices. World to screen goes through ToCameraSpace, a division by HalfExtentAt,
 * then pixelRect; the way back runs the same steps in reverse. The screen methods wrap the
 * viewport ones, so the two stay consistent. The setters keep the clip planes ordered and the
 * field of view in range, which the divisions in projectionMatrix depend on. Drawing itself is
 * handed to RenderSystem, whose camera list also serves main() and allCameras().
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"

namespace engine {

namespace {
// Keeps points on the camera plane from dividing by zero; they land far off screen instead.
float NonZero(float z) {
    constexpr float kMin = 1e-6f;
    if (std::fabs(z) >= kMin) return z;
    return z < 0 ? -kMin : kMin;
}
}  // namespace

Camera::Camera() {
    if (RenderSystem* rs = RenderSystem::Get()) rs->Register(this);
}

Camera* Camera::main() {
    RenderSystem* rs = RenderSystem::Find();
    if (!rs) return nullptr;
    for (Camera* c : rs->cameras())
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    if (RenderSystem* rs = RenderSystem::Find())
        for (Camera* c : rs->cameras())
            if (c->isActiveAndEnabled()) out.push_back(c);
    return out;
}

void Camera::SetFieldOfView(float d) {
    // NaN is the one value unequal to itself. It is dropped here because std::clamp would let it
    // through.
    if (!(d == d)) return;
    m_fov = std::clamp(d, 1e-5f, 179.f);
}

void Camera::SetNearClipPlane(float d) {
    // Written as a negated test so that NaN takes the fallback too, as in SetFarClipPlane.
    if (!(d > 0)) d = 0.01f;
    m_near = d;
    // Raising the near plane pushes the far one ahead of it: near 2000 with far 1000 gives far
    // 2000.01. Equal planes would make f - n zero in projectionMatrix.
    if (m_far <= m_near) m_far = m_near + 0.01f;
}

void Camera::SetFarClipPlane(float d) {
    if (!(d > m_near)) d = m_near + 0.01f;
    m_far = d;
}

void Camera::SetAspect(float a) {
    // Zero, negative, NaN and infinite values all store 0, which makes aspect() derive the ratio
    // from the pixel rect.
    m_aspect = a > 0 && std::isfinite(a) ? a : 0.f;
}

void Camera::SetRect(Rect r) {
    m_rect = r;
}

RenderTexture* Camera::targetTexture() const {
    return m_target.Get();
}

void Camera::SetTargetTexture(RenderTexture* rt) {
    m_target = Ref<RenderTexture>(rt);
}

Rect Camera::pixelRect() const {
    float w = static_cast<float>(Screen::width());
    float h = static_cast<float>(Screen::height());
    if (RenderTexture* t = targetTexture()) {
        w = static_cast<float>(t->width());
        h = static_cast<float>(t->height());
    }
    // The edges are clamped, not the size, so a rect hanging over the border loses only its outer
    // part: x = -0.5 with width 1 on an 800 pixel target gives x0 = 0, x1 = 0.5 and a width of
    // 400.
    const float x0 = Mathf::Clamp01(m_rect.x), y0 = Mathf::Clamp01(m_rect.y);
    const float x1 = Mathf::Clamp01(m_rect.x + m_rect.width), y1 = Mathf::Clamp01(m_rect.y + m_rect.height);
    return {x0 * w, y0 * h, std::max(0.f, x1 - x0) * w, std::max(0.f, y1 - y0) * h};
}

int Camera::pixelWidth() const {
    // Rounds to nearest, since a float product just under a whole number would lose a pixel if
    // truncated.
    return static_cast<int>(std::lround(pixelRect().width));
}
int Camera::pixelHeight() const {
    return static_cast<int>(std::lround(pixelRect().height));
}

float Camera::aspect() const {
    if (m_aspect > 0) return m_aspect;
    Rect r = pixelRect();
    return r.height > 0 && r.width > 0 ? r.width / r.height : 1.f;
}

Vector3 Camera::ToCameraSpace(Vector3 world) const {
    Transform* t = transform();
    if (!t) return world;
    // The position comes off before the rotation is undone, the reverse of FromCameraSpace. The
    // transform's scale is left out, as in worldToCameraMatrix, which passes a scale of one.
    return t->rotation().Inverse() * (world - t->position());
}

Vector3 Camera::FromCameraSpace(Vector3 local) const {
    Transform* t = transform();
    if (!t) return local;
    return t->position() + t->rotation() * local;
}

Vector2 Camera::HalfExtentAt(float distance) const {
    const float a = aspect();
    if (m_orthographic) return {m_orthoSize * a, m_orthoSize};
    // With a 60 degree field of view at distance 10, h is 10 * tan(30°), about 5.77; an aspect of
    // 2 makes the half width about 11.55.
    const float h = distance * std::tan(m_fov * 0.5f * Mathf::Deg2Rad);
    return {h * a, h};
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    Transform* t = transform();
    if (!t) return Matrix4x4::identity();
    return Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one()).Inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    Matrix4x4 m;
    const float n = m_near, f = m_far, a = aspect();
    if (m_orthographic) {
        m.m[0][0] = 1.f / (m_orthoSize * a);
        m.m[1][1] = 1.f / m_orthoSize;
        // Depth n maps to (2n - (f + n)) / (f - n) = -1, and depth f maps to 1.
        m.m[2][2] = 2.f / (f - n);
        m.m[3][2] = -(f + n) / (f - n);
    } else {
        const float c = 1.f / std::tan(m_fov * 0.5f * Mathf::Deg2Rad);
        m.m[0][0] = c / a;
        m.m[1][1] = c;
        m.m[2][2] = (f + n) / (f - n);
        // The first index is the column, so this copies z into w and the later divide by w gives
        // the perspective. At z = n the depth row yields -n, which over w = n is -1; at z = f it
        // yields f, which gives 1.
        m.m[2][3] = 1;
        m.m[3][2] = -2.f * f * n / (f - n);
        m.m[3][3] = 0;
    }
    return m;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const Vector3 local = ToCameraSpace(world);
    // Behind the camera the half extents turn negative, which mirrors x and y, so callers must
    // check that the returned z is positive.
    const Vector2 half = HalfExtentAt(m_orthographic ? 1.f : NonZero(local.z));
    const float nx = local.x / half.x, ny = local.y / half.y;
    return {(nx + 1) * 0.5f, (ny + 1) * 0.5f, local.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 v) const {
    const Rect r = pixelRect();
    return {r.x + v.x * r.width, r.y + v.y * r.height, v.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 s) const {
    const Rect r = pixelRect();
    // An empty pixel rect divides by 1 instead of 0, so the result stays finite.
    const float w = r.width > 0 ? r.width : 1.f, h = r.height > 0 ? r.height : 1.f;
    return {(s.x - r.x) / w, (s.y - r.y) / h, s.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    // For a perspective camera z = 0 shrinks the extent to nothing, so any x and y give the
    // camera's own position.
    const Vector2 half = HalfExtentAt(v.z);
    return FromCameraSpace({(v.x * 2 - 1) * half.x, (v.y * 2 - 1) * half.y, v.z});
}

Vector3 Camera::ScreenToWorldPoint(Vector3 s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(Vector3 v) const {
    const float nx = v.x * 2 - 1, ny = v.y * 2 - 1;
    Transform* t = transform();
    const Quaternion rot = t ? t->rotation() : Quaternion::identity();
    if (m_orthographic) {
        const Vector2 half = HalfExtentAt(1);
        return {FromCameraSpace({nx * half.x, ny * half.y, m_near}), rot * Vector3::forward()};
    }
    const Vector2 half = HalfExtentAt(1);
    // The z of 1 makes dir * m_near land exactly on the near plane. With a 90 degree view, aspect
    // 1 and viewport (1, 1), dir is (1, 1, 1) and the local origin is (0.3, 0.3, 0.3) at the
    // default near plane.
    const Vector3 dir(nx * half.x, ny * half.y, 1);
    return {FromCameraSpace(dir * m_near), rot * dir};
}

Ray Camera::ScreenPointToRay(Vector3 s) const {
    return ViewportPointToRay(ScreenToViewportPoint(s));
}

void Camera::Render() {
    if (RenderSystem* rs = RenderSystem::Get()) rs->RenderCamera(this, nullptr, nullptr);
}

void Camera::RenderWithShader(Shader* shader, std::string_view /*replacementTag*/) {
    if (RenderSystem* rs = RenderSystem::Get()) rs->RenderCamera(this, nullptr, shader);
}

}  // namespace engine
