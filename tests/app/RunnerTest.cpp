// The vorlin runner as a user drives it: against the dev server in this process, against servers that are
// down, silent or speak something else, with bad settings and damaged or shared persistent folders. It must
// never wait forever: each case ends with its own exit status and lines.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "DevServer.h"
#include "peers/HttpPeer.h"
#include "peers/RawTcpPeer.h"
#include "support/Program.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// A closing newline adds no empty element, so "one message and nothing else" is a size of exactly
// 1, and empty text gives an empty vector. Blank lines in between are kept and counted.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// Accepts and reads every request, then answers nothing for longer than any client waits.
class SilentServer : public vtest::HttpPeer {
public:
    // The handler is set during construction, so a test needs only Start and then BaseUrl.
    SilentServer() {
        Fallback([](const vtest::PeerRequest&) {
            vtest::PeerResponse r;
            r.delaySeconds = 60;  // Stop cuts it short
            return r;
        });
    }
};

// The dev server lives in this process while each Run starts the vorlin program as a separate one.
// The two meet only through the settings file and the server's ports. gtest makes a new fixture
// for each test, so folders, server and file counter are not shared between tests, but the runs
// within one test share the default persistent folder unless the test removes it.
class RunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_vorlin = vtest::BuiltProgram("vorlin");
        // A skip in SetUp also keeps the test body from running, so no test sees the null m_server
        // that this early return leaves.
        if (m_vorlin.empty()) GTEST_SKIP() << "vorlin is not built";
        // The data folder is expected beside the built program, and the content folder beside
        // vorlin-devserver.
        m_data = m_vorlin.parent_path() / "data";
        devserver::DevServerOptions options;
        options.baseSettings = m_data / "BuildSettings.json";
        options.contentRoot = vtest::BuiltProgram("vorlin-devserver").parent_path() / "content";
        options.analyticsCollectors = 1;
        Start(options);
    }

    void Start(const devserver::DevServerOptions& options) {
        // The old server is destroyed before the new one is constructed; the assignment alone
        // would build the new one while the old still ran.
        m_server.reset();
        m_server = std::make_unique<devserver::DevServer>(options);
        // The client settings come from the running server, so they are read again after each
        // start. A test that starts its own server must do so before it calls Settings, or its
        // file would describe the earlier one.
        m_settings = Json::parse(m_server->ClientSettingsJson());
    }

    // The dev server's settings for the client with `changes` applied, written to a file of their own.
    fs::path Settings(const Json& changes = Json::object()) {
        // The changes go into a copy, so one case does not leak into the next. Only top-level
        // members are replaced or added: a nested object in `changes` would take the place of the
        // whole old one.
        Json s = m_settings;
        for (const auto& [key, value] : changes.items())
            s[key] = value;
        // The counter gives settings1.json, settings2.json and so on, so a table can hold several
        // settings at once without one overwriting another.
        const fs::path file = m_dir.Path() / ("settings" + std::to_string(++m_files) + ".json");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before a client can read it.
        std::ofstream(file) << s.dump(2);
        return file;
    }
    // Gives the path only; nothing here creates the folder, so a first run finds none unless the
    // test made it.
    fs::path Persistent() const { return m_dir.Path() / "persistent"; }

    // Runs the client to its end and returns its status and output. An empty `persistent` selects
    // the default folder, and `extra` goes after the fixed arguments.
    vtest::ProgramResult Run(const fs::path& settings, std::vector<std::string> extra = {},
                             const fs::path& persistent = {}) {
        std::vector<std::string> args{"run",
                                      "--data",
                                      m_data.string(),
                                      "--persistent",
                                      (persistent.empty() ? Persistent() : persistent).string(),
                                      "--settings",
                                      settings.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        auto r = vtest::RunProgram(m_vorlin, args);
        // A hang is reported without leaving the function, so the caller still gets the result and
        // its own checks add detail.
        EXPECT_FALSE(r.timedOut) << "the runner hung\n" << r.err;
        return r;
    }

    // The demo's entry script ran on packages it read and talked to the game server.
    static void ExpectTheDemoRan(const vtest::ProgramResult& r) {
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(Contains(r.err, "main.Start: Texts/Welcome.txt says: Welcome")) << r.err;
        EXPECT_TRUE(Contains(r.err, "main: echo from the game server: \"hello from main.lua\"")) << r.err;
        EXPECT_FALSE(Contains(r.err, "(missing)")) << r.err;
        // The battle's result comes from the end of the script's work, so a run that merely
        // started the battle does not pass.
        EXPECT_TRUE(Contains(r.err, "battle: result: won after 3 of 3 waves")) << r.err;
    }

    vtest::TempDir m_dir;
    fs::path m_vorlin, m_data;
    std::unique_ptr<devserver::DevServer> m_server;
    Json m_settings;
    int m_files = 0;
};

