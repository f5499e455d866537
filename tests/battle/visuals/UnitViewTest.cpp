// The effect objects under a unit: timed shows and their ends, repeat shows, missing objects, blessings
// until the unit leaves, and the grow and shrink of the enlarge effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/fixture/BattleFixture.h"
#include "battle/pool/EzPool.h"
#include "battle/visuals/UnitView.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

using namespace battletest;

namespace {

// This is also the order in which ShownNames scans, so an expected list in a test has to follow it
// and not the order of the show calls. A name added here is built under every unit from Viewed
// that does not exclude it.
const std::vector<std::string> kEffects = {"tough",       "shield",     "cure",           "draw",
                                           "poisoning",   "onfire",     "strike",         "shell",
                                           "bless_tough", "bless_life", "bless_auxiliary"};

class UnitViewTest : public BattleFixture {
protected:
    /// A unit with a UnitView and, hidden, every effect object but those named in `without`.
    TestUnit Viewed(const std::vector<std::string>& without = {}) {
        UnitSpec spec("knight");
        // The effects sit one level down, under "body", so finding them takes a search of the
        // subtree and not only of the direct children. They start hidden, so whatever a test finds
        // active was switched on after the build.
        for (const std::string& name : kEffects)
            if (std::find(without.begin(), without.end(), name) == without.end())
                spec.Child("body/" + name, false);
        // Built for every viewed unit but kept out of kEffects, so ShownNames never reports it.
        spec.Child("hero");
        spec.Also([](engine::GameObject& go) { go.AddComponent<UnitView>(); });
        return Make(spec);
    }
    // A missing object counts as hidden. Only the object's own flag is read, so an inactive parent
    // would not change the answer.
    static bool Shown(const TestUnit& u, const std::string& name) {
        engine::GameObject* go = u.Child(name);
        return go && go->activeSelf();
    }
    static std::vector<std::string> ShownNames(const TestUnit& u) {
        std::vector<std::string> out;
        for (const std::string& name : kEffects)
            if (Shown(u, name)) out.push_back(name);
        return out;
    }
};

}  // namespace

TEST_F(UnitViewTest, CreationFindsTheEffectObjectsInTheSubtree) {
    // Leaving out one object shows that its reference stays empty while the others are still
    // found.
    TestUnit u = Viewed({"shield"});
    auto* view = u.go->GetComponent<UnitView>();
    EXPECT_TRUE(view->m_haveInitGO);
    EXPECT_EQ(view->healGo.Get(), u.Child("cure"));
    EXPECT_EQ(view->fireGo.Get(), u.Child("onfire"));
    EXPECT_EQ(view->assistBlessGo.Get(), u.Child("bless_auxiliary"));
    EXPECT_EQ(view->shieldGo.Get(), nullptr);
    EXPECT_EQ(view->heroGo.Get(), nullptr) << "looked up by the first grow of a hero only";
}

TEST_F(UnitViewTest, TimedShowsEndAfterTheirDuration) {
    struct Case {
        void (UnitView::*show)();
        const char* object;
        float seconds;
    };
    const std::vector<Case> cases = {
        {&UnitView::ShowXiXue, "draw", 1.5f},    {&UnitView::ShowRebound, "strike", 1.5f},
        {&UnitView::ShowDefense, "shell", 1.5f}, {&UnitView::ShowHeal, "cure", 1.5f},
        {&UnitView::ShowPoison, "poisoning", 2}, {&UnitView::ShowBurning, "onfire", 5},
    };
    // Each case builds its own unit and destroys it at the end, so showTimes holds just the one
    // entry under test.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        TestUnit u = Viewed();
        auto* view = u.go->GetComponent<UnitView>();
        clock.Step(0.1f);
        const float start = engine::Time::time();
        (view->*c.show)();
        EXPECT_EQ(ShownNames(u), std::vector<std::string>{c.object});
        ASSERT_EQ(view->showTimes.size(), 1u);
        // The stored value is the end in game time, not a remaining duration: a heal shown at time
        // 10 is stored as 11.5.
        EXPECT_FLOAT_EQ(view->showTimes.begin()->second, start + c.seconds);

        // For a 1.5 s show this runs 1.4 s, one frame short of the end. The two frames that follow
        // carry the clock to 1.6 s, past the end, so rounding in the summed steps cannot decide
        // the result.
        clock.RunFor(c.seconds - 0.1f, 0.1f);
        EXPECT_TRUE(Shown(u, c.object)) << "still shown just before its end";
        clock.Run(2, 0.1f);
        EXPECT_FALSE(Shown(u, c.object)) << "hidden once the end has passed";
        EXPECT_TRUE(view->showTimes.empty());
        engine::Object::Destroy(u.go);
    }
}

TEST_F(UnitViewTest, TimedShowsFollowScaledGameTime) {
    TestUnit u = Viewed();
    auto* view = u.go->GetComponent<UnitView>();
    view->ShowHeal();
    clock.SetTimeScale(0.5f);
    clock.RunFor(2.5f, 0.1f);  // 1.25 s of game time
    EXPECT_TRUE(Shown(u, "cure"));
    // At half speed 0.8 s adds 0.4, which makes 1.65 s of game time and passes the heal's 1.5 s.
    // Counted in unscaled time, the effect would already have been gone at the first check.
    clock.RunFor(0.8f, 0.1f);
    EXPECT_FALSE(Shown(u, "cure"));
}

