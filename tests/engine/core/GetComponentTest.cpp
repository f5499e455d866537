// Component lookups remember which component types are which; the answers must stay those of a
// dynamic_cast over the components in order, whatever was asked before.
#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

class Base : public Component {};
class Derived : public Base {};
class MoreDerived final : public Derived {};
class Unrelated : public Behaviour {};

// An interface beside Component, reached by a cross-cast that moves the pointer.
struct Hittable {
    virtual ~Hittable() = default;
    int hits = 0;
};
class Target : public Component, public Hittable {};

// Enough distinct types that the remembered answers outgrow their first table several times.
template <int N>
class Numbered : public Derived {};

struct GetComponentFixture : ::testing::Test {
    Player player;
};

TEST_F(GetComponentFixture, FirstInOrderThatIsTheTypeDerivedOnesIncluded) {
    // The same types in two orders on two objects: what one object answered must not leak to the other.
    GameObject* a = GameObject::Create("A");
    Unrelated* aUnrelated = a->AddComponent<Unrelated>();
    Derived* aDerived = a->AddComponent<Derived>();
    Base* aBase = a->AddComponent<Base>();
    GameObject* b = GameObject::Create("B");
    Base* bBase = b->AddComponent<Base>();
    MoreDerived* bMore = b->AddComponent<MoreDerived>();

    struct Case {
        const char* what;
        Component* got;
        Component* want;
    };
    for (int round = 0; round < 2; ++round) {  // the second round answers from what the first learnt
        const Case cases[] = {
            {"A Base", a->GetComponent<Base>(), aDerived},
            {"A Derived", a->GetComponent<Derived>(), aDerived},
            {"A MoreDerived", a->GetComponent<MoreDerived>(), nullptr},
            {"A Behaviour", a->GetComponent<Behaviour>(), aUnrelated},
            {"A Component", a->GetComponent<Component>(), a->transform()},
            {"A Transform", a->GetComponent<Transform>(), a->transform()},
            {"A const Base", const_cast<Base*>(a->GetComponent<const Base>()), aDerived},
            {"B Base", b->GetComponent<Base>(), bBase},
            {"B Derived", b->GetComponent<Derived>(), bMore},
            {"B MoreDerived", b->GetComponent<MoreDerived>(), bMore},
            {"B Unrelated", b->GetComponent<Unrelated>(), nullptr},
            {"B Object", dynamic_cast<Component*>(b->GetComponent<Object>()), b->transform()},
            {"via a component", bBase->GetComponent<Derived>(), bMore},
        };
        for (const Case& c : cases)
            EXPECT_EQ(c.got, c.want) << c.what << ", round " << round;
    }
    std::vector<Base*> all;
    a->GetComponents(all);
    EXPECT_EQ(all, (std::vector<Base*>{aDerived, aBase}));
}

TEST_F(GetComponentFixture, CrossCastsToAnInterfaceGiveTheAdjustedPointer) {
    GameObject* go = GameObject::Create("T");
    go->AddComponent<Base>();
    Target* target = go->AddComponent<Target>();
    for (int round = 0; round < 2; ++round) {
        Hittable* h = go->GetComponent<Hittable>();
        ASSERT_EQ(h, static_cast<Hittable*>(target));
        ++h->hits;
    }
    EXPECT_EQ(target->hits, 2);
    EXPECT_NE(go->GetComponent<Base>(), nullptr);
}

TEST_F(GetComponentFixture, ComponentsAddedAndDestroyedAfterAnAnswerWasRemembered) {
    GameObject* go = GameObject::Create("G");
    EXPECT_EQ(go->GetComponent<Base>(), nullptr);
    Derived* first = go->AddComponent<Derived>();
    EXPECT_EQ(go->GetComponent<Base>(), first);
    Base* second = go->AddComponent<Base>();
    EXPECT_EQ(go->GetComponent<Base>(), first);

    // Pending destruction already hides a component, before the end of the frame removes it.
    Object::Destroy(first);
    EXPECT_EQ(go->GetComponent<Base>(), second);
    EXPECT_EQ(go->GetComponent<Derived>(), nullptr);
    std::vector<Base*> all;
    go->GetComponents(all);
    EXPECT_EQ(all, std::vector<Base*>{second});
    player.Step(0.f);
    EXPECT_EQ(go->GetComponent<Base>(), second);
    Object::DestroyImmediate(second);
    EXPECT_EQ(go->GetComponent<Base>(), nullptr);
    // A type seen before on another object is found on this one too.
    MoreDerived* more = go->AddComponent<MoreDerived>();
    EXPECT_EQ(go->GetComponent<Base>(), more);
}

