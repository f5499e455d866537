// Size overrides a designer puts on a UI object for the layout.
#pragma once

#include "engine/ui/Layout.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

/// Minimum, preferred and flexible sizes for the layout, each -1 (no opinion) by default, with priority 1
/// so they win over what a text or an image reports. Negative values (and NaN) read as -1. Changes mark
/// the layout for rebuild.
class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    float minWidth() const override { return m_minWidth; }
    void SetMinWidth(float v) { Set(m_minWidth, v); }
    float minHeight() const override { return m_minHeight; }
    void SetMinHeight(float v) { Set(m_minHeight, v); }
    float preferredWidth() const override { return m_preferredWidth; }
    void SetPreferredWidth(float v) { Set(m_preferredWidth, v); }
    float preferredHeight() const override { return m_preferredHeight; }
    void SetPreferredHeight(float v) { Set(m_preferredHeight, v); }
    float flexibleWidth() const override { return m_flexibleWidth; }
    void SetFlexibleWidth(float v) { Set(m_flexibleWidth, v); }
    float flexibleHeight() const override { return m_flexibleHeight; }
    void SetFlexibleHeight(float v) { Set(m_flexibleHeight, v); }
    int layoutPriority() const override { return m_layoutPriority; }
    void SetLayoutPriority(int v);
    /// Left out of the parent group's layout. Default false.
    bool ignoreLayout() const override { return m_ignoreLayout; }
    void SetIgnoreLayout(bool v);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(float& field, float v);
    void MarkDirty();

    float m_minWidth = -1, m_minHeight = -1;
    float m_preferredWidth = -1, m_preferredHeight = -1;
    float m_flexibleWidth = -1, m_flexibleHeight = -1;
    int m_layoutPriority = 1;
    bool m_ignoreLayout = false;
};

}  // namespace engine
