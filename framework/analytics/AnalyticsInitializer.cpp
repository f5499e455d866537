#include "framework/analytics/AnalyticsInitializer.h"

#include <memory>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/net/HttpRequest.h"
#include "engine/platform/Application.h"
#include "framework/analytics/AnalyticsSdkComponent.h"
#include "framework/analytics/IAnalyticsSdk.h"
#include "framework/core/EngineExtension.h"
#include "framework/core/RoutineRunner.h"
#include "framework/log/Log.h"
#include "framework/package/WebRequestWait.h"

namespace analytics {

namespace {

// The headless player is never the engine's editor; the switch stays so an editor build stops tracking.
constexpr bool kRunningInEditor = false;

struct Choice {
    std::string chosen;
    float best = 3.4028235e38f;
    int waiting = 0;
};

// One probe's share of the count. A probe whose routine is stopped before it reports (the runner was
// reset) drops its callback, and with it the ticket, which then counts it as failed: the choice never
// waits for a probe that can no longer answer.
struct ProbeTicket {
    std::shared_ptr<Choice> choice;
    std::string server;
    bool reported = false;

    void Report(float seconds) {
        if (reported) return;
        reported = true;
        if (seconds >= 0 && seconds < choice->best) {
            choice->chosen = server;
            choice->best = seconds;
        }
        --choice->waiting;
    }
    ~ProbeTicket() {
        if (!reported) --choice->waiting;
    }
};

}  // namespace

Properties AnalyticsInitializer::TkUserSetOnce() {
    return {};
}

Properties AnalyticsInitializer::TkProperty(const std::string&) {
    return {};
}

engine::Routine AnalyticsInitializer::HealthCheckServer(std::string server,
                                                        std::function<void(float)> callback) {
    const double start = engine::Time::realtimeSinceStartup();
    Vorlin::WebRequestWait request(
        engine::HttpRequest::Get(server + "/health-check", kHealthCheckTimeoutSeconds));
    co_await request;
    const engine::HttpResponse& reply = request.Response();
    const float seconds = reply.Ok() && reply.Text() == "ok"
                              ? static_cast<float>(engine::Time::realtimeSinceStartup() - start)
                              : -1.f;
    if (callback) callback(seconds);
}

engine::Routine AnalyticsInitializer::SelectPrefferedServer(
    std::function<void(const std::string&)> reportServer) {
    const std::vector<std::string> servers = ServerList;  // the list may change while the probes run
    if (servers.empty()) {
        if (reportServer) reportServer("");
        co_return;
    }
    auto choice = std::make_shared<Choice>();
    choice->chosen = servers.front();
    choice->waiting = static_cast<int>(servers.size());
    Vorlin::RoutineRunner* runner = Vorlin::RoutineRunner::Instance();
    for (const std::string& server : servers) {
        auto ticket = std::make_shared<ProbeTicket>();  // in place: a temporary would count itself
        ticket->choice = choice;
        ticket->server = server;
        auto report = [ticket](float seconds) { ticket->Report(seconds); };
        if (runner)
            runner->StartRoutine(HealthCheckServer(server, report));
        else
            ticket->Report(-1);
    }
    auto done = [choice] { return choice->waiting <= 0; };
    co_await engine::WaitUntil(done);
    if (reportServer) reportServer(choice->chosen);
}

engine::Routine AnalyticsInitializer::Initialize() {
    const engine::Ref<AnalyticsInitializer> self(this);
    if (m_isInitialized) co_return;
    if (m_running) {
        // Another start is under way: end with it rather than probing twice.
        auto idle = [self] { return self.IsNull() || !self->m_running; };
        co_await engine::WaitUntil(idle);
        co_return;
    }
    if (!GetComponent<AnalyticsSdkComponent>()) {
        Vorlin::Log::Error("AnalyticsInitializer: no " + std::string(AnalyticsSdkComponent::kTypeName) +
                           " on " + Vorlin::EngineExtension::GetFullPath(gameObject()) +
                           ", analytics not started");
        co_return;
    }
    if (ServerList.empty())
        Vorlin::Log::Warn("AnalyticsInitializer: ServerList is empty, analytics starts without a collector");

    m_running = true;
    // A stopped routine must not leave the flag set, or every later start would wait for it forever.
    struct RunningGuard {
        engine::Ref<AnalyticsInitializer> owner;
        ~RunningGuard() {
            if (AnalyticsInitializer* p = owner.Get()) p->m_running = false;
        }
    } guard{self};
    auto chosen = std::make_shared<std::string>();
    auto report = [chosen](const std::string& server) { *chosen = server; };
    engine::Routine choice = SelectPrefferedServer(report);
    co_await choice;
    if (self.IsNull()) co_return;

    AnalyticsSdkComponent* component = GetComponent<AnalyticsSdkComponent>();
    if (!component) co_return;  // removed while probing: nothing left to configure
    if (component->configs.empty()) component->configs.emplace_back();
    AnalyticsConfig& config = component->configs.front();
    config.serverUrl = *chosen;

    IAnalyticsSdk& sdk = component->Sdk();
    sdk.SetTrackStatus(kRunningInEditor ? TrackStatus::Stop : TrackStatus::Normal);
    sdk.Init(config);
    sdk.SetDistinctId(engine::Application::DeviceUniqueIdentifier());
    sdk.ClearSuperProperties();
    sdk.UserSetOnce(TkUserSetOnce());
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    sdk.SetSuperProperties(TkProperty(scene ? scene->name() : std::string()));
    sdk.EnableAutoTrack(AutoTrackEvent::All);
    m_isInitialized = true;
}

}  // namespace analytics
