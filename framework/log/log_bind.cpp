// Script view of the levelled log and its sinks.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script/Bind.h"
#include "framework/FrameworkTypes.h"
#include "framework/core/Format.h"
#include "framework/log/ConsoleLogger.h"
#include "framework/log/Log.h"
#include "framework/log/LogLevel.h"
#include "framework/log/Logger.h"
#include "framework/log/StaticFileLogger.h"

namespace Vorlin {

namespace {

// Tables, functions and userdata are logged by their tostring form. This may run a __tostring metamethod
// and raise, so it happens before any C++ object of the call exists.
void ArgumentsToText(lua_State* L, int first) {
    // The top is read once. Each pass pushes one text and lua_replace pops it into slot i, so the
    // stack keeps its height and the arguments keep their order.
    for (int i = first, top = lua_gettop(L); i <= top; ++i) {
        const int t = lua_type(L, i);
        // These four types stay as they are, because ReadArguments passes them on by their own
        // type and not as text.
        if (t == LUA_TNIL || t == LUA_TBOOLEAN || t == LUA_TNUMBER || t == LUA_TSTRING) continue;
        luaL_tolstring(L, i, nullptr);
        // Putting the text in the argument's own slot keeps it referenced by the stack, which
        // ReadArguments relies on when it borrows the characters.
        lua_replace(L, i);
    }
}

// Nil is empty text, booleans True/False, integers and floats by the formatter's number rules. The texts
// are borrowed from the stack, which outlives the call.
std::vector<FormatArg> ReadArguments(lua_State* L, int first) {
    std::vector<FormatArg> args;
    const int top = lua_gettop(L);
    // With no arguments after the format, top is 1 and first is 2, so nothing is reserved. The
    // test keeps a negative count from being cast to a huge size_t.
    args.reserve(static_cast<size_t>(top >= first ? top - first + 1 : 0));
    for (int i = first; i <= top; ++i) {
        switch (lua_type(L, i)) {
            case LUA_TBOOLEAN:
                args.emplace_back(lua_toboolean(L, i) != 0);
                break;
            case LUA_TNUMBER:
                // Lua 5.4 keeps two number subtypes: 3 goes on as a 64-bit integer, 3.0 as a
                // double.
                if (lua_isinteger(L, i))
                    args.emplace_back(static_cast<std::int64_t>(lua_tointeger(L, i)));
                else
                    args.emplace_back(static_cast<double>(lua_tonumber(L, i)));
                break;
            case LUA_TSTRING: {
                size_t n = 0;
                const char* s = lua_tolstring(L, i, &n);
                // The explicit length keeps zero bytes inside a Lua string from cutting the text
                // short.
                args.emplace_back(std::string_view(s, n));
                break;
            }
            // Only nil gets here from LogEntry, since ArgumentsToText has already turned tables,
            // functions and userdata into strings.
            default:
                args.emplace_back();
        }
    }
    return args;
}

// Holds the C++ objects of a log call. An exception is stored and reported as -1 instead of raised
// here, because a Lua error may leave by longjmp and skip the destructor of the argument vector.
template <LogLevel kLevel, bool kFormatted>
int WriteGuarded(lua_State* L) noexcept {
    try {
        if constexpr (kFormatted) {
            size_t n = 0;
            // LogEntry has already passed slot 1 through luaL_checkstring, so this is not null. A
            // number given as the format has become its text by then.
            const char* format = lua_tolstring(L, 1, &n);
            Log::Writef(kLevel, std::string_view(format, n), ReadArguments(L, 2));
        } else {
            Log::Write(kLevel, ReadArguments(L, 1));
        }
        return 0;
    } catch (...) {
        engine::script::detail::StoreException(L, false);
        return -1;
    }
}

// Log.Info(...) and Log.Infof(format, ...): any number of Lua values.
template <LogLevel kLevel, bool kFormatted>
int LogEntry(lua_State* L) {
    // Checked first, while no C++ object needs a destructor, since a wrong type raises a Lua error
    // straight out of this function.
    if constexpr (kFormatted) luaL_checkstring(L, 1);
    ArgumentsToText(L, kFormatted ? 2 : 1);
    // The stored error is raised only after WriteGuarded has returned and its vector is gone.
    if (WriteGuarded<kLevel, kFormatted>(L) < 0) return engine::script::detail::RaiseStored(L);
    return 0;
}

}  // namespace

void RegisterLogTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    constexpr uint32_t kScriptOnly = kScript | kDebug;

