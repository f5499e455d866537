/*
 * Holds a group's settings and works out what the groups around an object add up to. The three
 * static queries share ForEachGroup, which climbs from the object towards the root: CombinedAlpha
 * visits every group that counts, while the two Allows queries stop at the first refusal. Results
 * are computed afresh at each call, not stored.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// Calls f for each live group from the object upward; stops after a group that ignores its parents, or
// when f answers false.
template <class F>
void ForEachGroup(const GameObject* go, F&& f) {
    std::vector<CanvasGroup*> groups;
    while (go) {
        groups.clear();
        go->GetComponents(groups);
        bool stop = false;
        for (CanvasGroup* g : groups) {
            // Skipped before its ignoreParentGroups is read, so a disabled group cannot cut off
            // the groups above it.
            if (!g->isActiveAndEnabled()) continue;
            if (!f(*g)) return;
            // Only noted here: the remaining groups on the same object still count before the
            // climb ends.
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) return;
        Transform* p = go->transform()->parent();
        go = p ? p->gameObject() : nullptr;
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float value) {
    // Clamping comes before the comparison, so setting 1.5 on a group already at 1 changes nothing
    // and sends no notification.
    value = std::clamp(value, 0.f, 1.f);
    if (value == m_alpha) return;
    m_alpha = value;
    Notify(UIProperty::Alpha);
}

void CanvasGroup::SetInteractable(bool value) {
    if (value == m_interactable) return;
    m_interactable = value;
    Notify(UIProperty::Interactable);
}

void CanvasGroup::SetBlocksRaycasts(bool value) {
    if (value == m_blocksRaycasts) return;
    m_blocksRaycasts = value;
    Notify(UIProperty::BlocksRaycasts);
}

void CanvasGroup::SetIgnoreParentGroups(bool value) {
    if (value == m_ignoreParentGroups) return;
    m_ignoreParentGroups = value;
    Notify(UIProperty::IgnoreParentGroups);
}

float CanvasGroup::CombinedAlpha(const GameObject* go) {
    float a = 1;
    ForEachGroup(go, [&](const CanvasGroup& g) {
        // Two nested groups at 0.5 each give 0.25.
        a *= g.alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    bool ok = true;
    // The assignment both records the answer and, when false, ends the walk; with no live group ok
    // stays true.
    ForEachGroup(go, [&](const CanvasGroup& g) { return ok = g.interactable(); });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
    bool ok = true;
    ForEachGroup(go, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts(); });
    return ok;
}

}  // namespace engine
