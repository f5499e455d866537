// Model to view: one integer drives a panel's life on screen. Hidden panels stay active objects: they are
// made transparent and moved by a shared offset, so hiding never deactivates anything.
#pragma once

#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "framework/mvvm/ViewWatcher.h"

namespace engine {
class CanvasGroup;
class GraphicRaycaster;
}  // namespace engine

namespace Vorlin::MVVM::Watcher {

/// On the root object of a panel. Enter brings the panel to the front of its siblings, enables its script
/// component, makes it clickable and visible and plays the `Vorlin.PanelAnimator`'s enter clip; leave
/// disables the script component, blocks clicks and plays the leave clip, hiding the panel when the clip
/// ends (at once without one); show and hide only change visibility. Visible: alpha 1 at the origin (the
/// object is activated when it is not active itself); hidden: alpha 0 at origin + `Offset`.
class PanelStateWatcher : public ViewWatcher, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.PanelStateWatcher";

    enum class PanelState : int32_t { kEnter = 1, kLeave = 2, kShow = 3, kHide = 4 };

    /// Raised by a push of kEnter / kLeave: the listeners added before the first push (the template's and
    /// the scripts'), then the watcher's own handler, which it adds at the first push.
    engine::Event<> OnEnter;
    engine::Event<> OnLeave;

    /// Added to the origin while hidden; one value for every panel-state watcher, zero until set.
    static inline engine::Vector3 Offset;

    /// The first push (and the first after the canvas group was destroyed) takes the panel's canvas group
    /// and raycaster, adding them when missing; only the very first takes the local position as the origin
    /// and adds the enter and leave handlers. Values other than the four states do nothing more.
    void OnValueChanged(int64_t state);

private:
    void Initialize();
    void Enter();
    void Leave();
    void SetInteractable(bool on);
    void SetVisible(bool visible);
    void PlayClip(bool enter, std::function<void()> completion);

    engine::Vector3 originPosition_;
    engine::Ref<engine::CanvasGroup> canvasGroup_;
    engine::Ref<engine::GraphicRaycaster> graphicRaycaster_;
    bool handlersAdded_ = false;
};

}  // namespace Vorlin::MVVM::Watcher
