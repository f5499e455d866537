// The battle's only way into the configuration tables. The tables log their misses to a discarding target,
// so the battle tests every result here: a missing row is written once per table and key, and the caller
// skips its step. A missing or damaged container is asked for once per load (until the container's source
// changes) and written once, so a hot path such as a critical hit costs nothing more without tables.
//
// Each keyed table has a typed lookup named after it, expanded from the table schema:
//   TableLookup::Enemy(id), TableLookup::TowerInLevel(level), TableLookup::Region(id), ...
#pragma once

#include <string_view>

namespace table {
class Config;
#define VORLIN_TABLE(Table, Position, Key) struct Table##Define;
#include "config/tables/TableSchema.inc"
}  // namespace table

namespace Battle {

class TableLookup {
public:
    /// The loaded tables, or null (logged once per load) when there are none.
    static const table::Config* Tables();
    /// The first Common row, or null (logged once) without tables or without the row.
    static const table::CommonDefine* Common();

    /// The row with this key, or null: without tables (logged once) or without the row (logged once per
    /// key, "battle: table Enemy has no row 7").
#define VORLIN_LOOKUP_Id(Table) static const table::Table##Define* Table(int id);
#define VORLIN_LOOKUP_Level(Table) static const table::Table##Define* Table(int level);
#define VORLIN_LOOKUP_None(Table)
#define VORLIN_TABLE(Table, Position, Key) VORLIN_LOOKUP_##Key(Table)
#include "config/tables/TableSchema.inc"
#undef VORLIN_LOOKUP_Id
#undef VORLIN_LOOKUP_Level
#undef VORLIN_LOOKUP_None

    /// Writes "battle: table <table> has no row <key>" once per table and key.
    static void LogMissingOnce(std::string_view tableName, long long key);
    /// Writes a line about bad table content once per distinct text.
    static void LogOnce(std::string_view message);
    /// Forgets which misses were written and the container asked for (tests).
    static void ResetForTesting();
};

}  // namespace Battle
