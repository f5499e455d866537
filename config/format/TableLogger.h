// The configuration tables' own logger: an ordered list of targets that each line is handed to.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace table {

/// A log target. This base writes nothing; the container registers one so lookup misses show nowhere.
class LogTarget {
public:
    virtual ~LogTarget() = default;
    /// level: 0 debug, 1 info, 2 warning, 3 error.
    virtual void WriteLog(int level, const std::string& msg);
};

class TableLogger {
public:
    /// Appends a target; adding the same one twice makes it write twice.
    void AddTarget(std::shared_ptr<LogTarget> target);
    /// Hands the line to every target in the order they were added.
    void WriteLog(int level, const std::string& msg) const;
    /// Replaces "{0}", "{1}", ... in `format` with the arguments and writes the result at level 3.
    void Error(std::string_view format, std::initializer_list<std::string_view> args) const;
    std::size_t TargetCount() const { return m_targets.size(); }

private:
    std::vector<std::shared_ptr<LogTarget>> m_targets;
};

/// Formats "{n}" placeholders with the arguments; a placeholder without an argument is kept as written.
std::string FormatLine(std::string_view format, std::initializer_list<std::string_view> args);

}  // namespace table
