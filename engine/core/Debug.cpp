/*
 * Sends each log line to one replaceable handler, or to stderr when none is set, and then to the
 * listeners in the order they were added. All of them live in one shared state behind one mutex.
 * Write holds that mutex during the callbacks, so a callback must not log or change the handler or
 * listeners itself.
 */
#include "engine/core/Debug.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace engine {

namespace {
struct State {
    std::mutex mutex;
    Debug::Handler handler;
    std::vector<std::pair<int, Debug::Handler>> listeners;
    int nextListener = 1;
};
// Built on first use, so logging also works while other static objects are being initialised.
State& S() {
    static State s;
    return s;
}
const char* Prefix(LogType t) {
    switch (t) {
        case LogType::Log:
            return "";
        case LogType::Warning:
            return "[Warning] ";
        case LogType::Error:
            return "[Error] ";
        case LogType::Exception:
            return "[Exception] ";
    }
    return "";
}
}  // namespace

void Debug::Write(LogType type, std::string_view message) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    if (s.handler) {
        s.handler(type, message);
    } else {
        // The view need not end in a null character, so its length is passed as the precision.
        std::fprintf(stderr, "%s%.*s\n", Prefix(type), static_cast<int>(message.size()), message.data());
    }
    for (auto& [id, l] : s.listeners)
        l(type, message);
}

void Debug::Log(std::string_view m) {
    Write(LogType::Log, m);
}
void Debug::LogWarning(std::string_view m) {
    Write(LogType::Warning, m);
}
void Debug::LogError(std::string_view m) {
    Write(LogType::Error, m);
}
void Debug::LogException(std::string_view m) {
    Write(LogType::Exception, m);
}

void Debug::SetHandler(Handler handler) {
    std::lock_guard lock(S().mutex);
    S().handler = std::move(handler);
}

int Debug::AddListener(Handler listener) {
    std::lock_guard lock(S().mutex);
    // Ids count up from 1, so a removed id does not match a later listener.
    int id = S().nextListener++;
    S().listeners.emplace_back(id, std::move(listener));
    return id;
}

void Debug::RemoveListener(int id) {
    std::lock_guard lock(S().mutex);
    auto& l = S().listeners;
    for (auto it = l.begin(); it != l.end(); ++it) {
        if (it->first == id) {
            l.erase(it);
            return;
        }
    }
}

}  // namespace engine
