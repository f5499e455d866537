// The root of a UI: widgets below a canvas belong to it.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

class Camera;

enum class RenderMode : int32_t { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

/// A canvas. A screen-space canvas (overlay or camera) owns its rectangle: anchors at the lower left, pivot
/// in the middle and a size of the screen divided by the scale factor, refreshed when the screen size, the
/// mode or the scale changes. A world-space canvas, and a canvas nested in another, leave their rectangle to
/// the designer.
class Canvas : public UIBehaviour {
public:
    RenderMode renderMode() const { return m_renderMode; }
    void SetRenderMode(RenderMode mode);
    /// Draw order among canvases, higher on top. Default 0.
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order);
    /// Screen pixels per canvas unit; values of 0 or less are refused (kept). Default 1.
    float scaleFactor() const { return m_scaleFactor; }
    void SetScaleFactor(float factor);
    /// The camera of a camera-mode or world-space canvas: pointer rays of a world-space canvas come from it
    /// (Camera::main when unset). A camera-mode canvas is laid out on the screen like an overlay, so its
    /// camera only names the event camera. Null by default.
    Camera* worldCamera() const;
    void SetWorldCamera(Camera* camera);
    /// The camera pointer events on this canvas are seen through: null for an overlay canvas (and for a
    /// camera-mode one without a camera), else the world camera or, for world space, Camera::main.
    Camera* eventCamera() const;
    /// The canvas at the top of this one's chain of nested canvases (itself when it is not nested).
    Canvas* rootCanvas() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void FitToScreen();

    EventToken m_resized = 0;

    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    int m_sortingOrder = 0;
    float m_scaleFactor = 1;
    Ref<Camera> m_worldCamera;
};

}  // namespace engine
