// The battle pool: lazily loaded pools, the spawn throttle and its counts, returns, releases, the effect
// setting and the timed returns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/buffs/BuffMgr.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/pool/AutoDespawn.h"
#include "battle/pool/EzPool.h"
#include "battle/pool/HideNode.h"
#include "battle/pool/ParticleDespawn.h"
#include "battle/pool/Pool.h"
#include "battle/pool/PoolInfo.h"
#include "battle/pool/PoolObject.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/platform/Application.h"
#include "engine/platform/Preferences.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/script/ScriptState.h"
#include "engine/ui/RectTransform.h"
#include "support/TempDir.h"

using namespace battletest;

namespace {

// An effect template that returns itself after `time` seconds.
std::string Effect(const std::string& name, float time = 2, const std::string& more = "") {
    // `more` is spliced in between the closing bracket of the components and the closing brace, so
    // it has to start with its own comma. A time of 2 is written as 2.000000, which is still a
    // valid JSON number.
    return R"({"name": ")" + name + R"(", "components": [{"type": "Battle.AutoDespawn", "time": )" +
           std::to_string(time) + "}]" + more + "}";
}

// Gives each test a battle with the pool service already made and six templates it can load.
// Requests go through the static calls of EzPool, while the effects on counts, marks and pools are
// read from the service itself through `pool`. The two views agree as long as `pool` is the
// current service.
class PoolTest : public BattleFixture {
protected:
    PoolTest() {
        // Listing `must` in EffectList is what lets it past the spawn throttle. The one non-zero
        // number of EffectLimit, 30, is the percentage the HideNode tests draw against.
        Tables(R"({"Common": [{"EffectList": ["must"], "EffectLimit": [0, 0, 0, 30]}]})");
        // The templates differ where a test needs it: `plain` has no AutoDespawn, `other.prefab`
        // carries a name unlike its file, and `num` has a RectTransform so it can be placed in the
        // UI. No `missing` is registered, so asking for that name is how the tests make a load
        // fail.
        Assets({{"hit.prefab", Effect("hit")},
                {"must.prefab", Effect("must")},
                {"plain.prefab", R"({"name": "plain"})"},
                {"other.prefab", R"({"name": "renamed"})"},
                {"num.prefab", R"({"name": "num", "components": [{"type": "RectTransform"},
                                  {"type": "Battle.AutoDespawn", "time": 1}]})"},
                {"nest.prefab", Effect("nest")}});
        pool = Pool();
    }

    // Reads through `pool`, so it must not be called once a test has destroyed that service; tests
    // that replace it read the counts from the new pointer.
    int Count(PoolType kind) { return pool->spawnedCounts[kind]; }
    // A frame is 0.02 s. The usual three frames are enough for a template to load and, at 0.06 s,
    // far short of the 2 s after which an effect returns itself.
    void Frames(int n) { clock.Run(n, 0.02f); }
    /// Spawns `name` throttled and answers what the callback got so far (nullptr until it runs); `got` and
    /// `called` keep the last callback's answer.
    engine::GameObject* TrySpawn(const std::string& name, bool must = false) {
        // Both are reset before the request, because with the pool present the callback runs
        // inside TrySpawn and a later reset would wipe out its answer.
        got = nullptr;
        called = false;
        EzPool::TrySpawn(
            name,
            [this](engine::GameObject* go) {
                // A refused or failed spawn also calls back, with nullptr, so `called` is what
                // tells such an answer from one that is still to come.
                got = go;
                called = true;
            },
            must);
        return got;
    }

    // Set once in the constructor and not refreshed when a test makes another service.
    EzPool* pool = nullptr;
    engine::GameObject* got = nullptr;
    bool called = false;
};

}  // namespace

