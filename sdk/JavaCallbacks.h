// The callback adapters the channel SDK's Java side calls. There is no Java bridge on this platform: they are
// plain callables, called on whatever thread the SDK answers on.
#pragma once

#include <functional>
#include <utility>

namespace Sdk {

/// Sdk.BiConsumer<T, TU>, standing for "java.util.function.BiConsumer": `accept(t, u)` calls the action when
/// it is set, on the caller's thread. The facades wrap every script callback in a BiConsumer<int, string>.
template <class T, class TU>
class BiConsumer {
public:
    static constexpr const char* kJavaInterface = "java.util.function.BiConsumer";

    BiConsumer() = default;
    explicit BiConsumer(std::function<void(T, TU)> callback) : _localCallback(std::move(callback)) {}

    void accept(T t, TU u) const {
        if (_localCallback) _localCallback(std::move(t), std::move(u));
    }

    std::function<void(T, TU)> _localCallback;
};

/// Sdk.ValueCallback<T>, standing for "android.webkit.ValueCallback": `onReceiveValue(value)` calls the
/// action when it is set. The client itself does not use it.
template <class T>
class ValueCallback {
public:
    static constexpr const char* kJavaInterface = "android.webkit.ValueCallback";

    ValueCallback() = default;
    explicit ValueCallback(std::function<void(T)> callback) : _localCallback(std::move(callback)) {}

    void onReceiveValue(T value) const {
        if (_localCallback) _localCallback(std::move(value));
    }

    std::function<void(T)> _localCallback;
};

}  // namespace Sdk
