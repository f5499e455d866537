// Module names to paths, search order over the search paths, path joining, and the two readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "framework/lua/LuaLoader.h"
#include "framework/lua/LuaRawLoader.h"
#include "support/Bytes.h"
#include "support/TempDir.h"

using Vorlin::LuaLoader;
using Vorlin::LuaRawLoader;

namespace {

using vtest::Text;

// Each test works in its own temporary directory, and paths are given relative to it, so that
// nothing depends on the working directory.
class LuaLoaderTest : public ::testing::Test {
protected:
    void Write(const std::string& relative, const std::string& text) const { dir.Write(relative, text); }
    // Shared lies inside Scripts but is a search path of its own, placed second. A module "main"
    // is therefore looked up as Scripts/main.lua and then as Scripts/Shared/main.lua.
    LuaRawLoader Loader() const {
        LuaRawLoader l;
        l.AddSearchPath((dir.Path() / "Scripts").string());
        l.AddSearchPath((dir.Path() / "Scripts" / "Shared").string());
        return l;
    }
    std::string Under(const std::string& relative) const { return (dir.Path() / relative).string(); }

    vtest::TempDir dir;
};

}  // namespace

TEST_F(LuaLoaderTest, SearchScriptTriesEachSearchPathInOrder) {
    struct Case {
        const char* module;
        std::vector<const char*> files;  // written with their own path as content
        const char* found;               // relative path read, or null for none
    };
    // Dots in a module name become directory separators and ".lua" is added, so "ui.panel.Main"
    // means ui/panel/Main.lua. Files that keep the dots or lack the extension must not match. A
    // trailing '=' in this table marks a file to be written empty.
    const Case cases[] = {
        {"main", {"Scripts/main.lua", "Scripts/Shared/main.lua"}, "Scripts/main.lua"},
        {"main", {"Scripts/Shared/main.lua"}, "Scripts/Shared/main.lua"},
        {"ui.panel.Main", {"Scripts/ui/panel/Main.lua"}, "Scripts/ui/panel/Main.lua"},
        {"ui.panel.Main", {"Scripts/Shared/ui/panel/Main.lua"}, "Scripts/Shared/ui/panel/Main.lua"},
        // an empty file counts as absent: the next search path is asked
        {"util", {"Scripts/util.lua=", "Scripts/Shared/util.lua"}, "Scripts/Shared/util.lua"},
        {"ui.panel.Main", {"Scripts/ui.panel.Main.lua", "Scripts/ui/panel/Main"}, nullptr},
        {"absent", {}, nullptr},
    };
    for (const Case& c : cases) {
        // Files of the previous case must go first; a leftover Scripts/main.lua would answer the
        // second case in place of the Shared one.
        std::filesystem::remove_all(dir.Path() / "Scripts");
        for (std::string f : c.files) {
            const bool empty = f.back() == '=';
            if (empty) f.pop_back();
            Write(f, empty ? "" : f);
        }
        LuaRawLoader loader = Loader();
        // SearchScript takes the name by reference and replaces it with the full path of the file
        // it read, so each case needs a fresh copy.
        std::string path = c.module;
        const auto bytes = loader.SearchScript(path);
        if (c.found) {
            // Every non-empty file holds its own relative path, so the bytes themselves tell which
            // candidate was read.
            EXPECT_EQ(Text(bytes), c.found) << c.module;
            EXPECT_EQ(path, Under(c.found)) << c.module;
        } else {
            EXPECT_TRUE(bytes.empty()) << c.module;
            EXPECT_EQ(path, c.module) << "a failed search leaves the path alone";
        }
    }
}

TEST_F(LuaLoaderTest, SearchFileAddsNoExtensionAndKeepsDots) {
    // A near miss in the first search path: it would be picked up if SearchFile added ".lua" as
    // SearchScript does.
    Write("Scripts/Shared/Data/Config.bin", "cfg");
    Write("Scripts/Data/Config.bin.lua", "not this");
    LuaRawLoader loader = Loader();
    std::string path = "Data/Config.bin";
    EXPECT_EQ(Text(loader.SearchFile(path)), "cfg");
    EXPECT_EQ(path, Under("Scripts/Shared/Data/Config.bin"));

    std::string missing = "Data/Other.bin";
    EXPECT_TRUE(loader.SearchFile(missing).empty());
    EXPECT_EQ(missing, "Data/Other.bin");

    LuaRawLoader none;  // no search paths: nothing is found
    // The file exists and the path is absolute, yet the search finds nothing, because candidates
    // are formed from search paths and this loader has none.
    std::string any = Under("Scripts/Shared/Data/Config.bin");
    EXPECT_TRUE(none.SearchFile(any).empty());
}

TEST(LuaLoaderJoinTest, JoinsLikeThePlatform) {
    struct Case {
        const char* searchPath;
        const char* filePath;
        const char* joined;
    };
    // One separator is placed between the parts, without doubling an existing one. An empty part
    // adds no separator, so "" + "main.lua" stays "main.lua" and "Scripts" + "" stays "Scripts".
    // An absolute file path replaces the search path entirely.
    const Case cases[] = {
        {"Scripts", "main.lua", "Scripts/main.lua"},
        {"Scripts/", "main.lua", "Scripts/main.lua"},
        {"Scripts/Shared", "ui/Main.lua", "Scripts/Shared/ui/Main.lua"},
        {"", "main.lua", "main.lua"},
        {"Scripts", "/abs/main.lua", "/abs/main.lua"},
        {"Scripts", "", "Scripts"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LuaLoader::JoinPath(c.searchPath, c.filePath), c.joined)
            << c.searchPath << " + " << c.filePath;
}

TEST_F(LuaLoaderTest, RawLoaderReadsOnlyRegularFiles) {
    Write("Scripts/a.lua", "return 1");
    // A directory with a script-like name checks that the reader looks at the kind of entry and
    // not merely at whether the path exists.
    std::filesystem::create_directories(dir.Path() / "Scripts" / "folder.lua");
    LuaRawLoader raw;
    EXPECT_EQ(Text(raw.ReadFile(Under("Scripts/a.lua"))), "return 1");
    // A directory, a missing file and an empty path all give empty bytes instead of an exception.
    // Callers cannot tell these from an empty file, which fits the search treating an empty file
    // as absent.
    EXPECT_TRUE(raw.ReadFile(Under("Scripts/folder.lua")).empty());
    EXPECT_TRUE(raw.ReadFile(Under("Scripts/none.lua")).empty());
    EXPECT_TRUE(raw.ReadFile("").empty());
}
