// The demo's own entry module (content/scripts/main.lua) under the launcher: it reads its text from the
// packages, gets an echo from the game-server peer through the network manager and quits the application.
#include <gtest/gtest.h>

#include "LauncherTestKit.h"
#include "peers/GameServerPeer.h"

using namespace launchertest;

TEST_F(LauncherTest, DemoEntryModuleEchoesThroughTheGameServerAndQuits) {
    vtest::GameServerPeer game;
    ASSERT_TRUE(game.Start());
    VersionReply(R"({"enablePreview": false, "gameServer": ")" + game.Url("/") + R"("})");
    LaunchSetup setup;
    std::ifstream in(vtest::SourceDir() / "content" / "scripts" / "main.lua", std::ios::binary);
    setup.entryScript.assign(std::istreambuf_iterator<char>(in), {});
    ASSERT_FALSE(setup.entryScript.empty());
    Prepare(setup);
    Launch();
    ASSERT_TRUE(StepUntil([] { return engine::Application::IsQuitRequested(); }, 6000));
    EXPECT_EQ(log.Count(std::string("main.Start: Texts/Welcome.txt says: ") + kUpdatedText), 1);
    EXPECT_EQ(log.Count(R"(main: echo from the game server: "hello from main.lua")"), 1);
    EXPECT_EQ(log.Count("main.Quit: goodbye"), 1);
    EXPECT_EQ(StepCount("GameAppQuit"), 1);
    EXPECT_EQ(StepCount("NotifyQuitLua"), 1);
    const auto session = game.With([](vtest::GameServer& g) { return g.Latest(); });
    ASSERT_TRUE(session.has_value());
    EXPECT_EQ(std::string(session->plain.begin(), session->plain.end()), "hello from main.lua");
}