// Covers both ways a request is answered: later, when the template has to be loaded first, and
// inside the call, when the pool exists.
TEST_F(PoolTest, FirstSpawnLoadsTheTemplateLaterOnesAnswerInsideTheCall) {
    TrySpawn("hit");
    EXPECT_FALSE(called) << "the template is loading";
    // A request takes its place in the count before there is an instance, so requests still
    // waiting for a load already weigh on the limit.
    EXPECT_EQ(Count(PoolType::Effect), 1) << "counted when admitted";
    Frames(3);
    ASSERT_TRUE(called);
    ASSERT_NE(got, nullptr);
    // The instance carries the engine's clone suffix, while the pool and the spawn records go on
    // using the plain name `hit`.
    EXPECT_EQ(got->GetName(), "hit(Clone)");
    EXPECT_TRUE(got->activeSelf());
    EXPECT_EQ(got->transform()->parent(), root->transform()) << "instances live under the service";
    EXPECT_EQ(AssetRefs("hit.prefab"), 1);

    engine::GameObject* first = got;
    // The first instance is still in use, so the pool has to make another one rather than hand the
    // same one out twice.
    engine::GameObject* second = TrySpawn("hit");
    EXPECT_TRUE(called) << "with the pool present the callback runs inside the call";
    EXPECT_NE(second, first);
    EXPECT_EQ(Count(PoolType::Effect), 2);
    ASSERT_EQ(spawns.size(), 2u);
    EXPECT_EQ(spawns.records()[0].name, "hit");
    EXPECT_FALSE(spawns.records()[0].forced);

    // Returned instances are reused newest first.
    EzPool::Despawn(second);
    // `second` went back before `first`, so `first` lies on top of the idle stack and is the one
    // the next request gets.
    EzPool::Despawn(first);
    EXPECT_FALSE(first->activeSelf());
    EXPECT_EQ(Count(PoolType::Effect), 0);
    EXPECT_EQ(TrySpawn("hit"), first);
}

// Checks the default limit of ten counted effects from both sides: what is refused at the limit,
// what passes it anyway, and that one return frees exactly one place.
TEST_F(PoolTest, TheEleventhCountedEffectIsRefusedUntilOneReturns) {
    // Spawning synchronously first makes the pools exist, so each TrySpawn below answers inside
    // its call and its result can be checked without running frames.
    EzPool::Spawn("hit", false);  // the pools, without a count
    EzPool::Spawn("must", false);
    std::vector<engine::GameObject*> live;
    for (int i = 0; i < 10; ++i)
        live.push_back(TrySpawn("hit"));
    EXPECT_EQ(Count(PoolType::Effect), 10);
    // Each counted effect also holds a mark, so the marks grow in step with the count, here to
    // ten.
    EXPECT_EQ(pool->effectMark.size(), 10u);
    // A null result alone could also mean a load in progress; the check of `called` after it shows
    // that the request was answered and turned down.
    EXPECT_EQ(TrySpawn("hit"), nullptr);
    EXPECT_TRUE(called) << "a refused spawn reports none";
    EXPECT_EQ(Count(PoolType::Effect), 10);

    // A name of Common.EffectList, and a forced spawn, bypass the throttle and are not counted.
    EXPECT_NE(TrySpawn("must"), nullptr);
    EXPECT_NE(TrySpawn("hit", true), nullptr);
    EXPECT_EQ(Count(PoolType::Effect), 10);

    // Which of the ten goes back makes no difference to the throttle. The count drops from 10 to
    // 9, and the next request is admitted again.
    EzPool::Despawn(live[3]);
    EXPECT_EQ(Count(PoolType::Effect), 9);
    EXPECT_NE(TrySpawn("hit"), nullptr);
}

// Two separate caps hold effects: the limit per kind, which can be set, and EffectMarkLimit. The
// lower one decides, so a limit of 50 still admits 20.
TEST_F(PoolTest, TheEffectMarksCapCountedEffectsAtTwentyWhateverTheLimit) {
    // The first number is the limit for effects. Raising it to 50 takes it out of the way, so the
    // refusal below can come from the marks alone.
    EzPool::SetSpawnLimit({50, 10, 10});
    EzPool::Spawn("hit", false);
    for (int i = 0; i < 20; ++i)
        ASSERT_NE(TrySpawn("hit"), nullptr) << i;
    EXPECT_EQ(TrySpawn("hit"), nullptr);
    // Other kinds are not held by the marks.
    EzPool::TrySpawn("hit", {}, engine::Quaternion::identity(), nullptr, nullptr, false, PoolType::Sound,
                     true);
    // A sound is admitted while all twenty effect marks are taken, and it goes into its own count,
    // leaving the one for effects at 20.
    EXPECT_EQ(Count(PoolType::Sound), 1);
    EXPECT_EQ(Count(PoolType::Effect), 20);
}

