#include "framework/log/ConsoleLogger.h"

#include "engine/core/Debug.h"

namespace Vorlin {

void ConsoleLogger::WriteLog(LogLevel level, std::string_view message) {
    // The console format is "{0}": the message itself, so it goes out as it is without a formatting pass.
    switch (level) {
        case LogLevel::Debug:
        case LogLevel::Info:
            engine::Debug::Write(engine::LogType::Log, message);
            break;
        case LogLevel::Notice:
        case LogLevel::Warn:
            engine::Debug::Write(engine::LogType::Warning, message);
            break;
        case LogLevel::Error:
        case LogLevel::Fatal:
            engine::Debug::Write(engine::LogType::Error, message);
            break;
    }
}

}  // namespace Vorlin
