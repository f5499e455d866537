// The aim line: straight for most turrets, a bounce preview for turret 2 that stops at its point budget,
// at the bottom edge, or when a cast meets nothing it bounces on; the hit sort keeps ties in order.
#include <vector>

#include "brick/fixture/BrickFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LineRenderer.h"

using namespace bricktest;
using engine::Vector3;

namespace {

class BrickAimTest : public BrickBoard {
protected:
    BrickAimTest() { StartGame(1, 2); }
    const std::vector<Vector3>& Points() const { return op->m_lineRender->positions(); }
    const Vector3 tower{0, 0, 0};
};

TEST_F(BrickAimTest, TheStraightLineRunsTwoUnitsPastTheAimAndMayHaveNoLength) {
    mgr->SetTowerType(1);
    op->SetLinePos(tower, {3, 4, 0});
    EXPECT_TRUE(op->m_lineRender->gameObject()->activeSelf());
    ASSERT_EQ(Points().size(), 2u);
    EXPECT_EQ(Points()[1], Vector3(3 + 1.2f, 4 + 1.6f, 0));
    EXPECT_FLOAT_EQ(op->m_lineRender->startWidth(), 0.2f);
    EXPECT_FLOAT_EQ(op->m_lineRender->endWidth(), 0.2f);
    op->SetLinePos({1, 2, 0}, {1, 2, 0});
    EXPECT_EQ(Points(), (std::vector<Vector3>{{1, 2, 0}, {1, 2, 0}}));
    op->HideLineRender();
    EXPECT_FALSE(op->m_lineRender->gameObject()->activeSelf());
}

TEST_F(BrickAimTest, ThePreviewHoldsAtMostTipsAnglePlusOnePointsWithoutTheBottom) {
    ASSERT_EQ(attr->m_tipsAngle, 3);
    // Shallow to the right: off the right wall, the left wall, the right wall again.
    mgr->SetFinger(Screen({3, 1, 0}));
    ASSERT_EQ(Points().size(), 4u);
    EXPECT_NEAR(Points()[1].x, 4, 1e-3);
    EXPECT_NEAR(Points()[1].y, 4.0f / 3, 1e-3);
    EXPECT_NEAR(Points()[2].x, -4, 1e-3);
    EXPECT_NEAR(Points()[3].x, 4, 1e-3);
    EXPECT_EQ(op->lastCastCount(), 3);

    attr->m_tipsAngle = 1;
    mgr->SetFinger(Screen({3, 1, 0}));
    EXPECT_EQ(Points().size(), 2u);

    // A brick in the way is a bounce point too.
    attr->m_tipsAngle = 3;
    Brick* b = mgr->CreateBrick(4, 9, 1, 3, false);  // centre (-0.5, 2.5), on the way back from the wall
    Frames(1);                                       // colliders take their new places at the next step
    mgr->SetFinger(Screen({3, 1, 0}));
    ASSERT_EQ(Points().size(), 4u);
    EXPECT_NEAR(Points()[1].x, 4, 1e-3);
    EXPECT_NEAR(Points()[2].x, b->transform()->position().x + 0.48f, 1e-3);  // the brick's right face
    EXPECT_GT(Points()[3].x, Points()[2].x);                                 // and back toward the right
}

TEST_F(BrickAimTest, TheBottomEndsThePreviewAfterAWallBeyondItInTheSameCast) {
    mgr->SetFinger(Screen({2, -1, 0}));
    ASSERT_EQ(Points().size(), 3u) << Points().size();
    EXPECT_NEAR(Points()[1].y, -0.4f, 1e-3);  // the bottom trigger's top face
    EXPECT_NEAR(Points()[1].x, 0.8f, 1e-3);
    EXPECT_NEAR(Points()[2].x, 4, 1e-3);  // the right wall below it
    EXPECT_EQ(op->lastCastCount(), 1);
}

TEST_F(BrickAimTest, ACastThatMeetsOnlyOtherLayersEndsThePreview) {
    engine::GameObject::Find("Walls")->SetActive(false);
    mgr->CreateBrickBuff(4, 5, BuffType::Clone, false);  // in the line, on another layer
    Ball({-0.5f, 3, 0}, {});
    Frames(1);
    mgr->SetFinger(Screen({-0.5f, 8, 0}));
    EXPECT_EQ(Points(), (std::vector<Vector3>{tower}));
    EXPECT_EQ(op->lastCastCount(), 1);
}

TEST_F(BrickAimTest, SortPutsTheNearestFirstAndKeepsEqualDistancesInOrder) {
    std::vector<engine::RaycastHit2D> hits(5);
    const float distance[] = {3, 1, 2, 1, 0.5f};
    for (int i = 0; i < 5; ++i) {
        hits[i].distance = distance[i];
        hits[i].layer = i;
    }
    op->Sort(hits);
    std::vector<int> order;
    for (const auto& h : hits)
        order.push_back(h.layer);
    EXPECT_EQ(order, (std::vector<int>{4, 1, 3, 2, 0}));
}

}  // namespace
