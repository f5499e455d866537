/*
 * Keeps a square of pooled sea tiles placed around a requested grid cell. A world point is floored
 * to a cell index, missing tiles come from the pool or are copied from the template, and then
 * tiles too far from the camera's look point are switched off and pooled. The map from packed key
 * to object and the placement-order list describe the same set of tiles, so both must change
 * together. The grid origin has to be set before the first placement, because tiles already placed
 * are not moved.
 */
#include "world/sea/SeaLoadManager.h"

#include "world/map/InstanceSlot.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "world/map/CameraController.h"
#include "world/map/Config.h"

namespace world {

namespace {

InstanceSlot<SeaLoadManager> g_inst;

// A grid index from a float tile coordinate; false for a point no tile can hold (NaN, infinite, or past
// the int range).
bool ToIndex(float v, int& out) {
    // Half the int range keeps the cast well inside its limits; the int maximum itself rounds up
    // to 2^31 as a float, which no int can hold.
    if (!std::isfinite(v) || std::fabs(v) > float(std::numeric_limits<int>::max() / 2)) return false;
    out = int(v);
    return true;
}

std::string TileName(int x, int z) {
    return std::to_string(x) + "-" + std::to_string(z);
}

}  // namespace

SeaLoadManager* SeaLoadManager::inst() {
    return g_inst.Get();
}

void SeaLoadManager::Awake() {
    g_inst.Set(this);
}

void SeaLoadManager::Start() {
    if (seaObj.IsNull()) engine::Debug::LogError("SeaObj is not set yet. You should set SeaObj first");
}

void SeaLoadManager::OnDestroy() {
    g_inst.Clear(this);
}

engine::Vector2 SeaLoadManager::getGridByPos(engine::Vector3 pos, engine::Vector3 originPos) {
    // Floor, unlike truncation, keeps the cells on both sides of the origin apart: with size 110,
    // an offset of -1 gives cell -1, not 0.
    return {std::floor((pos.x - originPos.x) / Config::size),
            std::floor((pos.z - originPos.z) / Config::size)};
}

engine::Vector3 SeaLoadManager::getPosBySeaGrid(engine::Vector3 originPos, int x, int z) {
    const float s = Config::size;
    return originPos + engine::Vector3(s * float(x) + s / 2, 0, s * float(z) + s / 2);
}

engine::Vector3 SeaLoadManager::getPosByCellIndex(engine::Vector3 originPos, int x, int z) {
    const float c = Config::size / float(Config::gridCellNum);
    return originPos + engine::Vector3(c * float(x) + c / 2, c * float(z) + c / 2, 0);
}

void SeaLoadManager::UpdateSeaByPos(engine::Vector3 pos) {
    const engine::Vector2 g = getGridByPos(pos, originPos);
    int x = 0, z = 0;
    if (!ToIndex(g.x, x) || !ToIndex(g.y, z)) {
        engine::Debug::LogError("SeaLoadManager: no sea tile holds the point (" + std::to_string(pos.x) +
                                ", " + std::to_string(pos.z) + ")");
        return;
    }
    UpdateSea(x, z);
}

bool SeaLoadManager::hasLoadedDiBiao(int x, int z) const {
    return m_tiles.contains(Key(x, z));
}

// A placed tile whose object has been destroyed gives null here, while hasLoadedDiBiao still
// answers true for it.
engine::GameObject* SeaLoadManager::TileAt(int x, int z) const {
    auto it = m_tiles.find(Key(x, z));
    return it == m_tiles.end() ? nullptr : it->second.Get();
}

engine::GameObject* SeaLoadManager::loadDiBiao(int /*x*/, int /*z*/) {
    while (!Pool.empty()) {
        engine::GameObject* t = Pool.back().Get();
        Pool.pop_back();
        if (!t) continue;  // destroyed while pooled
        t->SetActive(true);
        return t;
    }
    engine::GameObject* tpl = seaObj.Get();
    if (!tpl) return nullptr;
    engine::GameObject* t = engine::Instantiate(tpl);
    // The template may sit inactive in the scene; a tile in the window is always shown.
    if (t) t->SetActive(true);
    return t;
}

void SeaLoadManager::UpdateSea(int x, int z) {
    // A negative ext places nothing, and DropFarTiles then pools every placed tile.
    int window = ext;
    if (window > kMaxExt) {
        // The last reported value is remembered, so an unchanged oversized ext is logged once and
        // not on every call.
        if (m_loggedExt != window)
            engine::Debug::LogError("SeaLoadManager: ext " + std::to_string(window) + " is above " +
                                    std::to_string(kMaxExt) + "; the window is " + std::to_string(kMaxExt));
        m_loggedExt = window;
        window = kMaxExt;
    }
    constexpr int64_t kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    // 64-bit counters let the window reach past the int limits without overflow; cells out there
    // are skipped.
    for (int64_t i = int64_t(x) - window; i <= int64_t(x) + window; ++i) {
        if (i < kMin || i > kMax) continue;
        for (int64_t j = int64_t(z) - window; j <= int64_t(z) + window; ++j) {
            if (j < kMin || j > kMax) continue;
            const uint64_t key = Key(int(i), int(j));
            if (m_tiles.contains(key)) continue;
            engine::GameObject* t = loadDiBiao(int(i), int(j));
            if (!t) continue;  // no template yet: tried again next time
            t->SetName(TileName(int(i), int(j)));
            t->transform()->SetPosition(getPosBySeaGrid(originPos, int(i), int(j)));
            m_tiles.emplace(key, t);
            m_order.push_back(key);
        }
    }
    // The drop window is centred on the camera's look point, not on (x, z), so a tile placed above
    // can be pooled again in this same call when the two centres lie far enough apart.
    int gx = x, gz = z;
    if (CameraController* cam = CameraController::inst()) {
        const engine::Vector2 g = getGridByPos(cam->originLookPos, originPos);
        if (!ToIndex(g.x, gx) || !ToIndex(g.y, gz)) gx = x, gz = z;
    }
    DropFarTiles(gx, gz, window);
}

void SeaLoadManager::DropFarTiles(int gx, int gz, int window) {
    bool dropped = false;
    for (uint64_t key : m_order) {
        if (std::llabs(int64_t(KeyX(key)) - gx) <= window && std::llabs(int64_t(KeyZ(key)) - gz) <= window)
            continue;
        // The result is used without a check, which relies on each key in m_order having its entry
        // in m_tiles.
        auto it = m_tiles.find(key);
        if (engine::GameObject* t = it->second.Get()) {
            t->SetActive(false);
            Pool.emplace_back(t);
        }
        m_tiles.erase(it);
        dropped = true;
    }
    if (!dropped) return;
    // Keys leave the order only after the walk.
    std::erase_if(m_order, [this](uint64_t k) { return !m_tiles.contains(k); });
}

}  // namespace world
