/*
 * Formats grouped numbers, reads script arrays as texts and words the errors of the watchers. Both
 * error helpers name the kind and the object path; one throws to the caller, the other logs and
 * returns.
 */
#include "framework/mvvm/watcher/WatcherSupport.h"

#include <stdexcept>

#include "engine/script/LuaRef.h"
#include "framework/core/EngineExtension.h"
#include "framework/log/Log.h"
#include "framework/mvvm/ViewWatcher.h"

namespace Vorlin::MVVM::Watcher {

std::string GroupedNumberText(int64_t n) {
    // Unsigned magnitude, so the smallest 64-bit value has one too.
    uint64_t magnitude = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
    // Filled from the back. The longest result has 19 digits, 6 spaces and a minus, 26 characters,
    // so 32 are enough.
    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* p = end;
    int digits = 0;
    // The body runs before the test so that 0 still yields one digit.
    do {
        // Written only when another digit follows, so 123456 becomes "123 456" with no leading
        // space.
        if (digits > 0 && digits % 3 == 0) *--p = ' ';
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (n < 0) *--p = '-';
    return std::string(p, end);
}

std::vector<std::string> ArrayTexts(const engine::script::LuaRef& table) {
    std::vector<std::string> out;
    if (!table.IsTable()) return out;
    // Lua arrays start at 1.
    for (int64_t i = 1;; ++i) {
        engine::script::LuaRef e = table.Get(i);
        if (e.IsNil()) break;
        out.push_back(e.ToString());
    }
    return out;
}

void ThrowTemplateError(const char* kind, const ViewWatcher& watcher, std::string_view problem) {
    throw std::logic_error(std::string(kind) + " on " + EngineExtension::GetFullPath(&watcher) + " " +
                           std::string(problem));
}

void LogDelegateError(const char* kind, const ViewWatcher& watcher, const char* member,
                      const std::exception& e) {
    Log::Error(std::string(kind) + " on " + EngineExtension::GetFullPath(&watcher) + " " + member + ": " +
               e.what());
}

}  // namespace Vorlin::MVVM::Watcher
