#include "engine/input/Gestures.h"

#include "engine/input/GestureTracker.h"
#include "engine/input/InputSystem.h"
#include "engine/input/UIHitTest.h"

namespace engine {

namespace {

// Stands in when no player exists, so callers need no null test; nothing ever raises it.
GestureTracker& Tracker() {
    if (InputSystem* s = InputSystem::Get()) return s->gestures();
    static GestureTracker detached;
    detached = GestureTracker{};
    return detached;
}

}  // namespace

bool FingerTap::IsOverUI() const {
    return UIHitTest::IsOverUI(screenPosition);
}

Event<FingerTap>& Gestures::onFingerTap() {
    return Tracker().tap;
}
Event<FingerDrag>& Gestures::onDragBegin() {
    return Tracker().dragBegin;
}
Event<FingerDrag>& Gestures::onDrag() {
    return Tracker().drag;
}
Event<FingerDrag>& Gestures::onDragEnd() {
    return Tracker().dragEnd;
}
Event<FingerPinch>& Gestures::onPinch() {
    return Tracker().pinch;
}
GestureSettings& Gestures::settings() {
    return Tracker().settings;
}

}  // namespace engine
