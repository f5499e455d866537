// The floating monster panel: what Set shows, the quality colours, following the monster and its hit points,
// and going back to the pool in the frame its monster's handle dies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/fixture/BattleFixture.h"
#include "battle/pool/EzPool.h"
#include "battle/pool/PoolObject.h"
#include "battle/units/UnitMgr.h"
#include "battle/visuals/UIMonsterInfo.h"
#include "config/tables/TableRows.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/assets/AssetTypes.h"
#include "framework/locale/LocaleTypes.h"
#include "framework/locale/LocalizedText.h"
#include "framework/mvvm/MvvmTypes.h"
#include "framework/mvvm/watcher/ImageSpriteWatcher.h"

using namespace battletest;

namespace {

// A maximum of 100 makes the bar's share easy to read: 40 hit points give 0.4. With no death
// component the orc returns to the pool at once when removed, which lets Reaper spawn it again
// within the same Update.
const char* kOrc = R"({"name": "orc", "components": [
    {"type": "Battle.Unit", "unitTag": 4}, {"type": "Battle.Health", "maxHealth": 100, "health": 100},
    {"type": "Battle.Attr"}]})";

// The panel as the battle UI builds it: a name label with its colour and localisation, an icon, a bar.
const char* kInfo = R"({"name": "info", "components": [{"type": "RectTransform"},
    {"type": "Battle.UIMonsterInfo",
     "iconWatcher": {"ref": "icon", "component": "Vorlin.MVVM.Watcher.ImageSpriteWatcher"},
     "nameWatcher": {"ref": "name", "component": "Vorlin.MVVM.Watcher.LocalizedTextWatcher"},
     "hpValue": {"ref": "hp", "component": "Vorlin.MVVM.Watcher.SliderValueWatcher"},
     "colorWatcher": {"ref": "name", "component": "Vorlin.MVVM.Watcher.TextColorWatcher"}}],
    "children": [
      {"name": "name", "components": [{"type": "RectTransform"}, {"type": "Text"},
        {"type": "Vorlin.Locale.LocalizedText"},
        {"type": "Vorlin.MVVM.Watcher.LocalizedTextWatcher",
         "Target": {"ref": "name", "component": "Vorlin.Locale.LocalizedText"}},
        {"type": "Vorlin.MVVM.Watcher.TextColorWatcher", "Target": {"ref": "name", "component": "Text"}}]},
      {"name": "icon", "components": [{"type": "RectTransform"}, {"type": "Image"},
        {"type": "Vorlin.MVVM.Watcher.ImageSpriteWatcher", "Target": {"ref": "icon", "component": "Image"}}]},
      {"name": "hp", "components": [{"type": "RectTransform"}, {"type": "Slider"},
        {"type": "Vorlin.MVVM.Watcher.SliderValueWatcher", "Target": {"ref": "hp", "component": "Slider"}}]}]})";

// The same panel whose bar watcher lost its widget.
const char* kBrokenInfo = R"({"name": "broken", "components": [{"type": "RectTransform"},
    {"type": "Battle.UIMonsterInfo",
     "hpValue": {"ref": "hp", "component": "Vorlin.MVVM.Watcher.SliderValueWatcher"},
     "colorWatcher": {"ref": "name", "component": "Vorlin.MVVM.Watcher.TextColorWatcher"}}],
    "children": [
      {"name": "name", "components": [{"type": "RectTransform"}, {"type": "Text"},
        {"type": "Vorlin.MVVM.Watcher.TextColorWatcher", "Target": {"ref": "name", "component": "Text"}}]},
      {"name": "hp", "components": [{"type": "RectTransform"}, {"type": "Slider"},
        {"type": "Vorlin.MVVM.Watcher.SliderValueWatcher"}]}]})";

// Removes a monster in its Update and, when asked, spawns and registers the same pooled object again at once.
class Reaper : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> victim;
    // With false the monster just disappears; with true the same object is alive and registered
    // again before the frame is over.
    bool reuse = false;
    engine::Ref<engine::GameObject> reborn;