// Follows a count through the ways it can end: failed load, normal return, return as the child of
// another effect, repeated return, forced spawn and destruction. A count given back twice would
// let too many effects in; one not given back would block a place for good.
TEST_F(PoolTest, CountsComeBackExactlyOnce) {
    // A failed load gives its count back and reports none.
    TrySpawn("missing");
    // The load has not failed yet at this point, so the request holds its place until the failure
    // is known.
    EXPECT_EQ(Count(PoolType::Effect), 1);
    Frames(3);
    EXPECT_TRUE(called);
    EXPECT_EQ(got, nullptr);
    EXPECT_EQ(Count(PoolType::Effect), 0);

    // A returned effect with a nested pooled effect gives back both counts and both marks; a second return
    // gives back nothing and is only logged.
    EzPool::Spawn("hit", false);
    EzPool::Spawn("nest", false);
    engine::GameObject* outer = TrySpawn("hit");
    engine::GameObject* inner = TrySpawn("nest");
    ASSERT_TRUE(outer && inner);
    // Moves `inner` from the service to below `outer`, so that returning `outer` has to find the
    // nested pooled object and return it as well.
    inner->transform()->SetParent(outer->transform());
    EXPECT_EQ(Count(PoolType::Effect), 2);
    EzPool::Despawn(outer);
    EXPECT_EQ(Count(PoolType::Effect), 0);
    EXPECT_TRUE(pool->effectMark.empty());
    EXPECT_FALSE(inner->activeSelf());
    EXPECT_TRUE(inner->GetComponent<PoolObject>()->isPooled);
    log.Clear();
    // `outer` is marked as pooled by now. The second return must stop at that mark, or the
    // instance would lie in the idle stack twice and be handed to two users.
    EzPool::Despawn(outer);
    EXPECT_EQ(log.Count("hit(Clone) is already in pool. Why are you trying to return it again? Check usage."),
              1);
    EXPECT_EQ(Count(PoolType::Effect), 0);

    // Forced spawns took no count, so their return gives none back: the count never goes below 0.
    engine::GameObject* forced = TrySpawn("hit", true);
    EzPool::Despawn(forced);
    EXPECT_EQ(Count(PoolType::Effect), 0);

    // A counted object without AutoDespawn still gives its count back; so does one destroyed in use.
    EzPool::Spawn("plain", false);
    engine::GameObject* plain = TrySpawn("plain");
    engine::GameObject* doomed = TrySpawn("hit");
    EXPECT_EQ(Count(PoolType::Effect), 2);
    EzPool::Despawn(plain);
    // Destroying an instance in use bypasses the idle stack, yet its count and mark still have to
    // be released. With `plain` returned just before, that takes the count from 2 to 0.
    pool->DestroyObject(doomed);
    EXPECT_EQ(Count(PoolType::Effect), 0);
    EXPECT_TRUE(pool->effectMark.empty());
}

// The marks live in the service rather than in shared state, so a battle that starts with a new
// service has all its places free.
TEST_F(PoolTest, EffectMarksBelongToTheirServiceAndGoWithIt) {
    EzPool::Spawn("hit", false);
    engine::GameObject* fx = TrySpawn("hit");
    ASSERT_NE(fx, nullptr);
    // From here on `pool` points to a destroyed object, so the rest of the test uses `next`. Only
    // the component is destroyed: the root and `fx` below it stay, which is why `fx` can still be
    // handed to Despawn.
    engine::Object::DestroyImmediate(pool);
    EXPECT_EQ(EzPool::Instance(), nullptr);
    EXPECT_EQ(AssetRefs("hit.prefab"), 0) << "the service gives its templates back";
    EzPool* next = Pool();
    EXPECT_TRUE(next->effectMark.empty());
    EXPECT_EQ(next->spawnedCounts[PoolType::Effect], 0);
    EzPool::Despawn(fx);  // an instance of the old service: the new one does not know its pool
    // The new service did not count `fx`, so its return must not push the count to -1.
    EXPECT_EQ(next->spawnedCounts[PoolType::Effect], 0);
    EXPECT_TRUE(log.Has("No pool available with name: hit"));
}

