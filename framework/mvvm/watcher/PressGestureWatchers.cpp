/*
 * Derives click and hold gestures from pointer notifications and reports them through Callback.
 * The multi-click count is kept in the click handler itself. Two of the hold watchers record a
 * start time and flags in their pointer handlers and let Update compare them with the engine time,
 * while LongTouchWatcher runs a routine on real-time waits.
 */
#include "framework/mvvm/watcher/PressGestureWatchers.h"

#include "engine/core/Time.h"
#include "framework/mvvm/watcher/WatcherSupport.h"

namespace Vorlin::MVVM::Watcher {

void MultiClickWatcher::OnPointerClick(engine::PointerEventData& e) {
    // The gap is measured from the previous click, not the first. With HoldTime 0.3 and ClickCount
    // 2, clicks at 1.0, 1.2 and 1.4 count 1, 2, 3 and only the second calls back.
    const int n = e.clickTime - clickTime_ < HoldTime ? clickCount_ + 1 : 1;
    clickCount_ = n;
    clickTime_ = e.clickTime;
    if (n == ClickCount) CallDelegate("MultiClickWatcher", *this, "Callback", Callback);
}

void LongPressWatcher::OnPointerDown(engine::PointerEventData& e) {
    if (!isPointerDown) timePressStarted = engine::Time::time();
    isPointerDown = true;
    longPressTriggered = false;
    screenPosition = e.position;
}

void LongPressWatcher::OnPointerUp(engine::PointerEventData&) {
    isPointerDown = false;
}

void LongPressWatcher::Update() {
    // Once reported, a press stays silent until the next pointer down clears the flag.
    if (!isPointerDown || longPressTriggered) return;
    if (engine::Time::time() - timePressStarted > durationThreshold) {
        longPressTriggered = true;
        CallDelegate("LongPressWatcher", *this, "Callback", Callback, screenPosition);
    }
}

void ContinuousLongPressWatcher::OnPointerDown(engine::PointerEventData&) {
    timePressStarted = engine::Time::time();
    isPointerDown = true;
}

void ContinuousLongPressWatcher::OnPointerUp(engine::PointerEventData&) {
    startTrigger = false;
    isPointerDown = false;
}

void ContinuousLongPressWatcher::Update() {
    const float now = engine::Time::time();
    if (startTrigger) {
        // After the first call timePressStarted holds the time of the last call. With
        // durationThreshold 0.5 and pressThreshold 0.1, the first Update past 0.5 s sets
        // startTrigger, the next one calls, and further calls come more than 0.1 s apart.
        if (now - timePressStarted > pressThreshold) {
            CallDelegate("ContinuousLongPressWatcher", *this, "Callback", Callback);
            timePressStarted = now;
        }
    } else if (isPointerDown && now - timePressStarted > durationThreshold) {
        startTrigger = true;
    }
}

void LongTouchWatcher::OnPointerDown(engine::PointerEventData&) {
    StopAllRoutines();
    StartRoutine(Watch());
}

void LongTouchWatcher::OnPointerUp(engine::PointerEventData&) {
    StopWatching();
}

void LongTouchWatcher::OnPointerExit(engine::PointerEventData&) {
    StopWatching();
}

engine::Routine LongTouchWatcher::Watch() {
    invokeCount_ = 0;
    isWatching_ = true;
    co_await engine::WaitRealSeconds(HoldTime);
    for (;;) {
        ++invokeCount_;
        CallDelegate("LongTouchWatcher", *this, "Callback", Callback);
        co_await engine::WaitRealSeconds(Interval);
    }
}

void LongTouchWatcher::StopWatching() {
    // Keeps an exit that follows a release from calling back a second time.
    if (!isWatching_) return;
    isWatching_ = false;
    StopAllRoutines();
    // A touch that ends before HoldTime has passed still calls once, as a tap; after a hold the
    // release adds nothing.
    if (invokeCount_ == 0) CallDelegate("LongTouchWatcher", *this, "Callback", Callback);
}

}  // namespace Vorlin::MVVM::Watcher