protected:
    void Update() override {
        engine::GameObject* go = victim.Get();
        UnitMgr* mgr = UnitMgr::Instance();
        if (!go || !mgr) return;
        // Cleared before the removal so that this runs once. In later frames the empty reference
        // ends Update at the check above, and a reborn monster is not removed again.
        victim.Reset();
        mgr->RemoveEnemy(go, true);
        if (!reuse) return;
        // The removal has just returned the orc to the pool, so this spawn is expected to yield
        // the same object under a new registration.
        engine::GameObject* again = EzPool::Spawn("orc", true);
        mgr->AddEnemy(again);
        reborn = again;
    }
};

class MonsterInfoTest : public BattleFixture {
protected:
    MonsterInfoTest() {
        // The panel templates name loader, locale and watcher components by their type strings, so
        // these types have to be in the registry before a panel is created from them.
        engine::script::TypeRegistry& reg = Registry();
        Vorlin::RegisterAssetLoaderTypes(reg);
        Vorlin::Locale::RegisterLocaleTypes(reg);
        Vorlin::MVVM::RegisterMvvmTypes(reg);
        Assets({{"orc.prefab", kOrc}, {"info.prefab", kInfo}, {"broken.prefab", kBrokenInfo}}, 0);
        Pool();
        mgr = UnitRegistry();

        // The conversion from world to UI positions needs a camera to look through; without one
        // the placement checks would have nothing to compare.
        engine::GameObject* camGo = engine::GameObject::Create("Main Camera");
        camGo->AddComponent<engine::Camera>();
        camGo->transform()->SetPosition({0, 5, -10});
        ui = engine::GameObject::Create("uiPool");
        // Panels are parented to this rectangle and placed in its coordinates. The last test takes
        // it away again to see what happens without it.
        agent->uiPool = ui->AddComponent<engine::RectTransform>();
    }

    TestUnit Monster(engine::Vector3 at) {
        // Collect turns the pooled object into the same handle that Make returns, giving the tests
        // direct access to its unit and health.
        TestUnit u = Collect(EzPool::Spawn("orc", at, true));
        mgr->AddEnemy(u.go);
        return u;
    }
    UIMonsterInfo* Panel(const char* pool = "info") {
        engine::GameObject* go = EzPool::Spawn(pool, true);
        // A null result means that the template could not be spawned; the tests that check for it
        // print the log to show why.
        return go ? go->GetComponent<UIMonsterInfo>() : nullptr;
    }
    static table::EnemyDefine Row(int quality, int height = 2) {
        table::EnemyDefine d;
        // The Id is the same for all rows, so rows in the colour test differ by quality alone.
        d.Id = 1001;
        d.Quality = quality;
        d.ShowInfoHeight = height;
        d.Icon = "icon_orc";
        d.Name = "enemy.orc";
        return d;
    }
    // Adds the height in world space before converting, since a lift added afterwards would be in
    // UI units. It uses the game's own conversion, so the tests check that the panel follows this
    // point and not whether the conversion itself is right.
    engine::Vector2 PointOver(const Unit* u, float height) const {
        return EzPool::WorldPosToUIPos(u->transform()->position() + engine::Vector3{0, height, 0},
                                       agent->uiPool.Get());
    }
    // Reads the colour from the text widget and not from the watcher, so a passing check covers
    // the whole way from Set to the label.
    static engine::Color NameColor(UIMonsterInfo* p) {
        return p->transform()->Find("name")->gameObject()->GetComponent<engine::Text>()->color();
    }
    static float Bar(UIMonsterInfo* p) {
        return p->transform()->Find("hp")->gameObject()->GetComponent<engine::Slider>()->value();
    }
    static bool Pooled(UIMonsterInfo* p) { return p->GetComponent<PoolObject>()->isPooled; }

    UnitMgr* mgr = nullptr;
    engine::GameObject* ui = nullptr;
};

}  // namespace

