// A recycling grid whose cells a data source fills.
#pragma once

#include <memory>
#include <unordered_set>

#include "engine/ui/RecyclingGrid.h"
#include "ui/lists/ScrollDataSource.h"

namespace Vorlin {

/// A grid's plain cell holder: a cell's view root and its item index.
class BaseCellViewsHolder : public engine::CellViewsHolder {};

/// A recycling grid fed cell by cell: every cell bound to an item goes to `DataSource.SetupNode(cell view,
/// index + 1)` and, when it leaves the item, to `RemoveNode(cell view)`, as in OptimizedScrollView.
class GridScrollView : public engine::RecyclingGrid {
public:
    static constexpr const char* kTypeName = "Vorlin.GridScrollView";

    /// What fills the cells: the contract of the lists (ScrollDataSource), per cell.
    using IDataSource = ScrollDataSource;

    engine::GridParams Parameters;
    std::shared_ptr<IDataSource> DataSource;

    engine::GridParams& GridParameters() override { return Parameters; }
    int BoundCount() const { return static_cast<int>(viewsHodlerHashSet_.size()); }

protected:
    void OnListInitialized() override;
    std::unique_ptr<engine::CellViewsHolder> CreateCellHolder() override {
        return std::make_unique<BaseCellViewsHolder>();
    }
    void BindCell(engine::CellViewsHolder& cell) override;
    void UnbindCell(engine::CellViewsHolder& cell, int nextItem) override;

private:
    std::unordered_set<BaseCellViewsHolder*> viewsHodlerHashSet_;
};

}  // namespace Vorlin
