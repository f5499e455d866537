// The frame's canvas update pass: layouts marked for rebuild, then dirty graphics, once per frame before
// rendering.
#pragma once

#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Object.h"

namespace engine {

class Graphic;
class RectTransform;

/// One per player, owned by it and made on the first mark. In the render step, before the renderer: every
/// queued layout root (outermost first) is laid out horizontally, then vertically; then every dirty live
/// graphic rebuilds its geometry. Layout marks made during the layout phase wait for the next frame;
/// graphics dirtied by the layout are rebuilt in the same pass.
class CanvasUpdateRegistry final : public FrameSystem {
public:
    static CanvasUpdateRegistry* Get();
    static CanvasUpdateRegistry* Find();

    int Order() const override { return 50; }  // before the renderer records the frame
    void OnRender() override { PerformUpdate(); }

    /// Runs the pass now (what the frame does before rendering).
    void PerformUpdate();
    /// The current player's pass, when it exists.
    static void ForceUpdateCanvases();

    /// True while the pass lays out (controllers that would mark again read this and wait a frame).
    static bool IsRebuildingLayout();
    /// True while the pass rebuilds graphics.
    static bool IsRebuildingGraphics();

    /// Queues a layout root; false when it is queued already. During the layout phase it goes to the next
    /// frame's queue.
    bool QueueLayout(RectTransform* root);
    static void RegisterGraphicForRebuild(Graphic* graphic);
    int queuedLayoutCount() const { return static_cast<int>(m_layout.size() + m_nextLayout.size()); }

private:
    bool m_layingOut = false;
    bool m_drawing = false;
    std::vector<Ref<RectTransform>> m_layout;
    std::vector<Ref<RectTransform>> m_nextLayout;
    std::vector<Ref<Graphic>> m_graphics;
    std::vector<Ref<Graphic>> m_nextGraphics;
};

}  // namespace engine
