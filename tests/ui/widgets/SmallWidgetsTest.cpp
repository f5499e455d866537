/*
 * Exercises a set of small, unrelated UI components through the behaviour a screen depends on:
 * timers, visibility switches, clamping, clicks and drags. Short checks sit in one table of named
 * closures, while components that need a laid-out scene or a sequence of touches have a test of
 * their own. Components that act on being enabled are added to an inactive object, given their
 * fields and then activated, since activation is the moment they read them. Time moves only
 * through Step, at 60 frames a second.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics2d/EdgeCollider2D.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventData.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "framework/package/PackageConfig.h"
#include "ui/WidgetFixture.h"
#include "ui/widgets/PointerWidgets.h"
#include "ui/widgets/SmallWidgets.h"

using namespace engine;
using namespace widgets;

namespace {

struct SmallWidgets : uitest::WidgetFixture {
    GameObject* Object(const char* name, Transform* parent = nullptr) {
        return GameObject::Create(name, parent);
    }
};

// The rows run in order in one fixture, so objects made by one row are still there for the next. A
// row that changes something wider, such as a static setting or a graphic covering the screen, has
// to undo it before it ends.
TEST_F(SmallWidgets, EdgeCases) {
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"ChildFinder returns the first listed match, else nothing",
         [&] {
             auto* finder = Object("Finder")->AddComponent<Vorlin::ChildFinder>();
             GameObject* a = Object("Item");
             GameObject* b = Object("Item");
             // Two entries share the name, so the order of Children decides and a wins over b. The
             // lookup is case sensitive, which is why "item" finds nothing.
             finder->Children = {Object("Other")->transform(), a->transform(), b->transform()};
             EXPECT_EQ(finder->Find("Item"), a->transform());
             EXPECT_EQ(finder->Find("item"), nullptr);
         }},
        {"HideSelf hides its object 2 s after each enabling",
         [&] {
             GameObject* go = Object("Toast");
             go->AddComponent<Vorlin::HideSelf>();
             // The object is already active when the component is added, so the first countdown
             // starts there and the first SetActive(true) changes nothing. The second round shows
             // that enabling the object again starts a fresh countdown.
             for (int round = 0; round < 2; ++round) {
                 go->SetActive(true);
                 Step(114);  // 1.9 s
                 EXPECT_TRUE(go->activeSelf());
                 // 114 + 12 = 126 frames, or 2.1 s, just past the limit.
                 Step(12);
                 EXPECT_FALSE(go->activeSelf());
             }
         }},
        {"DestroySelf destroys its object after its ttl",
         [&] {
             GameObject* go = Object("Effect");
             go->SetActive(false);
             go->AddComponent<Vorlin::DestroySelf>()->ttl = 0.5f;
             go->SetActive(true);
             // A Ref can be asked whether its object is gone, whereas the raw pointer must not be
             // used after the destruction. The two steps bracket the ttl of 0.5 s: 25 frames are
             // about 0.42 s and 35 about 0.58 s.
             Ref<GameObject> ref = go;
             Step(25);
             EXPECT_FALSE(ref.IsNull());
             Step(10);
             EXPECT_TRUE(ref.IsNull());
         }},
        {"BattleShipCellSlider shows the indicators of the first n cells",
         [&] {
             GameObject* row = Object("Cells");
             auto* slider = row->AddComponent<Vorlin::BattleShipCellSlider>();
             std::vector<GameObject*> marks;
             // Each cell gets a child of its own as indicator, and it is this child that is
             // switched, not the cell.
             for (int i = 0; i < 5; ++i)
                 marks.push_back(Object("On", Object("Cell", row->transform())->transform()));
             lua->SetGlobal("slider", slider);
             Run("slider.Value = 3");
             for (int i = 0; i < 5; ++i)
                 EXPECT_EQ(marks[size_t(i)]->activeSelf(), i < 3) << i;
             // Value can be assigned from Lua but not read: the getter call must fail, so pcall
             // does not return true.
             EXPECT_NE(lua->DoString("return pcall(function() return slider.Value end)").ToString(), "true");
             // Zero is the lower edge: no index is below it, so the indicators lit by the 3 go
             // dark as well.
             slider->SetValue(0);
             for (GameObject* m : marks)
                 EXPECT_FALSE(m->activeSelf());
         }},
        {"InvertedToggleEvent raises the negated value",
         [&] {
             GameObject* go = Object("Switch");
             auto* toggle = go->AddComponent<Toggle>();
             auto* inverted = go->AddComponent<Vorlin::InvertedToggleEvent>();
             // The toggle goes on and then off, so the negated values arrive as false, then true,
             // one for each change.
             std::vector<bool> got;
             inverted->onValueChanged.Add([&](bool v) { got.push_back(v); });
             toggle->SetIsOn(true);
             toggle->SetIsOn(false);
             EXPECT_EQ(got, (std::vector<bool>{false, true}));
         }},
        {"CascadeActive follows its own enabled state",
         [&] {
             GameObject* a = Object("A");
             GameObject* b = Object("B");
             // a starts hidden so that enabling has something to change. The null entry stands
             // before b, so b being hidden at the end also shows that the loop goes on past a
             // null.
             a->SetActive(false);
             GameObject* go = Object("Cascade");
             go->SetActive(false);
             go->AddComponent<Vorlin::CascadeActive>()->Objects = {a, nullptr, b};
             go->SetActive(true);
             EXPECT_TRUE(a->activeSelf());
             go->SetActive(false);
             EXPECT_FALSE(a->activeSelf());
             EXPECT_FALSE(b->activeSelf());
         }},
        {"OpenUrl opens only a set address",
         [&] {
             // The record of opened addresses is static and may hold entries from elsewhere;
             // without clearing it the emptiness check would mean nothing.
             Application::ClearOpenedURLs();
             GameObject* go = Object("Link");
             auto* button = go->AddComponent<Button>();
             auto* open = go->AddComponent<Vorlin::OpenUrl>();
             button->Click();
             EXPECT_TRUE(Application::OpenedURLs().empty());
             open->url = "https://vorlin.test/help";
             button->Click();
             EXPECT_EQ(Application::OpenedURLs(), (std::vector<std::string>{"https://vorlin.test/help"}));
         }},
        {"ChannelActive shows its object only on a listed channel",
         [&] {
             // AppStore is static, so its value is kept here and put back at the end. The checks
             // in between are EXPECT, which do not leave the function, so a failed one cannot skip
             // the restoring.
             const std::string kept = Vorlin::Package::PackageConfig::AppStore;
             Vorlin::Package::PackageConfig::AppStore = "QorHW";
             for (const auto& [channels, active] :
                  {std::pair{std::vector<std::string>{}, false},
                   std::pair{std::vector<std::string>{"TapTap"}, false},
                   std::pair{std::vector<std::string>{"TapTap", "QorHW"}, true}}) {
                 // Each list gets a new object, activated only once its channels are set. An empty
                 // list matches no channel and therefore hides the object.
                 GameObject* go = Object("Store");
                 go->SetActive(false);
                 go->AddComponent<Pelk::ChannelActive>()->channels = channels;
                 go->SetActive(true);
                 EXPECT_EQ(go->activeSelf(), active) << channels.size();
             }
             Vorlin::Package::PackageConfig::AppStore = kept;
         }},
        {"NoDrawGraphic draws nothing and still catches touches",
         [&] {
             auto* catcher = Widget<Vorlin::NoDrawGraphic>("Catcher", {0, 0, 1920, 1080});
             Record(catcher->gameObject());
             Step();
             EXPECT_TRUE(catcher->geometry().vertices.empty());
             // A new colour must not make the graphic produce vertices, which is checked again
             // after the tap.
             catcher->SetColor(Color::red());
             Tap({500, 500});
             EXPECT_TRUE(catcher->geometry().vertices.empty());
             EXPECT_NE(Events().find("Catcher:click1"), std::string::npos);
             // The catcher covers the whole screen and would take touches meant for later widgets.
             // Destruction is deferred, so a frame is stepped to complete it.
             Object::Destroy(catcher->gameObject());
             Step();
         }},
        {"LimitRect clamps local x and z",
         [&] {
             GameObject* go = Object("Layer");
             auto* limit = go->AddComponent<LimitRect>();
             limit->x = {-5, 5};
             limit->z = {0, 1};
             // Both axes start outside their ranges, on opposite sides: x drops from 7 to 5 and z
             // rises from -2 to 0. y has no range and keeps its 3.
             go->transform()->SetLocalPosition({7, 3, -2});
             Step();
             EXPECT_EQ(go->transform()->localPosition(), Vector3(5, 3, 0));
             go->transform()->SetLocalPosition({-9, 3, 4});
             Step();
             EXPECT_EQ(go->transform()->localPosition(), Vector3(-5, 3, 1));
         }},
        {"EdgeAdjust outlines its rectangle",
         [&] {
             GameObject* go = Object("Edge");
             go->SetActive(false);
             go->AddComponent<RectTransform>()->SetSizeDelta({100, 50});
             auto* edge = go->AddComponent<EdgeCollider2D>();
             go->AddComponent<EdgeAdjust>();
             go->SetActive(true);
             // Half of 100 x 50 on each side of the centre gives corners at ±50 and ±25. An edge
             // collider is an open line, so the first corner is repeated as a fifth point to close
             // it. No frame is stepped, so the outline has to be ready as soon as the object is
             // active.
             EXPECT_EQ(edge->points(),
                       (std::vector<Vector2>{{-50, -25}, {-50, 25}, {50, 25}, {50, -25}, {-50, -25}}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

TEST_F(SmallWidgets, TextureViewRaycastCastsThroughTheClickedViewportPoint) {
    GameObject* cam = Object("TextureCamera");
    auto* camera = cam->AddComponent<Camera>();
    // The view covers x 100 to 500 and y 100 to 400. A click is turned into a fraction of that:
    // (500, 400) is viewport (1, 1), and (300, 250) is (0.5, 0.5), straight ahead.
    auto* view = Widget<Image>("View", {100, 100, 400, 300});
    auto* raycast = view->gameObject()->AddComponent<TextureViewRaycast>();
    raycast->TextureCamera = camera;
    raycast->TextureTransform = view->rectTransform();
    // -1 has all bits set, so no layer is left out of the cast.
    raycast->HitLayers = -1;
    // One ball where the ray through the view's top right corner goes, one straight ahead.
    GameObject* corner = Object("Corner");
    // The position comes from the camera's own ray, so the ball is in the right place whatever the
    // field of view and aspect are.
    corner->transform()->SetPosition(camera->ViewportPointToRay({1, 1, 0}).GetPoint(10));
    corner->AddComponent<SphereCollider>()->SetRadius(0.2f);
    GameObject* ahead = Object("Ahead");
    ahead->transform()->SetPosition({0, 0, 10});
    ahead->AddComponent<SphereCollider>()->SetRadius(0.2f);
    Step();
    std::vector<std::string> hits;
    PointerEventData click;
    click.position = {500, 400};
    raycast->OnPointerClick(click);  // no OnClick: nothing
    // Null is recorded as a word, so a cast that hits nothing shows up as a wrong entry in the
    // list and not as a crash.
    raycast->OnClick = [&](Transform* t) { hits.push_back(t ? t->GetName() : "null"); };
    raycast->OnPointerClick(click);
    click.position = {300, 250};
    raycast->OnPointerClick(click);
    click.position = {900, 900};  // beyond the view: clamped to its corner
    raycast->OnPointerClick(click);
    EXPECT_EQ(hits, (std::vector<std::string>{"Corner", "Ahead", "Corner"}));
}

TEST_F(SmallWidgets, ButtonTargetGraphChangeSwapsImagesAndScrollsOnDrag) {
    auto* area = Widget<ScrollRect>("Area", {100, 100, 300, 300});
    GameObject* content = Object("Content", area->transform());
    auto* contentRect = content->AddComponent<RectTransform>();
    // Content of 900 in an area of 300 leaves 600 to scroll; without that overhang the drag below
    // could not move anything. The normalised position is 1 at the top and falls towards 0 further
    // down.
    contentRect->SetSizeDelta({300, 900});
    contentRect->SetAnchoredPosition({0, 0});
    area->SetContent(contentRect);
    area->SetHorizontal(false);
    area->SetVerticalNormalizedPosition(1);
    auto* button = Widget<Button>(content, "Button", {0, 0, 300, 100});
    auto* origin = Widget<Image>(button->gameObject(), "Origin", {0, 0, 300, 100});
    auto* lock = Widget<Image>(button->gameObject(), "Lock", {0, 0, 300, 100});
    button->rectTransform()->SetAnchorMin({0, 1});
    button->rectTransform()->SetAnchorMax({0, 1});
    button->rectTransform()->SetAnchoredPosition({0, -250});
    auto* change = button->gameObject()->AddComponent<ButtonTargetGraphChange>();
    change->_ScrollArea = area;
    change->Button_Click = button;
    change->Image_Origin = origin;
    change->Image_Lock = lock;
    GameObject* condition = Object("Locked");
    // While this object is active a press shows the lock image, and the release brings the origin
    // image back. Once it is inactive, a press leaves the origin image in place.
    change->ObjActiveContidition = condition;
    change->OnClickDown();
    EXPECT_EQ(button->targetGraphic(), lock);
    change->OnClickUp();
    EXPECT_EQ(button->targetGraphic(), origin);
    condition->SetActive(false);
    change->OnClickDown();
    EXPECT_EQ(button->targetGraphic(), origin);

    Step();
    // Taken after a frame, so that the layout has settled and the difference comes from the drag
    // alone.
    const float before = area->verticalNormalizedPosition();
    // The finger travels from y 200 to 350 with a frame after each event, so the press, both moves
    // and the release are handled one at a time.
    in->TouchDown(0, {250, 200});
    Step();
    in->TouchMove(0, {250, 250});
    Step();
    in->TouchMove(0, {250, 350});
    Step();
    in->TouchUp(0, {250, 350});
    Step();
    EXPECT_LT(area->verticalNormalizedPosition(), before);  // dragged up: the list scrolled on
}

// isOperation is not reset between the taps, so the order matters: the taps that must not count
// come first, and the one that sets the flag comes last.
TEST_F(SmallWidgets, CheckOperationEffectiveSeesAFirstPressOnItsOwnControls) {
    auto* panelImage = Widget<Image>("Panel", {0, 0, 1000, 1000});
    auto* check = panelImage->gameObject()->AddComponent<CheckOperationEffective>();
    auto* blocked = Widget<Button>(panelImage->gameObject(), "Close", {0, 0, 100, 100});
    // The icon fills its button and is what the tap at (50, 50) meets, so the listed control has
    // to be recognised through one of its children.
    Widget<Image>(blocked->gameObject(), "CloseIcon", {0, 0, 100, 100});
    auto* inner = Widget<Image>(panelImage->gameObject(), "Row", {200, 200, 300, 100});
    // The button sits two levels below the panel, at the row's corner, and so covers 200 to 300 on
    // both axes. The added Image gives it a graphic that a touch can hit.
    Widget<Button>(inner->gameObject(), "Buy", {0, 0, 100, 100})->gameObject()->AddComponent<Image>();
    Widget<Button>("Elsewhere", {1200, 0, 100, 100})->gameObject()->AddComponent<Image>();
    check->blocks = {blocked->gameObject()};
    Step();
    Tap({50, 50});  // a listed control
    EXPECT_FALSE(check->isOperation);
    Tap({1250, 50});  // another panel's control
    EXPECT_FALSE(check->isOperation);
    Tap({650, 650});  // only the panel's own image, which handles nothing
    EXPECT_FALSE(check->isOperation);
    Tap({250, 250});  // the Buy button inside the row
    EXPECT_TRUE(check->isOperation);
}

}  // namespace
