/*
 * Holds the shared command-line behaviour: answering help and version requests, printing messages
 * under the program's name, and turning text into numbers. Fail and UsageError both print through
 * Note and hand back an exit status, so a caller can return their result directly from main.
 * PrefixConsole gives engine log lines the same prefix by installing a handler.
 */
#include "Cli.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace vorlin::cli {

const char* LogTypeTag(engine::LogType type) {
    switch (type) {
        case engine::LogType::Warning:
            return "[Warning] ";
        case engine::LogType::Error:
            return "[Error] ";
        case engine::LogType::Exception:
            return "[Exception] ";
        default:
            return "";
    }
}

const char* Version() {
    return VORLIN_VERSION;
}

Program::Program(std::string name, std::string usage) : m_name(std::move(name)), m_usage(std::move(usage)) {}

bool Program::Answer(int argc, char** argv) const {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help" || a == "-h") {
            std::fputs(m_usage.c_str(), stdout);
            return true;
        }
    }
    // A second pass, so help beats the version in either order: "--version --help" prints the
    // help.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--version") {
            std::printf("%s %s\n", m_name.c_str(), Version());
            return true;
        }
    }
    return false;
}

void Program::Note(std::string_view message) const {
    std::fprintf(stderr, "%s: %.*s\n", m_name.c_str(), static_cast<int>(message.size()), message.data());
}

int Program::Fail(std::string_view message) const {
    Note(message);
    return kFailure;
}

int Program::UsageError(std::string_view message) const {
    Note(std::string(message) + " (see " + m_name + " --help)");
    return kUsageError;
}

void Program::PrefixConsole() const {
    // The name is copied into the handler, which therefore does not depend on this Program staying
    // alive.
    engine::Debug::SetHandler([name = m_name](engine::LogType type, std::string_view message) {
        std::fprintf(stderr, "%s: %s%.*s\n", name.c_str(), LogTypeTag(type), static_cast<int>(message.size()),
                     message.data());
    });
}

bool ParseInteger(std::string_view text, long long& out) {
    // strtoll would skip leading white space, so " 5" is refused here first.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
    const std::string s(text);
    char* end = nullptr;
    errno = 0;
    out = std::strtoll(s.c_str(), &end, 10);
    // "12x" stops at the x and fails; a value beyond long long sets errno. `out` is overwritten
    // even then.
    return errno == 0 && end && *end == '\0';
}

bool ParseNumber(std::string_view text, double& out) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text.front()))) return false;
    const std::string s(text);
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    // isfinite turns down "inf", "nan" and an overflow such as "1e999".
    return end && *end == '\0' && std::isfinite(out);
}

}  // namespace vorlin::cli
