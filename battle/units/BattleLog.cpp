/*
 * Passes each battle message unchanged to the framework's log at the level of the same name.
 */
#include "battle/units/BattleLog.h"

#include "framework/log/Log.h"

namespace Battle {

void BattleLog::Info(std::string_view text) {
    Vorlin::Log::Info(text);
}

void BattleLog::Warn(std::string_view text) {
    Vorlin::Log::Warn(text);
}

void BattleLog::Error(std::string_view text) {
    Vorlin::Log::Error(text);
}

}  // namespace Battle
