// What the runner shows on standard error: the console log and, while packages are copied or downloaded, a
// progress bar with the current tip.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/Debug.h"

namespace vorlin {

/// On a terminal the bar is one line redrawn in place ("[#####-----]  50%  tip"), cleared before each log
/// line and drawn again after it; elsewhere (a pipe, a file, TERM=dumb) each new tip and each further tenth
/// of progress is one plain line ("progress  50%  tip"). Log lines may come from any thread.
class ConsoleView {
public:
    explicit ConsoleView(bool terminal);
    ~ConsoleView();

    /// Whether standard error is a terminal that understands "\r" and erase-line.
    static bool StderrIsTerminal();

    /// Installs this view as the engine's console handler; the destructor restores the default.
    void Install();

    void Line(engine::LogType type, std::string_view message);
    /// Package progress in [0, 1]; 1 ends the bar (until progress starts again).
    void Progress(float value);
    /// The current package tip (markup removed here).
    void Tips(std::string_view text, bool isError);

private:
    void DrawBar();    // under m_mutex
    void ClearBar();   // under m_mutex
    void PlainLine();  // under m_mutex

    std::mutex m_mutex;
    bool m_terminal;
    bool m_installed = false;
    bool m_active = false;  // a bar is being shown (progress below 1 seen)
    bool m_drawn = false;   // the bar's line is on screen now
    float m_value = 0;
    std::string m_tips;
    bool m_tipsError = false;
    int m_printedPercent = -100;
    std::string m_printedTips;
};

}  // namespace vorlin
