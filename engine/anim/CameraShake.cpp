/*
 * Moves an object by a small offset for the length of a frame and takes it off again. Add turns
 * the parameters into a path of turning points that starts and ends at zero. On the animation
 * step, StepShakes sums the active paths and writes the result on top of the transform; at frame
 * end RestorePlace undoes it. The list of shakers belongs to a per-player system, which shakers
 * join in Awake, and m_applied tells whether an offset is currently on the object.
 */
#include "engine/anim/CameraShake.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/Ease.h"
#include "engine/core/Debug.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/Player.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// The player's list of shakers, stepped right after the tweens (order 100) and restored at frame end.
class CameraShakeSystem final : public FrameSystem {
public:
    static CameraShakeSystem* Get() {
        Player* p = Player::Current();
        if (!p) return nullptr;
        if (auto* s = p->FindSystem<CameraShakeSystem>()) return s;
        return static_cast<CameraShakeSystem*>(p->AdoptSystem(std::make_unique<CameraShakeSystem>()));
    }

    int Order() const override { return 110; }

    void OnAnimationStep(float deltaTime) override {
        std::erase_if(shakers, [](const Ref<CameraShaker>& r) { return r.IsNull(); });
        // Iterates over a copy so that a shaker joining the list meanwhile cannot invalidate the
        // loop; the weak references still show which ones are gone.
        for (const Ref<CameraShaker>& r : std::vector<Ref<CameraShaker>>(shakers))
            if (CameraShaker* s = r.Get(); s && s->isActiveAndEnabled()) s->StepShakes(deltaTime);
    }
    // Newest first, the reverse of the step, so shakers stacked on one object each take back their own.
    void OnFrameEnd() override {
        const std::vector<Ref<CameraShaker>> list(shakers);
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (CameraShaker* s = it->Get()) s->RestorePlace();
    }

    std::vector<Ref<CameraShaker>> shakers;  // creation order
};

constexpr int kMaxBounces = 1000;

}  // namespace

CameraShaker::CameraShaker() {
    // Multiplying by an odd constant modulo 2^32 maps different 32-bit ids to different seeds, so
    // two shakers given the same shake do not bounce in step.
    SetSeed(0x9E3779B9u ^ static_cast<uint32_t>(GetInstanceID()) * 2654435761u);
}

void CameraShaker::SetSeed(uint32_t seed) {
    m_seed = seed;
    m_state = seed ? seed : 0x9E3779B9u;  // xorshift never leaves zero
}

float CameraShaker::NextRandom() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    // The top 24 bits fit a float exactly: 0 maps to -1 and 16777215 to 1.
    return (m_state >> 8) * (2.f / 16777215.f) - 1.f;
}

void CameraShaker::Awake() {
    if (CameraShakeSystem* s = CameraShakeSystem::Get()) s->shakers.emplace_back(this);
}

void CameraShaker::OnDisable() {
    StopAll();
}

void CameraShaker::StopAll() {
    m_shakes.clear();
    RestorePlace();
}

int CameraShaker::Shake(const BounceShakeParams& params, Vector3 sourcePosition) {
    CameraShakeSystem* sys = CameraShakeSystem::Get();
    int taken = 0;
    if (sys)
        for (const Ref<CameraShaker>& r : std::vector<Ref<CameraShaker>>(sys->shakers))
            if (CameraShaker* s = r.Get()) taken += s->AddShake(params, sourcePosition) ? 1 : 0;
    return taken;
}

int CameraShaker::Shake(const BounceShakeParams& params) {
    CameraShakeSystem* sys = CameraShakeSystem::Get();
    int taken = 0;
    if (sys)
        for (const Ref<CameraShaker>& r : std::vector<Ref<CameraShaker>>(sys->shakers))
            if (CameraShaker* s = r.Get()) taken += s->AddShake(params) ? 1 : 0;
    return taken;
}

bool CameraShaker::AddShake(const BounceShakeParams& params, Vector3 sourcePosition) {
    return Add(params, &sourcePosition);
}

bool CameraShaker::AddShake(const BounceShakeParams& params) {
    return Add(params, nullptr);
}

