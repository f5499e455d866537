/*
 * Passes each event on to the onTrigger listeners as a shared handle.
 */
#include "engine/ui/EventTrigger.h"

#include "engine/ui/EventData.h"

namespace engine {

void EventTrigger::Trigger(EventTriggerType kind, BaseEventData& e) {
    if (!onTrigger.Empty()) onTrigger.Raise(kind, e.Share());
}

}  // namespace engine
