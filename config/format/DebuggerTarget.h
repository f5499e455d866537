// A table log target that shows the lines on the engine's console: "Table [Error] GetEnemyById failed, Id:
// 7".
#pragma once

#include <string>

#include "config/format/TableLogger.h"

namespace table {

class DebuggerTarget : public LogTarget {
public:
    /// Levels 0 to 2 go to the console as information, 3 as an error; other levels write nothing.
    void WriteLog(int level, const std::string& msg) override;

    /// The console line for a level: the prefix word, a blank, the level tag, a blank and the text.
    static std::string FormatLine(int level, const std::string& msg);
};

}  // namespace table
