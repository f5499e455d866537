// Fades and gates a whole UI subtree at once.
#pragma once

#include "engine/ui/UIBehaviour.h"

namespace engine {

class GameObject;

/// Alpha, interaction and raycast switches for the object and everything below it. Groups multiply their
/// alpha and combine their switches with the groups above them, up to a group that ignores its parents.
/// A disabled group has no effect.
class CanvasGroup : public UIBehaviour {
public:
    /// Opacity in [0, 1] (clamped). Default 1.
    float alpha() const { return m_alpha; }
    void SetAlpha(float value);
    /// Whether widgets below accept input. Default true.
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool value);
    /// Whether widgets below can be hit by pointer rays. Default true.
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool value);
    /// When set, the groups above this one do not count. Default false.
    bool ignoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool value);

    /// The product of the alpha of every live group on the object and above it (1 with none).
    static float CombinedAlpha(const GameObject* go);
    /// False when a live group on the object or above it is not interactable.
    static bool AllowsInteraction(const GameObject* go);
    /// False when a live group on the object or above it does not block raycasts.
    static bool AllowsRaycasts(const GameObject* go);

private:
    float m_alpha = 1;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace engine
