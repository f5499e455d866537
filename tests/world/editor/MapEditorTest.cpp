/*
 * Checks how the map editor's two documents, levels and enemies, travel between memory and disk,
 * down to the exact bytes. The documents are static state of MapEditor, so tests fill them through
 * save_levels() and save_enemys(), save, and call Reset() before Load() where values must be shown
 * to come from the file. Bad files are written by hand to show that a failed load changes nothing
 * in memory and that the next save keeps the old bytes under .bak. The export text and interrupted
 * saves are covered too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "support/TempDir.h"
#include "world/editor/MapEditor.h"

using namespace engine;
using world::MapEditor;
using world::MapEditorSavedEnemy;
using world::MapEditorSavedLevel;

namespace {

using Level = MapEditorSavedLevel::Level;
using Wave = MapEditorSavedLevel::Wave;
using Enemy = MapEditorSavedEnemy::Enemy;

const std::string kBom = "\xEF\xBB\xBF";

// Gives each test its own folder and empty documents. previous is read before the constructor body
// changes the path, and the vectors are declared before listener, whose callback writes to them.
struct MapEditorTest : ::testing::Test {
    vtest::TempDir dir;
    std::string previous = Application::PersistentDataPath();
    std::vector<std::string> errors, warnings;
    int listener = Debug::AddListener([this](LogType t, std::string_view s) {
        if (t == LogType::Error) errors.emplace_back(s);
        if (t == LogType::Warning) warnings.emplace_back(s);
    });

    MapEditorTest() {
        Application::SetPersistentDataPath(dir.Path());
        MapEditor::Reset();
    }
    ~MapEditorTest() override {
        // The listener holds a pointer to this fixture, so it must go before the fixture does. The
        // fault and the path are global and are put back even when an assertion ends the test
        // early.
        Debug::RemoveListener(listener);
        MapEditor::Reset();
        AtomicFile::SetFaultForTests(AtomicFile::Fault::None);
        Application::SetPersistentDataPath(previous);
    }

    // Binary mode keeps the bytes as they are, without newline translation. A missing file reads
    // as an empty string.
    std::string File(const std::string& name) {
        std::ifstream in(dir.Path() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void Put(const std::string& name, const std::string& bytes) {
        std::ofstream(dir.Path() / name, std::ios::binary) << bytes;
    }
    static std::shared_ptr<Level> MakeLevel(int id, int s, int d, int boss) {
        auto l = std::make_shared<Level>();
        l->id = id;
        l->id_1 = s;
        l->id_2 = d;
        l->id_3 = boss;
        return l;
    }
    static std::shared_ptr<Wave> MakeWave(int n, int eId, int eNum, float timeS, float timeT, int pos,
                                          float p) {
        auto w = std::make_shared<Wave>();
        *w = {n, eId, eNum, timeS, timeT, pos, p};
        return w;
    }
};

TEST_F(MapEditorTest, OwnFilesRoundTripByteForByte) {
    auto levels = MapEditor::save_levels();
    levels->maxId = 2;
    levels->levels.push_back(MakeLevel(1, 2, 3, 0));
    levels->levels[0]->waves.push_back(MakeWave(1, 5, 10, 4, 50, 1, 46));
    levels->levels[0]->waves.push_back(MakeWave(2, 3, 3, 2.5f, 40, 2, 4.6f));
    levels->levels.push_back(MakeLevel(2, 1, 1, 1));
    auto enemies = MapEditor::save_enemys();
    enemies->enemys.push_back(std::make_shared<Enemy>(Enemy{1, std::string("骑兵 \"A\""), 1.5f}));
    enemies->enemys.push_back(std::make_shared<Enemy>(Enemy{2, std::nullopt, 4}));

    ASSERT_TRUE(MapEditor::SavedLevel());
    ASSERT_TRUE(MapEditor::SavedEnemy());
    const std::string levelBytes = File("mapeditor.bin"), enemyBytes = File("enemy.bin");
    // A float with a whole value is written with .0, an int without, and 4.6f as 4.6, not as the
    // longer decimal it holds.
    EXPECT_EQ(levelBytes, kBom + R"({"maxId":2,"levels":[{"id":1,"id_1":2,"id_2":3,"id_3":0,"waves":[)"
                                 R"({"wave":1,"eId":5,"eNum":10,"timeS":4.0,"timeT":50.0,"pos":1,"p":46.0},)"
                                 R"({"wave":2,"eId":3,"eNum":3,"timeS":2.5,"timeT":40.0,"pos":2,"p":4.6}]},)"
                                 R"({"id":2,"id_1":1,"id_2":1,"id_3":1,"waves":[]}]})");
    EXPECT_EQ(
        enemyBytes,
        kBom + R"({"enemys":[{"id":1,"name":"骑兵 \"A\"","power":1.5},{"id":2,"name":null,"power":4.0}]})");

    MapEditor::Reset();
    MapEditor::Load();
    ASSERT_EQ(MapEditor::save_levels()->levels.size(), 2u);
    EXPECT_FLOAT_EQ(MapEditor::save_levels()->levels[0]->waves[1]->p, 4.6f);
    EXPECT_FALSE(MapEditor::save_enemys()->enemys[1]->name.has_value());
    ASSERT_TRUE(MapEditor::SavedLevel());
    ASSERT_TRUE(MapEditor::SavedEnemy());
    EXPECT_EQ(File("mapeditor.bin"), levelBytes);
    EXPECT_EQ(File("enemy.bin"), enemyBytes);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MapEditorTest, ReadsIntegersAndFractionsWithOrWithoutByteOrderMark) {
    // 4.0 is accepted for an int because it has no fraction; 1.5 is refused in a later test.
    Put("mapeditor.bin", R"({"maxId":4.0,"levels":[{"id":4,"id_1":1,"waves":[)"
                         R"({"wave":1,"eId":2,"eNum":4.0,"timeS":4,"timeT":4.0,"pos":0,"p":1}]}]})");
    Put("enemy.bin", kBom + R"({"enemys":[{"id":7,"name":null,"power":4}]})");
    MapEditor::Load();
    const auto& level = MapEditor::save_levels()->levels.at(0);
    EXPECT_EQ(MapEditor::save_levels()->maxId, 4);
    EXPECT_EQ(level->id_2, 0) << "a missing member keeps its default";
    EXPECT_EQ(level->waves.at(0)->eNum, 4);
    EXPECT_FLOAT_EQ(level->waves.at(0)->timeS, 4);
    EXPECT_FLOAT_EQ(level->waves.at(0)->timeT, 4);
    EXPECT_EQ(MapEditor::save_enemys()->enemys.at(0)->id, 7);
    EXPECT_EQ(MapEditor::save_enemys()->enemys.at(0)->name, std::nullopt);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MapEditorTest, MissingOrEmptyFilesLeaveTheDocuments) {
    MapEditor::save_levels()->maxId = 9;
    Put("enemy.bin", R"({"enemys":[{"id":1,"name":"a","power":2}]})");
    MapEditor::Load();
    EXPECT_EQ(MapEditor::save_levels()->maxId, 9);
    EXPECT_EQ(MapEditor::save_enemys()->enemys.size(), 1u);
    // A file holding just the byte order mark counts as empty: the enemy loaded above stays and no
    // error is logged.
    Put("enemy.bin", kBom);
    MapEditor::Load();
    EXPECT_EQ(MapEditor::save_enemys()->enemys.size(), 1u);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(MapEditor::ReadTextFile((dir.Path() / "none.txt").string()), "");
}

TEST_F(MapEditorTest, UnreadableFileIsNamedKeptInMemoryAndSavedAsBak) {
    // Each text breaks a rule: syntax, an object at the root, the type of a member, an int without
    // fraction or overflow (3000000000 is above 2147483647), arrays without null, or a float in
    // range (1e300 is not).
    const char* bad[] = {
        "{",
        "[1, 2]",
        R"({"maxId":"one"})",
        R"({"maxId":1.5})",
        R"({"maxId":3000000000})",
        R"({"levels":{"id":1}})",
        R"({"levels":[null]})",
        R"({"levels":[{"waves":[{"timeS":"soon"}]}]})",
        R"({"levels":[{"waves":[{"eNum":null}]}]})",
        R"({"levels":[{"waves":[{"timeT":1e300}]}]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        MapEditor::Reset();
        errors.clear();
        // The 5 marks the document in memory. It must survive the failed load, so nothing from a
        // refused text may be taken over.
        MapEditor::save_levels()->maxId = 5;
        Put("mapeditor.bin", text);
        MapEditor::Load();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find((dir.Path() / "mapeditor.bin").string()), std::string::npos) << errors[0];
        EXPECT_EQ(MapEditor::save_levels()->maxId, 5);
        ASSERT_TRUE(MapEditor::SavedLevel());
        EXPECT_EQ(File("mapeditor.bin.bak"), text);
        EXPECT_EQ(File("mapeditor.bin"), kBom + R"({"maxId":5,"levels":[]})");
    }
    // Once kept, the next save replaces only the file.
    Put("mapeditor.bin.bak", "older");
    ASSERT_TRUE(MapEditor::SavedLevel());
    EXPECT_EQ(File("mapeditor.bin.bak"), "older");

    MapEditor::Reset();
    Put("enemy.bin", R"({"enemys":[{"id":1,"name":5}]})");
    MapEditor::Load();
    EXPECT_TRUE(MapEditor::save_enemys()->enemys.empty());
    ASSERT_TRUE(MapEditor::SavedEnemy());
    EXPECT_EQ(File("enemy.bin.bak"), R"({"enemys":[{"id":1,"name":5}]})");
}

TEST_F(MapEditorTest, ExportLinesOfWaveGroups) {
    auto& levels = MapEditor::save_levels()->levels;
    levels.push_back(MakeLevel(1, 2, 3, 0));
    levels[0]->waves.push_back(MakeWave(1, 5, 10, 4, 50, 1, 0));
    levels.push_back(MakeLevel(2, 1, 1, 1));
    levels.push_back(MakeLevel(3, 1, 2, 0));
    levels[2]->waves.push_back(MakeWave(1, 6, 3, 2.5f, 40, 2, 0));
    levels[2]->waves.push_back(MakeWave(2, 7, 0, 1, 40, 3, 0));
    ASSERT_TRUE(MapEditor::ExportLevel());
    // The id fits (id_1 - 1) * 10 + id_2 + id_3 * 100: 2, 3, 0 gives 13 and 1, 1, 1 gives 101. A
    // wave gives eId, eNum, timeS, the spacing and pos, where the spacing is (timeT - timeS) /
    // eNum: (50 - 4) / 10 = 4.60. With eNum 0 there is nothing to divide by, so 0.00 is written
    // with a warning.
    EXPECT_EQ(File("excel.txt"), kBom + "13\t5;10;4;4.60;1\n101\t\n2\t6;3;2.5;12.50;2;7;0;1;0.00;3\n");
    ASSERT_EQ(warnings.size(), 1u) << "the wave without enemies";
    EXPECT_NE(warnings[0].find("0.00"), std::string::npos);

    levels.clear();
    ASSERT_TRUE(MapEditor::ExportLevel());
    EXPECT_EQ(File("excel.txt"), kBom) << "written, and empty";
    // The formula would go far past the int range here, and the result is held at the largest int.
    EXPECT_EQ(MapEditor::CombinLevelId(*MakeLevel(0, 2000000000, 0, 2000000000)), INT32_MAX);
}

TEST_F(MapEditorTest, AnInterruptedSaveLeavesTheOldFile) {
    MapEditor::save_levels()->maxId = 1;
    ASSERT_TRUE(MapEditor::SavedLevel());
    const std::string before = File("mapeditor.bin");
    MapEditor::save_levels()->maxId = 2;
    for (auto fault : {AtomicFile::Fault::AfterPartialWrite, AtomicFile::Fault::BeforeRename}) {
        // Whichever point the save fails at, the caller gets false, one error is logged and the
        // old file keeps its bytes.
        AtomicFile::SetFaultForTests(fault);
        errors.clear();
        EXPECT_FALSE(MapEditor::SavedLevel());
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(File("mapeditor.bin"), before);
    }
    AtomicFile::SetFaultForTests(AtomicFile::Fault::None);
    // Memory still holds 2, so it is reset first; the 1 can then come only from the file.
    MapEditor::Reset();
    MapEditor::Load();
    EXPECT_EQ(MapEditor::save_levels()->maxId, 1);
}

}  // namespace
