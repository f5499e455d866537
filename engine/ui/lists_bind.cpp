// Script and template view of the recycling list and grid.
#include <functional>
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/script/Bind.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingGrid.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/UiScriptValues.h"
#include "engine/ui/UiTypes.h"

namespace engine {

void RegisterUiListTypes(script::TypeRegistry& reg) {
    using namespace script;

    auto list = Class<ListParams>(reg, "ListParams");
    list.Constructor<[] { return ListParams{}; }>();
    ListParamFields(list);
    auto grid = Class<GridParams>(reg, "GridParams");
    grid.Constructor<[] { return GridParams{}; }>();
    ListParamFields(grid);
    grid.Field<&GridParams::cellPrefab>("cellPrefab")
        .Field<&GridParams::cellsPerLine>("cellsPerLine")
        .Field<&GridParams::cellSpacing>("cellSpacing");

    Class<RecyclingList, UIBehaviour>(reg, "RecyclingList")
        .Property<&RecyclingList::IsInitialized>("IsInitialized", kScript | kDebug)
        .Method<&RecyclingList::Init>("Init")
        .Method<&RecyclingList::ResetItems>("ResetItems")
        .Method<&RecyclingList::GetItemsCount>("GetItemsCount")
        .Method<&RecyclingList::Refresh>("Refresh")
        .Method<&RecyclingList::GetItemSize>("GetItemSize")
        .Method<&RecyclingList::SetItemSize>("SetItemSize")
        .Method<&RecyclingList::RemeasureAfterLayout>("RemeasureAfterLayout")
        .Method<[](RecyclingList& l, int item, std::optional<float> offset, std::optional<float> pivot) {
            l.ScrollTo(item, offset.value_or(0.f), pivot.value_or(0.f));
        }>("ScrollTo")
        .Method<[](RecyclingList& l, int item, float duration, std::optional<float> offset,
                   std::optional<float> pivot, std::function<bool(float)> progress,
                   std::function<void()> done, std::optional<bool> override_) {
            return l.SmoothScrollTo(item, duration, offset.value_or(0.f), pivot.value_or(0.f),
                                    std::move(progress), std::move(done), override_.value_or(false));
        }>("SmoothScrollTo")
        .Property<&RecyclingList::IsSmoothScrolling>("IsSmoothScrolling", kScript | kDebug)
        .Method<&RecyclingList::CancelSmoothScroll>("CancelSmoothScroll")
        .Property<&RecyclingList::VisibleCount>("VisibleCount", kScript | kDebug)
        .Property<&RecyclingList::ScrollOffset>("ScrollOffset", kScript | kDebug)
        .Property<&RecyclingList::ContentLength>("ContentLength", kScript | kDebug);
    Class<RecyclingGrid, RecyclingList>(reg, "RecyclingGrid")
        .Property<&RecyclingGrid::CellsPerLine>("CellsPerLine", kScript | kDebug);
}

}  // namespace engine
