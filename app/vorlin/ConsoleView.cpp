/*
 * Writes log lines, progress and tips to standard error without letting them overwrite one
 * another. Progress and Tips store the latest state under the mutex that Line also takes, so a log
 * line from another thread cannot land inside a bar. On a terminal, the bar is redrawn from that
 * state; elsewhere Progress decides whether a change deserves a plain line. Engine messages reach
 * Line only after Install.
 */
#include "ConsoleView.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Cli.h"
#include "engine/ui/RichText.h"

namespace vorlin {

namespace {

constexpr int kBarCells = 30;

int TerminalColumns() {
    winsize ws{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
    return 80;
}

// Cuts UTF-8 text after `maxChars` code points (wide characters count as one: good enough for a tip line).
std::string Clip(const std::string& text, int maxChars) {
    if (maxChars <= 0) return {};
    int chars = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Bytes of the form 10xxxxxx continue a character and are not counted, so the cut falls
        // before a lead byte and splits no character: "abc" with maxChars 2 gives "ab...".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++chars > maxChars)
            return text.substr(0, i) + "...";
    }
    return text;
}

// Rounds to nearest after clamping, so 0.996 already gives 100; NaN gives 0, because fmax drops
// it.
int Percent(float value) {
    return static_cast<int>(std::lround(std::fmin(std::fmax(value, 0.f), 1.f) * 100));
}

}  // namespace

ConsoleView::ConsoleView(bool terminal) : m_terminal(terminal) {}

ConsoleView::~ConsoleView() {
    // The handler captures this, so it must go before the members do.
    if (m_installed) engine::Debug::SetHandler(nullptr);
    std::lock_guard lock(m_mutex);
    if (m_drawn) std::fputc('\n', stderr);
}

bool ConsoleView::StderrIsTerminal() {
    const char* term = std::getenv("TERM");
    return isatty(STDERR_FILENO) && term && std::strcmp(term, "dumb") != 0;
}

void ConsoleView::Install() {
    engine::Debug::SetHandler(
        [this](engine::LogType type, std::string_view message) { Line(type, message); });
    m_installed = true;
}

void ConsoleView::Line(engine::LogType type, std::string_view message) {
    std::lock_guard lock(m_mutex);
    ClearBar();
    std::fprintf(stderr, "%s%.*s\n", vorlin::cli::LogTypeTag(type), static_cast<int>(message.size()),
                 message.data());
    if (m_active) DrawBar();
    std::fflush(stderr);
}

void ConsoleView::Progress(float value) {
    std::lock_guard lock(m_mutex);
    m_value = value;
    if (m_terminal) {
        if (value < 1.f) m_active = true;
        if (!m_active) return;
        DrawBar();
        // The finished bar stays on screen: with m_drawn false, the next log line does not erase
        // it. Further values of 1 return above.
        if (value >= 1.f) {
            std::fputc('\n', stderr);
            m_drawn = false;
            m_active = false;
        }
        std::fflush(stderr);
        return;
    }
    const int percent = Percent(value);
    // After 40 was printed, 49 with the same tip stays silent, 50 prints, and 35 prints at once as
    // a restart. The initial -100 makes the first value print.
    if (percent - m_printedPercent >= 10 || (percent == 100 && m_printedPercent != 100) ||
        percent < m_printedPercent || m_tips != m_printedTips)
        PlainLine();
}

void ConsoleView::Tips(std::string_view text, bool isError) {
    std::lock_guard lock(m_mutex);
    m_tips = engine::RichText::StripMarkup(text);
    m_tipsError = isError;
    if (m_terminal) {
        if (m_active) DrawBar();
        std::fflush(stderr);
    }
    // Plain output shows the tip with the next progress value, so each line carries both.
}

void ConsoleView::DrawBar() {
    const int percent = Percent(m_value);
    // Integer division rounds down: 50% fills 15 cells, 99% fills 29, so only 100% looks full.
    const int filled = percent * kBarCells / 100;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kBarCells - filled), '-');
    const std::string tips =
        Clip((m_tipsError ? "error: " : "") + m_tips, TerminalColumns() - kBarCells - 10);
    std::fprintf(stderr, "\r\033[K[%s] %3d%%  %s", bar.c_str(), percent, tips.c_str());
    m_drawn = true;
}

void ConsoleView::ClearBar() {
    // Without a terminal m_drawn stays false, so no escape codes reach a pipe or file.
    if (!m_drawn) return;
    std::fputs("\r\033[K", stderr);
    m_drawn = false;
}

void ConsoleView::PlainLine() {
    const int percent = Percent(m_value);
    std::fprintf(stderr, "progress %3d%%  %s%s\n", percent, m_tipsError ? "error: " : "", m_tips.c_str());
    std::fflush(stderr);
    m_printedPercent = percent;
    m_printedTips = m_tips;
}

}  // namespace vorlin
