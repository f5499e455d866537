/*
 * Stores size overrides and turns each real change into a notification and, while active and
 * enabled, a rebuild mark. Enabling and disabling mark too, as the element's sizes then start or
 * stop counting.
 */
#include "engine/ui/LayoutElement.h"

#include <cmath>

#include "engine/ui/LayoutRebuilder.h"

namespace engine {

void LayoutElement::Set(float& field, float v) {
    // The negated test also catches NaN, so repeated NaN compares equal to -1.
    if (!(v >= 0)) v = -1;
    if (v == field) return;
    field = v;
    MarkDirty();
}

void LayoutElement::SetLayoutPriority(int v) {
    if (v == m_layoutPriority) return;
    m_layoutPriority = v;
    MarkDirty();
}

void LayoutElement::SetIgnoreLayout(bool v) {
    if (v == m_ignoreLayout) return;
    m_ignoreLayout = v;
    MarkDirty();
}

void LayoutElement::MarkDirty() {
    Notify(UIProperty::Layout);
    if (isActiveAndEnabled()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutElement::OnEnable() {
    UIBehaviour::OnEnable();
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutElement::OnDisable() {
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
    UIBehaviour::OnDisable();
}

}  // namespace engine
