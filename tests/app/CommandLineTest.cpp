// The one command-line convention of the programs and of scripts/run-demo.sh: help and version on standard
// output with status 0, wherever the option stands; 1 for a failure, 2 for a usage error; every message on
// standard error prefixed by the program's name.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/Program.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// One row of the table: the loop below runs `program` with `args` and holds the result against the
// rest. The two text fields match differently: `out` must open standard output, while `err` may
// stand anywhere in standard error. Their empty forms are demands too: nullptr and "" each mean
// that the stream must stay completely empty. `err` is a std::string because some rows build it
// from a path known only at run time.
struct Case {
    const char* program;  // built program, or a path under the source tree
    std::vector<std::string> args;
    int status;
    const char* out;  // what standard output starts with; nullptr: empty
    std::string err;  // what standard error contains; empty: nothing
};

// The slash decides: "scripts/run-demo.sh" is joined to the source tree, while a bare name such as
// "vorlin" is looked up among the built programs. The result may be empty, which callers must
// check and take as "not built".
fs::path ProgramOf(const std::string& name) {
    if (name.find('/') != std::string::npos) return vtest::SourceDir() / name;
    return vtest::BuiltProgram(name);
}

// Every line of `err` carries the prefix.
bool Prefixed(const std::string& err, const std::string& prefix) {
    // getline drops the newline, so a message that ends in one yields no extra empty line. A blank
    // line in the middle does count and fails, as it lacks the prefix. Empty text passes because
    // nothing is checked, so the caller asks only where it expects a message.
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) != 0) return false;
    return true;
}

}  // namespace

