/*
 * Fetches configuration rows and reports each failure once instead of on every call. Every lookup
 * goes through Tables(), which remembers the outcome of the last load, good or bad, until the
 * source generation changes; a keyed lookup then passes its row through Checked, which logs a
 * null. All log-once texts meet in one set, so two callers reporting the same text produce one
 * line.
 */
#include "battle/units/TableLookup.h"

#include <cstdint>
#include <exception>
#include <set>
#include <string>

#include "battle/units/BattleLog.h"
#include "config/format/Config.h"

namespace Battle {

namespace {

std::set<std::string> g_logged;

// The container of the current load, or null after a failed one, and the source generation it belongs to.
// Any change of source drops the container, so the pointer is never kept past its life.
struct Loaded {
    bool asked = false;
    std::uint64_t generation = 0;
    const table::Config* cfg = nullptr;
};
Loaded g_loaded;

std::string WhyNone() {
    switch (table::Config::LastLoadStatus()) {
        case table::LoadStatus::MissingFile:
            return std::string(table::Config::filePath) + " is missing";
        case table::LoadStatus::HeaderFailed:
            return std::string(table::Config::filePath) + " failed its header check";
        default:
            return "the configuration file could not be loaded";
    }
}

template <class Row>
const Row* Checked(const Row* row, const char* tableName, int key) {
    if (!row) TableLookup::LogMissingOnce(tableName, key);
    return row;
}

}  // namespace

const table::Config* TableLookup::Tables() {
    // The generation is read before the load, so a source change during it makes the next call
    // load again.
    const std::uint64_t generation = table::Config::SourceGeneration();
    if (g_loaded.asked && g_loaded.generation == generation) return g_loaded.cfg;
    // The asked flag is set before the load is tried, so a load that fails or throws is not
    // repeated in this generation.
    g_loaded = {true, generation, nullptr};
    std::string why;
    try {
        g_loaded.cfg = table::Config::Instance();
        if (!g_loaded.cfg) why = WhyNone();
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (!g_loaded.cfg) BattleLog::Error("battle: no configuration tables (" + why + ")");
    return g_loaded.cfg;
}

const table::CommonDefine* TableLookup::Common() {
    const table::Config* cfg = Tables();
    if (!cfg) return nullptr;
    if (cfg->Common.empty()) {
        LogMissingOnce("Common", 0);
        return nullptr;
    }
    return &cfg->Common.front();
}

// VORLIN_TABLE picks the macro by the Key column: for a table Enemy keyed by Id it defines
// Enemy(int key) over GetEnemyById, while None defines nothing.
#define VORLIN_LOOKUP(Table, By)                                               \
    const table::Table##Define* TableLookup::Table(int key) {                  \
        const table::Config* cfg = Tables();                                   \
        return cfg ? Checked(cfg->Get##Table##By(key), #Table, key) : nullptr; \
    }
#define VORLIN_LOOKUP_Id(Table) VORLIN_LOOKUP(Table, ById)
#define VORLIN_LOOKUP_Level(Table) VORLIN_LOOKUP(Table, ByLevel)
#define VORLIN_LOOKUP_None(Table)
#define VORLIN_TABLE(Table, Position, Key) VORLIN_LOOKUP_##Key(Table)
#include "config/tables/TableSchema.inc"
#undef VORLIN_LOOKUP_Id
#undef VORLIN_LOOKUP_Level
#undef VORLIN_LOOKUP_None
#undef VORLIN_LOOKUP

void TableLookup::LogMissingOnce(std::string_view tableName, long long key) {
    LogOnce("battle: table " + std::string(tableName) + " has no row " + std::to_string(key));
}

void TableLookup::LogOnce(std::string_view message) {
    // The second member is false for a text already written; the set grows until ResetForTesting.
    if (g_logged.emplace(message).second) BattleLog::Error(message);
}

void TableLookup::ResetForTesting() {
    g_logged.clear();
    g_loaded = {};
}

}  // namespace Battle
