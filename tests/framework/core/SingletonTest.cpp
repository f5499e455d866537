/*
 * Follows a singleton service from first use to the end of its player. Instance returns the
 * registered component or creates one, and a component also registers itself when it wakes. Each
 * type keeps its own instance and destroyed state, while the objects share one persistent root. A
 * second component of a registered type destroys its object, and a destroyed service stays null
 * until a new player starts. Destruction takes effect at the end of a frame, so the tests step
 * before checking it.
 */
#include "framework/core/SingletonBehaviour.h"

#include <gtest/gtest.h>

#include "CoreTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "framework/core/RoutineRunner.h"
#include "framework/core/UpdateManager.h"

using Vorlin::LogLevel;

namespace {

// Counts its hooks, which tells the registered instance from a duplicate: OnAwake runs for the
// former only.
class TestService : public Vorlin::SingletonBehaviour<TestService> {
public:
    // Both the object's name and the log messages contain this text, followed by " (Singleton)".
    static constexpr const char* kTypeName = "Vorlin.Tests.TestService";
    int awakeCalls = 0;
    int teardownCalls = 0;

protected:
    void OnAwake() override { ++awakeCalls; }
    void OnTeardown() override {
        SingletonBehaviour::OnTeardown();
        ++teardownCalls;
    }
};

// A second type, to show that one type's state does not touch another's.
class OtherService : public Vorlin::SingletonBehaviour<OtherService> {
public:
    static constexpr const char* kTypeName = "Vorlin.Tests.OtherService";
};

const char* kExists = "Vorlin.Tests.TestService (Singleton) already exists";
const char* kDestroyed = "Vorlin.Tests.TestService (Singleton) already destroyed, Returning null.";

class SingletonTest : public ::testing::Test {
protected:
    // Declared before the recorder, which is therefore destroyed first and does not record the
    // player's teardown.
    engine::Player player;
    coretest::LogRecorder log;
};

}  // namespace

TEST_F(SingletonTest, InstanceCreatesOneObjectUnderThePersistentRoot) {
    TestService* a = TestService::Instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(TestService::Instance(), a);
    EXPECT_EQ(a->awakeCalls, 1);
    EXPECT_EQ(a->gameObject()->GetName(), "Vorlin.Tests.TestService (Singleton)");
    engine::Transform* root = a->transform()->parent();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "SingletonBehaviour");
    EXPECT_EQ(root, Vorlin::SingletonBehaviourBase::Parent());
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_TRUE(a->gameObject()->scene()->IsPersistent());

    // Each type has its own object under the same root.
    OtherService* b = OtherService::Instance();
    EXPECT_EQ(b->transform()->parent(), root);
    // Counted before UpdateManager is asked for below, since its object would join the same root.
    EXPECT_EQ(root->childCount(), 2);
    EXPECT_EQ(Vorlin::UpdateManager::Instance()->gameObject()->GetName(), "Vorlin.UpdateManager (Singleton)");

    // Single-mode scene loads replace everything else; the services stay.
    engine::SceneManager::CreateScene("Next", {}, engine::LoadSceneMode::Single);
    player.Step(0.02f);
    EXPECT_EQ(TestService::Instance(), a);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SingletonTest, SecondComponentDestroysItsOwnObject) {
    TestService* first = TestService::Instance();
    engine::GameObject* other = engine::GameObject::Create("Other");
    engine::Ref<engine::GameObject> otherRef(other);
    auto* dup = other->AddComponent<TestService>();
    // The duplicate can still be read here, as its object goes only at the end of the next step.
    // After that the test asks the Ref instead.
    EXPECT_EQ(dup->awakeCalls, 0);
    EXPECT_EQ(log.Count(LogLevel::Warn, kExists), 1);
    player.Step(0.02f);
    EXPECT_TRUE(otherRef.IsNull());
    EXPECT_EQ(TestService::Instance(), first);
    EXPECT_EQ(first->gameObject()->GetName(), "Vorlin.Tests.TestService (Singleton)");
}

