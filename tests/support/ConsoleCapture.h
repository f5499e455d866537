// The engine console's lines while a capture lives, from any thread. They stop reaching stderr meanwhile;
// captures may nest, and each sees every line written while it lives.
#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Debug.h"

namespace vtest {

class ConsoleCapture {
public:
    struct Line {
        engine::LogType type;
        std::string text;
    };

    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    /// A copy: other threads may still be writing.
    std::vector<Line> lines() const;
    /// The texts of the lines of one type, in order.
    std::vector<std::string> Texts(engine::LogType type) const;
    /// The texts of the warnings, errors and exceptions, in order.
    std::vector<std::string> Problems() const;
    /// Lines whose text contains `part`; of one type only.
    int Count(std::string_view part) const;
    int Count(engine::LogType type, std::string_view part) const;
    /// Warnings, errors and exceptions whose text contains `part`.
    int CountProblems(std::string_view part) const;
    bool Has(std::string_view part) const { return Count(part) > 0; }
    /// Lines of type Error or Exception.
    int Errors() const;
    void Clear();
    /// Every text, one a line, for failure messages.
    std::string Dump() const;

private:
    friend struct ConsoleRouter;
    void Add(engine::LogType type, std::string_view text);

    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
};

}  // namespace vtest
