#include "ui/widgets/MetaballRenderer.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "framework/core/EngineExtension.h"
#include "framework/log/Log.h"

namespace widgets {

int MetaballRenderer::version = 0;

namespace {

// Bubbles drift by a generator of their own: a decoration must not shift the shared stream that battles
// replay from.
std::minstd_rand& DriftRandom() {
    static std::minstd_rand generator(20240601u);
    return generator;
}

float DriftSpeed() {
    return 0.5f * float(int(DriftRandom()() % 2) - 1);  // -1 or 0, evenly
}

// The corners and edge points of a cell, as its polygons name them.
enum Point : uint8_t { A, B, C, D, AB, BC, DC, AD, End };

// Polygon per state (bits: A 1, B 2, C 4, D 8), in drawing order.
constexpr Point kPolygons[16][7] = {
    {End},
    {A, AD, AB, End},
    {AB, BC, B, End},
    {A, AD, BC, B, End},
    {DC, C, BC, End},
    {A, AD, DC, C, BC, AB, End},
    {AB, DC, C, B, End},
    {A, AD, DC, C, B, End},
    {AD, D, DC, End},
    {A, D, DC, AB, End},
    {AD, D, DC, BC, B, AB, End},
    {A, D, DC, BC, B, End},
    {AD, D, C, BC, End},
    {A, D, C, BC, AB, End},
    {AD, D, C, B, AB, End},
    {A, D, C, B, End},
};

// Triangles of a polygon of 3 to 6 vertices, as offsets from its first vertex.
constexpr int8_t kFans[7][12] = {
    {},
    {},
    {},
    {0, 1, 2},
    {0, 1, 3, 1, 2, 3},
    {0, 1, 4, 1, 2, 4, 2, 3, 4},
    {0, 1, 5, 1, 2, 5, 2, 4, 5, 2, 3, 4},
};
constexpr int kFanSize[7] = {0, 0, 0, 3, 6, 9, 12};

// Where the level 1 crosses between two corner values, as a fraction of the edge. Equal values have no
// crossing of their own: the midpoint is taken.
float Crossing(float from, float to) {
    if (from == to) return 0.5f;
    return std::clamp((1 - from) / (to - from), 0.f, 1.f);
}

}  // namespace

void Bubble::Init() {
    x = cx;
    y = cy;
    vx = DriftSpeed();
    vy = DriftSpeed();
    dx = dy = 0;
    t = 0;
}

void Bubble::Move() {
    const float dt = engine::Time::deltaTime();
    if (dx > 1)
        vx = -std::fabs(vx);
    else if (dx < -1)
        vx = std::fabs(vx);
    if (dy > 1)
        vy = -std::fabs(vy);
    else if (dy < -1)
        vy = std::fabs(vy);
    dx += dt * vx;
    dy += dt * vy;
    x = cx + dx;
    y = cy + dy;
    t += dt;
    if (t > 4) {
        vx = DriftSpeed();
        vy = DriftSpeed();
        t = 0;
    }
}

void MetaballRenderer::Start() {
    engine::Mesh* m = engine::Mesh::Create(GetName() + " metaballs");
    if (m) {
        m->MarkDynamic();
        gameObject()->GetOrAddComponent<engine::MeshFilter>()->SetMesh(m);
    }
    mesh = m;
    Init();
}

void MetaballRenderer::Init() {
    cols = rows = 0;
    field.clear();
    const double c = std::ceil(double(width) / rez + 1), r = std::ceil(double(height) / rez + 1);
    if (!(rez > 0) || !std::isfinite(width) || !std::isfinite(height) || !std::isfinite(rez) || !(c >= 1) ||
        !(r >= 1) || c * r > kMaxGridPoints) {
        Vorlin::Log::Error("MetaballRenderer on " + Vorlin::EngineExtension::GetFullPath(this) +
                           ": a grid of " + std::to_string(width) + " by " + std::to_string(height) + " at " +
                           std::to_string(rez) + " cannot be sampled; the grid is empty");
        return;
    }
    cols = int(c);
    rows = int(r);
    field.assign(size_t(cols) * size_t(rows), 0.f);
}

void MetaballRenderer::SetBubbles(const std::vector<float>& datas) {
    ++version;
    const size_t complete = datas.size() / 4 * 4;
    for (size_t i = 0; i < complete; i += 4) {
        if (!std::all_of(&datas[i], &datas[i] + 4, [](float v) { return std::isfinite(v); }) ||
            std::fabs(datas[i]) >= 2147483648.f) {
            Vorlin::Log::Error("MetaballRenderer on " + Vorlin::EngineExtension::GetFullPath(this) +
                               ": circle " + std::to_string(i / 4) +
                               " has a value that is not a finite number; skipped");
            continue;
        }
        const int id = int(datas[i]);  // toward zero
        auto found =
            std::find_if(bubbles.begin(), bubbles.end(), [id](const auto& b) { return b->id == id; });
        if (found != bubbles.end()) {
            (*found)->version = version;
            continue;
        }
        auto b = std::make_shared<Bubble>();
        b->cx = datas[i + 1];
        b->cy = datas[i + 2];
        b->r = datas[i + 3];
        b->id = id;
        b->version = version;
        b->Init();
        bubbles.push_back(std::move(b));
    }
    if (complete != datas.size())
        throw std::invalid_argument("MetaballRenderer.SetBubbles: " + std::to_string(datas.size()) +
                                    " floats are not groups of four (id, x, y, radius)");
    std::erase_if(bubbles, [](const auto& b) { return b->version != version; });
    Rebuild();
}

void MetaballRenderer::AddExclude(MetaballRenderer* other) {
    excludes.emplace_back(other);
}

void MetaballRenderer::SampleField() {
    // The circles side by side (x, y, r²): the inner loop runs cols x rows x bubbles times.
    circles_.clear();
    for (const auto& b : bubbles)
        circles_.push_back({b->x, b->y, b->r * b->r});
    // A bubble right on a grid point would divide by zero; the floor keeps that point's term finite.
    const float floor = (rez / 1000) * (rez / 1000);
    for (int i = 0; i < cols; ++i) {
        const float px = sx + float(i) * rez;
        float* column = &field[size_t(i) * size_t(rows)];
        for (int j = 0; j < rows; ++j) {
            const float py = sy + float(j) * rez;
            float sum = 0;
            for (const engine::Vector3& c : circles_) {
                const float ddx = px - c.x, ddy = py - c.y;
                sum += c.z / std::max(ddx * ddx + ddy * ddy, floor);
            }
            column[j] = sum;
        }
    }
}

void MetaballRenderer::Exclude() {
    for (const auto& ref : excludes) {
        const MetaballRenderer* e = ref.Get();
        // One that has not started has no grid yet; one of another size is read where the grids overlap.
        if (!e || !e->HasStarted() || e->cols == 0) continue;
        const int ci = std::min(cols, e->cols), cj = std::min(rows, e->rows);
        for (int i = 0; i < ci; ++i)
            for (int j = 0; j < cj; ++j) {
                float& v = field[size_t(i) * size_t(rows) + size_t(j)];
                if (e->FieldAt(i, j) > 1 && v > 1) v = 0;
            }
    }
}

void MetaballRenderer::Triangulate() {
    vertices.clear();
    triangles.clear();
    // The field must hold cols x rows values (code outside may have replaced it); otherwise there is no grid.
    if (field.size() != size_t(cols) * size_t(rows)) cols = rows = 0;
    for (int i = 0; i + 1 < cols; ++i) {
        for (int j = 0; j + 1 < rows; ++j) {
            const float fa = FieldAt(i, j), fb = FieldAt(i + 1, j), fc = FieldAt(i + 1, j + 1),
                        fd = FieldAt(i, j + 1);
            if (!std::isfinite(fa) || !std::isfinite(fb) || !std::isfinite(fc) || !std::isfinite(fd))
                continue;
            const int state = (fa >= 1 ? 1 : 0) | (fb >= 1 ? 2 : 0) | (fc >= 1 ? 4 : 0) | (fd >= 1 ? 8 : 0);
            if (state == 0) continue;
            const float x0 = sx + rez * float(i), x1 = x0 + rez;
            const float z0 = sy + rez * float(j), z1 = z0 + rez;
            // A polygon's own vertices (never shared), then its fan of triangles.
            const float dx = x1 - x0, dz = z1 - z0;
            const engine::Vector3 at[End] = {
                {x0, 0, z0},
                {x1, 0, z0},
                {x1, 0, z1},
                {x0, 0, z1},
                {x0 + dx * Crossing(fa, fb), 0, z0},
                {x1, 0, z0 + dz * Crossing(fb, fc)},
                {x0 + dx * Crossing(fd, fc), 0, z1},
                {x0, 0, z0 + dz * Crossing(fa, fd)},
            };
            const int n = int(vertices.size());
            for (const Point* p = kPolygons[state]; *p != End; ++p)
                vertices.push_back(at[*p]);
            const int count = int(vertices.size()) - n;
            for (int k = 0; k < kFanSize[count]; ++k)
                triangles.push_back(n + kFans[count][k]);
        }
    }
    if (engine::Mesh* m = mesh.Get()) {
        m->Clear(false);
        m->AssignVertices(vertices);
        m->AssignTriangles(triangles);
    }
}

void MetaballRenderer::Rebuild() {
    if (field.size() != size_t(cols) * size_t(rows)) cols = rows = 0;  // as in Triangulate
    SampleField();
    Exclude();
    Triangulate();
}

}  // namespace widgets
