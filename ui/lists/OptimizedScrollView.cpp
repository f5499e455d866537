/*
 * Connects a recycling list's lifecycle hooks to its data source, handing over the list's own set
 * of holders so the shared helpers can pair set-up with removal.
 */
#include "ui/lists/OptimizedScrollView.h"

#include "ui/lists/DataSourceBinding.h"

namespace Vorlin {

void OptimizedScrollView::OnListInitialized() {
    lists::InitializedToDataSource(DataSource.get(), *this, "OptimizedScrollView");
}

void OptimizedScrollView::BindHolder(engine::ItemViewsHolder& holder) {
    lists::BindToDataSource(DataSource.get(), viewsHodlerHashSet_, holder, *this, "OptimizedScrollView");
}

void OptimizedScrollView::UnbindHolder(engine::ItemViewsHolder& holder, int nextLine) {
    // The base unbinds first; RemoveNode follows.
    RecyclingList::UnbindHolder(holder, nextLine);
    lists::UnbindFromDataSource(DataSource.get(), viewsHodlerHashSet_, holder, *this, "OptimizedScrollView");
}

}  // namespace Vorlin
