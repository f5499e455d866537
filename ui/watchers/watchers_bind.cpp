// Script view of the watchers that drive the ui layer's own widgets.
#include "framework/mvvm/WatcherBind.h"
#include "ui/WidgetTypes.h"
#include "ui/watchers/RainbowTextWatchers.h"

namespace widgets {

void RegisterUiWatcherTypes(engine::script::TypeRegistry& reg) {
    using namespace Vorlin::MVVM::WatcherBind;
    NumberOrTextKind<Vorlin::MVVM::Watcher::SuperTextValueWatcher>(reg);
    NumberOrTextKind<Vorlin::MVVM::Watcher::RainbowTextWacher>(reg);
}

}  // namespace widgets
