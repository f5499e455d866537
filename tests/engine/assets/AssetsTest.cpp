/*
 * Checks the way from a content folder to live objects: the catalogue reads files through a folder
 * source and turns them into templates, texts, sprites or scenes. Loads come back as operations
 * that complete after a set number of player steps, or sooner through WaitForCompletion, and hold
 * a reference on their key until released. The fixture writes a small content folder into a
 * temporary directory and registers the component types its prefabs name. Two tests use the folder
 * source alone to check keys and addresses, and the last one drives the same catalogue from Lua.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "../script/ScriptTestTypes.h"
#include "engine/assets/Asset.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/ContentSource.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/TypeRegistry.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// One prefab covers integers, floats, strings, an enum by name, a vector, a list, a nested struct
// and an object reference. The reference names a child, so it has to be bound to the Gun of the
// object being built, and each instance needs its own.
const char* kEnemy = R"({
  "name": "Enemy1", "layer": 8, "tag": "Enemy",
  "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
  "components": [{"type": "Test.Unit", "hp": 42, "speed": 2.5, "label": "grunt", "kind": "Land",
                  "home": [4, 5, 6], "ids": [1, 2], "stats": {"hp": 7, "label": "s"}, "target": {"ref": "Gun"}}],
  "children": [{"name": "Gun", "active": false, "components": [{"type": "Test.Boss", "phase": 3}]}]
})";

class Assets : public ::testing::Test {
protected:
    // Order matters here: the component types are registered before the factory is installed, and
    // the files are on disk before the catalogue is made over the folder.
    Assets() {
        RegisterMathTypes(reg);
        RegisterCoreTypes(reg);
        scripttest::RegisterScriptTestTypes(reg);
        // The catalogue is not handed the registry, so the factory has to be in place before a
        // prefab asks for a component by name.
        reg.InstallComponentFactory();
        Write("Assets/Prefabs/Enemy1.prefab", kEnemy);
        // A string where an integer belongs, kept as a file so that the failure can also be seen
        // through a catalogue load.
        Write("Assets/Prefabs/Bad.prefab",
              R"({"name": "Bad", "components": [{"type": "Test.Unit", "hp": "lots"}]})");
        Write("Assets/Data/hello.txt", "hello");
        Write("Assets/Scenes/Battle.scene", R"({"name": "Battle", "objects": [
            {"name": "Root", "components": [{"type": "Test.Unit", "hp": 5}]}, {"name": "Ground"}]})");
        // This scene gives no name of its own, unlike Battle.
        Write("Assets/Scenes/Menu.scene", R"({"objects": [{"name": "Panel"}]})");
        Write("labels.json", R"({"Texts": ["Assets/Data/hello.txt", "Assets/Data/other.txt"]})");
        Write("Assets/Data/other.txt", "other");
        // A 4 x 2 PNG header is all the catalogue reads of an image.
        std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x04\0\0\0\x02", 24);
        // The string is built with an explicit length of 24 because the header holds zero bytes,
        // and a plain C string would end at the first of them.
        Write("Assets/UI/Icons.png", png);
        // The sprite list of a sheet lives beside the image, under the image's key with
        // .sprites.json added.
        Write("Assets/UI/Icons.png.sprites.json", R"({"sprites": [{"name": "coin", "rect": [0, 0, 2, 2]}]})");
        catalogue = std::make_unique<AssetCatalogue>(std::make_shared<FolderContentSource>(dir.Path()));
    }
    void Write(const std::string& key, const std::string& text) { dir.Write(key, text); }

    // Members are destroyed in reverse order, so the catalogue goes first, while the folder, the
    // registry and the player still exist.
    Player player;
    script::TypeRegistry reg;
    vtest::TempDir dir;
    std::unique_ptr<AssetCatalogue> catalogue;
};

TEST_F(Assets, TemplateRoundTripThroughTheLoader) {
    auto op = catalogue->LoadAssetAsync("Assets/Prefabs/Enemy1.prefab");
    // Finishes the load on the spot, so no player step is needed before the result is read.
    op->WaitForCompletion();
    ASSERT_EQ(op->Status(), AsyncOperationStatus::Succeeded) << op->Error();
    // The result comes back as a general asset; the cast proves that a .prefab key produced a
    // template.
    auto tpl = std::dynamic_pointer_cast<ObjectTemplate>(op->Result());
    ASSERT_TRUE(tpl);

    GameObject* go = Instantiate(*tpl);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetName(), "Enemy1(Clone)");
    EXPECT_EQ(go->layer(), 8);
    EXPECT_EQ(go->tag(), "Enemy");
    EXPECT_EQ(go->transform()->localPosition(), Vector3(1, 2, 3));
    EXPECT_NEAR(go->transform()->localEulerAngles().y, 90.f, 1e-3);
    auto* u = go->GetComponent<scripttest::Unit>();
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(u->hp, 42);
    EXPECT_FLOAT_EQ(u->speed, 2.5f);
    EXPECT_EQ(u->label, "grunt");
    EXPECT_EQ(u->kind, scripttest::Kind::Land);
    EXPECT_EQ(u->home, Vector3(4, 5, 6));
    EXPECT_EQ(u->ids, (std::vector<int>{1, 2}));
    EXPECT_EQ(u->stats.hp, 7);
    Transform* gun = go->transform()->Find("Gun");
    ASSERT_NE(gun, nullptr);
    // The JSON reference by name has become a pointer to this instance's own child, even though
    // that child is inactive.
    EXPECT_EQ(u->target.Get(), gun->gameObject());
    EXPECT_FALSE(gun->gameObject()->activeSelf());
    EXPECT_EQ(gun->gameObject()->GetComponent<scripttest::Boss>()->phase, 3);

    // A copy of the live object copies fields and points its references at the copy's own children.
    u->hp = 99;
    GameObject* copy = Instantiate(go);
    ASSERT_NE(copy, nullptr);
    // Each instantiation appends its own suffix to the name of its source, so a copy of a copy
    // carries two.
    EXPECT_EQ(copy->GetName(), "Enemy1(Clone)(Clone)");
    auto* cu = copy->GetComponent<scripttest::Unit>();
    ASSERT_NE(cu, nullptr);
    EXPECT_EQ(cu->hp, 99);
    EXPECT_EQ(cu->label, "grunt");
    EXPECT_EQ(cu->target.Get(), copy->transform()->Find("Gun")->gameObject());
    EXPECT_NE(cu->target.Get(), u->target.Get());
}

TEST_F(Assets, TemplateErrorsNameTheKeyAndTheField) {
    // Messages are compared whole, because their parts locate the mistake: the key, the path of
    // object names, the component type, the field, then the reason. An error in a nested object
    // shows its path, as in A/B for child B of A.
    struct Bad {
        const char* json;
        const char* error;
    } cases[] = {
        {R"({"name": "A", "components": [{"type": "Test.Unit", "hp": "lots"}]})",
         "T.prefab: A: Test.Unit: field 'hp': integer expected, got string"},
        {R"({"name": "A", "components": [{"type": "Test.Unit", "nope": 1}]})",
         "T.prefab: A: Test.Unit: field 'nope': unknown field"},
        {R"({"name": "A", "components": [{"type": "Battle.Missing"}]})",
         "T.prefab: A: unknown component type 'Battle.Missing'"},
        {R"({"name": "A", "components": [{"type": "Transform"}]})",
         "T.prefab: A: component type Transform cannot be created by name"},
        {R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Test.Unit", "kind": "Sea"}]}]})",
         "T.prefab: A/B: Test.Unit: field 'kind': unknown value 'Sea' of Test.Kind"},
        {R"({"name": "A", "layer": 40})", "T.prefab: A: 'layer' must be an integer in 0..31"},
        {R"({"name": "A", "components": [{"type": "Test.Unit", "home": [1, 2]}]})",
         "T.prefab: A: Test.Unit: field 'home': Vector3 expected as 3 numbers, got 2"},
        {"{not json", "T.prefab: not valid JSON"},
    };
    for (auto& c : cases) {
        // Declared inside the loop, so a message left by one row cannot satisfy the next.
        std::string err;
        EXPECT_EQ(ObjectTemplate::Parse("T.prefab", c.json, reg, err), nullptr) << c.json;
        EXPECT_EQ(err, c.error);
    }
    auto op = catalogue->LoadAssetAsync("Assets/Prefabs/Bad.prefab");
    op->WaitForCompletion();
    EXPECT_EQ(op->Status(), AsyncOperationStatus::Failed);
    // The parser's message reaches the operation unchanged in form, with the asset's real key at
    // the front.
    EXPECT_EQ(op->Error(),
              "Assets/Prefabs/Bad.prefab: Bad: Test.Unit: field 'hp': integer expected, got string");
}

TEST_F(Assets, OperationsCompleteAfterTheConfiguredFrames) {
    // Failing loads are held to the same timing as successful ones: the missing file with 2 frames
    // must still be pending after one step, and is reported only after the second.
    struct Row {
        int frames;
        const char* key;
        bool ok;
    } rows[] = {{0, "Assets/Data/hello.txt", true},
                {1, "Assets/Data/hello.txt", true},
                {3, "Assets/Data/hello.txt", true},
                {2, "Assets/Data/missing.txt", false},
                {1, "../outside.txt", false}};
    for (auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.frames) + " " + r.key);
        catalogue->SetCompletionFrames(r.frames);
        int completed = 0;
        auto op = catalogue->LoadAssetAsync(r.key);
        op->Completed.Add([&](std::shared_ptr<AssetOperation>) { ++completed; });
        // With 0 frames the loop body does not run, so the operation must already be done when
        // LoadAssetAsync returns.
        for (int f = 0; f < r.frames; ++f) {
            EXPECT_FALSE(op->IsDone());
            player.Step(0.02f);
        }
        EXPECT_TRUE(op->IsDone());
        EXPECT_EQ(op->Status() == AsyncOperationStatus::Succeeded, r.ok) << op->Error();
        if (r.ok) {
            EXPECT_EQ(std::static_pointer_cast<TextAsset>(op->Result())->text(), "hello");
        } else {
            // A failed operation carries a null result and a message, so callers have to check the
            // status before they use the result.
            EXPECT_EQ(op->Result(), nullptr);
            EXPECT_FALSE(op->Error().empty());
        }
        // A failed load is released like any other, and the count must return to 0 either way,
        // which also leaves nothing held for the next row.
        catalogue->Release(op);
        EXPECT_EQ(catalogue->RefCount(r.key), 0);
    }
}

TEST_F(Assets, ReleaseCountsAndCancels) {
    const std::string key = "Assets/Data/hello.txt";
    catalogue->SetCompletionFrames(1);
    auto a = catalogue->LoadAssetAsync(key);
    auto b = catalogue->LoadAssetAsync(key);
    auto cancelled = catalogue->LoadAssetAsync(key);
    bool called = false;
    cancelled->Completed.Add([&](std::shared_ptr<AssetOperation>) { called = true; });
    // Releasing a pending operation cancels it: its event never fires, it never becomes done, and
    // it turns invalid. Three loads less this one leave a count of 2.
    catalogue->Release(cancelled);  // before completion
    player.Step(0.02f);
    EXPECT_FALSE(called);
    EXPECT_FALSE(cancelled->IsDone());
    EXPECT_FALSE(cancelled->IsValid());
    EXPECT_EQ(catalogue->RefCount(key), 2);
    EXPECT_EQ(a->Result(), b->Result());  // one copy per key
    catalogue->Release(a);
    EXPECT_EQ(catalogue->RefCount(key), 1);
    // A second release of the same operation must not take away the reference that b still holds.
    catalogue->Release(a);  // twice: nothing more
    EXPECT_EQ(catalogue->RefCount(key), 1);
    // A reference can also be given back through the asset itself, without the operation that
    // loaded it.
    EXPECT_TRUE(catalogue->ReleaseAsset(b->Result().get()));
    EXPECT_EQ(catalogue->RefCount(key), 0);
    // The cancelled load must not linger among the pending ones.
    EXPECT_EQ(catalogue->PendingCount(), 0u);
}

TEST_F(Assets, PriorityOrdersCompletionsOfOneFrame) {
    std::vector<std::string> order;
    // The lower priority is requested first, so request order alone would complete hello.txt
    // first; the expected list shows that the larger number wins within a step.
    auto low = catalogue->LoadAssetAsync("Assets/Data/hello.txt", 0);
    auto high = catalogue->LoadAssetAsync("Assets/Data/other.txt", 10);
    low->Completed.Add([&](std::shared_ptr<AssetOperation> o) { order.push_back(o->key()); });
    high->Completed.Add([&](std::shared_ptr<AssetOperation> o) { order.push_back(o->key()); });
    player.Step(0.02f);
    EXPECT_EQ(order, (std::vector<std::string>{"Assets/Data/other.txt", "Assets/Data/hello.txt"}));
}

TEST_F(Assets, LabelsSpritesAndDownloads) {
    auto texts = catalogue->LoadAssetsAsync("Texts");
    texts->WaitForCompletion();
    ASSERT_EQ(texts->Status(), AsyncOperationStatus::Succeeded) << texts->Error();
    ASSERT_EQ(texts->Results().size(), 2u);
    // Results follow the order of the label's list, and an asset's name is its file name without
    // folder or extension.
    EXPECT_EQ(texts->Results()[1]->name(), "other");
    // Loading by label takes a reference on every key in the list, and releasing the one operation
    // gives them all back.
    EXPECT_EQ(catalogue->RefCount("Assets/Data/other.txt"), 1);
    catalogue->Release(texts);
    EXPECT_EQ(catalogue->RefCount("Assets/Data/other.txt"), 0);

    auto none = catalogue->LoadAssetsAsync("NoSuchLabel");
    none->WaitForCompletion();
    // An unknown label is a failure, not a success with an empty list.
    EXPECT_EQ(none->Status(), AsyncOperationStatus::Failed);

    // Square brackets after a sheet's key pick one sprite out of it by name.
    auto coin = catalogue->LoadAssetAsync("Assets/UI/Icons.png[coin]");
    coin->WaitForCompletion();
    auto s = std::dynamic_pointer_cast<Sprite>(coin->Result());
    ASSERT_TRUE(s) << coin->Error();
    EXPECT_EQ(s->name(), "coin");
    EXPECT_EQ(s->rect(), Rect(0, 0, 2, 2));
    // The width is that of the whole image, 4, although the coin covers only 2 of it.
    EXPECT_EQ(s->textureWidth(), 4);
    auto whole = catalogue->LoadAssetAsync("Assets/UI/Icons.png");
    whole->WaitForCompletion();
    // Without brackets the sheet loads as a single sprite whose rect spans the full 4 x 2 image.
    EXPECT_EQ(std::static_pointer_cast<Sprite>(whole->Result())->rect(), Rect(0, 0, 4, 2));
    auto gem = catalogue->LoadAssetAsync("Assets/UI/Icons.png[gem]");
    gem->WaitForCompletion();
    EXPECT_EQ(gem->Error(), "no sprite 'gem' in sheet 'Assets/UI/Icons.png'");

    // Labels and plain keys may be mixed, and hello.txt is named twice here, once through the
    // label and once directly.
    auto dl = catalogue->DownloadDependenciesAsync({"Texts", "Assets/Data/hello.txt"});
    dl->WaitForCompletion();
    EXPECT_EQ(dl->Status(), AsyncOperationStatus::Succeeded);
}

TEST_F(Assets, EveryNumberOfASpritesRectAndPivotIsChecked) {
    struct Case {
        const char* list;
        const char* error;  // nullptr: loads
    };
    // Each row spoils one number in a different way: a string, a null, a missing entry, a value
    // too large for a float, or no array at all. The index in the message is the position in the
    // list, so coin behind gem reports sprites[1]. The last row is valid and shows that a rect
    // with a nonzero origin and a custom pivot arrive as written.
    const Case cases[] = {
        {R"({"sprites":[{"name":"coin","rect":[0,"a",2,2]}]})",
         "Assets/UI/Icons.png[coin]: sprites[0]: 'rect' must be 4 numbers"},
        {R"({"sprites":[{"name":"gem"},{"name":"coin","rect":[0,1,2,null]}]})",
         "Assets/UI/Icons.png[coin]: sprites[1]: 'rect' must be 4 numbers"},
        {R"({"sprites":[{"name":"coin","rect":[0,1,2]}]})",
         "Assets/UI/Icons.png[coin]: sprites[0]: 'rect' must be 4 numbers"},
        {R"({"sprites":[{"name":"coin","rect":[0,1,2,1e300]}]})",
         "Assets/UI/Icons.png[coin]: sprites[0]: 'rect' must be 4 numbers"},
        {R"({"sprites":[{"name":"coin","rect":"whole"}]})",
         "Assets/UI/Icons.png[coin]: sprites[0]: 'rect' must be 4 numbers"},
        {R"({"sprites":[{"name":"coin","pivot":[0.5,{}]}]})",
         "Assets/UI/Icons.png[coin]: sprites[0]: 'pivot' must be 2 numbers"},
        {R"({"sprites":[{"name":"coin","rect":[1,0,2,2],"pivot":[0,1]}]})", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // The catalogue already exists at this point, so the new list has to be picked up by the
        // next load and not only at construction.
        Write("Assets/UI/Icons.png.sprites.json", c.list);
        auto coin = catalogue->LoadAssetAsync("Assets/UI/Icons.png[coin]");
        coin->WaitForCompletion();
        if (c.error) {
            EXPECT_EQ(coin->Status(), AsyncOperationStatus::Failed);
            EXPECT_EQ(coin->Error(), c.error);
        } else {
            auto sprite = std::dynamic_pointer_cast<Sprite>(coin->Result());
            ASSERT_TRUE(sprite) << coin->Error();
            EXPECT_EQ(sprite->rect(), Rect(1, 0, 2, 2));
            EXPECT_EQ(sprite->pivot(), Vector2(0, 1));
        }
        // Each row gives its load back before the next one rewrites the list, so no reference to
        // the sheet outlives its row.
        catalogue->Release(coin);
    }
}

TEST_F(Assets, ScenesLoadSingleAndAdditiveAndThePersistentRootSurvives) {
    GameObject* keeper = GameObject::Create("SingletonBehaviour");
    GameObject::DontDestroyOnLoad(keeper);
    // The Ref turns null if the object is destroyed, which lets the test check survival later
    // without touching a dead pointer.
    Ref<GameObject> keep(keeper);

    auto battle = catalogue->LoadSceneAsync("Assets/Scenes/Battle.scene", LoadSceneMode::Single);
    int loadedEvents = 0;
    // Added after the load was requested but before the step that completes it, so the event is
    // still caught.
    EventToken token = SceneManager::sceneLoaded().Add([&](Scene*, LoadSceneMode) { ++loadedEvents; });
    player.Step(0.02f);
    ASSERT_EQ(battle->Status(), AsyncOperationStatus::Succeeded) << battle->Error();
    Scene* s = battle->SceneResult();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name(), "Battle");
    EXPECT_EQ(s->path(), "Assets/Scenes/Battle.scene");
    // A single load also makes the new scene the active one.
    EXPECT_EQ(SceneManager::GetActiveScene(), s);
    ASSERT_EQ(s->rootCount(), 2);
    EXPECT_EQ(s->GetRootGameObjects()[0]->GetComponent<scripttest::Unit>()->hp, 5);
    EXPECT_EQ(loadedEvents, 1);
    // The handler refers to a local counter, so it is removed by its token before the test's later
    // loads and before the counter goes out of scope.
    SceneManager::sceneLoaded().Remove(token);

    auto menu = catalogue->LoadSceneAsync("Assets/Scenes/Menu.scene", LoadSceneMode::Additive);
    player.Step(0.02f);
    ASSERT_EQ(menu->Status(), AsyncOperationStatus::Succeeded) << menu->Error();
    EXPECT_EQ(SceneManager::GetActiveScene(), s);  // additive leaves the active scene
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(menu->SceneResult()->GetRootGameObjects()[0]->GetName(), "Panel");

    auto again = catalogue->LoadSceneAsync("Assets/Scenes/Menu.scene", LoadSceneMode::Single);
    player.Step(0.02f);
    player.Step(0.02f);
    // After two steps the single load has replaced both Battle and the additive Menu, leaving one
    // scene.
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_FALSE(s->isLoaded());
    EXPECT_FALSE(keep.IsNull());  // the persistent root survived the single load

    auto unload = catalogue->UnloadSceneAsync(again->SceneResult());
    player.Step(0.02f);
    EXPECT_EQ(unload->Status(), AsyncOperationStatus::Succeeded);
    // Unloading the last scene is allowed and leaves none.
    EXPECT_EQ(SceneManager::sceneCount(), 0);

    auto missing = catalogue->LoadSceneAsync("Assets/Scenes/Nope.scene", LoadSceneMode::Single);
    player.Step(0.02f);
    EXPECT_EQ(missing->Status(), AsyncOperationStatus::Failed);
    // A scene load that fails has no scene to offer, so the result is null.
    EXPECT_EQ(missing->SceneResult(), nullptr);
}

TEST(FolderContentSource, KeysStayInsideTheFolder) {
    // Covers empty keys, absolute paths, drive letters, backslashes, empty segments and dot
    // segments. The key a/../../x shows that climbing is caught in the middle of a path and not
    // only at its start.
    for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "a\\b", "a//b", "./a", "C:/x"})
        EXPECT_FALSE(FolderContentSource::IsSafeKey(bad)) << bad;
    EXPECT_TRUE(FolderContentSource::IsSafeKey("Assets/Prefabs/Battle/Enemy1.prefab"));
}

TEST(FolderContentSource, AddressesNameTheirPathsAndNeverLeaveTheFolder) {
    vtest::TempDir dir;
    dir.Write("Assets/Battle/MainTower.prefab", "tower");
    dir.Write("secret.txt", "no");
    dir.Write("addresses.json", R"({"MainTower.prefab": "Assets/Battle/MainTower.prefab",
        "Up.prefab": "../secret.txt", "Odd.prefab": 7})");
    // The folder is filled before the source is made, so the address file is there whenever the
    // source reads it.
    const FolderContentSource source(dir.Path());
    std::string bytes, error;
    // The short name is no file in the folder; it is found only through its entry in
    // addresses.json.
    EXPECT_TRUE(source.Exists("MainTower.prefab"));
    ASSERT_TRUE(source.Read("MainTower.prefab", bytes, error)) << error;
    EXPECT_EQ(bytes, "tower");
    EXPECT_TRUE(source.Read("Assets/Battle/MainTower.prefab", bytes, error)) << "paths still work";
    // An address has to lead to a usable path: one entry climbs out with .. and the other maps to
    // a number. Exists and Read must agree in refusing both.
    for (const char* refused : {"Up.prefab", "Odd.prefab"}) {
        EXPECT_FALSE(source.Exists(refused)) << refused;
        EXPECT_FALSE(source.Read(refused, bytes, error)) << refused;
    }
}

}  // namespace

#include "engine/script/ScriptState.h"

namespace {

TEST_F(Assets, ScriptsLoadInstantiateAndRelease) {
    // The fixture does not register the asset types, so they are added here, before the script
    // state is built from the registry.
    RegisterAssetTypes(reg);
    script::ScriptState lua(reg);
    // The handler is attached after the load is requested and runs during the step below. The
    // names are kept in a global so that a later chunk can read them.
    lua.DoString(R"(
        names = {}
        op = AssetCatalogue.LoadAssetAsync('Assets/Prefabs/Enemy1.prefab')
        op.Completed:Add(function(o)
            local go = GameObject.Instantiate(o.Result)
            names[#names + 1] = go.name
            local copy = Object.Instantiate(go, Vector3(1, 0, 0), Quaternion.identity)
            names[#names + 1] = copy.name .. ' ' .. copy:GetComponent('Test.Unit').hp
        end)
        bad = AssetCatalogue.LoadAssetAsync('Assets/Nope.prefab')
    )");
    player.Step(0.02f);
    // The 42 is the hp written in the prefab, carried from the file to the first object and on to
    // its copy.
    EXPECT_EQ(lua.DoString("return table.concat(names, ',')").ToString(),
              "Enemy1(Clone),Enemy1(Clone)(Clone) 42");
    // The three values are joined without separators: true for done, 2 for the failed status,
    // which Lua sees as a number, then the message.
    EXPECT_EQ(lua.DoString("return tostring(bad.IsDone) .. bad.Status .. bad.Error").ToString(),
              "true2no asset for key 'Assets/Nope.prefab'");
    // Both operations are released explicitly before the globals are cleared, so the count reaches
    // 0 without waiting for garbage collection.
    lua.DoString("AssetCatalogue.Release(op); AssetCatalogue.Release(bad); op = nil; bad = nil");
    EXPECT_EQ(catalogue->RefCount("Assets/Prefabs/Enemy1.prefab"), 0);
    lua.DoString(R"(
        s = AssetCatalogue.LoadSceneAsync('Assets/Scenes/Battle.scene', LoadSceneMode.Additive)
    )");
    player.Step(0.02f);
    EXPECT_EQ(lua.DoString("return s.Scene.name .. tostring(s.Scene.isLoaded)").ToString(), "Battletrue");
    lua.DoString("s = nil");
    lua.FullCollect();
    // Read last, so that it covers every chunk above, the callback and the full collection.
    EXPECT_EQ(lua.StackViolations(), 0);
}

}  // namespace
