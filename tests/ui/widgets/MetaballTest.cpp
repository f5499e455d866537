#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "ui/WidgetFixture.h"
#include "ui/widgets/MetaballRenderer.h"

using namespace engine;
using widgets::MetaballRenderer;

namespace {

// A renderer over 10 x 6 at rez 1 from the origin: 11 x 7 points, 10 x 6 cells.
struct Metaballs : uitest::WidgetFixture {
    MetaballRenderer* Make(const char* name = "Blobs") {
        GameObject* go = GameObject::Create(name);
        auto* m = go->AddComponent<MetaballRenderer>();
        m->width = 10;
        m->height = 6;
        m->rez = 1;
        Step();  // started: the mesh and the grid exist
        return m;
    }
    // One cell from hand-set corner values A (i, j), B (i + 1, j), C (i + 1, j + 1), D (i, j + 1).
    static void OneCell(MetaballRenderer& m, float a, float b, float c, float d) {
        m.cols = m.rows = 2;
        m.field = {a, d, b, c};  // (0, 0), (0, 1), (1, 0), (1, 1)
        m.Triangulate();
    }
    static void ExpectPoints(const MetaballRenderer& m, const std::vector<Vector3>& want) {
        ASSERT_EQ(m.vertices.size(), want.size());
        for (size_t k = 0; k < want.size(); ++k) {
            EXPECT_NEAR(m.vertices[k].x, want[k].x, 1e-5) << k;
            EXPECT_FLOAT_EQ(m.vertices[k].y, 0) << k;
            EXPECT_NEAR(m.vertices[k].z, want[k].z, 1e-5) << k;
        }
    }
};

TEST_F(Metaballs, GridAndFieldOfCircles) {
    MetaballRenderer* m = Make();
    EXPECT_EQ(m->cols, 11);
    EXPECT_EQ(m->rows, 7);
    ASSERT_NE(m->mesh.Get(), nullptr);
    EXPECT_TRUE(m->mesh->isDynamic());
    EXPECT_EQ(m->GetComponent<MeshFilter>()->mesh(), m->mesh.Get());
    for (float v : m->field)
        EXPECT_EQ(v, 0);  // no bubbles
    EXPECT_EQ(m->mesh->vertexCount(), 0);

    m->SetBubbles({1, 5.5f, 3.5f, 2});  // between grid points: inside exactly within distance 2
    for (int i = 0; i < m->cols; ++i)
        for (int j = 0; j < m->rows; ++j) {
            const float d = std::hypot(i - 5.5f, j - 3.5f);
            EXPECT_EQ(m->FieldAt(i, j) >= 1, d <= 2) << i << "," << j;
        }
    EXPECT_GT(m->mesh->vertexCount(), 0);
    EXPECT_EQ(m->mesh->vertices(), m->vertices);
    EXPECT_EQ(m->mesh->triangles(), m->triangles);

    m->SetBubbles({1, 4.1f, 3, 1, 2, 5.9f, 3, 1});  // 1.8 apart: they merge
    EXPECT_EQ(m->bubbles.size(), 2u);
    m->bubbles[0]->x = 4.1f;  // the first kept its old centre; put it where the case wants it
    m->bubbles[0]->y = 3;
    m->bubbles[0]->r = 1;
    m->Rebuild();
    EXPECT_NEAR(m->FieldAt(5, 3), 2 / 0.81f, 1e-3);

    m->SetBubbles({});
    m->SetBubbles({3, 5, 3, 50});  // covers everything: every cell a quad
    EXPECT_EQ(m->vertices.size(), 10u * 6u * 4u);
    EXPECT_EQ(m->triangles.size(), 10u * 6u * 6u);
}

TEST_F(Metaballs, KnownIdsKeepTheirCircleAndMissingOnesGo) {
    MetaballRenderer* m = Make();
    m->SetBubbles({1, 2, 2, 1, 2.9f, 8, 4, 1});  // id 2.9 is 2
    const int first = MetaballRenderer::version;
    ASSERT_EQ(m->bubbles.size(), 2u);
    EXPECT_EQ(m->bubbles[1]->id, 2);
    EXPECT_EQ(m->bubbles[0]->version, first);
    m->SetBubbles({1, 9, 9, 3});
    ASSERT_EQ(m->bubbles.size(), 1u);
    EXPECT_EQ(m->bubbles[0]->cx, 2);
    EXPECT_EQ(m->bubbles[0]->r, 1);
    EXPECT_EQ(m->bubbles[0]->version, first + 1);

    // A short last group: the complete groups are taken, then the error, with no removal or rebuild.
    lua->SetGlobal("m", m);
    const std::string err =
        lua->DoString("local ok, e = pcall(function() m:SetBubbles({7, 1, 1, 1, 8, 2}) end) return e")
            .ToString();
    EXPECT_NE(err.find("groups of four"), std::string::npos);
    EXPECT_EQ(m->bubbles.size(), 2u);  // 1 kept although this call did not list it again
    EXPECT_EQ(Run("return #m.bubbles .. ' ' .. m.bubbles[2].id"), "2 7");
    EXPECT_EQ(Run("return #m.field .. ' ' .. #m.field[1]"), "11 7");

    m->SetBubbles({5, std::numeric_limits<float>::quiet_NaN(), 1, 1, 6, 1, 1, 1, 1e30f, 1, 1, 1});
    ASSERT_EQ(m->bubbles.size(), 1u);  // 5 and the id beyond the integers skipped, one line each
    EXPECT_EQ(m->bubbles[0]->id, 6);
    EXPECT_EQ(console.CountProblems("not a finite number"), 2);
}

TEST_F(Metaballs, MarchingSquaresPolygons) {
    MetaballRenderer* m = Make();
    m->sx = m->sy = 0;
    // Only A inside: the triangle A, P_AD, P_AB, two thirds of the way along the edges.
    OneCell(*m, 2, 0.5f, 0, 0.5f);
    ExpectPoints(*m, {{0, 0, 0}, {0, 0, 2.f / 3}, {2.f / 3, 0, 0}});
    EXPECT_EQ(m->triangles, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(m->mesh->vertexCount(), 3);

    // Saddles are joined through the middle: hexagons.
    OneCell(*m, 2, 0.5f, 2, 0.5f);  // state 5: A, P_AD, P_DC, C, P_BC, P_AB
    ExpectPoints(*m,
                 {{0, 0, 0}, {0, 0, 2.f / 3}, {1.f / 3, 0, 1}, {1, 0, 1}, {1, 0, 1.f / 3}, {2.f / 3, 0, 0}});
    EXPECT_EQ(m->triangles, (std::vector<int>{0, 1, 5, 1, 2, 5, 2, 4, 5, 2, 3, 4}));
    OneCell(*m, 0.5f, 2, 0.5f, 2);  // state 10: P_AD, D, P_DC, P_BC, B, P_AB
    ExpectPoints(*m,
                 {{0, 0, 1.f / 3}, {0, 0, 1}, {2.f / 3, 0, 1}, {1, 0, 2.f / 3}, {1, 0, 0}, {1.f / 3, 0, 0}});

    // Exactly 1 is inside (its crossings sit on it); a full cell is the quad A, D, C, B.
    OneCell(*m, 1, 1, 0, 0);  // state 3: A, P_AD, P_BC, B
    ExpectPoints(*m, {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}});
    OneCell(*m, 0, 0, 0, 0);
    EXPECT_TRUE(m->vertices.empty());
    OneCell(*m, 3, 3, 3, 3);
    ExpectPoints(*m, {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}});
    EXPECT_EQ(m->triangles, (std::vector<int>{0, 1, 3, 1, 2, 3}));
}

