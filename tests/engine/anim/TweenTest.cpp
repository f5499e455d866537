/*
 * Checks tweens, eases and sequences by stepping a Player by hand and comparing the animated value
 * with the one worked out for that frame. Steps of 0.1 s keep the sums simple, and a linear ease
 * is set where an exact value is compared part of the way. A finished tween is gone at the next
 * step, so tests that look at one that late hold it in a Ref, which then reads as null. Creating
 * tweens needs a Player, and the last test leaves it out to pin down what the factories answer
 * then.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Sequence.h"
#include "engine/anim/Tween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

using namespace engine;

namespace {

struct TweenFixture : ::testing::Test {
    Player player;
    GameObject* go = GameObject::Create("Thing");
    Transform* t = go->transform();

    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i)
            player.Step(dt);
    }
};

// The frame count follows from the clock: a 1 s tween at scale 2 advances 0.2 s per 0.1 s step and
// needs 5 frames, while an unscaled one needs 10 at whatever scale.
struct TimingCase {
    float timeScale;
    bool unscaled;
    int framesToFinish;  // -1: never within 20 frames
};

class TweenTiming : public TweenFixture, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(TweenTiming, FollowsTheRightClock) {
    const TimingCase c = GetParam();
    Time::SetTimeScale(c.timeScale);
    int done = 0;
    Tween* tw =
        Tween::MoveY(t, 10, 1.f)->SetEase(Ease::Linear)->SetUnscaled(c.unscaled)->OnComplete([&] { ++done; });
    Ref<Tween> kept(tw);
    int frames = 0;
    // The cap of 20 ends the loop for the frozen clock, and is also just enough for scale 0.5,
    // where each step is worth 0.05 s.
    while (!done && frames < 20) {
        player.Step(0.1f);
        ++frames;
        if (!done && c.framesToFinish > 0) {
            // At scale 0.5 and frame 3 this gives 10 x 0.1 x 3 x 0.5 = 1.5.
            const float expected = 10.f * 0.1f * frames * (c.unscaled ? 1.f : c.timeScale);
            EXPECT_NEAR(t->position().y, expected, 1e-3) << "frame " << frames;
        }
    }
    if (c.framesToFinish < 0) {
        EXPECT_EQ(done, 0);
        EXPECT_FLOAT_EQ(t->position().y, 0.f);
        // A clock at scale 0 holds the tween at its start value without ending it.
        EXPECT_TRUE(kept->IsActive());
    } else {
        EXPECT_EQ(frames, c.framesToFinish);
        EXPECT_FLOAT_EQ(t->position().y, 10.f);
        player.Step(0.1f);
        EXPECT_TRUE(kept.IsNull()) << "a finished tween is gone at the next step";
    }
    // The scale is set through a static call and not on this fixture's player, so it is put back
    // to 1 before the test ends.
    Time::SetTimeScale(1);
}

INSTANTIATE_TEST_SUITE_P(Clocks, TweenTiming,
                         ::testing::Values(TimingCase{1, false, 10}, TimingCase{2, false, 5},
                                           TimingCase{0, false, -1}, TimingCase{0, true, 10},
                                           TimingCase{2, true, 10}, TimingCase{0.5f, false, 20}));

TEST(Eases, EndpointsAndShapes) {
    // Walks the enum by number up to InOutBounce, so an ease added after that one would not be
    // covered here.
    for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
        EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 0.f), 0.f) << e;
        EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 1.f), 1.f) << e;
        // Input outside 0..1 is clamped to the ends, even for eases that overshoot inside the
        // range.
        EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), -2.f), 0.f) << e;
        EXPECT_FLOAT_EQ(Evaluate(static_cast<Ease>(e), 7.f), 1.f) << e;
    }
    EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.f);  // overshoots, then settles
    EXPECT_LT(Evaluate(Ease::InBack, 0.2f), 0.f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::Linear, 0.25f), 0.25f);
    // InQuad gives 0.5 squared, 0.25, and OutQuad is its mirror, 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_NEAR(Evaluate(Ease::InOutSine, 0.5f), 0.5f, 1e-6);
}

TEST_F(TweenFixture, DelayedTweenStartsFromWhereTheValueIsWhenItStarts) {
    Tween::Move(t, {10, 0, 0}, 1.f)->SetDelay(0.5f)->SetEase(Ease::Linear);
    Frames(3);
    EXPECT_FLOAT_EQ(t->position().x, 0.f);
    t->SetPosition({4, 0, 0});  // moved during the delay
    Frames(2);                  // 0.5 s: starts, reads 4
    Frames(5);                  // half way
    // Half way from 4 to 10 is 7; had the start been read when the tween was made, this would be
    // 5.
    EXPECT_NEAR(t->position().x, 7.f, 1e-4);
    Frames(5);
    EXPECT_FLOAT_EQ(t->position().x, 10.f);
}

TEST_F(TweenFixture, KillWithAndWithoutCompleting) {
    int done = 0;
    Tween* a = Tween::Scale(t, 3.f, 1.f)->SetEase(Ease::Linear)->OnComplete([&] { ++done; });
    Frames(5);
    a->Kill();
    EXPECT_FALSE(a->IsActive());
    Frames(5);
    // Half way from scale 1 to 3 is 2, and the five frames after the kill must not move it.
    EXPECT_NEAR(t->localScale().x, 2.f, 1e-4);
    EXPECT_EQ(done, 0);

    Tween* b = Tween::LocalRotate(t, {0, 90, 0}, 1.f)->OnComplete([&] { ++done; });
    Frames(1);
    // Killing with completion sets the end value and runs the callback before the call returns,
    // with no further step.
    b->Kill(true);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(t->localEulerAngles().y, 90.f, 1e-3);
    b->Kill(true);  // already over: nothing more
    EXPECT_EQ(done, 1);

    // Killing by target takes the tweens on that object only.
    GameObject* other = GameObject::Create("Other");
    Tween::MoveY(t, 5, 1);
    Tween::MoveY(t, 6, 1);
    Tween* keep = Tween::MoveY(other->transform(), 7, 1);
    // The two earlier tweens on this object are already over, so just the two MoveY tweens count.
    EXPECT_EQ(Tween::KillTweensOf(t), 2);
    EXPECT_TRUE(keep->IsActive());
}

TEST_F(TweenFixture, SequenceChainsTwentyTwoPulses) {
    // The grow pulse of a unit: 22 uniform scale steps of 0.1 s, each starting where the last ended.
    const std::vector<float> ends{1,    1.1f, 1,    1.1f, 1,    1.1f, 1,    1.1f, 1.3f, 1.1f, 1.3f,
                                  1.1f, 1.3f, 1.1f, 1.3f, 1.5f, 1.3f, 1.5f, 1.3f, 1.5f, 1.3f, 1.5f};
    Sequence* seq = Tween::NewSequence();
    for (float e : ends)
        seq->Append(Tween::Scale(t, e, 0.1f)->SetEase(Ease::Linear));
    std::vector<std::string> order;
    // 1.05 s falls inside the eleventh step, between 1.0 and 1.1 s, so the callback is due part
    // way through a frame and not on a boundary.
    seq->InsertCallback(1.05f, [&] { order.push_back("mid"); });
    seq->OnComplete([&] { order.push_back("done"); });
    // The 22 scale steps and the inserted callback make 23 members, but the callback lies inside
    // the 2.2 s and adds no length.
    EXPECT_EQ(seq->memberCount(), 23);
    EXPECT_NEAR(seq->Duration(), 2.2f, 1e-5);
    EXPECT_EQ(Tween::ActiveCount(), 1) << "members run inside their sequence";
    Ref<Sequence> kept(seq);

    // Each frame is as long as one member, so after every step the scale must sit on that member's
    // end value.
    for (size_t i = 0; i < ends.size(); ++i) {
        player.Step(0.1f);
        EXPECT_NEAR(t->localScale().x, ends[i], 1e-4) << "step " << i;
    }
    EXPECT_EQ(order, (std::vector<std::string>{"mid", "done"}));
    player.Step(0.1f);
    EXPECT_TRUE(kept.IsNull());

    // A member cannot be added after the start, nor one that already runs on its own.
    Tween* loose = Tween::MoveY(t, 1, 1);
    // One step sets the loose tween running on its own, which is why Append then leaves the
    // sequence empty.
    Frames(1);
    Sequence* late = Tween::NewSequence();
    late->Append(loose);
    EXPECT_EQ(late->memberCount(), 0);
}

TEST_F(TweenFixture, DestroyedTargetStopsQuietly) {
    int done = 0;
    Tween::Move(t, {1, 1, 1}, 1.f)->OnComplete([&] { ++done; });
    Material* mat = Material::Create(nullptr, "water");
    mat->SetColor("_Bright", Color::red());
    Tween* fade = Tween::MaterialColor(mat, "_Bright", Color::blue(), 1.f)->OnComplete([&] { ++done; });
    Ref<Tween> fadeRef(fade);
    // A tween built from a getter and a setter names no object, so SetTarget ties it to the one
    // that will be destroyed.
    Tween::To([] { return 0.f; }, [](float) {}, 1.f, 1.f)->SetTarget(go)->OnComplete([&] { ++done; });

    // A sequence member loses its object; the rest of the sequence plays on and completes.
    GameObject* survivor = GameObject::Create("Survivor");
    Sequence* seq = Tween::NewSequence();
    seq->Append(Tween::MoveY(t, 5, 0.5f)->OnComplete([&] { ++done; }));
    seq->Append(Tween::MoveY(survivor->transform(), 5, 0.5f)->SetEase(Ease::Linear));
    seq->Append(Tween::MoveY(nullptr, 5, 0.2f));  // made on no object: does nothing
    // The sequence adds 100 and the other callbacks add 1, so a total of exactly 100 proves that
    // the sequence alone completed.
    seq->OnComplete([&] { done += 100; });

    // Three frames leave the first member part way through its 0.5 s when its object is destroyed.
    Frames(3);
    Object::Destroy(go);
    Object::Destroy(mat);
    Frames(12);
    EXPECT_EQ(done, 100) << "no completion for tweens whose object went";
    EXPECT_TRUE(fadeRef.IsNull());
    EXPECT_FLOAT_EQ(survivor->transform()->position().y, 5.f);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenFixture, ShakeStaysWithinStrengthAndReturns) {
    t->SetLocalPosition({1, 2, 3});
    Tween::ShakePosition(t, 1.f, Vector3(0.5f, 0.2f, 0), 10, 90, true);
    float furthest = 0;
    // Nine of the ten frames are checked while the shake still runs; the tenth, after the loop,
    // ends it.
    for (int i = 0; i < 9; ++i) {
        player.Step(0.1f);
        Vector3 off = t->localPosition() - Vector3(1, 2, 3);
        EXPECT_LE(std::fabs(off.x), 0.5f + 1e-5f);
        EXPECT_LE(std::fabs(off.y), 0.2f + 1e-5f);
        EXPECT_FLOAT_EQ(off.z, 0.f);
        furthest = std::max(furthest, off.Magnitude());
    }
    // Without a lower bound, a shake that never moved would pass the limits above.
    EXPECT_GT(furthest, 0.05f);
    player.Step(0.1f);
    EXPECT_EQ(t->localPosition(), Vector3(1, 2, 3));
}

TEST_F(TweenFixture, CallbacksMayStartTheNextTween) {
    // The new tween starts at the next step, from the end of the last one.
    float value = 0;
    std::vector<float> seen;
    Tween::To([&] { return value; }, [&](float v) { value = v; }, 1.f, 0.2f)
        ->SetEase(Ease::Linear)
        ->OnComplete([&] {
            // Made during the second step, this tween does not advance in it, so that step ends on
            // 1 and the next two give 2 and 3.
            Tween::To([&] { return value; }, [&](float v) { value = v; }, 3.f, 0.2f)->SetEase(Ease::Linear);
        });
    for (int i = 0; i < 5; ++i) {
        player.Step(0.1f);
        seen.push_back(value);
    }
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_NEAR(seen[0], 0.5f, 1e-5);
    EXPECT_NEAR(seen[1], 1.f, 1e-5);
    EXPECT_NEAR(seen[2], 2.f, 1e-5);
    EXPECT_NEAR(seen[3], 3.f, 1e-5);
    EXPECT_NEAR(seen[4], 3.f, 1e-5);
}

TEST_F(TweenFixture, AHandleKeptFromAFinishedTweenNeverReachesTheNextOne) {
    // The finished tween's slot (and, outside sanitized builds, its memory) goes to the next tween made.
    const Ref<Tween> old(Tween::MoveY(t, 1, 0.1f));
    // The first step finishes the tween and the second removes it.
    Frames(2);
    ASSERT_TRUE(old.IsNull());
    int done = 0;
    Tween* next = Tween::MoveY(t, 5, 0.5f)->SetEase(Ease::Linear)->OnComplete([&] { ++done; });
    // The test needs the slot to be reused: with a different index, a null old handle would prove
    // nothing about mix-ups.
    ASSERT_EQ(next->Id().index, old.Id().index);
    EXPECT_TRUE(old.IsNull());
    EXPECT_EQ(Ref<Tween>(next).Get(), next);
    Frames(5);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(t->position().y, 5.f);
}

TEST(TweenWithoutPlayer, AnswersNull) {
    EXPECT_EQ(Tween::To([] { return 0.f; }, [](float) {}, 1, 1), nullptr);
    EXPECT_EQ(Tween::NewSequence(), nullptr);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

}  // namespace
