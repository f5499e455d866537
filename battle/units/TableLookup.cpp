#include "battle/units/TableLookup.h"

#include <exception>
#include <set>
#include <string>

#include "config/format/Config.h"
#include "engine/core/Debug.h"

namespace Battle {

namespace {
std::set<std::string> g_logged;
bool g_loggedNoTables = false;
}  // namespace

const table::Config* TableLookup::Tables() {
    const table::Config* cfg = nullptr;
    std::string why = "the configuration file is missing or failed its check";
    try {
        cfg = table::Config::Instance();
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (!cfg && !g_loggedNoTables) {
        g_loggedNoTables = true;
        engine::Debug::LogError("battle: no configuration tables (" + why + ")");
    }
    return cfg;
}

const table::BuffEffectDefine* TableLookup::BuffEffect(int id) {
    const table::Config* cfg = Tables();
    if (!cfg) return nullptr;
    const table::BuffEffectDefine* row = cfg->GetBuffEffectById(id);
    if (!row) LogMissingOnce("BuffEffect", id);
    return row;
}

void TableLookup::LogMissingOnce(std::string_view tableName, long long key) {
    LogOnce("battle: table " + std::string(tableName) + " has no row " + std::to_string(key));
}

void TableLookup::LogOnce(std::string_view message) {
    if (g_logged.emplace(message).second) engine::Debug::LogError(message);
}

void TableLookup::ResetForTesting() {
    g_logged.clear();
    g_loggedNoTables = false;
}

}  // namespace Battle