TEST_F(Metaballs, BubbleOnAGridPointAndBadGrids) {
    MetaballRenderer* m = Make();
    m->SetBubbles({1, 3, 3, 1});
    EXPECT_TRUE(std::isfinite(m->FieldAt(3, 3)));
    EXPECT_NEAR(m->FieldAt(3, 3), 1e6f, 1);  // d² floored at (rez / 1000)²
    for (const Vector3& v : m->vertices)
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.z));

    for (auto [w, h, rez] : {std::tuple{10.f, 6.f, 0.f}, std::tuple{10.f, 6.f, -1.f},
                             std::tuple{std::numeric_limits<float>::infinity(), 6.f, 1.f},
                             std::tuple{2000.f, 2000.f, 1.f}, std::tuple{-10.f, 6.f, 1.f}}) {
        console.Clear();
        m->width = w;
        m->height = h;
        m->rez = rez;
        m->Init();
        EXPECT_EQ(m->cols * m->rows, 0) << w << " " << rez;
        EXPECT_EQ(console.Problems().size(), 1u) << w << " " << rez;
        m->Rebuild();
        EXPECT_EQ(m->mesh->vertexCount(), 0);
    }
}

TEST_F(Metaballs, ExcludedRegionsAreCutOut) {
    MetaballRenderer* front = Make("Front");
    MetaballRenderer* back = Make("Back");
    front->SetBubbles({1, 3, 3, 2});
    back->SetBubbles({1, 5, 3, 2});
    back->AddExclude(front);
    back->Rebuild();
    EXPECT_EQ(back->FieldAt(4, 3), 0);  // inside both
    EXPECT_GT(back->FieldAt(6, 3), 1);  // only the back's own
    EXPECT_GT(front->FieldAt(4, 3), 1);

    GameObject* idle = GameObject::Create("NotStarted");
    idle->SetActive(false);
    back->AddExclude(idle->AddComponent<MetaballRenderer>());
    back->AddExclude(nullptr);
    back->Rebuild();  // neither has a grid to read
    EXPECT_EQ(back->FieldAt(4, 3), 0);
    EXPECT_GT(back->FieldAt(6, 3), 1);
}

TEST_F(Metaballs, BubbleDriftTurnsBackAndChangesEveryFourSeconds) {
    widgets::Bubble b;
    b.cx = 2;
    b.cy = 3;
    b.Init();
    EXPECT_EQ(b.x, 2);
    EXPECT_TRUE(b.vx == 0 || b.vx == -0.5f);
    b.vx = -0.5f;
    b.dx = -1.5f;  // beyond the unit around home: turns back
    Step();
    b.Move();
    EXPECT_EQ(b.vx, 0.5f);
    EXPECT_NEAR(b.x, 2 - 1.5f + 0.5f / 60, 1e-5);
    b.t = 4;
    b.Move();
    EXPECT_EQ(b.t, 0);
}

}  // namespace
