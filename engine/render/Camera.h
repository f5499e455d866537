// Cameras: projection between the world and the screen, and their place in the render pipeline (base
// camera with an ordered stack of overlay cameras, renderer choice, shadows and post-processing).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine {

class RenderTexture;
class Shader;

enum class CameraRenderType : int32_t {
    Base = 0,     ///< renders on its own, then the overlay cameras of its stack
    Overlay = 1,  ///< renders only from a base camera's stack, on top of that camera's image
};

enum class CameraClearFlags : int32_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

/// Which extra textures the camera renders before its opaque objects.
enum DepthTextureMode : int32_t {
    kDepthTextureNone = 0,
    kDepthTextureDepth = 1,
    kDepthTextureDepthNormals = 2
};

/// A camera. Looks along its transform's +z with y up; screen points are pixels from the lower left
/// of the screen (or of its target texture) with z the distance along the view axis in world units;
/// viewport points are the same in [0, 1] over the camera's rect.
class Camera final : public Behaviour {
public:
    Camera();

    /// The first camera, in creation order, that is enabled, active and tagged "MainCamera"; else null.
    static Camera* main();
    /// Every enabled camera on an active object, in creation order.
    static std::vector<Camera*> allCameras();

    // Projection.
    /// Vertical field of view in degrees, clamped to [1e-5, 179]; default 60.
    float fieldOfView() const { return m_fov; }
    void SetFieldOfView(float degrees);
    bool orthographic() const { return m_orthographic; }
    void SetOrthographic(bool o) { m_orthographic = o; }
    /// Half the view height in world units for an orthographic camera; default 5.
    float orthographicSize() const { return m_orthoSize; }
    void SetOrthographicSize(float s) { m_orthoSize = s; }
    /// Clip planes, world units; defaults 0.3 and 1000. The far plane stays beyond the near one.
    float nearClipPlane() const { return m_near; }
    void SetNearClipPlane(float d);
    float farClipPlane() const { return m_far; }
    void SetFarClipPlane(float d);
    /// Width over height of the pixel rect, unless set explicitly.
    float aspect() const;
    void SetAspect(float a);
    void ResetAspect() { m_aspect = 0; }
    /// Viewport rect in [0, 1] of the target; default the whole target.
    Rect rect() const { return m_rect; }
    void SetRect(Rect r);
    /// The viewport rect in pixels of the target (the screen, or targetTexture).
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;

    Matrix4x4 worldToCameraMatrix() const;
    /// Maps camera space (+z forward) to clip space with depth in [-1, 1].
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    /// The world point at screen (x, y) and distance z along the view axis.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    /// The ray from the near plane through a screen point (z ignored).
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    // Rendering.
    /// Draw order among base cameras: lower first; ties in creation order. Default 0.
    float depth() const { return m_depth; }
    void SetDepth(float d) { m_depth = d; }
    /// Layers drawn (bit per layer); default every layer.
    int cullingMask() const { return m_cullingMask; }
    void SetCullingMask(int mask) { m_cullingMask = mask; }
    CameraClearFlags clearFlags() const { return m_clearFlags; }
    void SetClearFlags(CameraClearFlags f) { m_clearFlags = f; }
    Color backgroundColor() const { return m_background; }
    void SetBackgroundColor(Color c) { m_background = c; }
    /// Renders into this texture instead of the screen; null for the screen.
    RenderTexture* targetTexture() const;
    void SetTargetTexture(RenderTexture* rt);
    int depthTextureMode() const { return m_depthTextureMode; }
    void SetDepthTextureMode(int mode) { m_depthTextureMode = mode; }

    CameraRenderType renderType() const { return m_renderType; }
    void SetRenderType(CameraRenderType t) { m_renderType = t; }
    /// The overlay cameras a base camera draws after itself, in order. Entries that are not live enabled
    /// overlay cameras are skipped when rendering, and a camera listed twice draws once, at its first
    /// place. Only a base camera's stack is read.
    std::vector<Ref<Camera>>& cameraStack() { return m_stack; }
    const std::vector<Ref<Camera>>& cameraStack() const { return m_stack; }
    /// Index in the pipeline's renderer list; -1 (default) uses the pipeline's default renderer.
    int rendererIndex() const { return m_rendererIndex; }
    void SetRendererIndex(int index) { m_rendererIndex = index; }
    bool renderShadows() const { return m_renderShadows; }
    void SetRenderShadows(bool on) { m_renderShadows = on; }
    bool renderPostProcessing() const { return m_postProcessing; }
    void SetRenderPostProcessing(bool on) { m_postProcessing = on; }

    /// Renders this camera now (also when it is disabled), as the frame's render would.
    void Render();
    /// Renders now with every drawn object's material replaced by the shader's first pass. The
    /// replacement tag selects objects by a shader tag; empty means all objects.
    void RenderWithShader(Shader* shader, std::string_view replacementTag = {});

private:
    Vector3 ToCameraSpace(Vector3 world) const;
    Vector3 FromCameraSpace(Vector3 local) const;
    Vector2 HalfExtentAt(float distance) const;  // half the view size at a view distance

    float m_fov = 60;
    float m_orthoSize = 5;
    float m_near = 0.3f;
    float m_far = 1000;
    float m_aspect = 0;  // 0: from the pixel rect
    float m_depth = 0;
    Rect m_rect{0, 0, 1, 1};
    int m_cullingMask = -1;
    int m_depthTextureMode = kDepthTextureNone;
    int m_rendererIndex = -1;
    CameraClearFlags m_clearFlags = CameraClearFlags::Skybox;
    Color m_background = Color::black();
    Ref<RenderTexture> m_target;
    CameraRenderType m_renderType = CameraRenderType::Base;
    std::vector<Ref<Camera>> m_stack;
    bool m_orthographic = false;
    bool m_renderShadows = true;
    bool m_postProcessing = false;
};

/// A component on a camera's object that works as the camera's final image step: it gets the camera's
/// image (source) and writes the output (destination; null means the camera's own target), typically
/// with Graphics::Blit. Steps run in component order after the camera's transparent objects.
class CameraImageEffect {
public:
    virtual ~CameraImageEffect() = default;
    virtual void OnRenderImage(RenderTexture* source, RenderTexture* destination) = 0;
};

}  // namespace engine
