// A recycling list whose rows a script data source fills.
#pragma once

#include <memory>
#include <unordered_set>

#include "engine/ui/RecyclingList.h"

namespace engine {
class RectTransform;
}

namespace Vorlin {

/// A single-column (or single-row) recycling list. The panel's script owns every row's data: each view
/// bound to an item goes to `DataSource.SetupNode(view, index + 1)` and, when it leaves the item, to
/// `RemoveNode(view)` (only when it was set up since it last left an item).
class OptimizedScrollView : public engine::RecyclingList {
public:
    static constexpr const char* kTypeName = "Vorlin.OptimizedScrollView";

    /// What fills the rows; scripts stand in for it with a table of the three functions.
    class IDataSource {
    public:
        virtual ~IDataSource() = default;
        /// The list has finished its own initialisation.
        virtual void OnInitialized() = 0;
        /// Fill `transform` (a row's view root) with item `index`, counted from 1. True when the view's size
        /// may have changed, so the list measures it again after the layout.
        virtual bool SetupNode(engine::RectTransform* transform, int index) = 0;
        /// `transform` no longer shows an item.
        virtual void RemoveNode(engine::RectTransform* transform) = 0;
    };

    engine::ListParams Parameters;
    /// Set by the panel's script before rows are bound.
    std::shared_ptr<IDataSource> DataSource;

    engine::ListParams& Params() override { return Parameters; }
    /// Views set up and not yet removed.
    int BoundCount() const { return static_cast<int>(viewsHodlerHashSet_.size()); }

protected:
    void OnListInitialized() override;
    void BindHolder(engine::ItemViewsHolder& holder) override;
    void UnbindHolder(engine::ItemViewsHolder& holder, int nextLine) override;

private:
    std::unordered_set<engine::ItemViewsHolder*> viewsHodlerHashSet_;
};

}  // namespace Vorlin