// A preload of several names gives a single report: true if all pools are there, false if one
// failed. It comes inside the call when nothing has to be loaded.
TEST_F(PoolTest, PreloadReportsOnceWhenEveryNameHasArrivedOrFailed) {
    EzPool::Spawn("plain", false);
    std::vector<bool> reports;
    // `plain` is present and the other two must load. The list waits for the slowest name, so
    // there is no report yet right after the call.
    EzPool::PreLoadPool(
        std::vector<std::string>{"hit", "plain", "must"}, [&](bool ok) { reports.push_back(ok); }, true);
    EXPECT_TRUE(reports.empty());
    Frames(3);
    EXPECT_EQ(reports, std::vector<bool>{true});
    EXPECT_TRUE(pool->poolDictionary.contains("hit"));
    EXPECT_TRUE(pool->poolDictionary.contains("must"));

    reports.clear();
    // The failure turns the report to false but does not undo the rest: `nest` keeps its pool.
    EzPool::PreLoadPool(
        std::vector<std::string>{"nest", "missing"}, [&](bool ok) { reports.push_back(ok); }, true);
    Frames(3);
    EXPECT_EQ(reports, std::vector<bool>{false}) << "a failed name no longer holds the report back";
    EXPECT_TRUE(pool->poolDictionary.contains("nest"));

    reports.clear();
    EzPool::PreLoadPool(
        "hit", [&](bool ok) { reports.push_back(ok); }, true);
    EzPool::PreLoadPool(
        std::vector<std::string>{"hit", "plain"}, [&](bool ok) { reports.push_back(ok); }, true);
    EXPECT_EQ(reports, (std::vector<bool>{true, true})) << "present pools report inside the call";
    EzPool::PreLoadPool(
        "missing", [&](bool ok) { reports.push_back(ok); }, true);
    Frames(3);
    EXPECT_EQ(reports, (std::vector<bool>{true, true, false}));
}

// Spawn answers with the instance or with nullptr inside the call, loading the template on the way
// if needed. The failures are told apart by their log lines.
TEST_F(PoolTest, SynchronousSpawnsAndTheirFailures) {
    engine::GameObject* go = EzPool::Spawn("plain", {1, 2, 3}, false);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->transform()->position(), engine::Vector3(1, 2, 3));
    // A synchronous spawn is recorded as forced, which is why it takes no count in the other
    // tests.
    EXPECT_TRUE(spawns.records().back().forced);
    // The last argument of Spawn goes into the info of the pool it creates: with false, ReleaseAll
    // leaves that pool alone.
    EXPECT_FALSE(pool->poolInfos.back()->canReleaseAll);

    EXPECT_EQ(EzPool::Spawn("missing", true), nullptr);
    EXPECT_TRUE(log.Has("Invalid pool name specified: missing"));
    EXPECT_TRUE(log.Has("Get missing FromPool is Null"));

    // A template registers under its own name: the name asked for has no pool.
    log.Clear();
    // The file loads, but its pool is registered as `renamed`, so the lookup for `other` that
    // follows finds nothing.
    EXPECT_EQ(EzPool::Spawn("other", true), nullptr);
    EXPECT_TRUE(pool->poolDictionary.contains("renamed"));
    EXPECT_TRUE(log.Has("Invalid pool name specified: other"));
    EXPECT_EQ(AssetRefs("other.prefab"), 1) << "held once, by the pool of its own name";

    // A fixed pool without idle instances gives none.
    auto info = std::make_shared<PoolInfo>("fixed", pool->poolDictionary.at("plain")->poolObjectTemplate, 1,
                                           true, true);
    // The pool has size 1 and is fixed, so its single instance is made at once and waits in the
    // idle stack.
    EzPool::AddPool(info);
    EXPECT_EQ(pool->poolDictionary.at("fixed")->availableObjStack.size(), 1u);
    // This takes the one idle instance and does not return it, so the next request finds the stack
    // empty and may not grow the pool.
    ASSERT_NE(EzPool::Spawn("fixed", true), nullptr);
    EXPECT_EQ(EzPool::Spawn("fixed", true), nullptr);
    EXPECT_TRUE(log.Has("No object available & cannot grow pool: fixed"));
    EzPool::AddPool(info);
    EXPECT_TRUE(log.Has("duplicated name fixed"));
    EzPool::AddPool(std::make_shared<PoolInfo>());
    EXPECT_TRUE(log.Has("Pool does not have a name!"));
}

