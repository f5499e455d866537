// What the watcher kinds share: the grouped number text, the names in their error messages, and calling the
// binder's delegates from a widget or pointer notification.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::script {
class LuaRef;
}

namespace Vorlin::MVVM {
class ViewWatcher;
}

namespace Vorlin::MVVM::Watcher {

/// The integer in decimal digits grouped by three from the right with one space, a leading minus for
/// negatives: 1234567 is "1 234 567", -1000 is "-1 000". The same in every locale.
std::string GroupedNumberText(int64_t n);

/// The array part of a script table up to its first gap, each element as text (numbers in Lua's own form);
/// anything but a table gives none. How table pushes reach the watchers.
std::vector<std::string> ArrayTexts(const engine::script::LuaRef& table);

/// The last part of a script type name: "Vorlin.MVVM.Watcher.ToggleValueWatcher" gives "ToggleValueWatcher".
constexpr const char* ShortKind(const char* typeName) {
    const char* last = typeName;
    for (const char* p = typeName; *p; ++p)
        if (*p == '.') last = p + 1;
    return last;
}

/// Throws std::logic_error "<kind> on <object path> <problem>": the object template left out what the push
/// needs ("has no root", "has no child", ...). A script sees the message as an error of its call.
[[noreturn]] void ThrowTemplateError(const char* kind, const ViewWatcher& watcher, std::string_view problem);

/// The Error line for a delegate that failed inside a notification: "<kind> on <path> <member>: <what>".
void LogDelegateError(const char* kind, const ViewWatcher& watcher, const char* member,
                      const std::exception& e);

/// Calls a delegate (`OnViewChanged`, `Callback`) from a notification. Empty swallows it. The call works on a
/// copy, so a handler may replace the delegate; an error it raises is logged, so the widget's other listeners
/// and the frame go on.
template <class... P, class... A>
void CallDelegate(const char* kind, const ViewWatcher& watcher, const char* member,
                  const std::function<void(P...)>& delegate, A&&... args) {
    if (!delegate) return;
    std::function<void(P...)> call = delegate;
    try {
        call(std::forward<A>(args)...);
    } catch (const std::exception& e) {
        LogDelegateError(kind, watcher, member, e);
    }
}

}  // namespace Vorlin::MVVM::Watcher
