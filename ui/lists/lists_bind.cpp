// Script and template view of the script-fed lists, the centring list with its watchers, and ScrollToChild.
#include <functional>

#include "engine/script/Bind.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiScriptValues.h"
#include "framework/mvvm/WatcherBind.h"
#include "ui/WidgetTypes.h"
#include "ui/lists/CenterScrollView.h"
#include "ui/lists/CenterScrollViewWatchers.h"
#include "ui/lists/GridScrollView.h"
#include "ui/lists/OptimizedScrollView.h"
#include "ui/lists/ScriptDataSource.h"
#include "ui/lists/ScrollToChild.h"

// Marks the parameter struct as a script value. The specialisation has to stand before the first
// use that would instantiate the general template for this type.
template <>
struct engine::script::IsScriptValue<Pelk::MyParams> : std::true_type {};

namespace widgets {

namespace {

using engine::script::LuaTable;

// `DataSource`: a script table of OnInitialized, SetupNode and RemoveNode stands in for the data source; it
// reads back as that table (nil for a data source of client code).
template <class List, class B>
void ScriptDataSourceProperty(engine::script::Class<List, B>& c) {
    // Needs a `DataSource` member that accepts a shared pointer to ScriptDataSource. Reading
    // unwraps the table from the adapter and does not expose the adapter itself.
    c.template Property<[](const List& l) {
        return LuaTable(Vorlin::ScriptDataSource::TableOf(l.DataSource.get()));
    },
                        [](List& l, LuaTable t) {
                            // Each assigned table gets a new adapter, so lists given the same
                            // table share its data but not the adapter. A value that is not a
                            // table clears the source. Views already set up are later removed
                            // through whichever source is current then, or just forgotten when
                            // there is none.
                            if (t.IsTable())
                                l.DataSource = std::make_shared<Vorlin::ScriptDataSource>(t);
                            else
                                l.DataSource = nullptr;
                        }>("DataSource", engine::script::kScript | engine::script::kDebug);
}

}  // namespace

// The list, the grid and the centring list go through the same `DataSource` helper, so scripts set
// and read it alike on all three.
void RegisterListTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using Pelk::CenterScrollView;
    using Vorlin::GridScrollView;
    using Vorlin::OptimizedScrollView;

    auto list = Class<OptimizedScrollView, engine::RecyclingList>(reg, OptimizedScrollView::kTypeName);
    list.Field<&OptimizedScrollView::Parameters>();
    ScriptDataSourceProperty(list);

    auto grid = Class<GridScrollView, engine::RecyclingGrid>(reg, GridScrollView::kTypeName);
    grid.Field<&GridScrollView::Parameters>();
    ScriptDataSourceProperty(grid);

    auto params = Class<Pelk::MyParams>(reg, "Pelk.MyParams");
    // Lets scripts create a parameter set of their own, starting from the struct's defaults.
    params.Constructor<[] { return Pelk::MyParams{}; }>();
    // Adds the general list parameters to this type; the two alpha fields that follow are its own.
    engine::ListParamFields(params);
    params.Field<&Pelk::MyParams::selectedAlpha>().Field<&Pelk::MyParams::nonSelectedAlpha>();

    auto center = Class<CenterScrollView, engine::RecyclingList>(reg, CenterScrollView::kTypeName);
    center.Field<&CenterScrollView::Parameters>()
        .Field<&CenterScrollView::selectedValue>()
        .Event<&CenterScrollView::OnSelect>();
    ScriptDataSourceProperty(center);

    namespace watchers = Vorlin::MVVM::WatcherBind;
    watchers::ModelKind<Pelk::CenterScrollViewValueWatcher>(reg);
    watchers::WithCallback(watchers::Targeted<Pelk::CenterScrollViewActionWatcher>(reg));

    using Vorlin::ScrollToChild;
    // Writing `Child` goes through SetChild, so assigning it from a script starts the scroll as
    // well as storing the child.
    Class<ScrollToChild, engine::Behaviour>(reg, ScrollToChild::kTypeName)
        .Field<&ScrollToChild::ScrollArea>()
        .Field<&ScrollToChild::Duration>()
        .Property<&ScrollToChild::Child, &ScrollToChild::SetChild>(kScript | kDebug)
        .Method<&ScrollToChild::ScrollToCenter>();
}

}  // namespace widgets