// Instances made ahead of use get a BuffMgr if their template is a unit. The second pool, without
// a unit, shows that others are left as they are.
TEST_F(PoolTest, APoolPreloadedWithUnitsReadiesThemToJoin) {
    std::string error;
    // The template is parsed directly from text and handed to PoolInfo, so this pool needs no
    // asset and can be given a size of 2 from the start.
    auto unitTemplate = engine::ObjectTemplate::Parse(
        "crystal.prefab", R"({"name": "crystal", "components": [{"type": "Battle.Unit"}]})", Registry(),
        error);
    ASSERT_NE(unitTemplate, nullptr) << error;
    EzPool::AddPool(std::make_shared<PoolInfo>("crystal", unitTemplate, 2, false, true));
    ASSERT_NE(EzPool::Spawn("plain", false), nullptr);  // loads the plain template
    EzPool::AddPool(std::make_shared<PoolInfo>(
        "plainPreloaded", pool->poolDictionary.at("plain")->poolObjectTemplate, 1, false, true));
    for (const auto& ref : pool->poolDictionary.at("crystal")->availableObjStack)
        EXPECT_NE(ref->GetComponent<BuffMgr>(), nullptr);
    EXPECT_EQ(pool->poolDictionary.at("plainPreloaded")->availableObjStack.front()->GetComponent<BuffMgr>(),
              nullptr);
}

// Despawn trusts the PoolObject on an instance to say where it belongs. The test takes that away
// in two ways: an object without one, and one whose pool name leads nowhere.
TEST_F(PoolTest, ReturnsOfObjectsThatAreNotPooled) {
    engine::GameObject* loose = engine::GameObject::Create("loose");
    EzPool::Despawn(loose);
    EXPECT_TRUE(log.Has("Specified object is not a pooled instance: loose"));
    EXPECT_TRUE(loose->activeSelf());
    // DestroyObject takes pooled instances only, so the loose object survives the call.
    pool->DestroyObject(loose);
    EXPECT_FALSE(loose->IsDestroying());

    engine::GameObject* go = EzPool::Spawn("plain", true);
    go->GetComponent<PoolObject>()->poolName = "gone";
    EzPool::Despawn(go);
    EXPECT_TRUE(log.Has("No pool available with name: gone"));
}

// Three ways to free memory, from the broadest to the narrowest: ReleaseAll drops whole pools
// unless they opted out, ReleaseSpecRes drops pools by a part of their name, and ClearCacheObj
// drops idle instances but keeps the pools.
TEST_F(PoolTest, ReleaseRules) {
    engine::GameObject* kept = EzPool::Spawn("plain", false);
    engine::GameObject* inUse = EzPool::Spawn("hit", true);
    engine::GameObject* idle = EzPool::Spawn("hit", true);
    EzPool::Despawn(idle);
    // Releasing a pool also destroys its instances that are still in use, so callers must not hold
    // on to them across this call.
    pool->ReleaseAll();
    EXPECT_TRUE(pool->poolDictionary.contains("plain")) << "made with releasing off";
    EXPECT_FALSE(kept->IsDestroying());
    EXPECT_FALSE(pool->poolDictionary.contains("hit"));
    EXPECT_TRUE(inUse->IsDestroying() && idle->IsDestroying());
    EXPECT_EQ(AssetRefs("hit.prefab"), 0);
    EXPECT_EQ(AssetRefs("plain.prefab"), 1);
    Frames(1);
    EXPECT_NE(EzPool::Spawn("hit", true), nullptr) << "the next request loads the template again";

    // Only the pools named by a registered fragment.
    EzPool::Spawn("nest", true);
    // The fragment may match anywhere in the name: `es` is inside `nest` but not in `hit`.
    // Registering it a second time adds nothing.
    pool->AppendClearType("es");
    pool->AppendClearType("es");
    EXPECT_EQ(pool->m_shouldClear.size(), 1u);
    pool->ReleaseSpecRes();
    EXPECT_FALSE(pool->poolDictionary.contains("nest"));
    EXPECT_TRUE(pool->poolDictionary.contains("hit"));

    // Idle instances only; the pools stay.
    engine::GameObject* a = EzPool::Spawn("hit", true);
    engine::GameObject* b = EzPool::Spawn("hit", true);
    EzPool::Despawn(b);
    pool->ClearCacheObj();
    EXPECT_TRUE(b->IsDestroying());
    EXPECT_FALSE(a->IsDestroying());
    EXPECT_TRUE(pool->poolDictionary.at("hit")->availableObjStack.empty());
    Frames(1);
    EXPECT_EQ(log.Errors(), 0) << log.Dump();
}

