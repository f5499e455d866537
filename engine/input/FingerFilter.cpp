/*
 * Picks which of the frame's tracked fingers a drag helper gets. UpdateAndGetFingers rebuilds the
 * choice from the Fingers service on each call, so a changed setting or hand-picked index counts
 * from the next call. Duplicates are kept out of the hand-picked list when a finger is added.
 */
#include "engine/input/FingerFilter.h"

#include <algorithm>

#include "engine/core/GameObject.h"

namespace engine {

void FingerFilter::UpdateRequiredSelectable(const GameObject* go) {
    // A null object, or one without the component, leaves the earlier requirement in place rather
    // than clearing it.
    if (FingerSelectable* s = go ? go->GetComponent<FingerSelectable>() : nullptr) requiredSelectable = s;
}

void FingerFilter::AddFinger(int index) {
    if (std::find(m_manual.begin(), m_manual.end(), index) == m_manual.end()) m_manual.push_back(index);
}

void FingerFilter::RemoveFinger(int index) {
    std::erase(m_manual, index);
}

const std::vector<Finger>& FingerFilter::UpdateAndGetFingers(bool ignoreUpFingers) {
    // Cleared ahead of the early returns, so a missing service or an unselected selectable gives
    // an empty list, not the fingers of the last call.
    m_chosen.clear();
    const Fingers* all = Fingers::Get();
    if (!all) return m_chosen;
    // Hand-picked fingers that are gone leave the list.
    std::erase_if(m_manual, [&](int index) { return all->Find(index) == nullptr; });
    // A required selectable that has been destroyed no longer holds the fingers back.
    const FingerSelectable* required = requiredSelectable.Get();
    if (required && !required->isSelected()) return m_chosen;
    for (const Finger& f : all->fingers()) {
        if (ignoreUpFingers && f.up) continue;
        if (ignoreStartedOverGui && f.startedOverGui) continue;
        if (filter == FilterType::ManuallyAddedFingers &&
            std::find(m_manual.begin(), m_manual.end(), f.index) == m_manual.end())
            continue;
        m_chosen.push_back(f);
    }
    return m_chosen;
}

}  // namespace engine
