/*
 * Runs a brick from its placement on the board to its return to the pool. Set prepares a pooled
 * object, a ball contact then leads to ChgNum or OneKill, and both end in Die once no hit points
 * are left. The m_dead flag ties these together: it is raised before the manager disposes of the
 * brick, so further hits are ignored until Set clears it. Update runs the two timers a hit starts,
 * one for the flash and one for the pause between hit sounds.
 */
#include "brick/Brick.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "battle/pool/EzPool.h"
#include "brick/BattleBrickAttr.h"
#include "brick/BattleBrickBall.h"
#include "brick/BattleBrickMgr.h"
#include "brick/BrickCommon.h"
#include "brick/BrickConst.h"
#include "brick/BrickGrid.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"

namespace BattleBrick {

namespace {

struct Anchor {
    int r, g, b;
};
constexpr Anchor kAnchors[7] = {{200, 0, 150}, {200, 0, 200}, {0, 0, 200}, {0, 200, 200},
                                {0, 200, 0},   {200, 200, 0}, {200, 0, 0}};

// Divides as floats without clamping, so a channel that GetBrickColor moved below 0 or above 255
// stays outside 0 to 1.
constexpr engine::Color ToColor(Anchor a) {
    return {float(a.r) / 255.f, float(a.g) / 255.f, float(a.b) / 255.f, 1.f};
}

// Hit points and score come from scripts too: sums are held to the int range instead of overflowing.
int Clamped(int64_t v) {
    return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

constexpr const char* kMetallic = "_Metallic";

}  // namespace

// The public colours come from the same table GetBrickColor starts its bands from, so a changed
// anchor alters both.
const engine::Color Brick::BaseColor1 = ToColor(kAnchors[0]);
const engine::Color Brick::BaseColor2 = ToColor(kAnchors[1]);
const engine::Color Brick::BaseColor3 = ToColor(kAnchors[2]);
const engine::Color Brick::BaseColor4 = ToColor(kAnchors[3]);
const engine::Color Brick::BaseColor5 = ToColor(kAnchors[4]);
const engine::Color Brick::BaseColor6 = ToColor(kAnchors[5]);
const engine::Color Brick::BaseColor7 = ToColor(kAnchors[6]);

// The ramp repeats after 280 hit points and moves one channel by 5 per point. For 300, n is 20 and
// a is 100, so the second anchor loses 50 red and gives (150, 0, 200). The remainder keeps the
// sign, so a negative count falls in the first band.
engine::Color Brick::GetBrickColor(int num) {
    const int n = num % 280;
    const int a = 5 * n;
    // The band's anchor with one channel shifted, in 1/255 steps and unclamped.
    Anchor c;
    if (n <= 10) {
        c = kAnchors[0];
        c.b += a;
    } else if (n <= 50) {
        c = kAnchors[1];
        c.r -= a - 50;
    } else if (n <= 100) {
        c = kAnchors[2];
        c.g += a - 250;
    } else if (n <= 150) {
        c = kAnchors[3];
        c.b -= a - 500;
    } else if (n <= 200) {
        c = kAnchors[4];
        c.r += a - 750;
    } else if (n <= 250) {
        c = kAnchors[5];
        c.g -= a - 1000;
    } else {
        c = kAnchors[6];
        c.b += a - 1250;
    }
    return ToColor(c);
}

// Must run on a reused brick before play: it clears m_dead, without which hits would be ignored.
// The text, number and material have to be in place before ShowNum, which skips a missing text or
// material.
void Brick::Set(int num, int xIndex, int yIndex, int type) {
    m_canPlayAudio = true;
    engine::Transform* first = transform()->GetChild(0);
    m_textNum = first ? first->gameObject()->GetComponent<engine::TextMesh>() : nullptr;
    m_dead = false;
    m_num = num;
    m_XIndex = xIndex;
    m_YIndex = yIndex;
    m_type = type;
    m_index = brick::CellIndex(xIndex, yIndex);
    engine::Transform* coloured = type <= 1 ? transform() : transform()->GetChild(1);
    material =
        brick::OwnMaterial(coloured ? coloured->gameObject()->GetComponent<engine::Renderer>() : nullptr);
    ShowNum();
    // Clears any shine the material may still carry, so the brick starts without a flash.
    if (engine::Material* m = material.Get()) m->SetFloat(kMetallic, 0);
}

void Brick::ShowNum() {
    if (engine::TextMesh* t = m_textNum.Get()) t->SetText(std::to_string(m_num));
    if (engine::Material* m = material.Get()) m->SetColor(GetBrickColor(m_num));
}

// The row and index change at once while the transform glides there over moveTime, so during the
// move the cell data is ahead of the picture. In column 3, going from row 2 to row 3 takes the
// index from 11 to 19.
void Brick::MoveDown(float moveTime) {
    ++m_YIndex;
    m_index = brick::CellIndex(m_XIndex, m_YIndex);
    brick::MoveToCell(transform(), m_XIndex, m_YIndex, moveTime);
}

// A Colorful ball kills outright; the others take 1 point, and Red adds m_redExtraKill, so an
// extra of 2 calls ChgNum(-3). The sum is made in 64 bits to keep a large extra from overflowing.
// Without a manager or attributes Red counts as a plain hit.
void Brick::OnCollisionEnter2D(const engine::Collision2D& collision) {
    if (m_dead) return;
    BattleBrickBall* ball = brick::BallOf(collision.collider);
    if (!ball) return;
    brick::Guarded("Brick " + GetName(), [&] {
        if (ball->m_ballType == BallType::Colorful) return OneKill();
        int64_t damage = 1;
        if (ball->m_ballType == BallType::Red) {
            BattleBrickMgr* mgr = BattleBrickMgr::Instance();
            if (const BattleBrickAttr* attr = mgr ? mgr->m_attr.Get() : nullptr)
                damage += attr->m_redExtraKill;
        }
        ChgNum(Clamped(-damage));
    });
}

void Brick::ChgNum(int chgNum) {
    // A dead brick has scored and raised its event already, whoever asks again.
    if (m_dead) return;
    m_num = Clamped(int64_t(m_num) + chgNum);
    // The score takes the full change, not just the points the brick had: -5 on a brick with 2
    // left scores 5. Widening first matters because the absolute value of the smallest int does
    // not fit in an int.
    if (BattleBrickMgr* mgr = BattleBrickMgr::Instance()) mgr->AddScore(Clamped(std::abs(int64_t(chgNum))));
    ShowNum();
    if (m_num > 0)
        StartHitEffect();
    else
        Die();
}

// Unlike ChgNum, this scores exactly the points left, so they are saved before m_num is zeroed.
void Brick::OneKill() {
    if (m_dead) return;
    StopHitEffect();
    m_dead = true;
    const int left = m_num;
    m_num = 0;
    if (BattleBrickMgr* mgr = BattleBrickMgr::Instance()) mgr->AddScore(left);
    if (engine::TextMesh* t = m_textNum.Get()) t->SetText(std::to_string(m_num));
    Die();
}

void Brick::Die() {
    StopHitEffect();
    m_dead = true;
    // Read before DisposeBrick, because the burst must appear where the brick stood and the object
    // may no longer be there afterwards.
    const engine::Vector3 at = transform()->position();
    BattleBrickMgr* mgr = BattleBrickMgr::Instance();
    if (!mgr) {
        brick::GiveBack(gameObject());
        return;
    }
    mgr->DisposeBrick(this);
    Battle::EzPool::TryPlaySound("hit_main_turret_2_1");
    if (BattleBrickMgr* m = BattleBrickMgr::Instance()) {  // a DestoryItem handler may have ended the game
        brick::Take("BrickBurst", m->transform(), at);
        m->CameraShake();
    }
}

// The position is taken before the object goes back to the pool, for the same reason as in Die.
// With no manager the grid entry and the burst are both skipped.
void Brick::BackToDispose(bool bombEffect) {
    StopHitEffect();
    m_num = 0;
    const engine::Vector3 at = transform()->position();
    brick::GiveBack(gameObject());
    BattleBrickMgr* mgr = BattleBrickMgr::Instance();
    if (BrickGrid* grid = mgr ? mgr->m_brickGrid.Get() : nullptr) grid->RemoverBrick(this);
    if (bombEffect && mgr) brick::Take("BrickBurst", mgr->transform(), at);
}

// A new hit restarts the flash from time 0, but the sound stays silent until m_audioInterval has
// passed since the last one played. At 0.1 seconds, a second hit after 0.05 flashes without a
// sound.
void Brick::StartHitEffect() {
    m_playHitEffectTime = 0;
    m_isPlayHitEffect = true;
    if (!m_canPlayAudio) return;
    Battle::EzPool::TryPlaySound("sfx_hitbricks_" + std::to_string(engine::Random::Range(1, 3)));
    m_canPlayAudio = false;
    m_audioTimeTemp = m_audioInterval;
}

void Brick::StopHitEffect() {
    m_isPlayHitEffect = false;
    if (engine::Material* m = material.Get()) m->SetFloat(kMetallic, 0);
}

void Brick::Update() {
    const float dt = engine::Time::deltaTime();
    if (m_isPlayHitEffect) {
        m_playHitEffectTime += dt;
        // At the last key the shine is set back to 0 instead of holding the curve's final value.
        if (m_playHitEffectTime >= m_animCurve.LastKeyTime())
            StopHitEffect();
        else if (engine::Material* m = material.Get())
            m->SetFloat(kMetallic, m_animCurve.Evaluate(m_playHitEffectTime));
    }
    if (!m_canPlayAudio) {
        m_audioTimeTemp -= dt;
        if (m_audioTimeTemp <= 0) m_canPlayAudio = true;
    }
}

}  // namespace BattleBrick
