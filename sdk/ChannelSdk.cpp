#include "sdk/ChannelSdk.h"

#include <mutex>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "sdk/MainThreadQueue.h"

namespace Sdk {

namespace {

std::shared_ptr<ChannelSdk> g_sdk;

}  // namespace

void ChannelSdk::Install(std::shared_ptr<ChannelSdk> sdk) {
    g_sdk = std::move(sdk);
}

std::shared_ptr<ChannelSdk> ChannelSdk::Installed() {
    return g_sdk;
}

bool IsFacadeThread(const char* property) {
    if (engine::Application::IsMainThread()) return true;
    engine::Debug::LogError(std::string(property) + ": main thread only");
    return false;
}

void ReportMissingClass(const std::string& operation, const char* cls, const ResultCallback& action) {
    const std::string text = operation + ": the channel SDK has no " + cls;
    engine::Debug::LogError(text);
    action(-1, text);
}

SdkCallback AnswerOnce(ResultCallback action, std::function<void(int code)> mainThreadHook) {
    // Taken out under the lock by the first answer, so two SDK threads answering at once deliver one, and
    // the script function is not held for an SDK that keeps its proxies.
    struct Pending {
        std::mutex lock;
        bool answered = false;
        ResultCallback deliver;
        std::function<void(int)> hook;
    };
    auto pending = std::make_shared<Pending>();
    pending->deliver = OnMainThread(std::move(action));
    pending->hook = std::move(mainThreadHook);
    return std::make_shared<const BiConsumer<int, std::string>>([pending](int code, std::string message) {
        ResultCallback deliver;
        std::function<void(int)> hook;
        {
            std::lock_guard lock(pending->lock);
            if (pending->answered) {
                engine::Debug::LogWarning("Sdk: the channel SDK answered a request again (code " +
                                          std::to_string(code) + "); only its first answer counts");
                return;
            }
            pending->answered = true;
            deliver = std::move(pending->deliver);
            hook = std::move(pending->hook);
        }
        // Both go through the one queue, so the hook has run when the action sees the answer.
        if (hook) MainThreadQueue::Post([hook = std::move(hook), code] { hook(code); });
        deliver(code, message);
    });
}

SdkCallback EveryNotice(ResultCallback action) {
    return std::make_shared<const BiConsumer<int, std::string>>(
        [deliver = OnMainThread(std::move(action))](int code, std::string message) {
            deliver(code, message);
        });
}

}  // namespace Sdk