TEST_F(MonsterInfoTest, SetShowsTheRowOverTheMonster) {
    TestUnit orc = Monster({2, 0, 5});
    UIMonsterInfo* panel = Panel();
    ASSERT_NE(panel, nullptr) << log.Dump();
    // Gives the panel a wrong scale first; the check for (1, 1, 1) would otherwise pass even if
    // Set never touched the scale.
    panel->transform()->SetLocalScale({3, 3, 3});
    panel->Set(Row(3, 2), orc.unit);

    EXPECT_EQ(panel->transform()->parent(), ui->transform());
    EXPECT_EQ(panel->parent.Get(), agent->uiPool.Get());
    // The panel keeps the unit's id handle and not the Unit or its object. That is how it can tell
    // a dead monster from a new one in the same recycled object.
    EXPECT_EQ(panel->m_owner, orc.unit->unitId);
    EXPECT_EQ(panel->extraHeight, (engine::Vector3{0, 2, 0}));
    EXPECT_EQ(panel->transform()->localScale(), (engine::Vector3{1, 1, 1}));
    const engine::Vector2 p = PointOver(orc.unit, 2);
    EXPECT_EQ(panel->transform()->localPosition(), (engine::Vector3{p.x, p.y, panel->localZ}));
    EXPECT_NE(p.y, PointOver(orc.unit, 0).y) << "the height lifts the panel";
    EXPECT_EQ(NameColor(panel), (engine::Color{0, 198 / 255.f, 1, 1}));
    auto* name =
        panel->transform()->Find("name")->gameObject()->GetComponent<Vorlin::Locale::LocalizedText>();
    EXPECT_EQ(name->Key(), "enemy.orc");
    EXPECT_EQ(panel->iconWatcher->SpriteKey(), "icon_orc");
    EXPECT_EQ(Bar(panel), 1);
}

TEST_F(MonsterInfoTest, QualityColours) {
    const engine::Color white{1, 1, 1, 1};
    struct Case {
        int quality;
        engine::Color color;
        bool logged;
    };
    // Qualities 1 and 0 are both white and differ in the log alone. Quality 0 follows red 6, and
    // the panels are reused from the pool, so white has to be written anew and not merely left in
    // place.
    const std::vector<Case> cases = {
        {1, white, false},
        {2, {95 / 255.f, 1, 0, 1}, false},
        {3, {0, 198 / 255.f, 1, 1}, false},
        {4, {200 / 255.f, 42 / 255.f, 1, 1}, false},
        {5, {1, 140 / 255.f, 0, 1}, false},
        {6, {1, 0, 0, 1}, false},
        {0, white, true},
        {7, white, true},
        {-5, white, true},
    };
    TestUnit orc = Monster({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quality);
        log.Clear();
        UIMonsterInfo* panel = Panel();
        panel->Set(Row(c.quality), orc.unit);
        EXPECT_EQ(NameColor(panel), c.color);
        // The Id never changes, yet 0, 7 and -5 are each expected to log once, so the suppression
        // of repeats cannot rest on the Id alone.
        EXPECT_EQ(log.Count("outside 1 to 6"), c.logged ? 1 : 0) << log.Dump();
        // The same row again: shown alike, not written again.
        UIMonsterInfo* second = Panel();
        second->Set(Row(c.quality), orc.unit);
        EXPECT_EQ(NameColor(second), c.color);
        // Still the total for both panels: the log is cleared once per case, so a second message
        // would raise the count to 2.
        EXPECT_EQ(log.Count("outside 1 to 6"), c.logged ? 1 : 0);
        // Both panels go back so that the next case starts with used ones that carry this case's
        // colour.
        EzPool::Despawn(panel->gameObject());
        EzPool::Despawn(second->gameObject());
    }
}

TEST_F(MonsterInfoTest, FollowsTheMonsterAndItsHitPoints) {
    TestUnit orc = Monster({0, 0, 5});
    UIMonsterInfo* panel = Panel();
    panel->Set(Row(1, 3), orc.unit);
    const float z = panel->localZ;

    // Position and hit points change together after Set, and a single step must bring both to the
    // panel.
    orc.go->transform()->SetPosition({-3, 0, 8});
    orc.health->health = 40;
    clock.Step(0.1f);
    const engine::Vector2 p = PointOver(orc.unit, 3);
    EXPECT_EQ(panel->transform()->localPosition(), (engine::Vector3{p.x, p.y, z}));
    EXPECT_FLOAT_EQ(Bar(panel), 0.4f);

    // A maximum of 0 hit points shows an empty bar rather than a share that is not a number.
    orc.health->maxHealth = 0;
    orc.health->health = 0;
    clock.Step(0.1f);
    EXPECT_EQ(Bar(panel), 0);
    // What sends a panel back is the end of its monster's registration, not the hit points
    // reaching 0.
    EXPECT_FALSE(Pooled(panel)) << "a monster at 0 hit points that is still listed keeps its panel";
}

