/*
 * Turns a table log line into tagged text and passes it to the engine's plain or error log
 * depending on the level. WriteLog filters the level before formatting, so the fallback tag
 * appears only when FormatLine is called directly.
 */
#include "config/format/DebuggerTarget.h"

#include "engine/core/Debug.h"

namespace table {

std::string DebuggerTarget::FormatLine(int level, const std::string& msg) {
    const char* tag = "[Unknown]";
    switch (level) {
        case 0:
            tag = "[Debug]";
            break;
        case 1:
            tag = "[Info]";
            break;
        case 2:
            tag = "[Warn]";
            break;
        case 3:
            tag = "[Error]";
            break;
        default:
            break;
    }
    return std::string("Table ") + tag + " " + msg;
}

void DebuggerTarget::WriteLog(int level, const std::string& msg) {
    if (level >= 0 && level <= 2) {
        engine::Debug::Log(FormatLine(level, msg));
    } else if (level == 3) {
        engine::Debug::LogError(FormatLine(level, msg));
    }
}

}  // namespace table
