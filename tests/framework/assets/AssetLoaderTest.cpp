/*
 * Exercises the asset loader's table of pending handles, its id counter and the ownership of what
 * it loads. Tests start loads, step frames until the catalogue completes them, and compare
 * callbacks, log lines, the pending count and the catalogue's reference counts. A successful
 * tracked load leaves the table and passes its reference to the caller, while failed template,
 * list and unload requests stay until Reset. The table and counter are static, so the fixture
 * resets them around each test.
 */
#include <gtest/gtest.h>

#include "AssetTestKit.h"
#include "engine/assets/AssetOperation.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using Vorlin::AssetLoader;

namespace {

class AssetLoaderTest : public vtest::AssetTest {};

// An empty behaviour, needed because a routine has to be started on some behaviour.
class Host : public engine::Behaviour {};

TEST_F(AssetLoaderTest, TrackedLoadHandsOverAndIdsCountOnAcrossResets) {
    std::vector<std::string> got;
    AssetLoader::LoadTemplateAsync("Assets/Prefabs/Tower.prefab",
                                   [&](const AssetLoader::Template& t) { got.push_back(t->root().name); });
    EXPECT_EQ(AssetLoader::LastId(), 1);  // the first id of the process
    EXPECT_EQ(AssetLoader::PendingCount(), 1u);
    Frames(2);
    EXPECT_EQ(got, std::vector<std::string>{"Tower"});
    EXPECT_EQ(AssetLoader::PendingCount(), 0u);
    EXPECT_EQ(catalogue->RefCount("Assets/Prefabs/Tower.prefab"), 1);  // the caller owns it now

    // Reset empties the table but leaves the counter alone, so the next load gets id 2. The
    // fixture's ResetForTests is what starts the ids over.
    AssetLoader::Reset();
    AssetLoader::LoadTemplateAsync("Assets/Prefabs/Wall.prefab", nullptr);  // an empty callback is fine
    EXPECT_EQ(AssetLoader::LastId(), 2);
    Frames(2);
    EXPECT_EQ(AssetLoader::PendingCount(), 0u);
    EXPECT_EQ(catalogue->RefCount("Assets/Prefabs/Wall.prefab"), 1);
}

TEST_F(AssetLoaderTest, FailedLoadsStayPendingUntilReset) {
    int called = 0;
    AssetLoader::LoadTemplateAsync("Assets/Prefabs/Missing.prefab",
                                   [&](const AssetLoader::Template&) { ++called; });
    // The first key does not exist, whereas this one loads but is no template. The second failure
    // therefore holds a catalogue reference that has to be released later.
    AssetLoader::LoadTemplateAsync("Assets/Data/notes.txt", [&](const AssetLoader::Template&) { ++called; });
    Frames(2);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(CountLines("Load Assets/Prefabs/Missing.prefab failed: "), 1);
    EXPECT_EQ(
        CountLines("Load Assets/Data/notes.txt failed: 'Assets/Data/notes.txt' is not an object template"),
        1);
    ASSERT_EQ(AssetLoader::PendingCount(), 2u);
    // Taken before Reset so that a handle can still be asked afterwards whether it was released.
    const auto pending = AssetLoader::PendingHandles();
    EXPECT_EQ(pending[0].first, 1);
    EXPECT_EQ(pending[1].first, 2);
    EXPECT_EQ(catalogue->RefCount("Assets/Data/notes.txt"), 1);  // held by the pending handle

    AssetLoader::Reset();
    EXPECT_EQ(AssetLoader::PendingCount(), 0u);
    EXPECT_FALSE(pending[0].second->IsValid());
    EXPECT_EQ(catalogue->RefCount("Assets/Data/notes.txt"), 0);
    Frames(2);
    // The total is still one line for each of the two loads after two more frames.
    EXPECT_EQ(CountLines("failed"), 2);  // never retried
}

TEST_F(AssetLoaderTest, ResetBeforeCompletionSuppressesTheCallback) {
    // With three frames to completion, the Reset after one frame falls in the middle of all three
    // loads.
    catalogue->SetCompletionFrames(3);
    int templates = 0, lists = 0, scenes = 0;
    AssetLoader::LoadTemplateAsync("Assets/Prefabs/Tower.prefab",
                                   [&](const AssetLoader::Template&) { ++templates; });
    AssetLoader::LoadTemplatesAsync("Defences", [&](const std::vector<AssetLoader::Template>&) { ++lists; });
    AssetLoader::LoadSceneAsync("Assets/Scenes/Battle.scene", engine::LoadSceneMode::Additive,
                                [&](engine::Scene*) { ++scenes; });
    Frames(1);
    AssetLoader::Reset();
    // More frames than the loads had left, so a callback that was merely delayed would show up.
    Frames(5);
    EXPECT_EQ(templates + lists + scenes, 0);
    EXPECT_EQ(AssetLoader::PendingCount(), 0u);
    EXPECT_EQ(catalogue->RefCount("Assets/Prefabs/Tower.prefab"), 0);
    // The abandoned scene load must not leave an open scene behind.
    EXPECT_EQ(engine::SceneManager::GetSceneByPath("Assets/Scenes/Battle.scene"), nullptr);
}

TEST_F(AssetLoaderTest, ACompletionNotYetHandedOverIsReleasedByReset) {
    // The load completes at the start of the frame; the restart's Reset runs before the routine resumes.
    int called = 0;
    AssetLoader::LoadTemplateAsync("Assets/Prefabs/Tower.prefab",
                                   [&](const AssetLoader::Template&) { ++called; });
    const auto handle = AssetLoader::PendingHandles().at(0).second;
    // Hooking into the operation's own completion places Reset in the gap where the asset is
    // loaded but the callback has not run. No caller owns the reference yet, so Reset has to give
    // it back.
    handle->Completed.Add([](std::shared_ptr<engine::AssetOperation>) { AssetLoader::Reset(); });
    Frames(2);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(catalogue->RefCount("Assets/Prefabs/Tower.prefab"), 0);
}

TEST_F(AssetLoaderTest, ListLoadsKeepOnlyTemplates) {
    std::vector<std::string> names;
    AssetLoader::LoadTemplatesAsync("Defences", [&](const std::vector<AssetLoader::Template>& list) {
        for (const auto& t : list)
            names.push_back(t->root().name);
    });
    // FAIL returns from the function around it, which compiles here because the lambda returns
    // void. An unknown label must not call back, not even with an empty list.
    AssetLoader::LoadTemplatesAsync("NoSuchLabel",
                                    [&](const std::vector<AssetLoader::Template>&) { FAIL(); });
    Frames(2);
    // The order follows the label's list, with notes.txt between the two left out.
    EXPECT_EQ(names, (std::vector<std::string>{"Tower", "Wall"}));
    EXPECT_EQ(CountLines("Load NoSuchLabel failed: "), 1);
    EXPECT_EQ(AssetLoader::PendingCount(), 1u);
}

TEST_F(AssetLoaderTest, UntrackedLoadsNeverEnterTheTable) {
    AssetLoader::Template got;
    AssetLoader::LoadTemplateAsyncHW("Assets/Prefabs/Tower.prefab",
                                     [&](const AssetLoader::Template& t) { got = t; });
    // This file exists, but it names a component type that is not registered, so it fails while
    // the template is built.
    AssetLoader::LoadTemplateAsyncHW("Assets/Prefabs/Broken.prefab",
                                     [&](const AssetLoader::Template&) { FAIL(); });
    EXPECT_EQ(AssetLoader::PendingCount(), 0u);
    // 0 is the counter's value after the fixture's reset: untracked loads use up no id.
    EXPECT_EQ(AssetLoader::LastId(), 0);
    Frames(2);
    ASSERT_TRUE(got);
    EXPECT_EQ(CountLines("Load Assets/Prefabs/Broken.prefab failed: "), 1);
    // The callback's template came with a reference that the caller owns, so the test has to
    // return it.
    AssetLoader::ReleaseTemplate(got);
    EXPECT_EQ(catalogue->RefCount("Assets/Prefabs/Tower.prefab"), 0);

    // The blocking form: no frame needed, no log line for a failure.
    auto now = AssetLoader::LoadTemplateSync("Assets/Prefabs/Wall.prefab");
    ASSERT_TRUE(now);
    EXPECT_EQ(now->root().name, "Wall");
    EXPECT_EQ(AssetLoader::LoadTemplateSync("Assets/Prefabs/Missing.prefab"), nullptr);
    EXPECT_EQ(CountLines("Missing.prefab"), 0);
    EXPECT_EQ(AssetLoader::PendingCount(), 0u);
}

TEST_F(AssetLoaderTest, SceneLoadsCallBackWhateverTheOutcome) {
    std::vector<engine::Scene*> loaded;
    // Unlike a template load, a failed scene load calls back with null, leaves the table and
    // writes no line of its own.
    AssetLoader::LoadSceneAsync("Assets/Scenes/Missing.scene", engine::LoadSceneMode::Additive,
                                [&](engine::Scene* s) { loaded.push_back(s); });
    AssetLoader::LoadSceneAsync("Assets/Scenes/Battle.scene", engine::LoadSceneMode::Additive,
                                [&](engine::Scene* s) { loaded.push_back(s); });
    Frames(2);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0], nullptr);
    ASSERT_NE(loaded[1], nullptr);
    EXPECT_TRUE(loaded[1]->isLoaded());
    EXPECT_EQ(AssetLoader::PendingCount(), 0u);
    EXPECT_EQ(CountLines("Missing.scene"), 0);

    std::vector<engine::Scene*> unloaded;
    AssetLoader::UnloadSceneAsync(loaded[1], [&](engine::Scene* s) { unloaded.push_back(s); });
    EXPECT_EQ(AssetLoader::PendingCount(), 1u);
    Frames(2);
    EXPECT_EQ(unloaded, std::vector<engine::Scene*>{loaded[1]});
    // The Scene object outlives its unloading: the pointer is read here and passed in again below.
    EXPECT_FALSE(loaded[1]->isLoaded());
    EXPECT_EQ(AssetLoader::PendingCount(), 0u);

    // Unloading it again fails: logged, no callback, pending until the next reset.
    AssetLoader::UnloadSceneAsync(loaded[1], [&](engine::Scene* s) { unloaded.push_back(s); });
    Frames(2);
    EXPECT_EQ(unloaded.size(), 1u);
    EXPECT_EQ(CountLines("UnloadScene  failed: "), 1);
    EXPECT_EQ(AssetLoader::PendingCount(), 1u);
    AssetLoader::Reset();
    EXPECT_EQ(AssetLoader::PendingCount(), 0u);
}