TEST_F(PoolTest, DecorativeChildrenFollowTheSwitchAndTheTablesChance) {
    const std::string fx = R"({"name": "spark", "components": [{"type": "Battle.HideNode",
        "hideNodes": [{"ref": "a"}, {"ref": "b"}]}], "children": [{"name": "a"}, {"name": "b"}]})";
    Assets({{"spark.prefab", fx}});
    // Gives one digit per node, so "11" means both are shown and "00" that both are hidden.
    auto shown = [](engine::GameObject* go) {
        auto* hide = go->GetComponent<HideNode>();
        return std::to_string(hide->hideNodes[0]->activeSelf()) +
               std::to_string(hide->hideNodes[1]->activeSelf());
    };
    // With nothing scripted yet, the strict generator shows that the first spawn makes no random
    // draw.
    rng.Strict();
    engine::GameObject* go = EzPool::Spawn("spark", true);
    EXPECT_EQ(shown(go), "00") << "hidden without a draw while enableHideNode is on";
    EzPool::Despawn(go);

    pool->enableHideNode = false;
    // One draw from 0 to 100 is made per spawn and decides for both nodes together: 29 < 30 shows
    // them, 30 < 30 is false and hides them.
    rng.Script({Draw::Int(0, 100, 29), Draw::Int(0, 100, 30)});
    go = EzPool::Spawn("spark", true);
    EXPECT_EQ(shown(go), "11") << "29 is below the 30 of Common.EffectLimit";
    EzPool::Despawn(go);
    // This is the instance just returned, with both nodes still active from its last use, so the
    // choice has to be made anew at each spawn and not just when an instance is created.
    go = EzPool::Spawn("spark", true);
    EXPECT_EQ(shown(go), "00");
}

// At a chance of 30 in 100, a thousand spawns show the node about 300 times with a standard
// deviation of about 14.5, so the margin of 60 is roughly four deviations.
TEST_F(PoolTest, DecorativeChildrenShowAboutAsOftenAsTheTableSays) {
    const std::string fx = R"({"name": "spark", "components": [{"type": "Battle.HideNode",
        "hideNodes": [{"ref": "a"}]}], "children": [{"name": "a"}]})";
    Assets({{"spark.prefab", fx}});
    pool->enableHideNode = false;
    int shown = 0;
    for (int i = 0; i < 1000; ++i) {
        engine::GameObject* go = EzPool::Spawn("spark", true);
        shown += go->GetComponent<HideNode>()->hideNodes[0]->activeSelf();
        // Returning it at once keeps the pool at one instance, which is drawn for again in each
        // round.
        EzPool::Despawn(go);
    }
    EXPECT_NEAR(shown, 300, 60) << "the seeded generator gives about three in ten";
}

TEST_F(PoolTest, TheEffectSettingSwitchesUnitLooksAtSpawn) {
    const std::string tower = R"({"name": "tower", "components": [{"type": "Battle.Unit"}],
        "children": [{"name": "line_tower", "active": false}, {"name": "body"}]})";
    Assets({{"tower.prefab", tower}});
    // The stored settings of a folder of its own.
    vtest::TempDir dir;
    // The data path is shared by the whole process, so it is kept here and put back at the end for
    // the tests that follow.
    const std::string before = engine::Application::PersistentDataPath();
    engine::Application::SetPersistentDataPath(dir.Path());
    auto lineShown = [](engine::GameObject* go) {
        return go->transform()->Find("line_tower")->gameObject()->activeSelf();
    };
    struct Case {
        int setting;  // -1: no stored setting
        bool line;
    };
    for (Case c : {Case{-1, false}, Case{3, false}, Case{1, true}}) {
        // Deleting first keeps the value of the case before from leaking in, and leaves the -1
        // case with no stored setting at all.
        engine::Preferences::DeleteKey("effect");
        if (c.setting >= 0) engine::Preferences::SetInt("effect", c.setting);
        // The service holds on to the setting in `_cachedEffectQuality`, so a changed setting is
        // seen by a new service only. Each case therefore replaces it.
        engine::Object::DestroyImmediate(root->GetComponent<EzPool>());
        EzPool* p = Pool();
        EXPECT_EQ(p->_cachedEffectQuality, c.setting);
        engine::GameObject* go = EzPool::Spawn("tower", true);
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(lineShown(go), c.line) << "setting " << c.setting;
        go->transform()->Find("line_tower")->gameObject()->SetActive(false);
        EzPool::Despawn(go);
    }
    engine::Application::SetPersistentDataPath(before);
}