TEST(CommandLineTest, HelpVersionStatusAndPrefixAreTheSameEverywhere) {
    vtest::TempDir dir;
    // Nothing creates this path, so it serves as the folder or file that does not exist. Rows that
    // pair it with --help still expect status 0, which shows that help is answered before the path
    // matters.
    const std::string missing = (dir.Path() / "missing").string();
    const std::string settingsOut = (dir.Path() / "settings.json").string();
    const Case cases[] = {
        {"vorlin", {"--help"}, 0, "usage: vorlin run", ""},
        {"vorlin", {"-h"}, 0, "usage: vorlin run", ""},
        {"vorlin", {"run", "--frames", "5", "--help"}, 0, "usage: vorlin run", ""},
        {"vorlin", {"--version"}, 0, "vorlin 1.0.0\n", ""},
        {"vorlin", {}, 2, nullptr, "vorlin: no command given (see vorlin --help)"},
        {"vorlin", {"fly"}, 2, nullptr, "vorlin: unknown command fly"},
        {"vorlin", {"run", "--bogus"}, 2, nullptr, "vorlin: unknown option --bogus"},
        {"vorlin", {"run", "--frames", "0"}, 2, nullptr, "vorlin: --frames needs a whole number above 0"},
        {"vorlin", {"run", "--data", missing}, 1, nullptr, "vorlin: no data folder "},
        {"vorlin-pack", {"--help"}, 0, "usage: vorlin-pack build", ""},
        {"vorlin-pack", {"build", "-h"}, 0, "usage: vorlin-pack build", ""},
        {"vorlin-pack", {"list", missing, "--help"}, 0, "usage: vorlin-pack build", ""},
        {"vorlin-pack", {"--version"}, 0, "vorlin-pack 1.0.0\n", ""},
        {"vorlin-pack", {}, 2, nullptr, "vorlin-pack: no command given"},
        {"vorlin-pack", {"frobnicate"}, 2, nullptr, "vorlin-pack: unknown command frobnicate"},
        {"vorlin-pack", {"build", "a"}, 2, nullptr, "vorlin-pack: build takes SRC_DIR and OUT_DIR"},
        {"vorlin-pack",
         {"list", missing},
         1,
         nullptr,
         "vorlin-pack: store folder " + missing + " does not exist"},
        {"vorlin-config", {"--help"}, 0, "usage: vorlin-config build", ""},
        {"vorlin-config", {"dump", "--help"}, 0, "usage: vorlin-config build", ""},
        {"vorlin-config", {"--version"}, 0, "vorlin-config 1.0.0\n", ""},
        {"vorlin-config", {}, 2, nullptr, "vorlin-config: no command given"},
        {"vorlin-config", {"dump"}, 2, nullptr, "vorlin-config: dump takes FILE"},
        {"vorlin-config", {"frobnicate"}, 2, nullptr, "vorlin-config: unknown command frobnicate"},
        {"vorlin-config", {"dump", missing}, 1, nullptr, "vorlin-config: " + missing + ": no such file"},
        {"vorlin-devserver", {"--help"}, 0, "usage: vorlin-devserver", ""},
        {"vorlin-devserver", {"--settings-out", settingsOut, "-h"}, 0, "usage: vorlin-devserver", ""},
        {"vorlin-devserver", {"--version"}, 0, "vorlin-devserver 1.0.0\n", ""},
        {"vorlin-devserver", {}, 2, nullptr, "vorlin-devserver: --settings-out is required"},
        {"vorlin-devserver",
         {"--settings-out", settingsOut, "--collectors", "abc"},
         2,
         nullptr,
         "vorlin-devserver: --collectors needs a whole number from 1 to 16, not \"abc\""},
        {"vorlin-devserver",
         {"--settings-out", settingsOut, "--collectors", "0"},
         2,
         nullptr,
         "--collectors needs a whole number"},
        {"vorlin-devserver",
         {"--settings-out", settingsOut, "--content", missing},
         1,
         nullptr,
         "vorlin-devserver: no content folder "},
        {"vorlin-devserver",
         {"--settings-out", settingsOut, "--data", missing},
         1,
         nullptr,
         "vorlin-devserver: cannot read the build settings "},
        {"vorlin-devserver",
         {"--settings-out"},
         2,
         nullptr,
         "vorlin-devserver: --settings-out needs a value"},
        // The demo script answers and refuses before it builds anything or clears the last demo folder.
        {"scripts/run-demo.sh", {"--help"}, 0, "usage: scripts/run-demo.sh", ""},
        {"scripts/run-demo.sh", {"--frames", "9", "-h"}, 0, "usage: scripts/run-demo.sh", ""},
        {"scripts/run-demo.sh",
         {"--frames", "abc"},
         2,
         nullptr,
         "run-demo: --frames needs a whole number above 0"},
        {"scripts/run-demo.sh", {"--persistent", missing}, 2, nullptr, "run-demo: --persistent is chosen by"},
        {"scripts/run-demo.sh", {"--bogus"}, 2, nullptr, "run-demo: unknown argument --bogus"},
    };
    for (const Case& c : cases) {
        // The trace spells out the whole command line, so a failed check names its row.
        std::string trace = c.program;
        for (const auto& a : c.args)
            trace += " " + a;
        SCOPED_TRACE(trace);
        const fs::path exe = ProgramOf(c.program);
        // An unbuilt program fails the test, but the loop goes on so that the other rows are still
        // tried.
        if (exe.empty()) {
            ADD_FAILURE() << c.program << " is not built";
            continue;
        }
        const auto r = vtest::RunProgram(exe, c.args, 60);
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.status, c.status) << r.err;
        // rfind with position 0 can match only at the start, so this is a starts-with test. Usage
        // rows pin just the opening words, while version rows include the newline, so nothing may
        // follow "1.0.0" on its line.
        if (c.out)
            EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
        else
            EXPECT_EQ(r.out, "");
        // Found anywhere, since a message may continue with text the row leaves out. A row may
        // even omit the program's name, as the second --collectors row does, because the prefix is
        // checked separately.
        if (!c.err.empty()) {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
            // The stem drops folder and extension: "scripts/run-demo.sh" gives "run-demo", and
            // "vorlin-pack" stays as it is. The added ": " keeps "vorlin" from accepting a line
            // that begins with "vorlin-pack: ".
            const std::string name = fs::path(c.program).stem().string();
            EXPECT_TRUE(Prefixed(r.err, name + ": ")) << r.err;
        } else {
            EXPECT_EQ(r.err, "");
        }
    }
}

TEST(CommandLineTest, TheDevServersHelpDescribesEveryOption) {
    const fs::path exe = vtest::BuiltProgram("vorlin-devserver");
    // Here a missing program skips the test; the table test above reports it as a failure.
    if (exe.empty()) GTEST_SKIP() << "vorlin-devserver is not built";
    const auto r = vtest::RunProgram(exe, {"--help"}, 60);
    // The line break and two spaces before the option, and the space after its placeholder, demand
    // an indented entry of its own with something after it. A mention inside the usage line, such
    // as "[--data DIR]", would not count.
    for (const char* option : {"--settings-out FILE", "--data DIR", "--settings FILE", "--content DIR",
                               "--force-update URL", "--preview", "--collectors N", "--quiet"})
        EXPECT_NE(r.out.find(std::string("\n  ") + option + " "), std::string::npos) << option << "\n"
                                                                                     << r.out;
}