    Enum<LogLevel>(reg, "Vorlin.LogLevel")
        .Value("Debug", LogLevel::Debug)
        .Value("Info", LogLevel::Info)
        .Value("Notice", LogLevel::Notice)
        .Value("Warn", LogLevel::Warn)
        .Value("Error", LogLevel::Error)
        .Value("Fatal", LogLevel::Fatal);

    Class<Logger>(reg, "Vorlin.Logger").Field<&Logger::Level>(kScriptOnly).Method<&Logger::WriteLog>();

    Class<ConsoleLogger, Logger>(reg, "Vorlin.ConsoleLogger")
        .Constructor<[] { return std::make_shared<ConsoleLogger>(); }>()
        .StaticProperty<[] { return std::string(ConsoleLogger::format); }>("format");

    // Instances are made as shared pointers, the form AddLogger takes, so a script can create a
    // sink, open it and then hand it to the log.
    Class<StaticFileLogger, Logger>(reg, "Vorlin.StaticFileLogger")
        .Constructor<[] { return std::make_shared<StaticFileLogger>(); }>()
        .Method<[](StaticFileLogger& f, const std::string& logFile) {
            // The check runs before the file is touched: if it throws, Open is not reached.
            CheckScriptPath(logFile, true);
            f.Open(logFile);
        }>("Open")
        // Both forms are declared here: a derived type's method replaces the base's of the same name.
        .Method<[](StaticFileLogger& f, LogLevel level, std::string_view message) {
            f.WriteLog(level, message);
        }>("WriteLog")
        .Method<[](StaticFileLogger& f, std::string_view message) { f.WriteLog(message); }>("WriteLog")
        .Method<&StaticFileLogger::Close>()
        .Method<&StaticFileLogger::Dispose>()
        .Property<&StaticFileLogger::LogFile>(kScriptOnly);

    // Level and form are template arguments, so each name gets its own plain Lua function. "Warnf"
    // is LogEntry<Warn, true>: it wants a format in slot 1 and goes through Log::Writef, while
    // "Warn" takes values from slot 1 on. They are bound raw because LogEntry reads a varying
    // number of arguments from the stack itself.
    Static(reg, "Vorlin.Log")
        .StaticRaw("Debug", &LogEntry<LogLevel::Debug, false>)
        .StaticRaw("Info", &LogEntry<LogLevel::Info, false>)
        .StaticRaw("Notice", &LogEntry<LogLevel::Notice, false>)
        .StaticRaw("Warn", &LogEntry<LogLevel::Warn, false>)
        .StaticRaw("Error", &LogEntry<LogLevel::Error, false>)
        .StaticRaw("Fatal", &LogEntry<LogLevel::Fatal, false>)
        .StaticRaw("Debugf", &LogEntry<LogLevel::Debug, true>)
        .StaticRaw("Infof", &LogEntry<LogLevel::Info, true>)
        .StaticRaw("Noticef", &LogEntry<LogLevel::Notice, true>)
        .StaticRaw("Warnf", &LogEntry<LogLevel::Warn, true>)
        .StaticRaw("Errorf", &LogEntry<LogLevel::Error, true>)
        .StaticRaw("Fatalf", &LogEntry<LogLevel::Fatal, true>)
        .StaticMethod<[](std::shared_ptr<Logger> logger) { Log::AddLogger(std::move(logger)); }>("AddLogger");
}

}  // namespace Vorlin