// A UI spawn projects a world point through the camera and places the instance at the matching
// anchored position under its parent.
TEST_F(PoolTest, UiSpawnsArePlacedOverTheirWorldPoint) {
    engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
    auto* cam = camGo->AddComponent<engine::Camera>();
    // Ten units back along z, looking forward, the camera has the point (1, 0, 0) in front of it,
    // so it projects to a usable screen position.
    camGo->transform()->SetPosition({0, 0, -10});
    engine::GameObject* panel = engine::GameObject::Create("panel");
    panel->AddComponent<engine::RectTransform>();
    EzPool::Spawn("num", true);  // the pool

    engine::GameObject* placed = nullptr;
    EzPool::TrySpawnUI("num", {1, 0, 0}, panel->transform(), [&](engine::GameObject* go) { placed = go; });
    ASSERT_NE(placed, nullptr) << log.Dump();
    EXPECT_EQ(placed->transform()->parent(), panel->transform());
    const engine::Vector3 screen = cam->WorldToScreenPoint({1, 0, 0});
    EXPECT_NEAR(placed->GetComponent<engine::RectTransform>()->anchoredPosition().x, screen.x, 1e-3);
    EXPECT_NEAR(EzPool::WorldPosToUIPos({1, 0, 0}, panel->GetComponent<engine::RectTransform>()).x, screen.x,
                1e-3);
    EXPECT_EQ(Count(PoolType::UI), 1);

    // Without a UI rectangle on the parent the point is (0, 0), with an error line; without a camera the
    // callback is not called.
    placed = nullptr;
    EzPool::TrySpawnUI("num", {1, 0, 0}, nullptr, [&](engine::GameObject* go) { placed = go; });
    ASSERT_NE(placed, nullptr);
    EXPECT_TRUE(log.Has("parent == null? num True"));
    EXPECT_EQ(placed->GetComponent<engine::RectTransform>()->anchoredPosition(), engine::Vector2(0, 0));
    placed = nullptr;
    EzPool::TrySpawnUI("num", nullptr, {1, 0, 0}, panel->transform(),
                       [&](engine::GameObject* go) { placed = go; });
    EXPECT_EQ(placed, nullptr);
    // Each of the three calls was admitted and counted, the last one too, although its callback
    // did not run.
    EXPECT_EQ(Count(PoolType::UI), 3);
}

TEST_F(PoolTest, AutoDespawnReturnsAfterItsGameTime) {
    EzPool::Spawn("hit", false);
    engine::GameObject* fx = TrySpawn("hit");
    // The two runs put the 2 s of the template between them: still there after 1.9 s, gone by 2.1
    // s.
    clock.RunFor(1.9f, 0.1f);
    EXPECT_TRUE(fx->activeSelf());
    clock.RunFor(0.2f, 0.1f);
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_EQ(Count(PoolType::Effect), 0);

    // A paused game holds the clock.
    fx = TrySpawn("hit");
    // With a time scale of 0 the next five seconds add no game time. Were they counted, the effect
    // would be gone long before the check.
    clock.SetTimeScale(0);
    clock.RunFor(5, 0.1f);
    EXPECT_TRUE(fx->activeSelf());
    clock.SetTimeScale(1);
    clock.RunFor(2.1f, 0.1f);
    EXPECT_FALSE(fx->activeSelf());

    // Not pooled: an error line.
    engine::GameObject* loose = engine::GameObject::Create("loose");
    loose->AddComponent<AutoDespawn>()->DespawnSelf();
    EXPECT_TRUE(log.Has("poolobj is null loose"));
}

