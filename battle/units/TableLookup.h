// The battle's row lookups in the configuration tables. The tables log their misses to a discarding target,
// so the battle tests every result here: a missing row (or a missing or damaged file) is written to the
// engine console once per table and key, and the caller skips its step.
#pragma once

#include <string_view>

namespace table {
class Config;
struct BuffEffectDefine;
}  // namespace table

namespace Battle {

class TableLookup {
public:
    /// The loaded tables, or null (logged once) when there are none.
    static const table::Config* Tables();
    /// The BuffEffect row, or null (logged once per id).
    static const table::BuffEffectDefine* BuffEffect(int id);
    /// Writes "battle: table <table> has no row <key>" once per table and key.
    static void LogMissingOnce(std::string_view tableName, long long key);
    /// Writes a line about bad table content once per distinct text.
    static void LogOnce(std::string_view message);
    /// Forgets which misses were written (tests).
    static void ResetForTesting();
};

}  // namespace Battle
