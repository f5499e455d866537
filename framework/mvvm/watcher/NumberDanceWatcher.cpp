#include "framework/mvvm/watcher/NumberDanceWatcher.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "framework/core/EngineExtension.h"
#include "framework/log/Log.h"
#include "framework/mvvm/watcher/WatcherSupport.h"

namespace Vorlin::MVVM::Watcher {

namespace {

struct Plan {
    int count = 0;
    int64_t step = 0;
};

// At most `most` steps of equal size, truncated toward zero; the last step lands on the target.
Plan PlanCount(int from, int to, int most) {
    const int64_t d = int64_t(to) - int64_t(from);
    Plan p;
    p.count = static_cast<int>(std::min<int64_t>(d < 0 ? -d : d, most));
    p.step = p.count > 0 ? d / p.count : 0;
    return p;
}

// The wide variant finds the count and the step in single precision.
Plan PlanCount(int64_t from, int64_t to, int most) {
    const float d = static_cast<float>(static_cast<long double>(to) - static_cast<long double>(from));
    Plan p;
    p.count = static_cast<int>(std::min(std::fabs(d), static_cast<float>(most)));
    if (p.count > 0) {
        const float step = d / static_cast<float>(p.count);
        constexpr float kLimit = 9.2233715e18f;  // below 2^63: the cast stays defined
        p.step = static_cast<int64_t>(std::clamp(step, -kLimit, kLimit));
    }
    return p;
}

// One intermediate value; one past the end of the range (a rounded step) lands on the target.
template <class T>
T StepToward(T current, int64_t step, T target) {
    int64_t next = 0;
    if (__builtin_add_overflow(static_cast<int64_t>(current), step, &next)) return target;
    if (next < std::numeric_limits<T>::min() || next > std::numeric_limits<T>::max()) return target;
    return static_cast<T>(next);
}

}  // namespace

template <class Derived, class T>
void CountingNumberWatcher<Derived, T>::OnValueChanged(T value) {
    if (!initialized_) {
        targetValue_ = value;
        Show(value);
        return;
    }
    if (value == targetValue_) return;
    targetValue_ = value;
    // A routine runs only on a live behaviour: a hidden label shows the value at once instead.
    if (!isActiveAndEnabled()) {
        Show(targetValue_);
        return;
    }
    StopAllRoutines();
    if (targetValue_ == currValue_) return;  // the value shown: the count stops there
    if (MaxFadeCount < 1) {
        Show(targetValue_);
        return;
    }
    StartRoutine(CountToTarget());
}

template <class Derived, class T>
void CountingNumberWatcher<Derived, T>::OnEnable() {
    if (targetValue_ == currValue_) return;
    currValue_ = targetValue_;
    SetValue(currValue_);
}

template <class Derived, class T>
engine::Routine CountingNumberWatcher<Derived, T>::CountToTarget() {
    Plan plan = PlanCount(currValue_, targetValue_, MaxFadeCount);
    while (plan.count > 0) {
        co_await engine::WaitRealSeconds(1.0 / std::max(FPS, 1));
        --plan.count;
        currValue_ = plan.count == 0 ? targetValue_ : StepToward(currValue_, plan.step, targetValue_);
        SetValue(currValue_);
    }
}

template <class Derived, class T>
void CountingNumberWatcher<Derived, T>::Show(T value) {
    initialized_ = true;
    currValue_ = value;
    SetValue(value);
}

template <class Derived, class T>
void CountingNumberWatcher<Derived, T>::SetValue(T value) {
    if (!text_.Get() && !richText_.Get()) {
        text_ = gameObject()->template GetComponent<engine::Text>();
        if (!text_.Get()) richText_ = gameObject()->template GetComponent<engine::RichText>();
    }
    const std::string shown = GroupedNumberText(value);
    if (engine::Text* text = text_.Get())
        text->SetText(shown);
    else if (engine::RichText* rich = richText_.Get())
        rich->SetText(shown);
    else
        Log::Error(std::string(ShortKind(Derived::kTypeName)) + " " +
                   EngineExtension::GetFullPath(gameObject()) + " require Text/RichText");
}

template class CountingNumberWatcher<NumberDanceWatcher, int>;
template class CountingNumberWatcher<LongNumberDanceWatcher, int64_t>;

}  // namespace Vorlin::MVVM::Watcher
