/*
 * Hands log lines to registered targets and expands numbered placeholders in the text. Error
 * builds its line with FormatLine and passes it through WriteLog, so it reaches the targets in the
 * order they were added.
 */
#include "config/format/TableLogger.h"

#include <utility>

namespace table {

void LogTarget::WriteLog(int, const std::string&) {}

void TableLogger::AddTarget(std::shared_ptr<LogTarget> target) {
    // A null target is dropped here, so WriteLog can call through each entry without a check.
    if (target) m_targets.push_back(std::move(target));
}

void TableLogger::WriteLog(int level, const std::string& msg) const {
    for (const auto& t : m_targets)
        t->WriteLog(level, msg);
}

void TableLogger::Error(std::string_view format, std::initializer_list<std::string_view> args) const {
    WriteLog(3, FormatLine(format, args));
}

std::string FormatLine(std::string_view format, std::initializer_list<std::string_view> args) {
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '{') {
            const std::size_t close = format.find('}', i + 1);
            // At least one and at most three characters may stand between the braces, so n stays
            // at 999 or below. "{}" is kept as written.
            if (close != std::string_view::npos && close > i + 1 && close - i <= 4) {
                std::size_t n = 0;
                bool digits = true;
                for (std::size_t k = i + 1; k < close; ++k) {
                    if (format[k] < '0' || format[k] > '9') {
                        digits = false;
                        break;
                    }
                    n = n * 10 + static_cast<std::size_t>(format[k] - '0');
                }
                if (digits && n < args.size()) {
                    out.append(args.begin()[n]);
                    // Scanning resumes after the placeholder, so braces inside an argument are not
                    // expanded again.
                    i = close + 1;
                    continue;
                }
            }
        }
        out.push_back(c);
        ++i;
    }
    return out;
}

}  // namespace table
