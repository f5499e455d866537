// Which fingers drive a drag.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/input/FingerSelectable.h"
#include "engine/input/Fingers.h"

namespace engine {

class GameObject;

/// A choice of the current fingers: all of them, or only those added by hand (AddFinger); by default
/// without the fingers that went down on the UI; and none at all while a required selectable is set and
/// not selected.
struct FingerFilter {
    enum class FilterType : int32_t { AllFingers = 0, ManuallyAddedFingers = 1 };

    FilterType filter = FilterType::AllFingers;
    bool ignoreStartedOverGui = true;
    Ref<FingerSelectable> requiredSelectable;

    /// Takes the object's FingerSelectable as the required selectable when it has one.
    void UpdateRequiredSelectable(const GameObject* go);
    /// The hand-picked list, by finger index; a finger leaves it once it is gone.
    void AddFinger(int index);
    void RemoveFinger(int index);
    void RemoveAllFingers() { m_manual.clear(); }
    const std::vector<int>& manualFingers() const { return m_manual; }

    /// The chosen fingers of this frame, lifted ones included unless `ignoreUpFingers`. The list is the
    /// filter's own, valid until the next call.
    const std::vector<Finger>& UpdateAndGetFingers(bool ignoreUpFingers = false);

private:
    std::vector<int> m_manual;
    std::vector<Finger> m_chosen;
};

}  // namespace engine
