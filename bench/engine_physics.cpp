// Collision and navigation costs per frame. Each figure has its reference in the same run: the collision
// world's nearest-hit rays against a plain loop over the same boxes, and the crowd step against the same
// number of synchronous path searches.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/nav/NavMeshWorld.h"
#include "engine/physics/CollisionWorld.h"

using namespace engine;

namespace {

// A small fixed generator, so every run places the same boxes and casts the same rays.
struct Lcg {
    uint32_t s;
    float Next() {
        // Unsigned arithmetic wraps modulo 2^32, which is the modulus this generator relies on.
        s = s * 1664525u + 1013904223u;
        // Dropping the low 8 bits, the least random ones in such a generator, leaves 24 bits,
        // which a float holds exactly. The result runs from 0 up to but not including 1.
        return float(s >> 8) / float(1u << 24);
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }
};

// half holds half the edge lengths, measured from the center. inverse is kept beside rotation so
// that SlabHit need not work it out again for each ray.
struct Box {
    Vector3 center, half;
    Quaternion rotation, inverse;
};
struct Ray {
    Vector3 origin, direction;
};

struct Scene {
    std::vector<Box> boxes;
    std::vector<Ray> rays;
    // Boxes and rays draw from one generator in turn, so changing the number of boxes also changes
    // all the rays.
    Scene() {
        Lcg r{12345};
        for (int i = 0; i < 300; ++i)
            boxes.push_back({{r.Range(-50, 50), r.Range(0, 3), r.Range(-50, 50)},
                             {r.Range(0.3f, 1.5f), r.Range(0.5f, 2), r.Range(0.3f, 1.5f)},
                             Quaternion::Euler(0, r.Range(0, 360), 0),
                             {}});
        // The boxes are created with a placeholder inverse, and this pass must fill it in before
        // SlabHit uses them.
        for (Box& b : boxes)
            b.inverse = b.rotation.Inverse();
        for (int i = 0; i < 1000; ++i) {
            Vector3 o{r.Range(-50, 50), r.Range(0.5f, 2.5f), r.Range(-50, 50)};
            // The small y range keeps most rays close to level, so they travel among the boxes.
            // Normalizing makes a ray's parameter t a distance in world units.
            Vector3 d{r.Range(-1, 1), r.Range(-0.1f, 0.1f), r.Range(-1, 1)};
            rays.push_back({o, d.Normalized()});
        }
    }
};
// Both raycast benchmarks read this one scene, so they face identical boxes and rays.
const Scene& TheScene() {
    static Scene s;
    return s;
}

// The reference: every box tested against every ray with the slab method. Like the world, a ray that
// starts inside a box does not hit it.
bool SlabHit(const Box& b, const Ray& ray, float maxT, float& t) {
    // The ray is moved into the box's own frame, where the faces line up with the axes. Rotation
    // keeps lengths, so t still measures world distance.
    Vector3 o = b.inverse * (ray.origin - b.center), d = b.inverse * ray.direction;
    float lo = -std::numeric_limits<float>::infinity(), hi = std::numeric_limits<float>::infinity();
    const float oc[3] = {o.x, o.y, o.z}, dc[3] = {d.x, d.y, d.z}, hc[3] = {b.half.x, b.half.y, b.half.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of faces would divide by almost zero. It misses if it starts
        // outside them; otherwise this axis sets no limit on t.
        if (std::fabs(dc[i]) < 1e-12f) {
            if (std::fabs(oc[i]) > hc[i]) return false;
            continue;
        }
        // These are the distances to the two faces of one axis. With half 1, origin -5 and
        // direction 1 they are 4 and 6; from origin 5 with direction -1 they come out as 6 and 4,
        // hence the swap.
        float t1 = (-hc[i] - oc[i]) / dc[i], t2 = (hc[i] - oc[i]) / dc[i];
        if (t1 > t2) std::swap(t1, t2);
        lo = std::max(lo, t1);
        hi = std::min(hi, t2);
        // lo is the latest entry and hi the earliest exit so far. Once they cross, no point of the
        // ray lies between all the face pairs.
        if (lo > hi) return false;
    }
    // A negative entry means the ray starts inside the box or the box lies behind it. t is written
    // only on a hit.
    if (lo < 0 || lo > maxT) return false;
    t = lo;
    return true;
}

void BM_RaycastNearest_CollisionWorld(benchmark::State& state) {
    const Scene& s = TheScene();
    CollisionWorld world;
    for (const Box& b : s.boxes) {
        ColliderDesc d;
        // The collider takes full edge lengths, so the half extents are doubled. The world is
        // filled before the timed loop.
        d.size = b.half * 2.f;
        world.Create(d, {b.center, b.rotation, {1, 1, 1}});
    }
    int hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        for (const Ray& r : s.rays)
            hits += world.Raycast(r.origin, r.direction, hit, 100) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["rays/frame"] = double(s.rays.size());
    // hits adds up over all iterations, so it is divided by every ray cast. The brute-force
    // benchmark reports the same counter, and comparing the two shows whether both find the same
    // hits.
    state.counters["hit rate"] = double(hits) / double(state.iterations() * s.rays.size());
}
BENCHMARK(BM_RaycastNearest_CollisionWorld)->Unit(benchmark::kMicrosecond);

void BM_RaycastNearest_BruteForceLoop(benchmark::State& state) {
    const Scene& s = TheScene();
    int hits = 0;
    for (auto _ : state) {
        for (const Ray& r : s.rays) {
            float best = std::numeric_limits<float>::infinity();
            for (const Box& b : s.boxes) {
                float t;
                // SlabHit must stand first: t is uninitialized until it returns true.
                if (SlabHit(b, r, 100, t) && t < best) best = t;
            }
            // best stays infinite when no box was hit, so a finite value marks a hit.
            hits += std::isfinite(best) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.counters["rays/frame"] = double(s.rays.size());
    state.counters["hit rate"] = double(hits) / double(state.iterations() * s.rays.size());
}
BENCHMARK(BM_RaycastNearest_BruteForceLoop)->Unit(benchmark::kMicrosecond);

// A 100 × 100 field with 40 baked pillars; 300 agents walking from the edges to the middle.
struct Field {
    NavMeshWorld world;
    std::vector<NavAgentHandle> agents;
    std::vector<Vector3> starts, goals;
    Field() {
        NavMeshBuildInput in;
        in.vertices = {{-50, 0, -50}, {50, 0, -50}, {50, 0, 50}, {-50, 0, 50}};
        // Two triangles sharing the diagonal from vertex 0 to vertex 2 cover the square.
        in.indices = {0, 1, 2, 0, 2, 3};
        Lcg r{777};
        for (int i = 0; i < 40; ++i) {
            NavBakedObstacle o;
            o.center = {r.Range(-35, 35), 1, r.Range(-35, 35)};
            o.radius = r.Range(0.5f, 2);
            in.obstacles.push_back(o);
        }
        NavMeshBuildSettings settings;
        settings.cellSize = 0.3f;
        world.Build(in, settings);
        for (int i = 0; i < 300; ++i) {
            // The agents are spread evenly round a circle of radius 45: agent 75 is a quarter turn
            // on, at about (0, 0, 45).
            float a = float(i) / 300.f * 6.2831853f;
            starts.push_back({45 * std::cos(a), 0, 45 * std::sin(a)});
            goals.push_back({r.Range(-5, 5), 0, r.Range(-5, 5)});
            agents.push_back(world.AddAgent(starts.back()));
            world.SetDestination(agents.back(), goals.back());
        }
        // Sixty steps make one simulated second, spent in the constructor and so outside the timed
        // loops.
        for (int i = 0; i < 60; ++i)
            world.Update(1 / 60.f);  // under way, neighbours in range
    }
};

void BM_Nav300AgentsOneFrame(benchmark::State& state) {
    // Each run builds its own field, because Update moves the agents on: later iterations time
    // later stages of the walk.
    Field f;
    for (auto _ : state)
        f.world.Update(1 / 60.f);
    state.counters["agents"] = double(f.agents.size());
}
BENCHMARK(BM_Nav300AgentsOneFrame)->Unit(benchmark::kMicrosecond);

void BM_Nav300PathSearches(benchmark::State& state) {
    Field f;
    std::vector<Vector3> corners;
    for (auto _ : state) {
        // starts, goals and agents were filled together, so one index fits all three. The searches
        // use the original starting points, so every iteration repeats the same 300 queries.
        for (size_t i = 0; i < f.agents.size(); ++i)
            f.world.CalculatePath(f.starts[i], f.goals[i], corners);
        benchmark::DoNotOptimize(corners.data());
    }
    state.counters["searches"] = double(f.agents.size());
}
BENCHMARK(BM_Nav300PathSearches)->Unit(benchmark::kMicrosecond);

}  // namespace
