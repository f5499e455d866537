#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

class Probe : public Behaviour {
public:
    std::string tagName = "p";
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onDisableHook;

protected:
    void Awake() override { g_log.push_back(tagName + ".Awake"); }
    void OnEnable() override { g_log.push_back(tagName + ".OnEnable"); }
    void Start() override { g_log.push_back(tagName + ".Start"); }
    void FixedUpdate() override { g_log.push_back(tagName + ".FixedUpdate"); }
    void Update() override {
        g_log.push_back(tagName + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { g_log.push_back(tagName + ".LateUpdate"); }
    void OnDisable() override {
        g_log.push_back(tagName + ".OnDisable");
        if (onDisableHook) onDisableHook(*this);
    }
    void OnDestroy() override { g_log.push_back(tagName + ".OnDestroy"); }
};

Probe* AddProbe(GameObject* go, const std::string& name) {
    // The tag is set after Awake has already run on an active object, so name the probe through a
    // factory that sets it before attaching.
    auto p = std::make_unique<Probe>();
    p->tagName = name;
    return static_cast<Probe*>(go->Attach(std::move(p)));
}

class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    Player player;
};

using Log = std::vector<std::string>;

TEST_F(Lifecycle, OrderOfHooksOverFrames) {
    Time::SetFixedDeltaTime(0.02f);
    GameObject* go = GameObject::Create("A");
    Probe* p = AddProbe(go, "a");
    EXPECT_EQ(g_log, (Log{"a.Awake", "a.OnEnable"}));
    g_log.clear();
    player.Step(0.02f);
    EXPECT_EQ(g_log, (Log{"a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    g_log.clear();
    p->SetEnabled(false);
    player.Step(0.02f);
    p->SetEnabled(true);
    EXPECT_EQ(g_log, (Log{"a.OnDisable", "a.OnEnable"}));  // Start does not run again
    g_log.clear();
    Object::Destroy(go);
    EXPECT_EQ(g_log, Log{});  // deferred
    player.Step(0.f);
    EXPECT_EQ(g_log, (Log{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(Lifecycle, ParentAndChildActivation) {
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent->transform());
    parent->SetActive(false);
    AddProbe(parent, "p");
    AddProbe(child, "c");
    EXPECT_EQ(g_log, Log{});  // inactive objects do not wake
    parent->SetActive(true);
    EXPECT_EQ(g_log, (Log{"p.Awake", "p.OnEnable", "c.Awake", "c.OnEnable"}));
    g_log.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_log, (Log{"p.OnDisable", "c.OnDisable"}));
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    g_log.clear();
    player.Step(0.f);
    EXPECT_EQ(g_log, Log{});  // nothing runs while inactive
    // Destroying an inactive subtree runs OnDestroy for what woke, and no OnDisable.
    Object::DestroyImmediate(parent);
    EXPECT_EQ(g_log, (Log{"p.OnDestroy", "c.OnDestroy"}));
}

TEST_F(Lifecycle, ChangesDuringAFrame) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    Probe* pa = AddProbe(a, "a");
    AddProbe(b, "b");
    player.Step(0.f);
    g_log.clear();
    // a deactivates b and creates c during its Update: b is skipped, c starts next frame.
    pa->onUpdate = [&](Probe& self) {
        b->SetActive(false);
        AddProbe(GameObject::Create("C"), "c");
        self.onUpdate = nullptr;
    };
    player.Step(0.f);
    EXPECT_EQ(g_log, (Log{"a.Update", "b.OnDisable", "c.Awake", "c.OnEnable", "a.LateUpdate"}));
    g_log.clear();
    player.Step(0.f);
    EXPECT_EQ(g_log, (Log{"c.Start", "a.Update", "c.Update", "a.LateUpdate", "c.LateUpdate"}));
}

// Each frame hook walks only the behaviours whose class overrides it; the classes below reach their hooks
// in every way a class can: its own override, one inherited from a base, one behind a second base (the
// behaviour at an offset, called through a thunk), and none at all.
struct OnlyLate : Behaviour {
    std::string tagName;
    void LateUpdate() override { g_log.push_back(tagName + ".LateUpdate"); }
};
struct FixedBase : Behaviour {
    std::string tagName;
    void FixedUpdate() override { g_log.push_back(tagName + ".FixedUpdate"); }
};
struct InheritsFixed : FixedBase {};
struct Padding {
    virtual ~Padding() = default;
    long pad[3] = {};
};
struct UpdateAtOffset : Padding, Behaviour {
    std::string tagName;
    std::function<void()> onUpdate;
    void Update() override {
        g_log.push_back(tagName + ".Update");
        if (onUpdate) onUpdate();
    }
};
struct NoHooks : Behaviour {};

template <class T>
T* AddNamed(const std::string& name) {
    auto b = std::make_unique<T>();
    b->tagName = name;
    return static_cast<T*>(GameObject::Create(name)->Attach(std::move(b)));
}

TEST_F(Lifecycle, EachHookWalksTheClassesThatOverrideItInCreationOrder) {
    Time::SetFixedDeltaTime(0.02f);
    GameObject::Create("none")->AddComponent<NoHooks>();
    AddNamed<OnlyLate>("late1");
    UpdateAtOffset* first = AddNamed<UpdateAtOffset>("update1");
    AddNamed<InheritsFixed>("fixed");
    UpdateAtOffset* second = AddNamed<UpdateAtOffset>("update2");
    OnlyLate* late2 = AddNamed<OnlyLate>("late2");
    player.Step(0.02f);
    EXPECT_EQ(g_log, (Log{"fixed.FixedUpdate", "update1.Update", "update2.Update", "late1.LateUpdate",
                          "late2.LateUpdate"}));

    // A removal during one walk leaves the others consistent; a behaviour added meanwhile waits for the
    // next frame's walks and then comes last in each.
    g_log.clear();
    first->onUpdate = [&] {
        Object::DestroyImmediate(second->gameObject());
        Object::DestroyImmediate(late2->gameObject());
        AddNamed<OnlyLate>("late3");
        AddNamed<UpdateAtOffset>("update3");
        first->onUpdate = nullptr;
    };
    player.Step(0.02f);
    EXPECT_EQ(g_log, (Log{"fixed.FixedUpdate", "update1.Update", "late1.LateUpdate"}));
    g_log.clear();
    player.Step(0.02f);
    EXPECT_EQ(g_log, (Log{"fixed.FixedUpdate", "update1.Update", "update3.Update", "late1.LateUpdate",
                          "late3.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledBehaviourAwakesButDoesNotStart) {
    GameObject* go = GameObject::Create("A");
    go->SetActive(false);
    Probe* p = AddProbe(go, "a");
    p->SetEnabled(false);
    go->SetActive(true);
    player.Step(0.f);
    EXPECT_EQ(g_log, (Log{"a.Awake"}));
    p->SetEnabled(true);
    player.Step(0.f);
    EXPECT_EQ(g_log, (Log{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, FixedStepsFollowScaledTime) {
    Time::SetFixedDeltaTime(0.02f);
    AddProbe(GameObject::Create("A"), "a");
    auto count = [] { return std::count(g_log.begin(), g_log.end(), std::string("a.FixedUpdate")); };
    player.Step(0.05f);  // 2 steps, 0.01 carried
    EXPECT_EQ(count(), 2);
    player.Step(0.01f);  // carried 0.01 + 0.01 = 1 step
    EXPECT_EQ(count(), 3);
    Time::SetTimeScale(0.f);
    player.Step(1.f);
    EXPECT_EQ(count(), 3);
    Time::SetTimeScale(2.f);
    player.Step(0.02f);
    EXPECT_EQ(count(), 5);
}

}  // namespace

namespace {

class SeesChildren : public Behaviour {
public:
    bool childActiveAtAwake = false;

protected:
    void Awake() override {
        Transform* c = transform()->GetChild(0);
        childActiveAtAwake = c && c->gameObject()->activeInHierarchy();
    }
};

TEST(Activation, ASubtreeIsActiveBeforeItsHooksRun) {
    Player player;
    GameObject* parent = GameObject::Create("P");
    parent->SetActive(false);
    GameObject::Create("C", parent->transform());
    auto* s = parent->AddComponent<SeesChildren>();
    parent->SetActive(true);
    EXPECT_TRUE(s->childActiveAtAwake);
}

}  // namespace
