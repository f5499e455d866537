/*
 * Runs the analytics start-up routine against local HTTP collectors and checks which collector
 * address reaches the SDK. SetUp makes a recording SDK the process default and builds one object
 * that holds the SDK component and the initializer. A test fills ServerList, and the Initialize
 * helper steps the player until the routine ends or a time limit passes. The outcome is then read
 * from the recorder's call names and last values, the component's configuration and the
 * collectors' probe counts.
 */
#include "framework/analytics/AnalyticsInitializer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/net/NetworkSystem.h"
#include "engine/platform/Application.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "framework/analytics/AnalyticsSdk.h"
#include "framework/analytics/AnalyticsSdkComponent.h"
#include "framework/analytics/AnalyticsTypes.h"
#include "framework/analytics/RecordingAnalyticsSdk.h"
#include "framework/core/CoreTestSupport.h"
#include "peers/AnalyticsCollector.h"
#include "support/TempDir.h"

using namespace analytics;
using Clock = std::chrono::steady_clock;

namespace {

class AnalyticsInitializerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data path is process-wide: it is saved here and pointed at this test's own folder,
        // and TearDown puts it back, so that nothing stored by one test reaches the next.
        m_savedPersistent = engine::Application::PersistentDataPath();
        engine::Application::SetPersistentDataPath(m_persistent.Path());
        AnalyticsSdk::SetDefault(sdk);
        const auto start = Clock::now();
        // The collectors delay their answers in real seconds, while each pass of the stepping
        // loops advances the player by 5 ms whatever time really passed. The player's real clock
        // is therefore tied to steady time, starting from zero in each test.
        player.SetRealClock([start] { return std::chrono::duration<double>(Clock::now() - start).count(); });
        // The player may already own a network system, so one is adopted only when the lookup
        // finds none.
        if (!player.FindSystem<engine::NetworkSystem>())
            player.AdoptSystem(std::make_unique<engine::NetworkSystem>());
        // The SDK's object as its template makes it: the SDK's component with one configuration, then the
        // initializer.
        engine::GameObject* go = engine::GameObject::Create("Analytics");
        // The address is a placeholder that start-up must overwrite with the chosen collector,
        // while the app id has to survive that change.
        go->AddComponent<AnalyticsSdkComponent>()->configs = {{"vorlin-test", "http://unused"}};
        initializer = go->AddComponent<AnalyticsInitializer>();
    }
    void TearDown() override {
        // The default SDK is process-wide as well; clearing it keeps this test's recorder from
        // serving later tests.
        AnalyticsSdk::SetDefault(nullptr);
        engine::Application::SetPersistentDataPath(m_savedPersistent);
    }

    /// Runs Initialize to its end; the real seconds it took, or a negative value when it did not end.
    double Initialize(double limitSeconds = 15) {
        const auto start = Clock::now();
        engine::RoutineHandle handle = initializer->StartRoutine(initializer->Initialize());
        // The routine advances only when the player is stepped, so this loop has to drive it. The
        // limit turns a routine that never ends into a failed assertion instead of a hanging test
        // run.
        while (handle.IsRunning() && Clock::now() - start < std::chrono::duration<double>(limitSeconds)) {
            player.Step(0.005f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Callers assert that the result is at least 0, so -1 fails them without a separate flag.
        if (handle.IsRunning()) return -1;
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    /// A base address that nothing listens on.
    static std::string DeadUrl() {
        // The peer is started just to obtain a real local address. It is destroyed on return,
        // after the address has been copied into the result, which leaves the port without a
        // listener.
        vtest::HttpPeer dead;
        EXPECT_TRUE(dead.Start());
        return dead.BaseUrl();
    }

    vtest::TempDir m_persistent;
    std::string m_savedPersistent;
    std::shared_ptr<RecordingAnalyticsSdk> sdk = std::make_shared<RecordingAnalyticsSdk>();
    // Members are destroyed in reverse order, so the player goes before the recorder and the
    // temporary folder declared above it.
    engine::Player player;
    AnalyticsInitializer* initializer = nullptr;
};

TEST_F(AnalyticsInitializerTest, TheFastestCollectorIsChosenAndTheSdkStartedOnIt) {
    // The slow collector is listed first, so picking the first entry would fail the test. The gap
    // of 0.2 s between the two answers keeps their order stable.
    vtest::AnalyticsCollector slow(0.3), fast(0.1);
    initializer->ServerList = {slow.BaseUrl(), fast.BaseUrl()};

    ASSERT_GE(Initialize(), 0);
    EXPECT_TRUE(initializer->IsInitialized());
    EXPECT_EQ(slow.HealthChecks(), 1);
    EXPECT_EQ(fast.HealthChecks(), 1);
    EXPECT_EQ(sdk->config.serverUrl, fast.BaseUrl());
    EXPECT_EQ(sdk->config.appId, "vorlin-test");
    EXPECT_EQ(initializer->GetComponent<AnalyticsSdkComponent>()->configs.front().serverUrl, fast.BaseUrl());
    // The whole sequence is compared, so order counts: the tracking status is set before Init, and
    // automatic events are switched on last, after the identity and the properties.
    EXPECT_EQ(sdk->calls,
              (std::vector<std::string>{"SetTrackStatus", "Init", "SetDistinctId", "ClearSuperProperties",
                                        "UserSetOnce", "SetSuperProperties", "EnableAutoTrack"}));
    EXPECT_EQ(sdk->status, TrackStatus::Normal);
    EXPECT_EQ(sdk->distinctId, engine::Application::DeviceUniqueIdentifier());
    EXPECT_TRUE(sdk->userSetOnce.empty());
    EXPECT_TRUE(sdk->superProperties.empty());
    EXPECT_EQ(sdk->autoTrack, AutoTrackEvent::All);

    // Once per process: a second start ends at once, without probing.
    ASSERT_GE(Initialize(), 0);
    EXPECT_EQ(fast.HealthChecks() + slow.HealthChecks(), 2);
    EXPECT_EQ(sdk->initCount, 1);
}

TEST_F(AnalyticsInitializerTest, OnlyTheExactBodyOkCounts) {
    struct Case {
        const char* body;
        int status;
    };
    for (const Case c :
         {Case{"OK", 200}, Case{"ok\n", 200}, Case{" ok", 200}, Case{"", 200}, Case{"ok", 500}}) {
        SCOPED_TRACE(c.body);
        // The wrong collector answers at once and the right one 0.2 s later, so a wrong answer
        // that was accepted would win the race.
        vtest::AnalyticsCollector wrong(0, c.body, c.status), right(0.2);
        initializer->ServerList = {wrong.BaseUrl(), right.BaseUrl()};
        std::string chosen;
        // The selection routine is run directly because Initialize does its work once per process
        // and could not be repeated for each case. The callback writes to a local, which outlives
        // the loop below.
        engine::RoutineHandle h = initializer->StartRoutine(
            initializer->SelectPrefferedServer([&](const std::string& s) { chosen = s; }));
        // At most 5000 passes of at least 1 ms each, so a stuck routine ends in a failed
        // comparison after some seconds.
        for (int i = 0; i < 5000 && h.IsRunning(); ++i) {
            player.Step(0.005f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(chosen, right.BaseUrl());
        // A rejected answer is final: the collector is not asked again while the other one is
        // still awaited.
        EXPECT_EQ(wrong.HealthChecks(), 1);
    }
}

TEST_F(AnalyticsInitializerTest, DeadOrHangingCollectorsCostAtMostTheTimeOutAndTheFirstIsUsed) {
    // A delay of 30 s exceeds the helper's 15 s limit, so a start-up that waited for this answer
    // would return -1.
    vtest::AnalyticsCollector hanging(30);
    const std::string dead = DeadUrl();
    initializer->ServerList = {dead, hanging.BaseUrl()};

    const double seconds = Initialize();
    ASSERT_GE(seconds, 0);
    // The 2 s on top of the time-out leave room for frame stepping and a busy machine.
    EXPECT_LT(seconds, AnalyticsInitializer::kHealthCheckTimeoutSeconds + 2);
    EXPECT_TRUE(initializer->IsInitialized());
    // No collector gave a valid answer, so the choice falls back to the first entry, even though
    // nothing listens there.
    EXPECT_EQ(sdk->config.serverUrl, dead);
}

TEST_F(AnalyticsInitializerTest, ASingleCollectorIsUsedWhetherOrNotItAnswers) {
    vtest::AnalyticsCollector broken(0, "down", 503);
    initializer->ServerList = {broken.BaseUrl()};
    ASSERT_GE(Initialize(), 0);
    EXPECT_EQ(sdk->config.serverUrl, broken.BaseUrl());
    // The probe is still sent when there is no alternative, but its 503 does not change the
    // choice.
    EXPECT_EQ(broken.HealthChecks(), 1);
}

TEST_F(AnalyticsInitializerTest, AnEmptyListStartsTheSdkWithoutACollector) {
    coretest::LogRecorder log;
    ASSERT_GE(Initialize(), 0);
    EXPECT_TRUE(initializer->IsInitialized());
    EXPECT_EQ(sdk->initCount, 1);
    EXPECT_EQ(sdk->config.serverUrl, "");
    EXPECT_EQ(log.Count(Vorlin::LogLevel::Warn,
                        "AnalyticsInitializer: ServerList is empty, analytics starts without a collector"),
              1);
}

TEST_F(AnalyticsInitializerTest, WithoutTheSdkComponentNothingStarts) {
    // Destroyed at once, so the component is already gone when the routine starts.
    engine::Object::DestroyImmediate(initializer->GetComponent<AnalyticsSdkComponent>());
    vtest::AnalyticsCollector collector;
    initializer->ServerList = {collector.BaseUrl()};
    coretest::LogRecorder log;
    ASSERT_GE(Initialize(), 0);
    EXPECT_FALSE(initializer->IsInitialized());
    EXPECT_TRUE(sdk->calls.empty());
    // The missing component is noticed before any probe goes out. The routine still ends normally,
    // with one error line as the only trace.
    EXPECT_EQ(collector.HealthChecks(), 0);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].first, Vorlin::LogLevel::Error);
}

TEST_F(AnalyticsInitializerTest, ScriptsSeeTheStartUp) {
    engine::script::TypeRegistry reg;
    // The analytics types are added after the core types, and both before the script state is
    // built on the registry.
    engine::RegisterCoreTypes(reg);
    RegisterAnalyticsTypes(reg);
    engine::script::ScriptState lua(reg);
    // No frame is stepped here: with an empty list there is nothing to probe, so the start-up has
    // finished when a:Initialize() returns. Lua indexes from 1, so configs[1] is the single
    // configuration made in SetUp.
    EXPECT_EQ(lua.DoString("local a = AnalyticsInitializer.Instance a.ServerList = {} a:Initialize() "
                           "return tostring(a.IsInitialized) .. ' ' .. #a.ServerList .. ' ' .. "
                           "a.gameObject:GetComponent('AnalyticsSdkComponent').configs[1].appId")
                  .ToString(),
              "true 0 vorlin-test");
    EXPECT_EQ(sdk->initCount, 1);
    EXPECT_EQ(lua.life()->stackViolations, 0);
}

}  // namespace
