/*
 * Turns calls on the three channel facades into entries of one call list, and scripted replies
 * into callbacks run later on a separate thread. A call goes from a Fake class through Record and,
 * if it wants an answer, through Answer, which picks the reply, and Schedule, which queues it in
 * m_due; Run takes out the earliest entry once its time has come. m_lock guards this state and is
 * not recursive, so it is released before one locking method calls another, and callbacks run and
 * are destroyed outside it.
 */
#include "FakeChannelSdk.h"

#include <algorithm>
#include <utility>

namespace sdktest {

namespace {

using Sdk::Activity;
using Sdk::SdkCallback;
using Text = std::string;

// What each of the SDK's classes does with a call: records it under the class's name, and answers it.
class Recorder {
protected:
    // The fake is held by plain reference: it owns these objects through shared_ptr, so an owning
    // pointer back would form a cycle. A facade kept beyond the fake must not be called.
    Recorder(FakeChannelSdk& sdk, const char* cls) : m_sdk(sdk), m_cls(cls) {}
    static Text S(Activity a) { return FakeChannelSdk::Text(a); }
    static Text S(const SdkCallback& cb) { return FakeChannelSdk::Text(cb); }
    static Text S(bool b) { return b ? "true" : "false"; }
    static Text S(int i) { return std::to_string(i); }
    void Note(const char* method, std::vector<Text> args) { m_sdk.Record(m_cls, method, std::move(args)); }
    // Notes the call before it queues the answer, so a callback that looks at Calls() finds the
    // call that led to it.
    void Ask(const char* method, std::vector<Text> args, SdkCallback cb) {
        Note(method, std::move(args));
        m_sdk.Answer(method, std::move(cb));
    }
    FakeChannelSdk& m_sdk;
    const char* m_cls;
};

class FakeGameCenter : public Sdk::ChannelSdk::GameCenter, Recorder {
public:
    explicit FakeGameCenter(FakeChannelSdk& sdk) : Recorder(sdk, "BaseGameCenter") {}
    // cb is copied here, not moved: the order in which arguments are evaluated is unspecified, and
    // a move could empty it before S(cb) reads it, which would record "null".
    void Init(Activity a, const Text& info, SdkCallback cb) override { Ask("Init", {S(a), info, S(cb)}, cb); }
    void Login(Activity a, const Text& info, SdkCallback cb) override {
        Ask("Login", {S(a), info, S(cb)}, cb);
    }
    void Logout(Activity a, const Text& info) override { Note("Logout", {S(a), info}); }
    void SetLogoutEvent(SdkCallback cb) override {
        Note("SetLogoutEvent", {S(cb)});
        m_sdk.KeepLogout(std::move(cb));
    }
    bool HasExitGame(Activity a) override {
        Note("HasExitGame", {S(a)});
        return m_sdk.Bool("HasExitGame");
    }
    void CallCustom(Activity a, const Text& method, const Text& info, SdkCallback cb) override {
        Ask("CallCustom", {S(a), method, info, S(cb)}, cb);
    }
};

class FakeAnalysis : public Sdk::ChannelSdk::Analysis, Recorder {
public:
    explicit FakeAnalysis(FakeChannelSdk& sdk) : Recorder(sdk, "BaseAnalysis") {}
    void Init(Activity a) override { Note("Init", {S(a)}); }
    void TrackEvent(Activity a, const Text& eventId, const Text& properties) override {
        Note("TrackEvent", {S(a), eventId, properties});
    }
};

class FakeAdCenter : public Sdk::ChannelSdk::AdCenter, Recorder {
public:
    explicit FakeAdCenter(FakeChannelSdk& sdk) : Recorder(sdk, "BaseAdCenter") {}
    void Init(Activity a, const Text& info, SdkCallback cb) override { Ask("Init", {S(a), info, S(cb)}, cb); }
    void OpenRewardVideoAd(Activity a, const Text& adId, SdkCallback cb) override {
        Ask("OpenRewardVideoAd", {S(a), adId, S(cb)}, cb);
    }
    void OpenInterstitialAd(Activity a, const Text& adId, SdkCallback cb) override {
        Ask("OpenInterstitialAd", {S(a), adId, S(cb)}, cb);
    }
    void OpenBannerAd(Activity a, const Text& adId, bool isBottom, SdkCallback cb) override {
        Ask("OpenBannerAd", {S(a), adId, S(isBottom), S(cb)}, cb);
    }
    void CloseBannerAd() override { Note("CloseBannerAd", {}); }
    bool IsAdReady(int type, const Text& info) override {
        Note("IsAdReady", {S(type), info});
        return m_sdk.Bool("IsAdReady");
    }
    void SetPersonalizedAdStatus(Activity a, int status) override {
        Note("SetPersonalizedAdStatus", {S(a), S(status)});
    }
};

}  // namespace

// A part switched off stays a null pointer, which its Instance method then returns. The thread
// starts last, when the members Run uses are ready.
FakeChannelSdk::FakeChannelSdk(Parts parts) {
    if (parts.gameCenter) m_gameCenter = std::make_shared<FakeGameCenter>(*this);
    if (parts.analysis) m_analysis = std::make_shared<FakeAnalysis>(*this);
    if (parts.adCenter) m_adCenter = std::make_shared<FakeAdCenter>(*this);
    m_thread = std::thread([this] { Run(); });
}

FakeChannelSdk::~FakeChannelSdk() {
    {
        // Set under the lock, or Run could test m_stop, miss the notify and sleep on. The join
        // comes before the members are destroyed, as Run still uses them. A thread cannot join
        // itself, so the last owner must not let go from within a callback.
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void FakeChannelSdk::Script(const std::string& method, Reply reply) {
    std::lock_guard lock(m_lock);
    m_replies[method].push_back(std::move(reply));
}

void FakeChannelSdk::SetBool(const std::string& method, bool value) {
    std::lock_guard lock(m_lock);
    m_bools[method] = value;
}

void FakeChannelSdk::SetValue(const std::string& key, std::string value) {
    std::lock_guard lock(m_lock);
    m_values[key] = std::move(value);
}

void FakeChannelSdk::SetDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(m_lock);
    m_delay = delay;
}

bool FakeChannelSdk::FireLogout(int code, const std::string& message) {
    SdkCallback kept;
    {
        std::lock_guard lock(m_lock);
        kept = m_logout;
    }
    if (!kept) return false;
    Schedule(std::move(kept), code, message, 1);
    return true;
}

void FakeChannelSdk::DropPending() {
    {
        // Due now and not called: the SDK's thread lets go of the callbacks, as an SDK that gives up would.
        std::lock_guard lock(m_lock);
        // Entries with a reply count of 0 lie an hour ahead, so their time is moved up too. An
        // answer Run has already taken out of m_due is not affected and still arrives.
        for (auto& due : m_due) {
            due.at = std::chrono::steady_clock::now();
            due.call = false;
        }
    }
    m_wake.notify_all();
}

std::vector<FakeChannelSdk::Call> FakeChannelSdk::Calls() const {
    std::lock_guard lock(m_lock);
    return m_calls;
}

std::vector<FakeChannelSdk::Call> FakeChannelSdk::CallsOf(const std::string& cls,
                                                          const std::string& method) const {
    std::vector<Call> of;
    for (const Call& c : Calls())
        if (c.cls == cls && c.method == method) of.push_back(c);
    return of;
}

// m_inFlight covers the gap between an entry leaving m_due and its callback being released;
// without it a callback still running would read as idle.
bool FakeChannelSdk::Idle() const {
    std::lock_guard lock(m_lock);
    return m_inFlight == 0 && std::none_of(m_due.begin(), m_due.end(), [](const Due& d) { return d.call; });
}

void FakeChannelSdk::ClearCalls() {
    std::lock_guard lock(m_lock);
    m_calls.clear();
}

void FakeChannelSdk::share(Activity activity, const std::string& activityTitle, const std::string& msgTitle,
                           const std::string& msgContent, const std::string& imgPath) {
    Record("AndroidHelper", "share", {Text(activity), activityTitle, msgTitle, msgContent, imgPath});
}

std::string FakeChannelSdk::getValue(Activity activity, const std::string& key,
                                     const std::string& defaultValue) {
    // Record takes m_lock itself, so it has to finish before the lock below is taken. A value set
    // to an empty text is still found and wins over the default.
    Record("CommonUtility", "getValue", {Text(activity), key, defaultValue});
    std::lock_guard lock(m_lock);
    const auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
}

void FakeChannelSdk::Record(const char* cls, const char* method, std::vector<std::string> args) {
    std::lock_guard lock(m_lock);
    m_calls.push_back({cls, method, std::move(args)});
}

// A scripted reply replaces the whole default, not just the fields given: Script("Login", {5})
// answers (5, "ok"), without the user record. Replies are looked up by method alone, so "Init" of
// the game center and of the ad center draw on one queue.
void FakeChannelSdk::Answer(const std::string& method, SdkCallback callback) {
    Reply reply;
    if (method == "Login") reply.message = kUserJson;
    {
        std::lock_guard lock(m_lock);
        auto& scripted = m_replies[method];
        if (!scripted.empty()) {
            reply = std::move(scripted.front());
            scripted.pop_front();
        }
    }
    if (callback) Schedule(std::move(callback), reply.code, std::move(reply.message), reply.times);
}

bool FakeChannelSdk::Bool(const std::string& method) const {
    std::lock_guard lock(m_lock);
    const auto it = m_bools.find(method);
    return it != m_bools.end() && it->second;
}

void FakeChannelSdk::KeepLogout(SdkCallback callback) {
    // Declared before the lock, so the replaced callback is destroyed after the unlock; its
    // destructor may then call back into this object.
    SdkCallback old;
    std::lock_guard lock(m_lock);
    old = std::exchange(m_logout, std::move(callback));
}

std::string FakeChannelSdk::Text(Activity activity) {
    return "activity:" + std::to_string(activity.handle);
}

// Entries of one call share one time, and Run picks the first of equal times, so they go out in
// queue order. With times 2 two calls follow; with 0 one entry is held an hour and then released
// uncalled.
void FakeChannelSdk::Schedule(SdkCallback callback, int code, std::string message, int times) {
    {
        std::lock_guard lock(m_lock);
        const auto at = std::chrono::steady_clock::now() + m_delay;
        for (int i = 0; i < times; ++i)
            m_due.push_back({at, callback, code, message, true});
        // Never answered, but held as the real SDK would hold it, until dropped or the SDK goes.
        if (times == 0) m_due.push_back({at + std::chrono::hours(1), callback, code, message, false});
    }
    m_wake.notify_all();
}

void FakeChannelSdk::Run() {
    std::unique_lock lock(m_lock);
    while (!m_stop) {
        if (m_due.empty()) {
            m_wake.wait(lock);
            continue;
        }
        auto first = std::min_element(m_due.begin(), m_due.end(),
                                      [](const Due& a, const Due& b) { return a.at < b.at; });
        if (first->at > std::chrono::steady_clock::now()) {
            m_wake.wait_until(lock, first->at);
            continue;
        }
        Due due = std::move(*first);
        m_due.erase(first);
        ++m_inFlight;
        lock.unlock();
        if (due.call && due.callback) due.callback->accept(due.code, due.message);
        // This comes before the lock is taken again, so what the callback captured is destroyed
        // unlocked, and before the entry stops counting as in flight.
        due = {};  // the callback goes on this thread, as a real SDK would let go of it
        lock.lock();
        --m_inFlight;
    }
    // What is still due is dropped here, on the SDK's thread.
    std::deque<Due> left = std::move(m_due);
    // left was declared after lock and so is destroyed first; without this unlock its callbacks
    // would be destroyed with m_lock held.
    lock.unlock();
}

}  // namespace sdktest
