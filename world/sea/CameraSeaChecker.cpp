/*
 * Turns the main camera's orthographic size into a zero-to-one fraction between two limits and
 * writes a share of it to the sea material, until destruction puts the stored values back.
 */
#include "world/sea/CameraSeaChecker.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Camera.h"
#include "engine/render/Material.h"

namespace world {

void CameraSeaChecker::Awake() {
    tr = engine::Camera::main();
    originPure = 0;
}

void CameraSeaChecker::Update() {
    engine::Material* m = mat.Get();
    engine::Camera* cam = tr.Get();
    if (!m || !cam) return;
    float per = (cam->orthographicSize() - minSize) / (maxSize - minSize);
    // Equal limits give 0 / 0 at the limit itself: the fade has not started there.
    if (std::isnan(per)) per = 0;
    if (per == oldPer) return;
    per = std::clamp(per, 0.f, 1.f);
    oldPer = per;
    // With limits 5 and 10, a size of 7.5 gives 0.5 and writes 0.3.
    m->SetFloat("_Pure", per * 0.6f);
}

void CameraSeaChecker::OnDestroy() {
    if (engine::Material* m = mat.Get()) {
        m->SetFloat("_Pure", originPure);
        m->SetFloat("_Tile", originTile);
    }
}

}  // namespace world