TEST_F(SingletonTest, AfterDestructionInstanceIsNullAndWarnsOnce) {
    TestService* a = TestService::Instance();
    engine::Object::Destroy(a->gameObject());
    player.Step(0.02f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(TestService::Instance(), nullptr);
    // Three calls give one warning: the message is logged once, not per call.
    EXPECT_EQ(log.Count(LogLevel::Warn, kDestroyed), 1);
    // Destroyed is final for the player: even a component added later leaves Instance null.
    engine::GameObject::Create("Late")->AddComponent<TestService>();
    EXPECT_EQ(TestService::Instance(), nullptr);
    // Other types are unaffected.
    EXPECT_NE(OtherService::Instance(), nullptr);
}

TEST_F(SingletonTest, ComponentPlacedInASceneRegistersAndMovesUnderTheRoot) {
    engine::GameObject* placed = engine::GameObject::Create("Placed");
    placed->transform()->SetPosition({1, 2, 3});
    auto* service = placed->AddComponent<TestService>();
    EXPECT_EQ(TestService::Instance(), service);
    EXPECT_EQ(placed->GetName(), "Vorlin.Tests.TestService (Singleton)");
    EXPECT_EQ(placed->transform()->parent()->GetName(), "SingletonBehaviour");
    // Moving under the root must not shift the object, so its position is read after the move.
    const auto p = placed->transform()->position();
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.y, 2);
    EXPECT_FLOAT_EQ(p.z, 3);
}

TEST_F(SingletonTest, InstanceFindsAnUnregisteredActiveComponentAndSkipsInactiveOnes) {
    // An inactive object's component has not woken, so it has not registered and is not found.
    engine::GameObject* sleeping = engine::GameObject::Create("Sleeping");
    // Set before the component is added, or it would wake and register at once.
    sleeping->SetActive(false);
    sleeping->AddComponent<TestService>();
    TestService* created = TestService::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_NE(created->gameObject(), sleeping);
    // Waking it later makes it a duplicate.
    engine::Ref<engine::GameObject> sleepingRef(sleeping);
    sleeping->SetActive(true);
    player.Step(0.02f);
    EXPECT_TRUE(sleepingRef.IsNull());
    EXPECT_EQ(log.Count(LogLevel::Warn, kExists), 1);
}

TEST_F(SingletonTest, ADestroyedRootIsMadeAgain) {
    engine::Transform* root = Vorlin::SingletonBehaviourBase::Parent();
    engine::Object::Destroy(root->gameObject());
    player.Step(0.02f);
    // The old root pointer is stale after the step, so Parent has to build a new root rather than
    // hand it back.
    engine::Transform* again = Vorlin::SingletonBehaviourBase::Parent();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetName(), "SingletonBehaviour");
    EXPECT_TRUE(again->gameObject()->scene()->IsPersistent());
}

TEST(SingletonPlayerTest, EachPlayerStartsWithoutInstances) {
    // Lives outside the inner scope, so it also hears the first player's teardown, and the empty
    // log at the end covers that.
    coretest::LogRecorder log;
    {
        engine::Player first;
        ASSERT_NE(TestService::Instance(), nullptr);
    }  // the player's teardown destroys the instance
    engine::Player second;
    TestService* fresh = TestService::Instance();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->awakeCalls, 1);
    EXPECT_TRUE(log.Lines().empty());
}

// With no player alive, Instance returns null rather than creating a service.
TEST(SingletonPlayerTest, NoPlayerNoInstance) {
    EXPECT_EQ(TestService::Instance(), nullptr);
}

TEST_F(SingletonTest, RoutineRunnerResetStopsOnlyItsOwnRoutines) {
    auto* host = engine::GameObject::Create("Host")->AddComponent<coretest::Hooks>();
    int runnerTicks = 0, hostTicks = 0;
    // Takes the counter as a parameter and captures nothing, so the coroutine does not depend on
    // the lambda object; the counter itself must outlive each resume.
    auto tick = [](int& counter) -> engine::Routine {
        for (;;) {
            ++counter;
            co_await engine::NextFrame{};
        }
    };
    Vorlin::RoutineRunner::Instance()->StartRoutine(tick(runnerTicks));
    host->StartRoutine(tick(hostTicks));
    player.Step(0.02f);
    Vorlin::RoutineRunner::Instance()->Reset();
    player.Step(0.02f);
    player.Step(0.02f);
    // A routine runs up to its first wait inside StartRoutine, so both counters start at 1. The
    // runner's gets one more tick from the step before Reset, the host's one from each of the
    // three steps.
    EXPECT_EQ(runnerTicks, 2);
    EXPECT_EQ(hostTicks, 4);
}
