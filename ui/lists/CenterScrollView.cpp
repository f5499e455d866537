/*
 * A recycling list that leaves the filling of its rows to a data source and treats the middle
 * visible row as selected. Holders are made from the item prefab, then bound and unbound through
 * shared helpers that both receive viewsHodlerHashSet_. Selection runs each frame after the base
 * update, so it works on the rows that update left visible.
 */
#include "ui/lists/CenterScrollView.h"

#include <exception>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/core/EngineExtension.h"
#include "framework/log/Log.h"
#include "ui/lists/DataSourceBinding.h"

namespace Pelk {

void MyItemViewsHolder::CollectViews() {
    ItemViewsHolder::CollectViews();
    engine::RectTransform* r = root();
    canvasGroup = r ? r->GetComponent<engine::CanvasGroup>() : nullptr;
    if (r && canvasGroup.IsNull())
        Vorlin::Log::Error("CenterScrollView: row " + Vorlin::EngineExtension::GetFullPath(r) +
                           " has no CanvasGroup on its root; its opacity is left alone");
}

void CenterScrollView::OnListInitialized() {
    Vorlin::lists::InitializedToDataSource(DataSource.get(), *this, "CenterScrollView");
}

std::unique_ptr<engine::ItemViewsHolder> CenterScrollView::CreateHolder(int line) {
    auto h = std::make_unique<MyItemViewsHolder>();
    // When Init fails, the new holder is destroyed on return and the list receives null.
    if (!h->Init(Parameters.itemPrefab.Get(), Content(), line)) return nullptr;
    return h;
}

void CenterScrollView::BindHolder(engine::ItemViewsHolder& holder) {
    Vorlin::lists::BindToDataSource(DataSource.get(), viewsHodlerHashSet_, holder, *this, "CenterScrollView");
}

void CenterScrollView::UnbindHolder(engine::ItemViewsHolder& holder, int nextLine) {
    RecyclingList::UnbindHolder(holder, nextLine);
    Vorlin::lists::UnbindFromDataSource(DataSource.get(), viewsHodlerHashSet_, holder, *this,
                                        "CenterScrollView");
}

void CenterScrollView::Update() {
    RecyclingList::Update();
    Select();
}

void CenterScrollView::Select() {
    const auto& visible = visibleHolders();
    if (!IsInitialized() || visible.empty()) return;
    // Integer division sets the position: 5 visible rows give 2, and 4 rows also give 2.
    const engine::ItemViewsHolder* middle = visible[visible.size() / 2];
    const int old = selectedValue;
    // Stored before the event is raised, so a listener reading selectedValue sees the new item,
    // and a listener that throws does not get the same selection again next frame.
    selectedValue = middle->itemIndex;
    // The cast relies on CreateHolder making nothing but MyItemViewsHolder. Opacity is set even
    // when the selection stays the same, because other rows may have come into view.
    for (engine::ItemViewsHolder* h : visible)
        if (engine::CanvasGroup* group = static_cast<MyItemViewsHolder*>(h)->canvasGroup.Get())
            group->SetAlpha(h == middle ? Parameters.selectedAlpha : Parameters.nonSelectedAlpha);
    if (selectedValue == old) return;
    try {
        OnSelect.Raise(selectedValue);
    } catch (const std::exception& e) {
        Vorlin::Log::Error("CenterScrollView on " + Vorlin::EngineExtension::GetFullPath(this) +
                           ": an OnSelect listener failed: " + e.what());
    }
}

}  // namespace Pelk
