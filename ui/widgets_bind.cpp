// The ui layer's registration list.
#include "ui/WidgetTypes.h"

namespace widgets {

// Each group's function adds to the same registry; a new group has to be called here to become
// part of this list.
void RegisterWidgetTypes(engine::script::TypeRegistry& reg) {
    RegisterTextEffectTypes(reg);
    RegisterUiWatcherTypes(reg);
    RegisterListTypes(reg);
    RegisterFollowTypes(reg);
    RegisterSmallWidgetTypes(reg);
    RegisterSceneWidgetTypes(reg);
    RegisterPanelTypes(reg);
    RegisterCollectResTypes(reg);
}

}  // namespace widgets
