/*
 * Passes a pushed index on to the list as a centring scroll, once the list is ready.
 */
#include "ui/lists/CenterScrollViewWatchers.h"

namespace Pelk {

void CenterScrollViewValueWatcher::OnValueChanged(int value) {
    CenterScrollView& list = RequireTarget("CenterScrollViewValueWatcher");
    if (!list.IsInitialized()) return;
    list.SmoothScrollTo(value, 0.5f, 0.5f, 0.5f);
}

}  // namespace Pelk
