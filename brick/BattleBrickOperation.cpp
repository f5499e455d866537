/*
 * Draws the aiming line. SetLinePos hands Show either a two-point segment or, for turret kind 2,
 * the polyline built by Preview; Show feeds the line renderer and turns its object on, and
 * HideLineRender turns it off. Preview follows the path by repeated ray casts, taking the hits of
 * a cast nearest first and mirroring the direction at a brick or wall.
 */
#include "brick/BattleBrickOperation.h"

#include <algorithm>
#include <string>
#include <utility>

#include "brick/BattleBrickAttr.h"
#include "brick/BattleBrickMgr.h"
#include "brick/BrickCommon.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/render/LineRenderer.h"

namespace BattleBrick {

namespace {
constexpr int kPreviewTurret = 2;
}

// The straight line runs 2 units past the target: from (0, 0, 0) to (0, 5, 0) it is drawn to (0,
// 7, 0). Preview takes only the direction from its end point, so the extra length does not matter
// there.
void BattleBrickOperation::SetLinePos(engine::Vector3 startPoint, engine::Vector3 endPoint) {
    const engine::Vector3 d = brick::Unit(endPoint - startPoint);
    const BattleBrickMgr* mgr = BattleBrickMgr::Instance();
    if (mgr && mgr->m_mainTowerType == kPreviewTurret) {
        const BattleBrickAttr* attr = mgr->m_attr.Get();
        Show(Preview(startPoint, endPoint + 2 * d, attr ? attr->m_tipsAngle : 0));
    } else {
        Show({startPoint, endPoint + 2 * d});
    }
}

void BattleBrickOperation::Show(std::vector<engine::Vector3> points) {
    engine::LineRenderer* line = m_lineRender.Get();
    if (!line) return;
    line->gameObject()->SetActive(true);
    line->SetStartWidth(m_size);
    line->SetEndWidth(m_size);
    line->SetPositions(std::move(points));
}

void BattleBrickOperation::HideLineRender() {
    if (engine::LineRenderer* line = m_lineRender.Get()) line->gameObject()->SetActive(false);
}

void BattleBrickOperation::Sort(std::vector<engine::RaycastHit2D>& array) const {
    // Written as i + 1 < size() because size() - 1 would wrap around on an empty list.
    for (size_t i = 0; i + 1 < array.size(); ++i)
        for (size_t j = 0; j + 1 < array.size() - i; ++j)
            if (array[j].distance > array[j + 1].distance) std::swap(array[j], array[j + 1]);
}

std::vector<engine::Vector3> BattleBrickOperation::Preview(engine::Vector3 startPoint, engine::Vector3 end,
                                                           int tipsAngle) {
    const int brickLayer = engine::LayerMask::NameToLayer("Ball_Brick");
    const int boxLayer = engine::LayerMask::NameToLayer("Ball_Box");
    // The limit counts the start point too: 3 bounce points need room for 4.
    int limit = tipsAngle + 1;
    if (tipsAngle >= kMaxPreviewPoints) {
        engine::Debug::LogWarning("BattleBrickOperation: m_tipsAngle " + std::to_string(tipsAngle) +
                                  " is cut to " + std::to_string(kMaxPreviewPoints - 1) + " bounce points");
        limit = kMaxPreviewPoints;
    }
    engine::Vector2 r{end.x - startPoint.x, end.y - startPoint.y};
    // Starting 0.1 along the ray, here and after a bounce, keeps a cast from beginning right on
    // the surface it leaves.
    engine::Vector2 o = engine::Vector2{startPoint.x, startPoint.y} + brick::Unit(r) * 0.1f;
    std::vector<engine::Vector3> points{startPoint};
    m_lastCasts = 0;
    // A ray of no direction would meet nothing anyway.
    if (r.SqrMagnitude() == 0) return points;
    for (;;) {
        m_hits = engine::Physics2D::RaycastAll(o, r);
        ++m_lastCasts;
        if (m_hits.empty()) break;
        Sort(m_hits);
        bool finished = false, bounced = false;
        for (const engine::RaycastHit2D& hit : m_hits) {
            const bool box = hit.layer == boxLayer;
            if (hit.layer != brickLayer && !box) continue;
            const engine::Collider2D* c = hit.collider();
            points.push_back({hit.point.x, hit.point.y, 0});
            if (box && c && c->gameObject()->GetName() == "Bottom") {
                finished = true;
                continue;
            }
            // Mirrors r about the surface: (3, 4) against the normal (0, -1) has dot -4 and
            // becomes (3, -4).
            r = r - 2 * engine::Vector2::Dot(r, hit.normal) * hit.normal;
            o = hit.point + brick::Unit(r) * 0.1f;
            bounced = true;
            break;
        }
        if (finished || !bounced || int(points.size()) >= limit) break;
    }
    return points;
}

}  // namespace BattleBrick
