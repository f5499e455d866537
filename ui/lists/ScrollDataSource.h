// What fills the views of a script-fed list: rows of a list or cells of a grid.
#pragma once

namespace engine {
class RectTransform;
}

namespace Vorlin {

/// The data-source contract of the script-fed lists (OptimizedScrollView::IDataSource, and the same for
/// grids and the centring list); scripts stand in for it with a table of the three functions.
class ScrollDataSource {
public:
    virtual ~ScrollDataSource() = default;
    /// The list has finished its own initialisation.
    virtual void OnInitialized() = 0;
    /// Fill `transform` (a view root) with item `index`, counted from 1. True when the view's size may
    /// have changed, so the list measures it again after the layout.
    virtual bool SetupNode(engine::RectTransform* transform, int index) = 0;
    /// `transform` no longer shows an item.
    virtual void RemoveNode(engine::RectTransform* transform) = 0;
};

}  // namespace Vorlin