TEST_F(GetComponentFixture, ChildrenParentsAndTheSceneWideSearch) {
    GameObject* root = GameObject::Create("Root");
    GameObject* kid = GameObject::Create("Kid", root->transform());
    GameObject* grandKid = GameObject::Create("GrandKid", kid->transform());
    Derived* kidDerived = kid->AddComponent<Derived>();
    MoreDerived* grandMore = grandKid->AddComponent<MoreDerived>();

    EXPECT_EQ(root->GetComponentInChildren<Base>(), kidDerived);
    EXPECT_EQ(root->GetComponentInChildren<MoreDerived>(), grandMore);
    std::vector<Derived*> found;
    root->GetComponentsInChildren(found);
    EXPECT_EQ(found, (std::vector<Derived*>{kidDerived, grandMore}));
    EXPECT_EQ(grandKid->GetComponentInParent<Derived>(), grandMore);
    EXPECT_EQ(kid->GetComponentInParent<MoreDerived>(), nullptr);
    EXPECT_EQ(GameObject::FindObjectOfType<Base>(), kidDerived);
    kid->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Base>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Base>(true), kidDerived);
    EXPECT_EQ(GameObject::FindObjectOfType<Base>(), nullptr);
    std::vector<Base*> everywhere;
    GameObject::FindObjectsOfType(everywhere, true);
    EXPECT_EQ(everywhere, (std::vector<Base*>{kidDerived, grandMore}));
}

template <int... N>
void ExpectEachNumberedFound(GameObject* go, std::integer_sequence<int, N...>) {
    const std::vector<Component*> got = {go->GetComponent<Numbered<N>>()...};
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], go->components()[i + 1].get()) << "Numbered<" << i << ">";
}

TEST_F(GetComponentFixture, ManyTypesAndAnotherThreadGetTheSameAnswers) {
    using Numbers = std::make_integer_sequence<int, 48>;
    GameObject* go = GameObject::Create("Many");
    [&]<int... N>(std::integer_sequence<int, N...>) {
        (go->AddComponent<Numbered<N>>(), ...);
    }
    (Numbers{});
    // Every type asked of every component before its own: over two thousand pairs.
    ExpectEachNumberedFound(go, Numbers{});
    ExpectEachNumberedFound(go, Numbers{});
    EXPECT_EQ(go->GetComponent<Derived>(), go->components()[1].get());
    EXPECT_EQ(go->GetComponent<MoreDerived>(), nullptr);
    // A thread of its own starts with nothing remembered and must answer the same.
    std::thread other([&] {
        ExpectEachNumberedFound(go, Numbers{});
        EXPECT_EQ(go->GetComponent<MoreDerived>(), nullptr);
    });
    other.join();
}

}  // namespace

// What was found among an object's components may be kept while its stamp holds: every change that could
// make a search answer differently changes the stamp, and nothing else does.
TEST(ComponentsStamp, ChangesWithEveryChangeASearchCouldSee) {
    Player player;
    GameObject* go = GameObject::Create("unit");
    GameObject* other = GameObject::Create("other");
    auto stamp = [go] { return go->ComponentsStamp(); };
    const uint64_t created = stamp();
    EXPECT_NE(created, 0u);
    EXPECT_NE(created, other->ComponentsStamp());

    Derived* d = go->AddComponent<Derived>();
    const uint64_t added = stamp();
    EXPECT_NE(added, created);
    go->SetActive(false);
    go->SetActive(true);
    other->AddComponent<Base>();
    EXPECT_EQ(stamp(), added);  // activation and other objects leave it

    Object::Destroy(d);  // flagged now, removed at the frame's end: both are changes
    const uint64_t flagged = stamp();
    EXPECT_NE(flagged, added);
    Object::Destroy(d);
    EXPECT_EQ(stamp(), flagged);  // a second destroy is nothing
    player.Step(0.f);
    EXPECT_EQ(go->GetComponent<Base>(), nullptr);
    EXPECT_NE(stamp(), flagged);

    const uint64_t before = stamp();
    Object::DestroyImmediate(go->AddComponent<Base>());
    EXPECT_NE(stamp(), before);
}

// Pointers resolved from handles and stamps read may be kept while the change count holds: it moves with
// every destruction (a whole object's subtree included, which touches no stamp) and every components change,
// and stays while objects are only switched on and off or read.
TEST(ChangeCount, MovesWithEveryDestructionAndComponentsChange) {
    Player player;
    GameObject* root = GameObject::Create("root");
    GameObject* child = GameObject::Create("child", root->transform());
    Base* kept = child->AddComponent<Base>();
    const Ref<Base> ref(kept);

    uint64_t count = Object::ChangeCount();
    root->SetActive(false);
    root->SetActive(true);
    EXPECT_EQ(ref.Get(), kept);
    EXPECT_EQ(root->GetComponentInChildren<Base>(), kept);
    EXPECT_EQ(Object::ChangeCount(), count);

    root->AddComponent<Derived>();
    EXPECT_NE(Object::ChangeCount(), count);
    count = Object::ChangeCount();
    const uint64_t rootStamp = root->ComponentsStamp();
    Object::DestroyImmediate(child);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(root->ComponentsStamp(), rootStamp);  // the parent's own components did not change...
    EXPECT_NE(Object::ChangeCount(), count);        // ...but what a pointer named is gone
}
