/*
 * Builds a small hexagon board when the component starts, walks outward from its centre and puts a
 * numbered marker on each cell found, then adds two circles of markers around them. The numbers on
 * the markers match the rows of a position table that is logged at the end. All of it needs the
 * marker template `obj`; without one, Start logs an error and places nothing.
 */
#include "world/hex/TestHexagon.h"

#include <cmath>
#include <string>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/TextMesh.h"
#include "framework/core/Format.h"
#include "world/hex/GridHexagon.h"

namespace world {

namespace {
void Place(const engine::ObjectTemplate& marker, engine::Vector3 at, const std::string& name,
           const std::string& text, engine::Transform* parent) {
    engine::GameObject* go = engine::Instantiate(marker, at, engine::Quaternion::identity(), parent);
    if (!go) return;
    go->SetName(name);
    if (auto* label = go->GetComponentInChildren<engine::TextMesh>(true)) label->SetText(text);
    go->SetActive(true);
}
}  // namespace

std::vector<engine::Vector3> TestHexagon::GetSoilderPos(int count, float radius) {
    std::vector<engine::Vector3> points;
    // Returns before the division by `count` and before a negative count could become a huge
    // size_t.
    if (count <= 0) return points;
    points.reserve(static_cast<size_t>(count));
    const float step = 6.2831855f / static_cast<float>(count);
    float a = 0;
    for (int i = 0; i < count; ++i, a += step)
        points.emplace_back(std::cos(a) * radius, 0.f, std::sin(a) * radius);
    return points;
}

void TestHexagon::Start() {
    if (!obj) {
        engine::Debug::LogError("TestHexagon on " + GetName() + " has no marker template");
        return;
    }
    GridHexagon grid(10, 10, 0.5f);
    const GridHexagon::GridPtr center = grid.CenterGrid();
    // Four rings fit inside 10 x 10, so 1 + 6 + 12 + 18 + 24 = 61 cells get the numbers 0 to 60,
    // ring by ring.
    const std::vector<int> keys = center ? grid.GetNeighbor(*center, 4) : std::vector<int>{};
    engine::Transform* root = engine::GameObject::Create("grids")->transform();

    std::string report;
    int counter = 0;
    for (int key : keys) {
        const GridHexagon::GridPtr cell = grid.GetGridByKey(key);
        if (!cell) continue;
        const std::string n = std::to_string(counter);
        Place(*obj, {cell->pos_world.x, 0, cell->pos_world.y}, n, n, root);
        report += n + "\t" + Vorlin::FormatArg(cell->pos_world.x).ToString() + "\t" +
                  Vorlin::FormatArg(cell->pos_world.y).ToString() + "\r\n";
        ++counter;
    }
    // The farthest cell centre lies 4 * 0.866 = 3.46 from the middle, so both circles stay clear
    // of the numbered cells.
    for (const engine::Vector3& p : GetSoilderPos(6, 7))
        Place(*obj, p, "close", "近", root);
    for (const engine::Vector3& p : GetSoilderPos(6, 5))
        Place(*obj, p, "range", "远", root);
    engine::Debug::Log(report);
}

}  // namespace world
