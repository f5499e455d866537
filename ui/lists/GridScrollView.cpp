/*
 * Forwards a recycling grid's initialise, bind and unbind hooks to its data source through the
 * shared list helpers. One set of holders records the cells that are set up, so a repeated unbind
 * reaches the source once.
 */
#include "ui/lists/GridScrollView.h"

#include "ui/lists/DataSourceBinding.h"

namespace Vorlin {

void GridScrollView::OnListInitialized() {
    lists::InitializedToDataSource(DataSource.get(), *this, "GridScrollView");
}

void GridScrollView::BindCell(engine::CellViewsHolder& cell) {
    lists::BindToDataSource(DataSource.get(), viewsHodlerHashSet_, static_cast<BaseCellViewsHolder&>(cell),
                            *this, "GridScrollView");
}

void GridScrollView::UnbindCell(engine::CellViewsHolder& cell, int nextItem) {
    RecyclingGrid::UnbindCell(cell, nextItem);
    lists::UnbindFromDataSource(DataSource.get(), viewsHodlerHashSet_,
                                static_cast<BaseCellViewsHolder&>(cell), *this, "GridScrollView");
}

}  // namespace Vorlin
