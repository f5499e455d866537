// The root of a UI: widgets below a canvas belong to it.
#pragma once

#include "engine/math/Vector.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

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

    /// The headless screen in pixels, shared by every screen-space canvas. Default 1920 x 1080.
    static Vector2 ScreenSize();
    /// Resizes the screen and every live screen-space canvas; sizes below 1 are taken as 1.
    static void SetScreenSize(Vector2 pixels);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void FitToScreen();

    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    int m_sortingOrder = 0;
    float m_scaleFactor = 1;
};

}  // namespace engine
