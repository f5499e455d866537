// The battle's process-wide services: the one that woke last is named, and only its own end forgets it.
#include <gtest/gtest.h>

#include "battle/agent/BattleAgent.h"
#include "battle/fixture/BattleFixture.h"
#include "battle/pool/EzPool.h"
#include "battle/timer/Timer.h"
#include "battle/units/UnitMgr.h"
#include "battle/waves/Spawner.h"
#include "engine/core/GameObject.h"

using namespace Battle;
using battletest::BattleFixture;

namespace {

class BattleServiceTest : public BattleFixture {
protected:
    // Works for a component type T whose Instance() names one live object. The order of the two
    // destructions matters: ending the earlier object first shows that an end clears the name only
    // when it belongs to the named component, and ending the later one then shows that the name
    // goes to null and does not fall back.
    template <class T>
    void LaterReplacesEarlier(const char* name) {
        T* earlier = engine::GameObject::Create("earlier")->AddComponent<T>();
        T* later = engine::GameObject::Create("later")->AddComponent<T>();
        EXPECT_EQ(T::Instance(), later) << name;
        // DestroyImmediate makes the end take effect before the next line reads Instance(),
        // without stepping a clock.
        engine::Object::DestroyImmediate(earlier->gameObject());
        EXPECT_EQ(T::Instance(), later) << name << ": the earlier one's end leaves the later one named";
        engine::Object::DestroyImmediate(later->gameObject());
        EXPECT_EQ(T::Instance(), nullptr) << name;
    }
};

TEST_F(BattleServiceTest, TheLatestToWakeIsNamedUntilItsOwnEnd) {
    LaterReplacesEarlier<BattleAgent>("BattleAgent");
    LaterReplacesEarlier<UnitMgr>("UnitMgr");
    LaterReplacesEarlier<Spawner>("Spawner");
    LaterReplacesEarlier<EzPool>("EzPool");
    LaterReplacesEarlier<Timer>("Timer");
}

}  // namespace
