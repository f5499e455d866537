// Script and template view of the recycling list and grid.
#include <functional>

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

    // The class handle is kept in a variable because ListParamFields takes it by non-const
    // reference, which a temporary from a chained call could not bind to.
    auto list = Class<ListParams>(reg, "ListParams");
    list.Constructor<[] { return ListParams{}; }>();
    ListParamFields(list);
    auto grid = Class<GridParams>(reg, "GridParams");
    grid.Constructor<[] { return GridParams{}; }>();
    // GridParams is registered without ListParams as its base, so the shared fields are added to
    // it again through the same helper. Only the three fields of its own are listed by hand.
    ListParamFields(grid);
    grid.Field<&GridParams::cellPrefab>()
        .Field<&GridParams::cellsPerLine>()
        .Field<&GridParams::cellSpacing>();

    // Scrolling state and measurements are properties without a setter, so a script changes them
    // through the methods. The empty functions among the defaults let a script call SmoothScrollTo
    // without callbacks.
    Class<RecyclingList, UIBehaviour>(reg, "RecyclingList")
        .Property<&RecyclingList::IsInitialized>(kScript | kDebug)
        .Method<&RecyclingList::Init>()
        .Method<&RecyclingList::ResetItems>()
        .Method<&RecyclingList::GetItemsCount>()
        .Method<&RecyclingList::Refresh>()
        .Method<&RecyclingList::GetItemSize>()
        .Method<&RecyclingList::SetItemSize>()
        .Method<&RecyclingList::RemeasureAfterLayout>()
        .Method<&RecyclingList::ScrollTo>(Defaults(0.f, 0.f))
        .Method<&RecyclingList::SmoothScrollTo>(
            Defaults(0.f, 0.f, std::function<bool(float)>{}, std::function<void()>{}, false))
        .Property<&RecyclingList::IsSmoothScrolling>(kScript | kDebug)
        .Method<&RecyclingList::CancelSmoothScroll>()
        .Property<&RecyclingList::VisibleCount>(kScript | kDebug)
        .Property<&RecyclingList::ScrollOffset>(kScript | kDebug)
        .Property<&RecyclingList::ContentLength>(kScript | kDebug);
    // Methods such as Init and ScrollTo come from the list registration above, so the list has to
    // be registered as the base.
    Class<RecyclingGrid, RecyclingList>(reg, "RecyclingGrid")
        .Property<&RecyclingGrid::CellsPerLine>(kScript | kDebug);
}

}  // namespace engine
