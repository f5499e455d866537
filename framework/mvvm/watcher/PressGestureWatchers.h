// Timed press gestures on the watcher's own object: a multi-click, a long press, a long press that repeats,
// and a touch that repeats while held. Their time bases differ, which matters when the game's time scale
// changes: the click stamps of the pointer events, game time, and real time.
#pragma once

#include <functional>

#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventHandlers.h"
#include "framework/mvvm/ViewWatcher.h"

namespace Vorlin::MVVM::Watcher {

/// `Callback()` when a click makes `ClickCount` clicks, each less than `HoldTime` after the one before (on
/// the click stamps of the pointer events). The count goes on after firing; a longer gap starts it at 1.
class MultiClickWatcher : public ViewWatcher,
                          public INotifyWidgetAction,
                          public engine::IPointerClickHandler {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.MultiClickWatcher";

    /// Seconds.
    float HoldTime = 0.5f;
    /// Set on the template; 0 never fires.
    int ClickCount = 0;
    std::function<void()> Callback;

    void OnPointerClick(engine::PointerEventData& e) override;

private:
    float clickTime_ = 0;
    int clickCount_ = 0;
};

/// What the two long presses share: a press timed in game time (scaled) and tested once per frame. Sliding
/// off the object does not end it (they take no exit notification); a script's `OnPointerExit` ends it
/// like a release.
class GameTimePressWatcher : public ViewWatcher,
                             public INotifyWidgetAction,
                             public engine::IPointerDownHandler,
                             public engine::IPointerUpHandler {
public:
    /// Seconds of game time a press is held before it counts as long.
    float durationThreshold = 1;

    void OnPointerExit(engine::PointerEventData& e) { OnPointerUp(e); }

protected:
    bool isPointerDown = false;
    float timePressStarted = 0;
};

/// `Callback(position)` once per press, in the first frame after it was held longer than
/// `durationThreshold`, with the position of the latest press. A second press while down keeps the start.
class LongPressWatcher : public GameTimePressWatcher {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.LongPressWatcher";

    std::function<void(engine::Vector2)> Callback;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

protected:
    void Update() override;

private:
    bool longPressTriggered = false;
    engine::Vector2 screenPosition;
};

/// Once held longer than `durationThreshold`, `Callback()` whenever more than `pressThreshold` seconds of
/// game time passed since the previous call (or since the press), until release: about 1.0, 1.5, 2.0 s
/// with the defaults.
class ContinuousLongPressWatcher : public GameTimePressWatcher {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.ContinuousLongPressWatcher";

    /// Seconds of game time between repeated calls.
    float pressThreshold = 0.5f;
    std::function<void()> Callback;

    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;

protected:
    void Update() override;

private:
    bool startTrigger = false;
};

/// On real time: a touch released before `HoldTime` calls `Callback()` once at the release (or when the
/// pointer leaves); one held calls it at `HoldTime`, then every `Interval`, and nothing at the release.
class LongTouchWatcher : public ViewWatcher,
                         public INotifyWidgetAction,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler,
                         public engine::IPointerExitHandler {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.LongTouchWatcher";

    /// Seconds of real time.
    float HoldTime = 0.3f;
    float Interval = 0.1f;
    std::function<void()> Callback;

    /// Starts watching; a press while watching starts over, so one touch repeats at one pace.
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerExit(engine::PointerEventData& e) override;

private:
    engine::Routine Watch();
    void StopWatching();

    bool isWatching_ = false;
    int invokeCount_ = 0;
};

}  // namespace Vorlin::MVVM::Watcher
