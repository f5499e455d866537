/*
 * Checks when a parent's behaviours are told that its direct children changed, by counting the
 * calls on two parents while a child is created, moved and destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"

using namespace engine;

namespace {

class Watch : public Behaviour {
public:
    int changes = 0;

protected:
    void OnTransformChildrenChanged() override { ++changes; }
};

TEST(ChildrenChanged, AddedMovedAndDestroyedChildrenAreHeardWhileLive) {
    Player player;
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    Watch* wa = a->AddComponent<Watch>();
    Watch* wb = b->AddComponent<Watch>();
    GameObject* child = GameObject::Create("Child", a->transform());
    EXPECT_EQ(wa->changes, 1);
    child->transform()->SetParent(b->transform());
    EXPECT_EQ(wa->changes, 2);                      // left
    EXPECT_EQ(wb->changes, 1);                      // arrived
    child->transform()->SetParent(b->transform());  // no change
    EXPECT_EQ(wb->changes, 1);
    wb->SetEnabled(false);
    GameObject::Create("Other", b->transform());
    EXPECT_EQ(wb->changes, 1);  // not live
    wb->SetEnabled(true);
    // Destroy only queues the child, so it takes the step below to remove it and bring the count
    // from 1 to 2.
    Object::Destroy(child);
    player.Step(0.1f);
    EXPECT_EQ(wb->changes, 2);
    Object::Destroy(b);  // a parent going with its children hears nothing more
    // This step removes b together with its watcher, so wb must not be read after it.
    player.Step(0.1f);
}

}  // namespace
