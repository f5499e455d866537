// Script and template view of the touch drag, the metaball renderer, the edit arrow hint and the chat size
// filter.
#include "engine/core/Transform.h"
#include "engine/input/InputScriptValues.h"
#include "engine/script/Bind.h"
#include "ui/WidgetTypes.h"
#include "ui/widgets/TouchDrag.h"

namespace widgets {

void RegisterSceneWidgetTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using Pelk::TouchDrag;

    Class<TouchDrag, engine::Behaviour>(reg, TouchDrag::kTypeName)
        .Field<&TouchDrag::Use>("Use")
        .Field<&TouchDrag::ScreenDepth>("ScreenDepth")
        .Field<&TouchDrag::Sensitivity>("Sensitivity")
        .Field<&TouchDrag::Dampening>("Dampening")
        .Field<&TouchDrag::remainingDelta>("remainingDelta")
        .Field<&TouchDrag::Layer2>("Layer2")
        .Field<&TouchDrag::Sensitivity2>("Sensitivity2")
        .Field<&TouchDrag::XRange>("XRange")
        .Field<&TouchDrag::YRange>("YRange")
        .Method<&TouchDrag::AddFinger>("AddFinger")
        .Method<&TouchDrag::RemoveFinger>("RemoveFinger")
        .Method<&TouchDrag::RemoveAllFingers>("RemoveAllFingers");
}

}  // namespace widgets