TEST_F(UnitViewTest, ARepeatShowMovesTheEnd) {
    TestUnit u = Viewed();
    auto* view = u.go->GetComponent<UnitView>();
    view->ShowHeal();
    clock.RunFor(1, 0.1f);
    view->ShowHeal();
    // The second show, at 1 s, moves the end from 1.5 s to 2.5 s. Had the first end been kept, the
    // object would be hidden by now.
    clock.RunFor(1.4f, 0.1f);  // 2.4 s after the first show
    EXPECT_TRUE(Shown(u, "cure")) << "1.5 s count from the second show";
    clock.Run(2, 0.1f);
    EXPECT_FALSE(Shown(u, "cure"));
}

TEST_F(UnitViewTest, AMissingObjectShowsNothing) {
    TestUnit u = Viewed({"poisoning"});
    auto* view = u.go->GetComponent<UnitView>();
    view->ShowPoison();
    // No end is recorded for an object that is not there, so the updates below have nothing to
    // hide.
    EXPECT_TRUE(view->showTimes.empty());
    EXPECT_TRUE(ShownNames(u).empty());
    clock.Run(3, 0.1f);

    // A unit without any effect object at all.
    TestUnit bare = Make(UnitSpec("bare").Also([](engine::GameObject& go) { go.AddComponent<UnitView>(); }));
    auto* bareView = bare.go->GetComponent<UnitView>();
    bareView->ShowHeal();
    bareView->ShowAttackBless();
    bareView->DisableEffect();
    bareView->Mushroom(true, true);  // no "hero" below: nothing grows
    // Longer than the 2.2 s a grow takes, so one started in spite of the missing "hero" would show
    // up in the scale.
    clock.RunFor(2.5f, 0.1f);
    EXPECT_TRUE(bareView->showTimes.empty());
    EXPECT_EQ(bare.go->transform()->localScale().x, 1);
    EXPECT_EQ(log.Errors(), 0) << log.Dump();
}

TEST_F(UnitViewTest, BlessingsStayUntilTheUnitIsDespawned) {
    Assets({{"knight.prefab", R"({"name": "knight", "components": [{"type": "Battle.UnitView"}],
               "children": [{"name": "cure", "active": false}, {"name": "bless_life", "active": false},
                            {"name": "bless_tough", "active": false}]})"}},
           0);
    Pool();
    engine::GameObject* go = EzPool::Spawn("knight", true);
    ASSERT_NE(go, nullptr) << log.Dump();
    TestUnit u = Collect(go);
    auto* view = go->GetComponent<UnitView>();
    view->ShowHpBless();
    view->ShowAttackBless();
    view->ShowHeal();
    clock.RunFor(3, 0.1f);
    EXPECT_EQ(ShownNames(u), (std::vector<std::string>{"bless_tough", "bless_life"}))
        << "the last timed effect ending leaves the blessings";

    EzPool::Despawn(go);
    EXPECT_TRUE(ShownNames(u).empty());
    EXPECT_TRUE(view->showTimes.empty());

    // The object's next life starts clean, and its shows work again.
    engine::GameObject* again = EzPool::Spawn("knight", true);
    // `view` and `u` were taken during the first life. The checks below may go on using them only
    // because the same object came back, hence an ASSERT.
    ASSERT_EQ(again, go) << "the pool hands the same object out again";
    EXPECT_TRUE(ShownNames(u).empty());
    view->ShowHeal();
    EXPECT_TRUE(Shown(u, "cure"));
    clock.RunFor(1.7f, 0.1f);
    EXPECT_FALSE(Shown(u, "cure"));
}

TEST_F(UnitViewTest, DisableEffectHidesEverythingAtOnce) {
    TestUnit u = Viewed();
    auto* view = u.go->GetComponent<UnitView>();
    view->ShowBurning();
    view->ShowAssistBless();
    // Switched on directly and not through a show, so hiding it cannot depend on an entry in
    // showTimes.
    u.Child("tough")->SetActive(true);
    view->DisableEffect();
    EXPECT_TRUE(ShownNames(u).empty());
    EXPECT_TRUE(view->showTimes.empty());
}

TEST_F(UnitViewTest, MushroomPulsesToItsEndScaleIn22Steps) {
    struct Case {
        bool isMushroom;
        bool isHero;
        float start;
        float at09;  // after the ninth step
        float end;
    };
    const std::vector<Case> cases = {
        {true, false, 1, 1.3f, 1.5f},
        {false, false, 1.5f, 1.1f, 1},
        {true, true, 1, 1.3f, 1.5f},
        {false, true, 1.5f, 1.1f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.isMushroom ? "grow" : "shrink") + (c.isHero ? " hero" : ""));
        TestUnit u = Viewed();
        // isHero chooses which of the two transforms is scaled. The other has to keep its scale of
        // 1, which the last check of the loop confirms.
        engine::Transform* moved = c.isHero ? u.Child("hero")->transform() : u.go->transform();
        engine::Transform* still = c.isHero ? u.go->transform() : u.Child("hero")->transform();
        moved->SetLocalScale({c.start, c.start, c.start});
        u.go->GetComponent<UnitView>()->Mushroom(c.isMushroom, c.isHero);
        // A frame is half of a 0.1 s step, so these 18 frames end at the ninth step.
        clock.RunFor(0.9f, 0.05f);
        EXPECT_NEAR(moved->localScale().x, c.at09, 1e-2);
        // This brings the total to 2.15 s, between steps 21 and 22. The last 0.1 s takes in step
        // 22, after which the scale must equal the end value with nothing left over from the
        // pulses.
        clock.RunFor(1.25f, 0.05f);
        EXPECT_NE(moved->localScale().x, c.end) << "not yet at the end before 2.2 s";
        clock.RunFor(0.1f, 0.05f);
        EXPECT_FLOAT_EQ(moved->localScale().x, c.end);
        EXPECT_FLOAT_EQ(moved->localScale().z, c.end);
        EXPECT_EQ(still->localScale().x, 1);
        engine::Object::Destroy(u.go);
    }
}