TEST_F(AssetLoaderTest, RoutineFormsRunOnAnyHost) {
    auto* host = engine::GameObject::Create("Host")->AddComponent<Host>();
    int called = 0;
    // LoadTemplate returns a routine instead of starting one, so the host decides when it runs.
    host->StartRoutine(AssetLoader::LoadTemplate("Assets/Prefabs/Tower.prefab",
                                                 [&](const AssetLoader::Template&) { ++called; }));
    Frames(2);
    EXPECT_EQ(called, 1);
}

TEST_F(AssetLoaderTest, IdsWrapAndSkipEntriesStillPending) {
    // The ids are 16-bit signed values: the first load takes 32767 and the second continues at
    // -32768.
    AssetLoader::SetLastIdForTests(32766);
    AssetLoader::LoadTemplateAsync("Assets/Prefabs/Missing.prefab", nullptr);  // id 32767, stays pending
    AssetLoader::LoadTemplateAsync("Assets/Prefabs/Missing.prefab", nullptr);  // wraps to -32768
    EXPECT_EQ(AssetLoader::LastId(), -32768);
    // Both loads fail during these frames and keep their ids, which sets up the collision below.
    Frames(2);

    // After a full turn of the counter the old failure still holds 32767: the next load skips it.
    AssetLoader::SetLastIdForTests(32766);
    int called = 0;
    AssetLoader::LoadTemplateAsync("Assets/Prefabs/Tower.prefab",
                                   [&](const AssetLoader::Template&) { ++called; });
    // Two ids are skipped: 32767 belongs to the first failure and -32768 to the second, so -32767
    // is the first free one. Reusing a taken id would replace a handle that Reset still has to
    // release.
    EXPECT_EQ(AssetLoader::LastId(), -32767);
    Frames(2);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(AssetLoader::PendingCount(), 2u);  // the two failures, untouched
}

