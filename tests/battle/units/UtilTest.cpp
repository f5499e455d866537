/*
 * Checks the battle's helper functions: tag bits, number conversion, object trees, raycasts,
 * launch and curve maths, camera stacking, delayed calls, clip playing and rectangle conversion.
 * The pure helpers are compared with tables of inputs and answers. The others run on objects made
 * in the test, with the fixture's clock for anything that takes time and its log for refused
 * input. Much of the weight lies on edge input such as null, NaN, zero distance and values out of
 * range, where a helper must give a defined answer.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/fixture/BattleFixture.h"
#include "battle/units/Util.h"
#include "battle/weapons/MeleeWeapon.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

using namespace battletest;
using engine::Vector3;

namespace {

class UtilTest : public BattleFixture {};

// Flies the shot of velocity v from start under vertical gravity g and answers its height when it has
// covered the horizontal distance to target.
float HeightAtTarget(Vector3 start, Vector3 target, Vector3 v, float g) {
    const float d = std::hypot(target.x - start.x, target.z - start.z);
    const float h = std::hypot(v.x, v.z);
    // Horizontal speed is constant, so distance over speed is the flight time. The velocity
    // therefore needs a horizontal part, or this divides by zero; g carries its sign and is
    // negative for a downward pull.
    const float t = d / h;
    return start.y + v.y * t + 0.5f * g * t * t;
}

}  // namespace

TEST_F(UtilTest, TagFlags) {
    const UnitTag boss = UnitTag::Boss | UnitTag::Land;
    EXPECT_TRUE(Util::HasTag(boss, UnitTag::Land));
    EXPECT_TRUE(Util::IsTag(boss, UnitTag::Land | UnitTag::Air)) << "one common bit is enough";
    EXPECT_FALSE(Util::HasTag(boss, UnitTag::Air));
    // Asking for None shares no bit with anything, so the answer is false even for a value with
    // all bits set.
    for (UnitTag v : {UnitTag::None, boss, static_cast<UnitTag>(-1)})
        EXPECT_FALSE(Util::HasTag(v, UnitTag::None));

    UnitTag t = UnitTag::Land;
    Util::SetTag(t, UnitTag::Invisible);
    EXPECT_EQ(t, UnitTag::Land | UnitTag::Invisible);
    // Toggling works bit by bit: Land was set and goes, Air was not and comes, and Invisible is
    // not named and stays.
    Util::ToggleTag(t, UnitTag::Land | UnitTag::Air);
    EXPECT_EQ(t, UnitTag::Invisible | UnitTag::Air);
    // Boss is not set at this point; clearing an absent bit changes nothing.
    Util::UnsetTag(t, UnitTag::Invisible | UnitTag::Boss);
    EXPECT_EQ(t, UnitTag::Air);

    UnitTag u = UnitTag::Land | UnitTag::Hero | UnitTag::Tower;
    Util::SetUnitTag(u, UnitTag::Hero | UnitTag::Boss, false);
    EXPECT_EQ(u, UnitTag::Land | UnitTag::Tower) << "only the given bits are cleared";
    Util::SetUnitTag(u, UnitTag::Boss, true);
    EXPECT_EQ(u, UnitTag::Land | UnitTag::Tower | UnitTag::Boss);
}

TEST_F(UtilTest, IntConversionAndFloatingNumberText) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
    // Conversion cuts toward zero, turns NaN into 0 and stops at the ends of int. The row
    // 2147483647.f tests the upper end too, since the nearest float is 2147483648, one more than
    // int can hold.
    const struct {
        double v;
        int asInt;
    } ints[] = {{2.9, 2},
                {-2.9, -2},
                {nan, 0},
                {3e9, 2147483647},
                {-3e9, -2147483647 - 1},
                {2147483647.f, 2147483647},
                {-inf, -2147483647 - 1}};
    for (const auto& c : ints)
        EXPECT_EQ(Util::ToInt(c.v), c.asInt) << c.v;

    // The text rounds down where ToInt cuts toward zero, so -1.5 reads -2 and -0.25 reads -1.
    // Negative zero must show no minus sign, and NaN and infinity read 0.
    const struct {
        float v;
        const char* text;
    } texts[] = {{37.9f, "37"},
                 {-1.5f, "-2"},
                 {-0.f, "0"},
                 {-0.25f, "-1"},
                 {nan, "0"},
                 {inf, "0"},
                 {1e20f, "100000002004087734272"}};  // past every integer type: still its digits
    for (const auto& c : texts)
        EXPECT_EQ(Util::WholeText(c.v), c.text) << c.v;
}

TEST_F(UtilTest, LayersMasksAndObjectTrees) {
    EXPECT_TRUE(Util::Contains(1 << 9, 9));
    // 41 mod 32 = 9, the bit that is set; by the same rule layer -1 below means bit 31.
    EXPECT_TRUE(Util::Contains(1 << 9, 41)) << "layer mod 32";
    EXPECT_TRUE(Util::Contains(static_cast<int>(0x80000000u), -1));
    EXPECT_FALSE(Util::Contains(1 << 9, 10));
    EXPECT_EQ(Util::ToVector2({1, 2, 3}).x, 1);
    // The second coordinate is taken from z, not y: the helper projects onto the ground plane.
    EXPECT_EQ(Util::ToVector2({1, 2, 3}).y, 3);

    // Three objects are named hero, the root among them, so the search order decides which one is
    // found.
    TestUnit u = Make(UnitSpec("hero").Child("a/hero").Child("b/c", false).Child("b/hero"));
    EXPECT_EQ(Util::FindObject(u.go, "hero"), u.go) << "the root itself first";
    EXPECT_EQ(Util::FindObject(u.go, "c"), u.Child("c")) << "inactive ones included";
    EXPECT_EQ(Util::FindObject(u.go, "nope"), nullptr);
    EXPECT_EQ(Util::FindObject(nullptr, "hero"), nullptr);

    // The layer reaches the whole subtree, including b's inactive child c.
    Util::SetChildrenLayer(u.go, 9);
    for (const char* n : {"a", "b", "c"})
        EXPECT_EQ(u.Child(n)->layer(), 9) << n;

    EXPECT_EQ(Util::GetComponentEnableCount<Health>(u.go->transform()), 1);
    // The unit's own Health counts 1 already. The one on b raises this to 2, and the one on c adds
    // nothing because c is inactive.
    u.Child("b")->AddComponent<Health>();
    u.Child("c")->AddComponent<Health>();
    EXPECT_EQ(Util::GetComponentEnableCount<Health>(u.go->transform()), 2) << "inactive objects do not count";
}

// Only the first child decides. Both armed units carry the same two weapons in opposite order and
// get opposite answers; no child, a child without a weapon, and a null object all answer false.
TEST_F(UtilTest, MeleeWeaponTestLooksAtTheFirstChild) {
    TestUnit melee = Make(UnitSpec("melee").Weapon<MeleeWeapon>("blade").Weapon<RangeWeapon>("gun"));
    TestUnit ranged = Make(UnitSpec("ranged").Weapon<RangeWeapon>("gun").Weapon<MeleeWeapon>("blade"));
    TestUnit bare = Make(UnitSpec("bare").Child("empty"));
    EXPECT_TRUE(Util::IsMeleeWeapon(melee.go));
    EXPECT_FALSE(Util::IsMeleeWeapon(ranged.go));
    EXPECT_FALSE(Util::IsMeleeWeapon(bare.go));
    EXPECT_FALSE(Util::IsMeleeWeapon(Make(UnitSpec("alone")).go));
    EXPECT_FALSE(Util::IsMeleeWeapon(nullptr));
}

TEST_F(UtilTest, RaycastAnswersAnEmptyRecordOnAMiss) {
    engine::GameObject* ground = engine::GameObject::Create("ground");
    ground->SetLayer(engine::LayerMask::NameToLayer("Ground"));
    ground->AddComponent<engine::BoxCollider>()->SetSize({20, 1, 20});
    const int mask = engine::LayerMask::GetMask({"Ground"});
    engine::RaycastHit hit = Util::Raycast(engine::Ray({0, 10, 0}, {0, -1, 0}), 100, mask);
    EXPECT_EQ(hit.gameObject(), ground);
    // The box is 1 high around the origin, so its top is at 0.5 and the ray from 10 travels 9.5.
    EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
    // A length of 5 ends before the box. The result goes into the same variable, which still holds
    // the first hit, so the empty fields below must come from the new answer.
    hit = Util::Raycast(engine::Ray({0, 10, 0}, {0, -1, 0}), 5, mask);
    EXPECT_EQ(hit.gameObject(), nullptr);
    EXPECT_TRUE(hit.colliderHandle.IsNull());
    EXPECT_EQ(hit.distance, 0);
}

// A target within reach has two arcs of the same launch speed, and highArc picks the steeper. The
// other cases have no such arc and need their own answers: out of reach, no horizontal distance,
// and no gravity.
TEST_F(UtilTest, LaunchVectorTable) {
    const float g = -9.81f;
    const Vector3 o{0, 0, 0};
    struct Case {
        const char* name;
        Vector3 target;
        float gravity, speed;
        bool highArc;
    };
    // Reachable targets: both arcs have the launch speed and pass through the target.
    const Case reachable[] = {
        {"level, low", {10, 0, 0}, g, 15, false},
        {"level, high", {10, 0, 0}, g, 15, true},
        {"above, low", {3, 4, 4}, g, 14, false},
        {"below, high", {-6, -3, 2}, g, 9, true},
    };
    for (const Case& c : reachable) {
        SCOPED_TRACE(c.name);
        const Vector3 v = Util::CalalateLaunchVector(o, c.target, c.gravity, c.speed, c.highArc);
        EXPECT_NEAR(v.Magnitude(), c.speed, 1e-3f);
        // The shot is flown by the formula of HeightAtTarget and not compared with stored vectors,
        // so the check does not depend on how the helper solves for the angle.
        EXPECT_NEAR(HeightAtTarget(o, c.target, v, c.gravity), c.target.y, 2e-3f);
        // A positive dot product over x and z rules out the mirrored solution that flies away from
        // the target.
        const float toward = v.x * c.target.x + v.z * c.target.z;
        EXPECT_GT(toward, 0) << "aims toward the target";
    }
    const Vector3 low = Util::CalalateLaunchVector(o, {10, 0, 0}, g, 15, false);
    const Vector3 high = Util::CalalateLaunchVector(o, {10, 0, 0}, g, 15, true);
    EXPECT_GT(high.y, low.y) << "the high arc is the steeper one";

    // Out of reach: a flat shot of the launch speed toward the target.
    const Vector3 flat = Util::CalalateLaunchVector({1, 0, 1}, {1, 0, 41}, g, 5, false);
    // At speed 5 a level shot reaches at most 25 / 9.81, about 2.5, while the target is 40 away
    // along z; the answer is (0, 0, 5).
    EXPECT_NEAR(flat.x, 0, 1e-5f);
    EXPECT_EQ(flat.y, 0);
    EXPECT_NEAR(flat.z, 5, 1e-5f);

    // Straight above, or on the start point: nothing to aim along.
    for (Vector3 t : {Vector3{0, 5, 0}, Vector3{0, -5, 0}, Vector3{0, 0, 0}}) {
        // The horizontal distance is 0 here, which would be a divisor in the arc formula; the
        // answer is the zero vector, even when the target lies straight below.
        const Vector3 v = Util::CalalateLaunchVector(o, t, g, 10, false);
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.y, 0);
        EXPECT_EQ(v.z, 0);
        EXPECT_FALSE(std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z));
    }

    // Without gravity the shot flies straight at the target, for either arc.
    for (bool arc : {false, true}) {
        // The offset is (3, 4, 0) with length 5, so speed 10 scales it by 2 to (6, 8, 0).
        const Vector3 v = Util::CalalateLaunchVector({1, 1, 1}, {4, 5, 1}, 0, 10, arc);
        EXPECT_NEAR(v.x, 6, 1e-5f);
        EXPECT_NEAR(v.y, 8, 1e-5f);
        EXPECT_NEAR(v.z, 0, 1e-5f);
    }
    // Neither gravity nor distance: there is no direction to normalise, and the answer is zero.
    const Vector3 none = Util::CalalateLaunchVector(o, o, 0, 10, false);
    EXPECT_EQ(none.Magnitude(), 0);
}

// The arguments are t, start, control point and end. The ends of the curve are met exactly, while
// the control point only pulls it.
TEST_F(UtilTest, BezierPoint) {
    const Vector3 a{0, 0, 0}, c{2, 4, 0}, b{4, 0, 8};
    const Vector3 p0 = Util::GetBezierPoint(0, a, c, b);
    const Vector3 p1 = Util::GetBezierPoint(1, a, c, b);
    const Vector3 mid = Util::GetBezierPoint(0.5f, a, c, b);
    EXPECT_EQ(p0.x, a.x);
    EXPECT_EQ(p0.z, a.z);
    EXPECT_EQ(p1.x, b.x);
    EXPECT_EQ(p1.z, b.z);
    // At t = 0.5 the weights are 1/4, 1/2 and 1/4, which is the formula written here: x = (0 + 4 +
    // 4) / 4 = 2.
    EXPECT_FLOAT_EQ(mid.x, (a.x + 2 * c.x + b.x) / 4);
    EXPECT_FLOAT_EQ(mid.y, (a.y + 2 * c.y + b.y) / 4);
    EXPECT_FLOAT_EQ(mid.z, (a.z + 2 * c.z + b.z) / 4);
    // For t = 2 the weights are 1, -4 and 4, so x = 0 - 8 + 16 = 8, beyond the end point.
    EXPECT_FLOAT_EQ(Util::GetBezierPoint(2, a, c, b).x, 8) << "t is not clamped";
}

TEST_F(UtilTest, QuadTestInBothWindings) {
    // Clockwise seen from above (x right, z up); heights are ignored.
    const Vector3 p1{0, 0, 2}, p2{3, 5, 2}, p3{3, 0, 0}, p4{0, -5, 0};
    // Corners and edges count as inside, such as (0, 2) and (1.5, 0), while 0.01 beyond an edge is
    // outside. The height of 9 in the first point must not matter.
    const std::pair<Vector3, bool> points[] = {
        {{1.5f, 9, 1}, true},   {{0, 0, 2}, true},       {{3, 0, 1}, true},   {{1.5f, 0, 0}, true},
        {{3.01f, 0, 1}, false}, {{1, 0, -0.01f}, false}, {{-1, 0, 1}, false}, {{1, 0, 3}, false},
    };
    for (auto [p, inside] : points) {
        EXPECT_EQ(Util::CheckIsInRect(p1, p2, p3, p4, p), inside) << p.x << ", " << p.z;
        // Points on the border are left out of the reversed check, because they lie on an edge
        // line whichever way the corners run.
        if (inside && p.x > 0 && p.x < 3 && p.z > 0 && p.z < 2)
            EXPECT_FALSE(Util::CheckIsInRect(p4, p3, p2, p1, p))
                << "counter-clockwise: interior points are outside";
    }
    // Seen from above along +z from the first point to the second, +x is the right side.
    EXPECT_TRUE(Util::CheckPointRight({0, 0, 0}, {0, 0, 1}, {1, 0, 0.5f}));
    EXPECT_FALSE(Util::CheckPointRight({0, 0, 0}, {0, 0, 1}, {-1, 0, 0.5f}));
}

// A camera already in the stack is not added again, by either helper. AddToBaseCameraStack finds
// the base by its object's name, puts the new camera at the front and turns it into an overlay;
// AddCameraToStack is given the base by its caller.
TEST_F(UtilTest, CameraStackingKeepsEachCameraOnce) {
    engine::GameObject* baseGo = engine::GameObject::Create("BaseCamera");
    auto* base = baseGo->AddComponent<engine::Camera>();
    auto* ui = engine::GameObject::Create("UICamera")->AddComponent<engine::Camera>();
    auto* brick = engine::GameObject::Create("BrickCamera")->AddComponent<engine::Camera>();

    Util::AddCameraToStack(base, ui);
    Util::AddCameraToStack(base, ui);
    ASSERT_EQ(base->cameraStack().size(), 1u);

    Util::AddToBaseCameraStack(brick);
    Util::AddToBaseCameraStack(brick);
    ASSERT_EQ(base->cameraStack().size(), 2u);
    EXPECT_EQ(base->cameraStack()[0].Get(), brick) << "draws before the overlays added earlier";
    EXPECT_EQ(base->cameraStack()[1].Get(), ui);
    EXPECT_EQ(brick->renderType(), engine::CameraRenderType::Overlay);
    // Repeating the change on a camera that is already an overlay must leave it one.
    Util::SetCameraToOverlay(brick);
    EXPECT_EQ(brick->renderType(), engine::CameraRenderType::Overlay);

    Util::AddToBaseCameraStack(base);  // would make the base an overlay of itself
    EXPECT_EQ(base->renderType(), engine::CameraRenderType::Base);
    EXPECT_EQ(base->cameraStack().size(), 2u);
    Util::AddToBaseCameraStack(nullptr);
    // Renaming the object is enough to make the base camera impossible to find, although the
    // camera itself still exists.
    baseGo->SetName("Elsewhere");
    Util::AddToBaseCameraStack(ui);  // no base camera: logged, nothing changes
    EXPECT_EQ(base->cameraStack().size(), 2u);
    // Three errors for the three refused calls: the base itself, null, and no base found. The
    // repeated additions above are not errors.
    EXPECT_EQ(log.Errors(), 3) << log.Dump();
}

// The delay runs in game time and is tied to the component it was started on. Deactivating that
// component's object cancels the call for good.
TEST_F(UtilTest, DelayedCallBelongsToItsComponent) {
    TestUnit a = Make(UnitSpec("a"));
    TestUnit b = Make(UnitSpec("b"));
    int calledB = 0;
    float calledAt = -1;
    Util::CallAfterDelay(a.unit, 1.0f, [&] { calledAt = engine::Time::time(); });
    Util::CallAfterDelay(b.unit, 1.0f, [&] { ++calledB; });
    Util::CallAfterDelay(a.unit, 0.5f, nullptr);  // no action: nothing to call
    clock.Run(4, 0.125f);
    b.go->SetActive(false);    // deactivated before the delay ends: never called
    clock.SetTimeScale(0.5f);  // game time, not real time
    // 0.5 s have passed already and each step now adds 0.0625 s of game time, so the delay ends
    // after eight more steps, within these twenty.
    clock.Run(20, 0.125f);
    EXPECT_GE(calledAt, 1.0f);
    EXPECT_LT(calledAt, 1.0f + 0.0625f) << "called in the first frame after the delay";
    b.go->SetActive(true);
    // Another 2.5 s of game time, far more than the delay of 1 s: the cancelled call does not
    // resume when the object is active again.
    clock.Run(40, 0.125f);
    EXPECT_EQ(calledB, 0);
}

// Playing a clip that is already running rewinds it and replaces its end action; the same state
// object is answered both times.
TEST_F(UtilTest, TryPlayAnimRestartsTheClipWithItsEndAction) {
    engine::GameObject* go = engine::GameObject::Create("hero");
    auto* anim = go->AddComponent<engine::ClipPlayer>();
    anim->SetClips({{"attack", 1.f, false, {}}, {"stand", 1.f, true, {}}});
    int ends = 0;
    engine::ClipState* s = Util::TryPlayAnim(anim, "attack", [&] { ++ends; });
    ASSERT_NE(s, nullptr);
    clock.Run(4, 0.125f);
    EXPECT_NEAR(s->time(), 0.5f, 1e-4f);
    EXPECT_EQ(Util::TryPlayAnim(anim, "attack", [&] { ends += 10; }), s);
    EXPECT_EQ(s->time(), 0) << "restarted from its beginning";
    // 7 * 0.125 = 0.875 s since the restart is short of the clip's 1 s, and two more steps make
    // 1.125 s.
    clock.Run(7, 0.125f);
    EXPECT_EQ(ends, 0);
    clock.Run(2, 0.125f);
    // The value 10 excludes both 1, the old action, and 11, both actions together.
    EXPECT_EQ(ends, 10) << "the newest end action replaced the first";
    // An unknown clip name and a null player answer null.
    EXPECT_EQ(Util::TryPlayAnim(anim, "missing", nullptr), nullptr);
    EXPECT_EQ(Util::TryPlayAnim(nullptr, "attack", nullptr), nullptr);
}

// The answer is an anchored position for the target, meant to be set by the caller, that puts it
// over the source in the world although the two have different parents.
TEST_F(UtilTest, RectConversionPlacesTheTargetOverTheSource) {
    engine::GameObject* canvas = engine::GameObject::Create("canvas");
    canvas->transform()->SetPosition({7, 3, 0});
    // The shifted and doubled canvas makes a plain copy fail: (100, 50) used as a local position
    // would land at (207, 103).
    canvas->transform()->SetLocalScale({2, 2, 1});
    auto* fromGo = engine::GameObject::Create("icon");
    auto* from = fromGo->AddComponent<engine::RectTransform>();
    from->SetSizeDelta({20, 10});
    fromGo->transform()->SetPosition({100, 50, 0});
    auto* toGo = engine::GameObject::Create("label", canvas->transform());
    auto* to = toGo->AddComponent<engine::RectTransform>();
    to->SetSizeDelta({8, 8});

    const engine::Vector2 at = Util::SwitchToRectTransform(from, to);
    to->SetAnchoredPosition(at);
    EXPECT_NEAR(toGo->transform()->position().x, 100, 1e-3f);
    EXPECT_NEAR(toGo->transform()->position().y, 50, 1e-3f);
    // A null source is logged and answers the zero vector.
    const engine::Vector2 none = Util::SwitchToRectTransform(nullptr, to);
    EXPECT_EQ(none.x, 0);
    EXPECT_TRUE(log.Has("SwitchToRectTransform"));
}
