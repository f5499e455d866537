// Calls UI event handlers on objects: the one place that knows which interface serves which event kind.
#pragma once

#include "engine/ui/EventHandlers.h"

namespace engine {

class GameObject;

namespace ExecuteEvents {

/// Whether a live component of the object handles the kind (a behaviour counts while it is live).
bool CanHandle(const GameObject* go, EventTriggerType kind);
/// The object itself or its nearest parent that handles the kind (the handler object), or null.
GameObject* GetEventHandler(GameObject* go, EventTriggerType kind);
/// The object itself or its nearest parent with a live handler of any UI event kind, or null.
GameObject* GetEventHandler(GameObject* go);
/// Calls every live handler of the kind on the object, in component order. `data` must be a
/// PointerEventData for the pointer kinds. A handler that throws (a script error in a delegate) is logged as
/// an Exception line and the others still run. Answers whether any handler ran.
bool Execute(GameObject* go, BaseEventData& data, EventTriggerType kind);
/// Executes on the handler object of `root`; answers that object, or null when none handles the kind.
GameObject* ExecuteHierarchy(GameObject* root, BaseEventData& data, EventTriggerType kind);

}  // namespace ExecuteEvents

}  // namespace engine
