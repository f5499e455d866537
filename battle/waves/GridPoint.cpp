/*
 * Hides the marker's two display objects when it wakes and, after an edit, writes its distance
 * label.
 */
#include "battle/waves/GridPoint.h"

#include <charconv>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace waves {

void GridPoint::Awake() {
    if (engine::GameObject* point = objPoint.Get()) point->SetActive(false);
    if (engine::GameObject* text = objText.Get()) text->SetActive(false);
}

void GridPoint::OnValidate() {
    const engine::Vector3 p = transform()->position();
    // Height is left out: a marker at (3, 2, 4) is labelled with distance 5.
    const float distance = std::sqrt(p.x * p.x + p.z * p.z);
    char buf[32];
    // The shortest text that reads back as the same float: 5, 5.5, 0.1.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, distance);
    radius = "距离:" + std::string(buf, ec == std::errc() ? end : buf);
}

}  // namespace waves
