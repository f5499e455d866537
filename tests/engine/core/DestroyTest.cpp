/*
 * Checks that Destroy marks an object at once but removes it when the player's frame ends, after
 * which handles to it read null. Behaviours count their own destruction, so the tests can tell
 * once from twice. Steps of 0 s still run Update and the removal.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

class SelfDestroyer : public Behaviour {
public:
    int updates = 0;
    int destroys = 0;
    bool twice = false;

protected:
    void Update() override {
        ++updates;
        Object::Destroy(gameObject());
        if (twice) Object::Destroy(gameObject());
    }
    void OnDestroy() override {
        ++destroys;
        Object::Destroy(gameObject());  // destroying again from inside destruction does nothing
    }
};

// Held by the test, not by the behaviour, so the count can be read after the behaviour is gone.
struct Counters {
    int destroys = 0;
};

class Counted : public Behaviour {
public:
    Counters* c = nullptr;

protected:
    void OnDestroy() override { ++c->destroys; }
};

TEST(Destroy, RefReadsNullAfterTheFrameAndHandlesAreNotReused) {
    Player player;
    GameObject* go = GameObject::Create("X");
    Ref<GameObject> ref(go);
    Ref<Transform> tref(go->transform());
    Object::Destroy(go);
    EXPECT_FALSE(ref.IsNull());  // still usable until the end of the frame
    EXPECT_TRUE(go->IsDestroying());
    player.Step(0.f);
    EXPECT_TRUE(ref.IsNull());
    EXPECT_TRUE(tref.IsNull());
    GameObject* again = GameObject::Create("Y");  // likely reuses the slot
    EXPECT_TRUE(ref.IsNull());
    // A slot may be used again, but its id must not be, or an old handle would find the new
    // object.
    EXPECT_NE(Ref<GameObject>(again).Id(), ref.Id());
}

TEST(Destroy, SelfDestructionInsideUpdateAndDoubleDestroy) {
    Player player;
    GameObject* go = GameObject::Create("X");
    auto* s = go->AddComponent<SelfDestroyer>();
    s->twice = true;
    Ref<SelfDestroyer> ref(s);
    player.Step(0.f);
    EXPECT_TRUE(ref.IsNull());
    player.Step(0.f);
    SUCCEED();
}

TEST(Destroy, ChildrenGoWithTheirParentOnce) {
    Player player;
    Counters c;
    GameObject* parent = GameObject::Create("P");
    GameObject* child = GameObject::Create("C", parent->transform());
    parent->AddComponent<Counted>()->c = &c;
    child->AddComponent<Counted>()->c = &c;
    Ref<GameObject> childRef(child);
    Object::Destroy(child);   // queued first
    Object::Destroy(parent);  // takes the child with it
    player.Step(0.f);
    // One call for each object: the child was queued itself and also went with its parent, yet is
    // destroyed once.
    EXPECT_EQ(c.destroys, 2);
    EXPECT_TRUE(childRef.IsNull());
}

TEST(Destroy, ComponentAloneAndTransformRefused) {
    Player player;
    Counters c;
    GameObject* go = GameObject::Create("X");
    auto* k = go->AddComponent<Counted>();
    k->c = &c;
    Object::Destroy(k);
    // An object cannot lose its transform while it lives, so this request has no effect.
    Object::Destroy(go->transform());
    player.Step(0.f);
    EXPECT_EQ(c.destroys, 1);
    EXPECT_EQ(go->GetComponent<Counted>(), nullptr);
    EXPECT_NE(go->transform(), nullptr);
}

TEST(Destroy, PlayerTeardownDestroysEverything) {
    // Declared outside the block so that it outlives the player, whose teardown still writes to
    // it.
    Counters c;
    {
        Player player;
        GameObject* go = GameObject::Create("X");
        go->AddComponent<Counted>()->c = &c;
        // An object kept across loads, and its child with it, still ends with the player.
        GameObject::DontDestroyOnLoad(go);
        GameObject::Create("Y", go->transform())->AddComponent<Counted>()->c = &c;
    }
    EXPECT_EQ(c.destroys, 2);
}

}  // namespace
