// The command-line conventions the client's programs share (vorlin, vorlin-pack, vorlin-config,
// vorlin-devserver): "--help" and "-h" anywhere, also after a subcommand (help on standard output, exit 0),
// "--version", exit status 0 for success, 1 for a failure, 2 for a usage error, and every message on
// standard error prefixed by the program's name.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Debug.h"

namespace vorlin::cli {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kUsageError = 2;

/// The version every program reports: the build's app version.
const char* Version();

class Program {
public:
    /// `usage`: the help text, which starts with "usage: ".
    Program(std::string name, std::string usage);

    const std::string& Name() const { return m_name; }
    const std::string& Usage() const { return m_usage; }

    /// True when the arguments ask for help or the version; the answer is then on standard output and the
    /// program exits 0. Either option wins over everything else on the line.
    bool Answer(int argc, char** argv) const;

    /// "<name>: <message>" on standard error.
    void Note(std::string_view message) const;
    /// The note, then kFailure.
    int Fail(std::string_view message) const;
    /// The note with a pointer to the help, then kUsageError.
    int UsageError(std::string_view message) const;

    /// Routes the engine's console (the framework's log lines) through Note, so that they carry the name.
    void PrefixConsole() const;

private:
    std::string m_name;
    std::string m_usage;
};

/// What a console line of this type starts with: "[Warning] ", "[Error] ", "[Exception] ", or nothing.
const char* LogTypeTag(engine::LogType type);

/// A whole decimal number, nothing before or after it; false when the text is not one or does not fit.
bool ParseInteger(std::string_view text, long long& out);
/// A finite decimal number, nothing before or after it.
bool ParseNumber(std::string_view text, double& out);

}  // namespace vorlin::cli
