// Number labels that count to a new value: a change pushed while the label is shown is counted from the
// shown value to the new one in at most MaxFadeCount steps, FPS steps a second of real time.
#pragma once

#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/ViewWatcher.h"

namespace Vorlin::MVVM::Watcher {

/// The two widths share this design. The label is the own object's text label, else its rich text label;
/// without either, every write logs "<kind> <object path> require Text/RichText" and the values are still
/// tracked, so a label added later shows the right value at the next push or enabling.
template <class Derived, class T>
class CountingNumberWatcher : public ViewWatcher, public INotifyModelChanged {
public:
    /// Counting steps per second; below 1 counts as 1.
    int FPS = 20;
    /// The most steps one change is shown in; below 1 shows a change at once.
    int MaxFadeCount = 10;

    /// The first push shows at once, as does a push while the label is hidden. A push while a count runs
    /// restarts it from the value shown; a push of the value shown stops it there.
    void OnValueChanged(T value);

protected:
    /// Snaps the label to the last pushed value (a count was ended by the deactivation).
    void OnEnable() override;

private:
    engine::Routine CountToTarget();
    void Show(T value);
    void SetValue(T value);

    bool initialized_ = false;
    T targetValue_ = 0;
    T currValue_ = 0;
    engine::Ref<engine::Text> text_;
    engine::Ref<engine::RichText> richText_;
};

/// Integer values.
class NumberDanceWatcher : public CountingNumberWatcher<NumberDanceWatcher, int> {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.NumberDanceWatcher";
};

/// 64-bit values. The step is found in single precision, so the intermediate values of differences beyond
/// about 16.7 million are approximate; the last step shows the exact value.
class LongNumberDanceWatcher : public CountingNumberWatcher<LongNumberDanceWatcher, int64_t> {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.LongNumberDanceWatcher";
};

extern template class CountingNumberWatcher<NumberDanceWatcher, int>;
extern template class CountingNumberWatcher<LongNumberDanceWatcher, int64_t>;

}  // namespace Vorlin::MVVM::Watcher
