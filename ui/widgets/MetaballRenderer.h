// Merging blobs drawn as one flat mesh: a sampled field of circles cut at the level 1 by marching squares.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {
class Mesh;
}

namespace widgets {

/// One circle of a metaball renderer, with an optional slow drift around its home that scripts step.
class Bubble {
public:
    float x = 0, y = 0;    ///< current centre
    float r = 0;           ///< radius
    float vx = 0, vy = 0;  ///< drift velocity
    float cx = 0, cy = 0;  ///< home centre
    float dx = 0, dy = 0;  ///< offset from home
    int id = 0;
    /// Generation of the last SetBubbles that listed it.
    int version = 0;
    /// Seconds since the last velocity change.
    float t = 0;

    /// Back home, a new drift (each axis 0 or -0.5 per second, from a generator of the bubbles' own), timer
    /// cleared.
    void Init();
    /// One drift step of the frame's time: turns back beyond one unit from home, a new drift every 4 s.
    void Move();
};

/// Every frame (and after SetBubbles) samples the field sum of r² / d² of its bubbles on a `rez`-spaced
/// grid from (`sx`, `sy`) over `width` by `height` (the x and z of its own space), cuts out where an
/// excluded renderer's field is above 1 too, and fills its object's mesh with the cells' polygons where
/// the field is at least 1 (marching squares; the saddles joined through the middle).
class MetaballRenderer : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "MetaballRenderer";
    /// Grids of more points are refused by Init.
    static constexpr int kMaxGridPoints = 1'000'000;

    /// Generation counter of SetBubbles calls, shared by every renderer.
    static int version;

    float sx = 0, sy = 0;
    float width = 0, height = 0;
    float rez = 1;
    engine::Ref<engine::Mesh> mesh;
    int cols = 0, rows = 0;
    /// The sampled field, cols by rows: point (i, j) at i * rows + j.
    std::vector<float> field;
    std::vector<std::shared_ptr<Bubble>> bubbles;
    std::vector<engine::Vector3> vertices;
    std::vector<int> triangles;
    std::vector<engine::Ref<MetaballRenderer>> excludes;

    /// Four floats per circle: id, x, y, radius. A bubble whose id exists keeps its centre, radius and
    /// drift; ids left out are removed; then the mesh is rebuilt. A circle with a value that is not a
    /// finite number (or an id beyond the integer range) is skipped with an Error line. A last group of fewer
    /// than four throws std::invalid_argument after the complete groups were taken, before the removal and
    /// the rebuild.
    void SetBubbles(const std::vector<float>& datas);
    /// Cuts the other renderer's filled region out of this one (duplicates allowed, no removal).
    void AddExclude(MetaballRenderer* other);
    /// (Re)sizes the grid from width, height and rez; a rez of 0 or less, sizes that are not finite or a
    /// grid of more than kMaxGridPoints points is one Error line and an empty grid.
    void Init();
    /// Samples the field, cuts out the excluded regions and triangulates.
    void Rebuild();
    /// Cuts the field as it stands (the marching squares of Rebuild) into `vertices` and `triangles` and
    /// puts them in the mesh.
    void Triangulate();
    float FieldAt(int i, int j) const { return field[size_t(i) * size_t(rows) + size_t(j)]; }

protected:
    void Start() override;
    void Update() override { Rebuild(); }

private:
    void SampleField();
    void Exclude();

    std::vector<engine::Vector3> circles_;  // reused each rebuild
};

}  // namespace widgets
