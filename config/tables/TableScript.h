// Configuration rows handed to scripts. Rows have no script type: a script reads a fresh table of the row's
// fields by name (lists as arrays, enumerations as their numbers), or nil without a row. Brings in the
// binder, so only *_bind.cpp files include it:
//
//   .Property<[](const Spawner& s) { return table::ScriptRow{s.regionDef}; }>("RegionDefine", kScript)
#pragma once

#include "config/tables/TableSchema.h"
#include "engine/script/Bind.h"

namespace table {

/// A row of any table for the scripts; null reads as nil.
template <class Row>
struct ScriptRow {
    const Row* row = nullptr;
};
template <class Row>
ScriptRow(const Row*) -> ScriptRow<Row>;

/// Pushes a fresh table of the fields of `row`, a record of table `id`, or nil when `row` is null.
void PushRow(lua_State* L, TableId id, const void* row);

}  // namespace table

template <class Row>
struct engine::script::detail::PushT<table::ScriptRow<Row>> {
    static void Do(lua_State* L, const table::ScriptRow<Row>& v) {
        table::PushRow(L, table::TableOf<Row>::id, v.row);
    }
};