// Status 0 is the point here: a run that uses up its limit ends with 3, as
// LimitsEndARunThatWaitsOnASilentServer shows.
TEST_F(RunnerTest, AFixedStepRunWaitsForItsRepliesInsteadOfSpendingItsLimit) {
    // 300 s of game time (the demo battle takes about half) would pass in a blink if frames ran on while
    // the requests are out.
    ExpectTheDemoRan(Run(Settings(), {"--seconds", "300"}));
}

TEST_F(RunnerTest, APanelThatWaitsForAPressEndsTheRunWithItsTextAndReason) {
    // This peer accepts a connection but speaks another protocol, so the failure lies in reading
    // the reply as HTTP.
    vtest::RawTcpPeer notHttp("SSH-2.0-OpenSSH_9.2\r\n");
    ASSERT_TRUE(notHttp.Start());
    SilentServer silent;
    // This one answers in proper HTTP with a body that is not JSON. The request itself succeeds
    // and the check fails only on the content, which gives it a reason of its own.
    vtest::HttpPeer notJson;
    notJson.Fallback([](const vtest::PeerRequest&) {
        vtest::PeerResponse r;
        r.body = "<html>502 Bad Gateway</html>";
        r.contentType = "text/html";
        return r;
    });
    ASSERT_TRUE(silent.Start());
    ASSERT_TRUE(notJson.Start());
    const std::string down = "http://127.0.0.1:" + std::to_string(vtest::ClosedPort());
    // `button` is the press the panel waits for, and `why` is what must follow the "vorlin: "
    // prefix.
    struct Case {
        const char* name;
        Json settings;
        const char* button;
        const char* why;
    };
    // The first three reasons stop after the colon, leaving the details of the network error open;
    // the others pin their text. The last row keeps the working ApiUrl and fails later, at the
    // entry script, so it waits for "repair" instead of "retry".
    const Case cases[] = {
        {"server down", {{"ApiUrl", down}}, "retry", "why: the version check failed: "},
        {"silent server", {{"ApiUrl", silent.BaseUrl()}}, "retry", "why: the version check failed: "},
        {"reply that is not HTTP",
         {{"ApiUrl", notHttp.BaseUrl()}},
         "retry",
         "why: the version check failed: "},
        {"reply that is not JSON",
         {{"ApiUrl", notJson.BaseUrl()}},
         "retry",
         "why: the version check failed: the answer is not a JSON object"},
        {"address that is no URL",
         {{"ApiUrl", "not an address"}},
         "retry",
         "why: the version check failed: not an http or https URL"},
        // Without packages the entry module is looked for as a loose file, and there is none.
        {"missing entry module",
         {{"EnablePackageMode", false}},
         "repair",
         "why: the entry script failed to start: module 'main' not found\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins without a persistent folder, so nothing an earlier case stored can
        // change its outcome.
        fs::remove_all(Persistent());
        const auto r = Run(Settings(c.settings));
        EXPECT_EQ(r.status, 1) << r.err;
        // The panel's own wording is left open: this part begins at its closing quote and the next
        // check ends at its opening one. The check for an empty pair of quotes then makes sure
        // that something stands between them.
        EXPECT_TRUE(Contains(
            r.err, std::string("\" and waits for its ") + c.button + " button, which nobody can press here"))
            << r.err;
        EXPECT_TRUE(Contains(r.err, "vorlin: the launch screen shows \"")) << r.err;
        EXPECT_FALSE(Contains(r.err, "shows \"\"")) << "the panel's text is printed\n" << r.err;
        EXPECT_TRUE(Contains(r.err, std::string("vorlin: ") + c.why)) << r.err;
        EXPECT_TRUE(Contains(r.err, "vorlin: stopped at the launch screen")) << r.err;
    }
}

TEST_F(RunnerTest, AForcedUpdateEndsTheRunAtItsPanel) {
    // These options are built from nothing and leave the content folder unset, since the run is
    // expected to end at the update panel.
    devserver::DevServerOptions options;
    options.baseSettings = m_data / "BuildSettings.json";
    options.forceUpdateUrl = "https://store.example/vorlin";
    // This replaces the server from SetUp and refreshes m_settings, so the Settings call below
    // points the client at the server that demands the update.
    Start(options);
    const auto r = Run(Settings());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(Contains(r.err, "\" and waits for its update button")) << r.err;
    EXPECT_TRUE(Contains(r.err,
                         "vorlin: why: the server demands a store update (updateUrl "
                         "https://store.example/vorlin)"))
        << r.err;
}

TEST_F(RunnerTest, LimitsEndARunThatWaitsOnASilentServer) {
    SilentServer silent;
    ASSERT_TRUE(silent.Start());
    const fs::path settings = Settings({{"ApiUrl", silent.BaseUrl()}});
    // The first element names its type because a nested brace list has none to deduce; the other
    // two are then converted to the same vector type. Together they cover a frame limit, a time
    // limit, and a time limit in real time.
    for (const std::vector<std::string>& limit : {std::vector<std::string>{"--frames", "90"},
                                                  {"--seconds", "1.5"},
                                                  {"--seconds", "1.5", "--realtime"}}) {
        SCOPED_TRACE(limit[0] + " " + limit[1]);
        const auto r = Run(settings, limit);
        // Status 3 sets a spent limit apart from the 1 of a run that stopped at a launch screen
        // panel.
        EXPECT_EQ(r.status, 3) << r.err;
        EXPECT_TRUE(Contains(r.err, "without the application quitting")) << r.err;
    }
}

TEST_F(RunnerTest, UnusableFoldersAndSettingsAreRefusedInOneLine) {
    const fs::path file = m_dir.Path() / "a-file";
    std::ofstream(file) << "x";
    const fs::path readOnly = m_dir.Path() / "read-only";
    fs::create_directories(readOnly);
    // Read and execute let the owner list and enter the folder, but without the write bit nothing
    // can be created in it.
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::owner_exec);
    // A superuser writes anywhere a mode allows nothing; sysfs refuses even one.
    fs::path unwritable = readOnly;
    // access asks about this process, not just the mode bits, so it succeeds for a superuser even
    // on the folder above. Only then is /sys used instead.
    if (::access(readOnly.c_str(), W_OK) == 0) unwritable = "/sys";

    struct Case {
        const char* name;
        fs::path settings;
        fs::path persistent;
        std::string line;
    };
    // Each Settings call writes its file while the table is built. The first three rows pair good
    // settings with a bad folder and the last two do the reverse, so each refusal has one cause.
    // "sub" cannot be made because its parent is a regular file.
    const Case cases[] = {
        {"persistent folder that is a file", Settings(), file,
         "vorlin: the persistent folder " + file.string() + " is not a folder"},
        {"persistent folder under a file", Settings(), file / "sub",
         "vorlin: cannot make the persistent folder " + (file / "sub").string() + ": "},
        {"persistent folder that cannot be written", Settings(), unwritable,
         "vorlin: the persistent folder " + unwritable.string() + " cannot be written: "},
        {"switch that is not a boolean", Settings({{"EnablePackageMode", "yes"}}), Persistent(),
         "member \"EnablePackageMode\" must be a boolean"},
        {"number where a URL belongs", Settings({{"ApiUrl", 8080}}), Persistent(),
         "member \"ApiUrl\" must be text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = Run(c.settings, {}, c.persistent);
        EXPECT_EQ(r.status, 1);
        const auto lines = Lines(r.err);
        // The check must stop the test when it fails, since lines[0] is read next and does not
        // exist for empty output.
        ASSERT_EQ(lines.size(), 1u) << r.err;
        EXPECT_TRUE(Contains(lines[0], c.line)) << lines[0];
        EXPECT_EQ(lines[0].rfind("vorlin: ", 0), 0u) << lines[0];
    }
    const fs::path notJson = m_dir.Path() / "not-json.json";
    // The text breaks off after the colon, so the file exists and can be read but does not parse.
    std::ofstream(notJson) << "{\"ApiUrl\": ";
    const auto r = Run(notJson);
    EXPECT_EQ(r.status, 1);
    // Compared as a whole, unlike the table's partial matches: this one line must be the entire
    // output.
    EXPECT_EQ(Lines(r.err), std::vector<std::string>{"vorlin: build settings " + notJson.string() +
                                                     " is not a JSON object"});
    fs::permissions(readOnly, fs::perms::owner_all);
}

TEST_F(RunnerTest, ASecondClientOnTheSameFolderIsRefusedWhileTheFirstRuns) {
    // The first client waits on a silent version check, holding the folder.
    SilentServer silent;
    ASSERT_TRUE(silent.Start());
    const fs::path settings = Settings({{"ApiUrl", silent.BaseUrl()}});
    // Unlike Run, this does not wait for the program to end, so the first client stays alive while
    // the second is tried.
    vtest::SpawnedProgram first(
        m_vorlin, {"run", "--data", m_data.string(), "--persistent", Persistent().string(), "--settings",
                   settings.string(), "--realtime"});
    const std::string pid = std::to_string(first.Pid());
    // The folder counts as taken once the first line of vorlin.lock is the first client's process
    // id. While the file is missing or still empty, `text` stays empty and the answer is false.
    auto holds = [&] {
        std::ifstream in(Persistent() / "vorlin.lock");
        std::string text;
        std::getline(in, text);
        return text == pid;
    };
    // Starting the second client before the lock is held would make it a race which of them gets
    // the folder. The wait polls every 20 ms for at most 60 s, on a clock that does not jump when
    // the system time is changed.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!holds() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(holds()) << "the first client never took the folder";

    // These settings lead to the working dev server, so only the occupied folder can make this run
    // fail.
    const auto second = Run(Settings());
    EXPECT_EQ(second.status, 1);
    EXPECT_EQ(Lines(second.err),
              std::vector<std::string>{"vorlin: the persistent folder " + Persistent().string() +
                                       " is in use by another client (process " + pid +
                                       "); wait for it to end or give another --persistent"});
    // The first client is ended from outside rather than by finishing, so the next run also shows
    // that such an end does not leave the folder taken.
    first.Kill();

    // Once the first is gone, however it ended, the folder is free again.
    ExpectTheDemoRan(Run(Settings()));
}

TEST_F(RunnerTest, AStoreOfTheWrongKindIsRepaired) {
    struct Case {
        const char* name;
        // The damage is a function because it must happen inside the loop, after the folder has
        // been emptied. Done while the table is built, it would be wiped before the run.
        std::function<void()> damage;
        const char* warned;
    };
    const Case cases[] = {
        {"Packages is a file", [&] { std::ofstream(Persistent() / "Packages") << "not a folder"; },
         "/Packages is not a folder, replacing it"},
        {"Packages.manifest is a folder",
         [&] { fs::create_directories(Persistent() / "Packages.manifest" / "x"); },
         "/Packages.manifest is not a file, replacing it"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Persistent());
        // The folder must exist before the damage: opening a file for writing does not create its
        // parent folders, and the first case would silently damage nothing. The second case puts
        // "x" inside its folder, so the replacement has to deal with a folder that is not empty.
        fs::create_directories(Persistent());
        c.damage();
        const auto r = Run(Settings());
        ExpectTheDemoRan(r);
        EXPECT_TRUE(Contains(r.err, c.warned)) << r.err;
        // Both checks run in both cases, so repairing one entry must also leave the other with its
        // right kind.
        EXPECT_TRUE(fs::is_directory(Persistent() / "Packages"));
        EXPECT_TRUE(fs::is_regular_file(Persistent() / "Packages.manifest"));
    }
}

}  // namespace
