#include "ui/lists/CenterScrollViewWatchers.h"

namespace Pelk {

void CenterScrollViewValueWatcher::OnValueChanged(int value) {
    CenterScrollView& list = RequireTarget("CenterScrollViewValueWatcher");
    if (!list.IsInitialized()) return;
    list.SmoothScrollTo(value, 0.5f, 0.5f, 0.5f);
}

void CenterScrollViewActionWatcher::Awake() {
    CenterScrollView* list = Target.Get();
    if (!list) return;
    listened_ = list;
    listener_ = list->OnSelect.Add([self = engine::Ref<CenterScrollViewActionWatcher>(this)](int index) {
        CenterScrollViewActionWatcher* w = self.Get();
        if (!w || !w->Callback) return;
        std::function<void(int)> callback = w->Callback;  // it may replace itself
        callback(index);
    });
}

void CenterScrollViewActionWatcher::OnDestroy() {
    if (CenterScrollView* list = listened_.Get()) list->OnSelect.Remove(listener_);
    listener_ = 0;
}

}  // namespace Pelk
