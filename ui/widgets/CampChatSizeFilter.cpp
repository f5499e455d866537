/*
 * Gives the flexible part of a panel the height its fixed part leaves over. Setters and layout
 * events go through SetDirty, which requests a rebuild; the layout pass then calls
 * SetLayoutVertical to do the sizing.
 */
#include "ui/widgets/CampChatSizeFilter.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace Vorlin {

engine::RectTransform* CampChatSizeFilter::Rect() {
    if (m_Rect.IsNull()) m_Rect = GetComponent<engine::RectTransform>();
    return m_Rect.Get();
}

void CampChatSizeFilter::SetFixedSizeTransform(engine::RectTransform* rect) {
    m_FixedSizeTransform = rect;
    SetDirty();
}

void CampChatSizeFilter::SetFlexibleRectTransfom(engine::RectTransform* rect) {
    m_FlexibleRect = rect;
    SetDirty();
}

void CampChatSizeFilter::SetLayoutVertical() {
    engine::RectTransform* fixed = m_FixedSizeTransform.Get();
    engine::RectTransform* flexible = m_FlexibleRect.Get();
    engine::RectTransform* own = Rect();
    if (!fixed || !flexible || !own) return;
    const float panel = own->rect().height;
    // A panel of 600 with a preferred height of 180 leaves 420; a preferred height of 700 leaves 0
    // by the clamp below. An inactive fixed part gives up its space.
    const float natural =
        fixed->gameObject()->activeSelf() ? engine::LayoutUtility::GetPreferredHeight(*fixed) : 0.f;
    flexible->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                        std::max(0.f, panel - natural));
}

void CampChatSizeFilter::SetDirty() {
    if (!isActiveAndEnabled()) return;
    if (engine::CanvasUpdateRegistry::IsRebuildingLayout()) {
        // Waits a frame, so the request is not made inside the running rebuild.
        StartRoutine(DelayedSetDirty());
        return;
    }
    engine::LayoutRebuilder::MarkLayoutForRebuild(Rect());
}

engine::Routine CampChatSizeFilter::DelayedSetDirty() {
    co_await engine::NextFrame{};
    engine::LayoutRebuilder::MarkLayoutForRebuild(Rect());
}

void CampChatSizeFilter::OnEnable() {
    UIBehaviour::OnEnable();
    SetDirty();
}

void CampChatSizeFilter::OnDisable() {
    // Marks directly, because SetDirty drops requests from a component that is not active and
    // enabled.
    engine::LayoutRebuilder::MarkLayoutForRebuild(Rect());
    UIBehaviour::OnDisable();
}

void CampChatSizeFilter::OnRectTransformDimensionsChange() {
    UIBehaviour::OnRectTransformDimensionsChange();
    SetDirty();
}

}  // namespace Vorlin
