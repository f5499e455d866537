// A recycling list whose rows a script data source fills.
#pragma once

#include <memory>
#include <unordered_set>

#include "engine/ui/RecyclingList.h"
#include "ui/lists/ScrollDataSource.h"

namespace Vorlin {

/// A single-column (or single-row) recycling list. The panel's script owns every row's data: each view
/// bound to an item goes to `DataSource.SetupNode(view, index + 1)` and, when it leaves the item, to
/// `RemoveNode(view)` (only when it was set up since it last left an item).
class OptimizedScrollView : public engine::RecyclingList {
public:
    static constexpr const char* kTypeName = "Vorlin.OptimizedScrollView";

    /// What fills the rows (ScrollDataSource).
    using IDataSource = ScrollDataSource;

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