// The wait is counted in updates of the battle timer, not in clock time, so the test calls
// InnerUpdate itself and the clock stands still.
TEST_F(PoolTest, ParticleEffectsReturnWholeTicksAfterEmissionStops) {
    Assets({{"smoke.prefab", R"({"name": "smoke", "components": [{"type": "ParticleSystem"},
                {"type": "Battle.ParticleDespawn", "time": 1}], "children": [{"name": "puff",
                "components": [{"type": "ParticleSystem"}]}]})"}});
    engine::GameObject* fx = EzPool::Spawn("smoke", true);
    std::vector<engine::ParticleSystem*> systems;
    fx->GetComponentsInChildren<engine::ParticleSystem>(systems, true);
    ASSERT_EQ(systems.size(), 2u);
    // Starts the delayed return. Emission stops at once on the root and on its child, while the
    // object stays active until the ticks have passed.
    EzPool::TryDespawn(fx);
    EXPECT_FALSE(systems[0]->emissionEnabled());
    EXPECT_FALSE(systems[1]->emissionEnabled());
    for (int i = 0; i < 13; ++i)
        timer->InnerUpdate();
    EXPECT_TRUE(fx->activeSelf()) << "1 s is 14 ticks";
    timer->InnerUpdate();
    EXPECT_FALSE(fx->activeSelf());
    EXPECT_TRUE(systems[0]->emissionEnabled() && systems[1]->emissionEnabled());

    // Returned early, its return is cancelled: the instance's next use is not cut short.
    fx = EzPool::Spawn("smoke", true);
    EzPool::TryDespawn(fx);
    EzPool::Despawn(fx);
    EXPECT_TRUE(systems[0]->emissionEnabled()) << "it emits again when reused";
    // The pool hands out the same instance again, which is what makes a leftover timed return
    // dangerous here.
    EXPECT_EQ(EzPool::Spawn("smoke", true), fx);
    // Twenty ticks are more than the fourteen of the cancelled return, so it would have fired by
    // now and switched off the new use.
    for (int i = 0; i < 20; ++i)
        timer->InnerUpdate();
    EXPECT_TRUE(fx->activeSelf());
}

// Drives the pool from Lua and checks the results from C++. Globals such as `got` and `ok` outlive
// a chunk, so a callback can fill them in one call and a later call can read them.
TEST_F(PoolTest, ScriptView) {
    auto run = [this](const std::string& code) { return Lua().DoString(code, "test").ToString(); };
    EXPECT_EQ(run("return Battle.EzPool.EffectMarkLimit"), "20");
    EXPECT_EQ(run("Battle.EzPool.EffectMarkLimit = 25 return Battle.EzPool.EffectMarkLimit"), "25");
    EXPECT_EQ(EzPool::EffectMarkLimit, 25);
    // The limit is static and outlives this test; left at 25, it would change what the tests of
    // the marks see.
    EzPool::EffectMarkLimit = 20;
    EXPECT_EQ(run("local go = Battle.EzPool.Spawn('plain', Vector3(1, 2, 3), true) "
                  "local po = go:GetComponent(Battle.PoolObject) return po.poolName .. ' ' .. "
                  "tostring(po.isPooled)"),
              "plain false");
    run("got = {} Battle.EzPool.TrySpawn('hit', function(go) got[#got + 1] = go end, false)");
    Frames(3);
    EXPECT_EQ(run("return #got .. ' ' .. got[1].name"), "1 hit(Clone)");
    EXPECT_EQ(Count(PoolType::Effect), 1);
    // The first call returns the instance. TryDespawn then meets one that is already pooled, so it
    // logs that and leaves the count at 0.
    run("Battle.EzPool.Despawn(got[1]) Battle.EzPool.TryDespawn(got[1], nil)");
    EXPECT_EQ(Count(PoolType::Effect), 0);
    EXPECT_TRUE(log.Has("is already in pool"));
    run("ok = nil Battle.EzPool.PreLoadPool({'nest', 'must'}, function(v) ok = v end, true)");
    Frames(3);
    EXPECT_EQ(run("return tostring(ok)"), "true");
    // The `copy` pool has no template, which works because its size is 0 and no instance has to be
    // made. The fragment `ne` matches `nest`, loaded just before, so ReleaseSpecRes drops it.
    EXPECT_EQ(run("local p = Battle.EzPool.Instance "
                  "local info = Battle.PoolInfo('copy', nil, 0, true, false) "
                  "info.poolSize = 0 Battle.EzPool.AddPool(info) "
                  "Battle.EzPool.AddPool(Battle.PoolInfo()) Battle.EzPool.SetSpawnLimit({3, 4, 5}) "
                  "p.enableHideNode = false p:AppendClearType('ne') p:ReleaseSpecRes() p:ClearCacheObj() "
                  "return tostring(p.enableHideNode)"),
              "false");
    // The three limits are given in the order of the kinds, and the third belongs to sounds.
    EXPECT_EQ(pool->spawnedCountLimts[PoolType::Sound], 5);
    EXPECT_FALSE(pool->poolDictionary.contains("nest"));
    ASSERT_TRUE(pool->poolDictionary.contains("copy"));
    EXPECT_TRUE(pool->poolDictionary.at("copy")->fixedSize);
    EXPECT_TRUE(log.Has("Pool does not have a name!"));
}
