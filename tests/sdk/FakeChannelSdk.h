// A stand-in for the phone's channel SDK: it records every call with the SDK's class and method names and
// its arguments in order, and answers from a thread of its own after a delay, as the real SDK does.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SdkTestKit.h"
#include "sdk/BaseAdCenter.h"
#include "sdk/BaseGameCenter.h"
#include "sdk/ChannelSdk.h"

namespace sdktest {

class FakeChannelSdk : public Sdk::ChannelSdk {
public:
    /// The activity every call should carry.
    static constexpr Sdk::Activity kActivity{77};

    /// One call: the class ("BaseGameCenter", "BaseAnalysis", "BaseAdCenter", "AndroidHelper",
    /// "CommonUtility"), the method as the SDK names it, and the arguments in order as text: the activity
    /// "activity:77", texts as they are, booleans "true"/"false", integers in decimal, a callback "callback"
    /// or "null".
    struct Call {
        std::string cls;
        std::string method;
        std::vector<std::string> args;
        bool operator==(const Call&) const = default;
    };
    /// How one call is answered: (code, message) `times` times (0: never, 2: twice).
    struct Reply {
        int code = 1;
        std::string message = "ok";
        int times = 1;
    };

    struct Parts {
        bool gameCenter = true;
        bool analysis = true;
        bool adCenter = true;
    };

    explicit FakeChannelSdk(Parts parts);
    FakeChannelSdk() : FakeChannelSdk(Parts{}) {}
    /// Stops the answering thread; answers still due are dropped with their callbacks.
    ~FakeChannelSdk() override;

    /// Answers of the next calls of `method` (any class), in order; a call without one gets (1, "ok"), and
    /// "Login" gets (1, kUserJson).
    void Script(const std::string& method, Reply reply);
    /// The user record the channel's login answers by default.
    static constexpr const char* kUserJson =
        R"({"userId":"ch-1001","userName":"channel tester","qeUid":"q1","token":"chtok","email":"","extInfo":""})";
    /// The answer of "HasExitGame" / "IsAdReady" (false unless set).
    void SetBool(const std::string& method, bool value);
    /// The answer of "getValue" for `key` (the default argument otherwise).
    void SetValue(const std::string& key, std::string value);
    /// Delay between a call and its answers (default 5 ms).
    void SetDelay(std::chrono::milliseconds delay);

    /// Calls the kept logout callback from the SDK's thread; false when none was set.
    bool FireLogout(int code, const std::string& message);
    /// Forgets every answer still due, releasing their callbacks on the SDK's thread (an SDK that never
    /// answers).
    void DropPending();

    /// True when no answer is due or being given (answers that never come do not count).
    bool Idle() const;
    std::vector<Call> Calls() const;
    std::vector<Call> CallsOf(const std::string& cls, const std::string& method) const;
    void ClearCalls();

    // ChannelSdk
    Sdk::Activity currentActivity() override { return kActivity; }
    std::shared_ptr<GameCenter> GameCenterInstance() override { return m_gameCenter; }
    std::shared_ptr<Analysis> AnalysisInstance() override { return m_analysis; }
    std::shared_ptr<AdCenter> AdCenterInstance() override { return m_adCenter; }
    void share(Sdk::Activity activity, const std::string& activityTitle, const std::string& msgTitle,
               const std::string& msgContent, const std::string& imgPath) override;
    std::string getValue(Sdk::Activity activity, const std::string& key,
                         const std::string& defaultValue) override;

    // What the SDK's classes call back into.
    void Record(const char* cls, const char* method, std::vector<std::string> args);
    void Answer(const std::string& method, Sdk::SdkCallback callback);
    bool Bool(const std::string& method) const;
    void KeepLogout(Sdk::SdkCallback callback);
    static std::string Text(Sdk::Activity activity);
    static std::string Text(const Sdk::SdkCallback& callback) { return callback ? "callback" : "null"; }

private:
    struct Due {
        std::chrono::steady_clock::time_point at;
        Sdk::SdkCallback callback;
        int code;
        std::string message;
        bool call;
    };
    void Schedule(Sdk::SdkCallback callback, int code, std::string message, int times);
    void Run();

    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<Call> m_calls;
    std::map<std::string, std::deque<Reply>> m_replies;
    std::map<std::string, bool> m_bools;
    std::map<std::string, std::string> m_values;
    std::chrono::milliseconds m_delay{5};
    std::deque<Due> m_due;
    Sdk::SdkCallback m_logout;
    int m_inFlight = 0;
    bool m_stop = false;
    std::shared_ptr<GameCenter> m_gameCenter;
    std::shared_ptr<Analysis> m_analysis;
    std::shared_ptr<AdCenter> m_adCenter;
    std::thread m_thread;
};

/// The SDK fixture with `fake` installed and the facades chosen afresh from it at their first use.
class ChannelFixture : public SdkFixture {
protected:
    void SetUp() override {
        SdkFixture::SetUp();
        Sdk::ChannelSdk::Install(fake);
        Sdk::BaseGameCenter::ResetForTests();
        Sdk::BaseAdCenter::ResetForTests();
    }
    void TearDown() override {
        Sdk::BaseGameCenter::ResetForTests();
        Sdk::BaseAdCenter::ResetForTests();
        Sdk::ChannelSdk::Install(nullptr);
        SdkFixture::TearDown();
    }

    std::shared_ptr<FakeChannelSdk> fake = std::make_shared<FakeChannelSdk>();
};

}  // namespace sdktest
