// A script-fed recycling list whose middle visible row is the selected one.
#pragma once

#include <memory>
#include <unordered_set>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/RecyclingList.h"
#include "ui/lists/OptimizedScrollView.h"

namespace engine {
class CanvasGroup;
}

namespace Pelk {

/// The list's parameters with the opacities of the selected row and of every other visible row.
struct MyParams : engine::ListParams {
    float selectedAlpha = 1;
    float nonSelectedAlpha = 0.5f;
};

/// A row view with the canvas group of its root, which the selection dims.
class MyItemViewsHolder : public engine::ItemViewsHolder {
public:
    engine::Ref<engine::CanvasGroup> canvasGroup;

protected:
    /// A root without a canvas group is one Error line; that row's opacity is then left alone.
    void CollectViews() override;
};

/// Fed like Vorlin.OptimizedScrollView (`SetupNode(view, index + 1)`, `RemoveNode(view)`). After the list's
/// own step each frame, the visible row at position count / 2 (the later of the two middle rows for an even
/// count) is selected: it takes `selectedAlpha`, the other visible rows `nonSelectedAlpha`, and a change of
/// the selected item (0-based) raises `OnSelect`.
class CenterScrollView : public engine::RecyclingList {
public:
    static constexpr const char* kTypeName = "Pelk.CenterScrollView";

    /// Item index (from 0) of the row selected at the last frame; 1 until the first selection, so a first
    /// middle row of item 1 raises nothing.
    int selectedValue = 1;
    std::shared_ptr<Vorlin::OptimizedScrollView::IDataSource> DataSource;
    /// The newly selected item index (from 0).
    engine::Event<int> OnSelect;
    MyParams Parameters;

    engine::ListParams& Params() override { return Parameters; }
    int BoundCount() const { return static_cast<int>(viewsHodlerHashSet_.size()); }

protected:
    void Update() override;
    void OnListInitialized() override;
    std::unique_ptr<engine::ItemViewsHolder> CreateHolder(int line) override;
    void BindHolder(engine::ItemViewsHolder& holder) override;
    void UnbindHolder(engine::ItemViewsHolder& holder, int nextLine) override;

private:
    void Select();
    std::unordered_set<engine::ItemViewsHolder*> viewsHodlerHashSet_;
};

}  // namespace Pelk
