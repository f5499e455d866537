// Sizes the flexible part of a chat panel to what the part of natural height leaves of the panel.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {
class RectTransform;
}

namespace Vorlin {

/// In the layout pass the flexible part's height (anchors kept) becomes the panel's height minus the fixed
/// part's preferred height (0 while the fixed part's object is inactive by its own flag), never below 0. It
/// asks for a new pass when enabled or disabled, when its rectangle's size or its children change, and when
/// either part is set; a request made while the layout is being rebuilt waits one frame.
class CampChatSizeFilter : public engine::UIBehaviour,
                           public engine::ILayoutGroup,
                           public engine::ILayoutSelfController {
public:
    static constexpr const char* kTypeName = "Vorlin.CampChatSizeFilter";

    engine::RectTransform* FixedSizeTransform() const { return m_FixedSizeTransform.Get(); }
    void SetFixedSizeTransform(engine::RectTransform* rect);
    engine::RectTransform* FlexibleRectTransfom() const { return m_FlexibleRect.Get(); }
    void SetFlexibleRectTransfom(engine::RectTransform* rect);

    void SetLayoutHorizontal() override {}
    void SetLayoutVertical() override;

    engine::Ref<engine::RectTransform> m_FixedSizeTransform;
    engine::Ref<engine::RectTransform> m_FlexibleRect;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;
    void OnTransformChildrenChanged() override { SetDirty(); }

private:
    engine::RectTransform* Rect();
    void SetDirty();
    engine::Routine DelayedSetDirty();

    engine::Ref<engine::RectTransform> m_Rect;
};

}  // namespace Vorlin