TEST_F(AssetLoaderTest, DownloadsLogTheirKeysWhenDone) {
    AssetLoader::DownloadDependenciesAsync(std::vector<std::string>{"Assets/Data/notes.txt", "Defences"});
    AssetLoader::DownloadDependenciesAsync("Assets/Data/missing.txt");
    EXPECT_EQ(CountLines("DownloadDependenciesAsync for"), 0);
    Frames(2);
    EXPECT_EQ(CountLines("DownloadDependenciesAsync for Assets/Data/notes.txt, Defences finish"), 1);
    // A missing key gets the same line, so "finish" says that the operation ended, not that it
    // succeeded.
    EXPECT_EQ(CountLines("DownloadDependenciesAsync for Assets/Data/missing.txt finish"), 1);
    EXPECT_EQ(catalogue->PendingCount(), 0u);

    catalogue->SetCompletionFrames(0);  // completes inside the call
    // The line is already written when the call returns, so logging must also work for an
    // operation that is complete before anyone can wait for it.
    AssetLoader::DownloadDependenciesAsync(std::vector<std::string>{"a", "b"});
    EXPECT_EQ(CountLines("DownloadDependenciesAsync for a, b finish"), 1);
    EXPECT_EQ(AssetLoader::PendingCount(), 0u);
}

}  // namespace