TEST_F(MonsterInfoTest, ReturnsToThePoolInTheFrameItsMonsterDies) {
    for (const bool reuse : {false, true}) {
        SCOPED_TRACE(reuse ? "the monster object reused at once" : "the monster removed");
        TestUnit orc = Monster({1, 0, 4});
        UIMonsterInfo* panel = Panel();
        panel->Set(Row(2), orc.unit);
        // One ordinary frame first, to show that the panel stays while its monster is registered.
        clock.Step(0.1f);
        ASSERT_FALSE(Pooled(panel));

        engine::GameObject* reaperGo = engine::GameObject::Create("reaper");
        auto* reaper = reaperGo->AddComponent<Reaper>();
        reaper->victim = orc.go;
        reaper->reuse = reuse;
        // Removal and return must both fall into this one step. A panel that noticed a frame late
        // would be seen over nothing, or over the reborn monster.
        clock.Step(0.1f);
        // In this case the object is alive and listed again when the panel looks, so a check on
        // the object would keep the panel. The handle from the first registration is what has
        // ended.
        if (reuse) ASSERT_EQ(reaper->reborn.Get(), orc.go) << "the pool hands the same object out again";
        EXPECT_TRUE(Pooled(panel)) << "back in the pool in the frame of the death";
        EXPECT_EQ(panel->m_owner, nullptr);
        engine::Object::Destroy(reaperGo);
        // The reborn orc is still registered at this point and would otherwise stay listed after
        // its case.
        if (reuse) mgr->RemoveEnemy(orc.go, false);
        clock.Step(0.1f);
    }
}

TEST_F(MonsterInfoTest, AWatcherWithoutItsWidgetIsLeftAlone) {
    TestUnit orc = Monster({});
    // This panel has no icon or name watcher, and its bar watcher has no widget, yet Set and the
    // following frames must get through all three gaps.
    UIMonsterInfo* panel = Panel("broken");
    ASSERT_NE(panel, nullptr) << log.Dump();
    panel->Set(Row(6), orc.unit);
    // Gives the bar a new value to write, so the watcher without a widget is exercised by the
    // update as well.
    orc.health->health = 50;
    clock.Run(3, 0.1f);
    EXPECT_EQ(NameColor(panel), (engine::Color{1, 0, 0, 1}));
    // Three frames and one message: the missing widget is reported once and not again with each
    // update.
    EXPECT_EQ(log.Count("a watcher has no Target"), 1) << log.Dump();
}

TEST_F(MonsterInfoTest, WithoutAnOwnerOrAUiRectangleThePanelStaysPut) {
    UIMonsterInfo* panel = Panel();
    // A null owner leaves m_owner null, the same value a returned panel has, so the panel must
    // tell "never had a monster" from "its monster died".
    panel->Set(Row(1), nullptr);
    clock.Step(0.1f);
    EXPECT_EQ(panel->m_owner, nullptr);
    EXPECT_FALSE(Pooled(panel)) << "nothing to follow is not a death";

    // Taken away after the first panel was set, so the panel created next is the one that meets
    // the missing rectangle.
    agent->uiPool.Reset();
    TestUnit orc = Monster({});
    UIMonsterInfo* other = Panel();
    log.Clear();
    other->Set(Row(1), orc.unit);
    // The frame after Set is where a repeated placement attempt would show up in the log.
    clock.Step(0.1f);
    EXPECT_TRUE(log.Has("has no uiPool"));
    EXPECT_FALSE(log.Has("WorldPosToUIPos")) << "no placement is tried every frame without a rectangle";
}
