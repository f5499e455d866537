// The grid form of the recycling list: each row of the list is a line of cells.
#pragma once

#include <memory>
#include <vector>

#include "engine/ui/RecyclingList.h"

namespace engine {

/// One cell of a grid: its root and the cell (item) index it shows.
class CellViewsHolder : public ItemViewsHolder {};

/// Settings of a grid. `itemPrefab` is not used: the grid makes its lines itself.
struct GridParams : ListParams {
    /// The view each cell is copied from.
    Ref<GameObject> cellPrefab;
    /// Cells side by side in one line (at least 1).
    int cellsPerLine = 1;
    /// Canvas units between two cells of a line.
    float cellSpacing = 0;
};

/// A recycling grid: lines of `cellsPerLine` cells scroll like the rows of a list, and the hooks are per
/// cell: BindCell (a cell takes an item; again on a refresh) and UnbindCell (with the item it takes next or
/// -1, before it takes another). A line's cells past the last item are hidden and unbound. A line is as
/// long as the cell prefab (or `defaultItemSize`); cells sit from the line's start across it.
class RecyclingGrid : public RecyclingList {
public:
    ListParams& Params() final { return GridParameters(); }
    virtual GridParams& GridParameters() = 0;
    const GridParams& GridParameters() const { return const_cast<RecyclingGrid*>(this)->GridParameters(); }

    int GetItemsCount() const override { return m_cells; }
    int CellsPerLine() const { return std::max(1, GridParameters().cellsPerLine); }
    /// The visible cells, in item order.
    void GetVisibleCells(std::vector<CellViewsHolder*>& out) const;

protected:
    virtual std::unique_ptr<CellViewsHolder> CreateCellHolder() {
        return std::make_unique<CellViewsHolder>();
    }
    virtual void BindCell(CellViewsHolder& /*cell*/) {}
    virtual void UnbindCell(CellViewsHolder& /*cell*/, int /*nextItem*/) {}

    void ApplyCount(int count) override;
    std::unique_ptr<ItemViewsHolder> CreateHolder(int line) final;
    void BindHolder(ItemViewsHolder& holder) final;
    void UnbindHolder(ItemViewsHolder& holder, int nextLine) final;
    int LineOfItem(int item) const override { return item / CellsPerLine(); }
    float DefaultLineSize() const override;

private:
    int m_cells = 0;
};

}  // namespace engine
