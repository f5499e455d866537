/*
 * Sends events through the HTTP analytics SDK to a local collector and checks the JSON it posts.
 * The fixture gives each test its own data folder and freshly loaded preferences, since the SDK
 * remembers across instances that an install was reported. Tests call the SDK first, then Records
 * pumps the network until enough posts have arrived and unpacks them. Posts may overtake one
 * another, so results are sorted or compared without regard to order.
 */
#include "framework/analytics/HttpAnalyticsSdk.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "engine/net/NetworkPoll.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "peers/AnalyticsCollector.h"
#include "support/TempDir.h"

using namespace analytics;

namespace {

class HttpAnalyticsSdkTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = engine::Application::PersistentDataPath();
        engine::Application::SetPersistentDataPath(m_persistent.Path());
        // Reload has to follow the path switch; otherwise values loaded for an earlier test would
        // stay in effect. TearDown keeps the same order.
        engine::Preferences::Reload();
    }
    void TearDown() override {
        engine::Application::SetPersistentDataPath(m_saved);
        engine::Preferences::Reload();
    }

    /// Polls the network until the collector holds `count` posts (bounded); every record they carried.
    std::vector<nlohmann::json> Records(std::size_t count) {
        // Requests move only while the network is polled. After 2000 passes the loop gives up, and
        // the caller sees the shortfall in the number of records.
        for (int i = 0; i < 2000 && collector.Received().size() < count; ++i) {
            engine::PollNetwork();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        std::vector<nlohmann::json> out;
        for (const auto& post : collector.Received()) {
            EXPECT_EQ(post.method, "POST");
            EXPECT_EQ(post.path, "/track");
            const auto body = nlohmann::json::parse(post.body);
            EXPECT_EQ(body["appId"], "app-1");
            // The wait counts posts, but one post holds an array of records, so the result is
            // flattened.
            for (const auto& record : body["records"])
                out.push_back(record);
        }
        return out;
    }

    vtest::TempDir m_persistent;
    std::string m_saved;
    vtest::AnalyticsCollector collector;
    HttpAnalyticsSdk sdk;
};

TEST_F(HttpAnalyticsSdkTest, RecordsCarryIdentityAndPropertiesAndWaitForInit) {
    sdk.SetDistinctId("device-1");
    // The level set here is a default that the last Track call overrides with its own value.
    sdk.SetSuperProperties({{"channel", "TapTap"}, {"level", std::int64_t{3}}});
    sdk.Track("early", {{"n", 1.5}});
    sdk.Init({"app-1", collector.BaseUrl()});  // sends the queued record
    sdk.UserSetOnce({});                       // nothing to set: nothing sent
    sdk.UserSetOnce({{"first", true}});
    sdk.Track("zr_launch_step", {{"launch_step", "StartLaunch"}, {"level", std::int64_t{4}}});

    // Three posts are due: the queued "early" record, the non-empty UserSetOnce and the launch
    // step.
    auto records = Records(3);
    ASSERT_EQ(records.size(), 3u);
    // Each record is its own post and may overtake another: put them in the order they were made.
    const auto rank = [](const nlohmann::json& r) {
        // The type is tested first: in nlohmann::json, reading an absent key through a const
        // reference is undefined, so the event is looked up only for records of another type.
        return r["type"] == "user_set_once" ? 1 : r["event"] == "early" ? 0 : 2;
    };
    std::sort(records.begin(), records.end(),
              [&](const auto& a, const auto& b) { return rank(a) < rank(b); });
    EXPECT_EQ(records[0]["type"], "track");
    EXPECT_EQ(records[0]["event"], "early");
    EXPECT_EQ(records[0]["distinctId"], "device-1");
    // The super properties channel and level 3 are merged with the event's own n.
    EXPECT_EQ(records[0]["properties"], (nlohmann::json{{"channel", "TapTap"}, {"level", 3}, {"n", 1.5}}));
    EXPECT_EQ(records[1]["type"], "user_set_once");
    // Super properties are not mixed into a user_set_once record.
    EXPECT_EQ(records[1]["properties"], (nlohmann::json{{"first", true}}));
    // Both sources define level; the event's 4 wins over the super property's 3.
    EXPECT_EQ(records[2]["properties"],
              (nlohmann::json{{"channel", "TapTap"}, {"launch_step", "StartLaunch"}, {"level", 4}}));
    EXPECT_TRUE(records[2]["time"].is_number_integer());
}

TEST_F(HttpAnalyticsSdkTest, AutomaticEventsFollowTheirSwitchesAndInstallIsReportedOnce) {
    sdk.Init({"app-1", collector.BaseUrl()});
    sdk.NotifyAutoEvent(AutoTrackEvent::SceneLoad, "UIScene");  // not switched on yet
    sdk.EnableAutoTrack(AutoTrackEvent::All);
    sdk.NotifyAutoEvent(AutoTrackEvent::SceneLoad, "UIScene");
    sdk.NotifyAutoEvent(AutoTrackEvent::AppEnd, "");
    // A second instance shares the data folder and preferences with the first, so it must find the
    // install already reported.
    HttpAnalyticsSdk again;  // the next run of the same installation
    again.Init({"app-1", collector.BaseUrl()});
    again.EnableAutoTrack(AutoTrackEvent::AppInstall | AutoTrackEvent::AppStart);

    // Each record is its own post, so they may arrive in any order.
    std::multiset<std::string> names;
    // The first instance sends app_install, app_start, scene_load and app_end, the second just
    // app_start, which makes five. A multiset is needed because app_start occurs twice.
    for (const auto& r : Records(5))
        names.insert(r["event"].get<std::string>());
    EXPECT_EQ(names,
              (std::multiset<std::string>{"app_install", "app_start", "scene_load", "app_end", "app_start"}));
}

TEST_F(HttpAnalyticsSdkTest, StoppedTrackingSendsNothing) {
    sdk.Track("queued", {});
    // Stopping before Init also discards the record that was waiting for it, not just later ones.
    sdk.SetTrackStatus(TrackStatus::Stop);
    sdk.Init({"app-1", collector.BaseUrl()});
    sdk.Track("dropped", {});
    // Switching back to Normal affects new events alone; neither earlier record comes back.
    sdk.SetTrackStatus(TrackStatus::Normal);
    sdk.Track("sent", {});
    const auto records = Records(1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["event"], "sent");
}

}  // namespace
