/*
 * Passes each console line to every live capture, and each capture keeps its own list to be
 * queried. The first capture installs the shared handler and the last one to go removes it; in
 * between, a line travels from the console through Route to Add. The router's mutex guards the
 * list of captures and a capture's own mutex guards its lines, and Route takes them in that order.
 */
#include "support/ConsoleCapture.h"

#include <algorithm>

namespace vtest {

// One console handler serves every live capture, so nested captures (a fixture's and a test's) both see
// each line and the first to go does not take the handler from the other.
struct ConsoleRouter {
    static std::mutex& Mutex() {
        static std::mutex m;
        return m;
    }
    // The captures are not owned, and callers hold Mutex() for as long as they use the list.
    static std::vector<ConsoleCapture*>& Live() {
        static std::vector<ConsoleCapture*> live;
        return live;
    }
    static void Route(engine::LogType type, std::string_view text) {
        // Held for the whole loop, so no capture can go away in the middle: its destructor needs
        // this lock to leave the list.
        std::lock_guard lock(Mutex());
        for (ConsoleCapture* c : Live())
            c->Add(type, text);
    }
};

ConsoleCapture::ConsoleCapture() {
    bool first;
    {
        std::lock_guard lock(ConsoleRouter::Mutex());
        // Asked before this capture is added, or the list would never be empty.
        first = ConsoleRouter::Live().empty();
        ConsoleRouter::Live().push_back(this);
    }
    // Outside the router's lock: the console calls the handler under its own lock.
    if (first) engine::Debug::SetHandler(&ConsoleRouter::Route);
}

ConsoleCapture::~ConsoleCapture() {
    bool last;
    {
        std::lock_guard lock(ConsoleRouter::Mutex());
        auto& live = ConsoleRouter::Live();
        // Removed by address, so captures may go in any order.
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
        last = live.empty();
    }
    // Outside the lock here too: a logging thread holds the console's lock and waits for the
    // router's, so calling in while holding the router's could leave both waiting forever.
    if (last) engine::Debug::SetHandler(nullptr);
}

void ConsoleCapture::Add(engine::LogType type, std::string_view text) {
    std::lock_guard lock(m_mutex);
    m_lines.push_back({type, std::string(text)});
}

std::vector<ConsoleCapture::Line> ConsoleCapture::lines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::vector<std::string> ConsoleCapture::Texts(engine::LogType type) const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const Line& l : m_lines)
        if (l.type == type) out.push_back(l.text);
    return out;
}

std::vector<std::string> ConsoleCapture::Problems() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> out;
    for (const Line& l : m_lines)
        if (l.type != engine::LogType::Log) out.push_back(l.text);
    return out;
}

// Counts lines, not occurrences: a line with `part` in it twice adds 1, and an empty `part`
// matches every line.
int ConsoleCapture::Count(std::string_view part) const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const Line& l : m_lines)
        n += l.text.find(part) != std::string::npos;
    return n;
}

int ConsoleCapture::Count(engine::LogType type, std::string_view part) const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const Line& l : m_lines)
        n += l.type == type && l.text.find(part) != std::string::npos;
    return n;
}

int ConsoleCapture::CountProblems(std::string_view part) const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const Line& l : m_lines)
        n += l.type != engine::LogType::Log && l.text.find(part) != std::string::npos;
    return n;
}

int ConsoleCapture::Errors() const {
    std::lock_guard lock(m_mutex);
    int n = 0;
    for (const Line& l : m_lines)
        n += l.type == engine::LogType::Error || l.type == engine::LogType::Exception;
    return n;
}

// Empties this capture alone; others that are alive keep their lines.
void ConsoleCapture::Clear() {
    std::lock_guard lock(m_mutex);
    m_lines.clear();
}

std::string ConsoleCapture::Dump() const {
    std::lock_guard lock(m_mutex);
    std::string s;
    for (const Line& l : m_lines)
        s += l.text + "\n";
    return s;
}

}  // namespace vtest