bool CameraShaker::Add(const BounceShakeParams& p, const Vector3* source) {
    if (!isActiveAndEnabled()) return false;
    if (!(p.duration > 0) || !std::isfinite(p.duration)) {
        Debug::LogWarning("CameraShaker: a shake needs a duration above 0, got " +
                          std::to_string(p.duration));
        return false;
    }
    const Vector3 axes = p.axes;
    if (!std::isfinite(axes.x) || !std::isfinite(axes.y) || !std::isfinite(axes.z) ||
        !std::isfinite(p.positionStrength) || !std::isfinite(p.rotationStrength) ||
        (source && !(std::isfinite(source->x) && std::isfinite(source->y) && std::isfinite(source->z)))) {
        Debug::LogWarning("CameraShaker: a shake with values that are not finite is ignored");
        return false;
    }
    if (axes == Vector3::zero()) {
        Debug::LogWarning("CameraShaker: a shake whose axes are all zero is ignored");
        return false;
    }

    float strength = 1;
    if (source && p.falloffRange > 0) {
        const float distance = Vector3::Distance(transform()->position(), *source);
        // With start 0, range 50 and exponent 1, a source 20 units away gives x = 0.4 and strength
        // 0.6. An exponent of 0 keeps full strength at any distance, because pow(0, 0) is 1.
        const float x = std::clamp((distance - p.falloffStart) / p.falloffRange, 0.f, 1.f);
        strength =
            std::pow(1.f - x, std::max(0.f, std::isfinite(p.falloffExponent) ? p.falloffExponent : 1.f));
        if (!(strength > 0)) return false;  // too far to feel
    }

    const float frequency = std::isfinite(p.frequency) ? p.frequency : 0.f;
    // The product is capped before rounding so the conversion to int cannot overflow. The defaults
    // give 0.3 * 25 = 7.5, rounded to 8 bounces.
    const int bounces =
        std::clamp(static_cast<int>(std::lround(std::min(p.duration * frequency, 1e6f))), 1, kMaxBounces);
    const float spread = std::clamp(std::isfinite(p.randomness) ? p.randomness : 0.f, 0.f, 1.f);
    auto jitter = [&] {
        // Separate declarations fix the order of the draws. As constructor arguments they could be
        // evaluated in any order, and one seed could then give different shakes.
        const float x = NextRandom(), y = NextRandom(), z = NextRandom();
        return Vector3::Scale(axes, Vector3(x, y, z));
    };

    // The first kick goes away from the source, as seen in the object's own axes.
    Vector3 dir;
    if (source)
        dir = Vector3::Scale(axes, transform()->InverseTransformDirection(transform()->position() - *source));
    // Reached without a source, with the source at the object, or when it lies only along an axis
    // of weight 0. The weights themselves serve as direction if the random one is also close to
    // zero.
    if (dir.SqrMagnitude() < 1e-8f) dir = jitter();
    if (dir.SqrMagnitude() < 1e-8f) dir = axes;
    dir = dir.Normalized();
    // The jitter is drawn even when spread is 0, so randomness does not change how many numbers
    // this step takes from the generator.
    if (const Vector3 j = (dir + jitter() * spread).Normalized(); j != Vector3::zero()) dir = j;

    ActiveShake shake;
    shake.duration = p.duration;
    shake.positionScale = p.positionStrength * strength;
    shake.rotationScale = p.rotationStrength * strength;
    shake.points.reserve(static_cast<size_t>(bounces) + 2);
    shake.points.push_back(Vector3::zero());
    for (int i = 0; i < bounces; ++i) {
        // Sizes fall evenly: 8 bounces have lengths 1, 7/8, down to 1/8, and the closing zero
        // brings the object to rest.
        shake.points.push_back(dir * (1.f - float(i) / float(bounces)));
        // With spread 0 this is a plain reversal; a sum that cancels out falls back to the same
        // reversal.
        const Vector3 next = (-dir + jitter() * (2.f * spread)).Normalized();
        dir = next == Vector3::zero() ? -dir : next;
    }
    shake.points.push_back(Vector3::zero());

    // New shakes are appended, so the front one is the oldest.
    if (static_cast<int>(m_shakes.size()) >= kMaxShakes) m_shakes.erase(m_shakes.begin());
    m_shakes.push_back(std::move(shake));
    return true;
}

void CameraShaker::StepShakes(float deltaTime) {
    // Takes off any offset still applied, so that two steps without a frame end between them do
    // not stack it into the base place.
    RestorePlace();
    if (m_shakes.empty()) return;
    const float dt = std::isfinite(deltaTime) ? std::max(0.f, deltaTime) : 0.f;
    m_offset = m_tilt = Vector3::zero();
    std::erase_if(m_shakes, [&](ActiveShake& s) {
        s.time += dt;
        if (s.time >= s.duration) return true;
        const size_t segments = s.points.size() - 1;
        const float f = s.time / s.duration * float(segments);
        // Segments last equally long. With 10 points over 0.3 seconds, time 0.05 gives f = 1.5:
        // halfway from point 1 to point 2. The min keeps i + 1 in range should f round up to the
        // segment count.
        const size_t i = std::min(static_cast<size_t>(f), segments - 1);
        const float e = Evaluate(Ease::InOutSine, f - float(i));
        const Vector3 at = Vector3::LerpUnclamped(s.points[i], s.points[i + 1], e);
        m_offset += at * s.positionScale;
        m_tilt += Vector3(at.y, at.x, at.z) * s.rotationScale;
        return false;
    });
    if (m_shakes.empty()) return;

    Transform* t = transform();
    m_basePosition = t->localPosition();
    // The local position is in the parent's axes, so the offset is turned by the object's
    // rotation. That rotation is read before the tilt is written, which keeps the tilt from
    // bending the offset.
    m_positionDelta = t->localRotation() * m_offset;
    t->SetLocalPosition(m_basePosition + m_positionDelta);
    // Read back rather than assumed, so RestorePlace compares with what the transform really
    // holds.
    m_writtenPosition = t->localPosition();
    m_baseRotation = t->localRotation();
    m_rotationDelta = Quaternion::Euler(m_tilt);
    t->SetLocalRotation(m_baseRotation * m_rotationDelta);
    m_writtenRotation = t->localRotation();
    m_applied = true;
}

void CameraShaker::RestorePlace() {
    if (!m_applied) return;
    // Cleared first, which makes a repeated call harmless to the transform.
    m_applied = false;
    Transform* t = transform();
    if (!t) return;
    // Untouched since the shake wrote it: back to the exact place. Moved meanwhile: keep that move.
    const Vector3 p = t->localPosition();
    // Restoring the stored base avoids rounding drift over many frames. If the base was 5, the
    // delta 0.03 and something then moved the object by 1, 6.03 goes back to 6.
    t->SetLocalPosition(p == m_writtenPosition ? m_basePosition : p - m_positionDelta);
    const Quaternion q = t->localRotation();
    // The tilt was multiplied on the right, so its inverse must also go on the right to cancel it
    // and leave a turn applied on the left in place.
    t->SetLocalRotation(q == m_writtenRotation ? m_baseRotation : q * m_rotationDelta.Inverse());
}

}  // namespace engine
