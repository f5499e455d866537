/*
 * Implements scalar, vector, quaternion, colour and matrix maths on plain values; nothing here
 * keeps state, so calls may come in any order. The scalar helpers carry the rest: Clamp01 bounds
 * interpolation factors and Clamp keeps acos inputs in range where rounding could push them past
 * 1. Vector rotation goes through Quaternion::AngleAxis, which takes degrees, so radians are
 * converted on the way. Matrix products, inverses and projections are copied into glm and back.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

namespace {
// A vector no longer than this normalises to exactly zero, which AngleAxis and LookRotation then
// test for.
constexpr float kNormalizeEpsilon = 1e-5f;

float WrapDegrees(float d) {
    float r = std::fmod(d, 360.f);
    if (r < 0) r += 360.f;
    if (r >= 360.f) r = 0.f;  // fmod of a value just below 0 can round up to 360
    return r;
}
}  // namespace

// ---- Mathf ----
namespace Mathf {
// NaN fails both comparisons and is returned as is.
float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
float Clamp01(float v) {
    return Clamp(v, 0.f, 1.f);
}
float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Works for a descending range too: a = 20, b = 10, v = 15 gives -5 / -10 = 0.5. Equal ends give 0
// rather than dividing by zero.
float InverseLerp(float a, float b, float v) {
    return a != b ? Clamp01((v - a) / (b - a)) : 0.f;
}
float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}
// Floor rounds downward, so negative t wraps upward: t = -30 with length 360 gives -30 + 360 =
// 330. The clamp absorbs rounding in the subtraction.
float Repeat(float t, float length) {
    if (length == 0) return 0;
    return Clamp(t - std::floor(t / length) * length, 0.f, length);
}
// Folds a sawtooth of period 2 * length into a triangle: with length 3, t = 4 gives 3 - |4 - 3| =
// 2.
float PingPong(float t, float length) {
    t = Repeat(t, length * 2.f);
    return length - std::fabs(t - length);
}
// From 350 to 10, Repeat turns -340 into 20; from 10 to 350 it gives 340, which becomes -20.
// Exactly 180 stays positive.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.f);
    if (d > 180.f) d -= 360.f;
    return d;
}
// The result isn't wrapped: halfway from 350 to 10 is 360.
float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}
float MoveTowardsAngle(float current, float target, float maxDelta) {
    float d = DeltaAngle(current, target);
    // On arrival the caller's own target comes back, even if it is a full turn away from current +
    // d. Before that the step follows d: 350 toward 10 by 5 gives 355.
    if (-maxDelta < d && d < maxDelta) return target;
    return MoveTowards(current, current + d, maxDelta);
}
// The cubic is flat at both ends: t = 0.25 becomes 0.15625.
float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.f * t * t * t + 3.f * t * t;
    return to * t + from * (1.f - t);
}
float Sign(float v) {
    return v >= 0.f ? 1.f : -1.f;
}
// The tolerance is a millionth of the larger magnitude. The Epsilon term keeps it above zero, so
// that 0 equals 0 under the strict less-than.
bool Approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), Epsilon * 8.f);
}
// In the default rounding mode 2.5 gives 2 and 3.5 gives 4. The rounded value must fit an int, or
// the cast is undefined.
int RoundToInt(float v) {
    return static_cast<int>(std::nearbyint(v));
}
int FloorToInt(float v) {
    return static_cast<int>(std::floor(v));
}
int CeilToInt(float v) {
    return static_cast<int>(std::ceil(v));
}
}  // namespace Mathf

// ---- Vector2 ----
Vector2 Vector2::Normalized() const {
    float m = Magnitude();
    return m > kNormalizeEpsilon ? *this / m : Vector2{};
}
Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t) {
    t = Mathf::Clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// ---- Vector3 ----
Vector3 Vector3::Normalized() const {
    float m = Magnitude();
    return m > kNormalizeEpsilon ? *this / m : Vector3{};
}
float Vector3::HorizontalDistance(Vector3 a, Vector3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
Vector3 Vector3::Lerp(Vector3 a, Vector3 b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}
Vector3 Vector3::LerpUnclamped(Vector3 a, Vector3 b, float t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}
Vector3 Vector3::MoveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float sq = d.SqrMagnitude();
    // Squaring hides the sign of maxDelta, so it is tested first; a negative step moves away from
    // target. Zero distance must return here because the next line divides by it.
    if (sq == 0.f || (maxDelta >= 0.f && sq <= maxDelta * maxDelta)) return target;
    return current + d / std::sqrt(sq) * maxDelta;
}
float Vector3::Angle(Vector3 from, Vector3 to) {
    float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.f;
    float c = Mathf::Clamp(Dot(from, to) / denom, -1.f, 1.f);
    return std::acos(c) * Mathf::Rad2Deg;
}
// With axis up, forward to right gives +90, since their cross product is up. A zero dot product
// counts as positive.
float Vector3::SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float a = Angle(from, to);
    Vector3 c = Cross(from, to);
    float s = Dot(axis, c) < 0.f ? -1.f : 1.f;
    return a * s;
}
// Turns the direction and blends the length separately: (0, 0, 2) to (4, 0, 0) at 0.5 gives length
// 3 at 45 degrees. A vector too short to have a direction falls back to a straight blend.
Vector3 Vector3::Slerp(Vector3 a, Vector3 b, float t) {
    t = Mathf::Clamp01(t);
    float la = a.Magnitude(), lb = b.Magnitude();
    if (la < kNormalizeEpsilon || lb < kNormalizeEpsilon) return LerpUnclamped(a, b, t);
    Vector3 na = a / la, nb = b / lb;
    float dot = Mathf::Clamp(Dot(na, nb), -1.f, 1.f);
    float theta = std::acos(dot) * t;
    // The part of nb perpendicular to na. It vanishes for parallel and for opposite vectors alike,
    // and the sign of dot tells the two apart.
    Vector3 rel = nb - na * dot;
    Vector3 dir;
    if (rel.SqrMagnitude() < 1e-12f) {
        // Parallel or opposite: rotate about any axis perpendicular to a.
        Vector3 axis = Cross(na, std::fabs(na.y) < 0.99f ? Vector3::up() : Vector3::right()).Normalized();
        dir = dot > 0 ? na : Quaternion::AngleAxis(theta * Mathf::Rad2Deg, axis) * na;
        if (dot > 0) return na * Mathf::LerpUnclamped(la, lb, t);
        return dir * Mathf::LerpUnclamped(la, lb, t);
    }
    rel = rel.Normalized();
    dir = na * std::cos(theta) + rel * std::sin(theta);
    return dir * Mathf::LerpUnclamped(la, lb, t);
}
Vector3 Vector3::RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
    float lc = current.Magnitude(), lt = target.Magnitude();
    if (lc > kNormalizeEpsilon && lt > kNormalizeEpsilon) {
        Vector3 nc = current / lc, nt = target / lt;
        float dot = Mathf::Clamp(Dot(nc, nt), -1.f, 1.f);
        float angle = std::acos(dot);
        float newLen = Mathf::MoveTowards(lc, lt, maxMagnitudeDelta);
        if (angle <= maxRadiansDelta || angle < 1e-7f) return nt * newLen;
        Vector3 axis = Cross(nc, nt);
        // Opposite vectors define no rotation plane, so up is used to build an axis unless nc is
        // itself nearly vertical.
        if (axis.SqrMagnitude() < 1e-12f) {
            axis = Cross(nc, std::fabs(nc.y) < 0.99f ? Vector3::up() : Vector3::right());
        }
        Vector3 dir = Quaternion::AngleAxis(maxRadiansDelta * Mathf::Rad2Deg, axis.Normalized()) * nc;
        return dir * newLen;
    }
    return MoveTowards(current, target, maxMagnitudeDelta);
}
// Dividing by the squared length lets n have any length. A zero n gives zero, so ProjectOnPlane
// then returns v unchanged.
Vector3 Vector3::Project(Vector3 v, Vector3 n) {
    float sq = n.SqrMagnitude();
    if (sq < 1e-15f) return {};
    return n * (Dot(v, n) / sq);
}
Vector3 Vector3::ProjectOnPlane(Vector3 v, Vector3 n) {
    return v - Project(v, n);
}
// n must be unit length, as nothing divides it out: (1, -1, 0) against up gives (1, 1, 0).
Vector3 Vector3::Reflect(Vector3 d, Vector3 n) {
    return d - n * (2.f * Dot(d, n));
}
Vector3 Vector3::Min(Vector3 a, Vector3 b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Vector3::Max(Vector3 a, Vector3 b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}
Vector3 Vector3::ClampMagnitude(Vector3 v, float maxLength) {
    float sq = v.SqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
}

// ---- Quaternion ----
Quaternion Quaternion::operator*(const Quaternion& o) const {
    // Applied to a vector, the product acts with o first and this second, the order Euler relies
    // on.
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x, w * o.w - x * o.x - y * o.y - z * o.z};
}
Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 q{x, y, z};
    // This short form holds for unit quaternions.
    Vector3 t = Vector3::Cross(q, v) * 2.f;
    return v + t * w + Vector3::Cross(q, t);
}
Quaternion Quaternion::Normalized() const {
    float m = std::sqrt(Dot(*this, *this));
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}
Quaternion Quaternion::Inverse() const {
    float n = Dot(*this, *this);
    if (n < 1e-12f) return identity();
    return {-x / n, -y / n, -z / n, w / n};
}
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 a = axis.Normalized();
    if (a.SqrMagnitude() == 0.f) return identity();
    // Quaternions hold half the angle: 90 degrees about up gives (0, 0.7071, 0, 0.7071).
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
}
Quaternion Quaternion::Euler(float ex, float ey, float ez) {
    return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
}
Vector3 Quaternion::EulerAngles() const {
    Quaternion q = Normalized();
    float sinx = 2.f * (q.w * q.x - q.y * q.z);
    float ex, ey, ez;
    // Past this limit pitch is within about 0.26 degrees of vertical and is set to exactly 90 or
    // -90, the latter wrapped to 270.
    if (std::fabs(sinx) < 0.99999f) {
        ex = std::asin(sinx);
        ey = std::atan2(2.f * (q.w * q.y + q.x * q.z), 1.f - 2.f * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2.f * (q.w * q.z + q.x * q.y), 1.f - 2.f * (q.x * q.x + q.z * q.z));
    } else {
        // Looking straight up or down: yaw and roll share one axis; put it all in yaw.
        ex = std::copysign(Mathf::PI / 2.f, sinx);
        ey = std::atan2(-2.f * (q.x * q.z - q.w * q.y), 1.f - 2.f * (q.y * q.y + q.z * q.z));
        ez = 0.f;
    }
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg),
            WrapDegrees(ez * Mathf::Rad2Deg)};
}
Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
    Vector3 f = forward.Normalized();
    if (f.SqrMagnitude() == 0.f) return identity();
    Vector3 r = Vector3::Cross(up, f);
    // Also taken when up is zero. For a forward of +y the negated cross product makes right +x,
    // and u then comes out as -z.
    if (r.SqrMagnitude() < 1e-10f) {
        // Forward parallel to up: any right perpendicular to forward will do.
        r = Vector3::Cross(std::fabs(f.z) < 0.99f ? Vector3::forward() : Vector3::right(), f);
        if (std::fabs(f.z) < 0.99f) r = -r;
    }
    r = r.Normalized();
    Vector3 u = Vector3::Cross(f, r);
    // Rotation matrix with columns r, u, f.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // Each branch divides by four times the component it takes from the diagonal, and the tests
    // pick one that isn't small. A half turn about y has trace -1 and m11 = 1, so s = 4 and y = 1.
    if (trace > 0.f) {
        float s = std::sqrt(trace + 1.f) * 2.f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.Normalized();
}
Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 a = from.Normalized(), b = to.Normalized();
    if (a.SqrMagnitude() == 0.f || b.SqrMagnitude() == 0.f) return identity();
    float d = Vector3::Dot(a, b);
    // Opposite vectors leave both the cross product and 1 + d near zero, so a half turn about a
    // perpendicular axis is used; up steps in when a lies along x.
    if (d < -0.999999f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // (c, 1 + d) is parallel to the half-angle quaternion, so normalising replaces trigonometry:
    // right to up gives (0, 0, 1, 1), then (0, 0, 0.7071, 0.7071).
    return Quaternion{c.x, c.y, c.z, 1.f + d}.Normalized();
}
Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    t = Mathf::Clamp01(t);
    // q and -q are the same rotation; flipping b's sign takes the shorter way round.
    float s = Dot(a, b) < 0.f ? -1.f : 1.f;
    return Quaternion{a.x + (b.x * s - a.x) * t, a.y + (b.y * s - a.y) * t, a.z + (b.z * s - a.z) * t,
                      a.w + (b.w * s - a.w) * t}
        .Normalized();
}
Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b0, float t) {
    t = Mathf::Clamp01(t);
    Quaternion b = b0;
    float d = Dot(a, b);
    if (d < 0.f) {
        d = -d;
        b = {-b.x, -b.y, -b.z, -b.w};
    }
    // Below about 3.6 degrees of rotation sin(theta) nears zero and would be a poor divisor.
    if (d > 0.9995f) return Lerp(a, b, t);
    float theta = std::acos(Mathf::Clamp(d, -1.f, 1.f));
    float sa = std::sin((1.f - t) * theta) / std::sin(theta);
    float sb = std::sin(t * theta) / std::sin(theta);
    return Quaternion{a.x * sa + b.x * sb, a.y * sa + b.y * sb, a.z * sa + b.z * sb, a.w * sa + b.w * sb}
        .Normalized();
}
// The absolute value treats q and -q as one rotation. Differences under about 0.16 degrees read as
// 0, and RotateTowards then returns its goal directly.
float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.f);
    return d > 1.f - 1e-6f ? 0.f : std::acos(d) * 2.f * Mathf::Rad2Deg;
}
Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.f) return to;
    return Slerp(from, to, std::min(1.f, maxDegrees / angle));
}

// ---- Color ----
namespace {
uint8_t ToByte(float channel) {
    if (!(channel > 0)) return 0;  // NaN too
    if (channel >= 1) return 255;
    return static_cast<uint8_t>(std::nearbyint(channel * 255.f));  // the default mode rounds half to even
}
// t must already be in [0, 1] for the result to fit a byte: 10 to 0 at 0.25 is 7.5, stored as 7.
uint8_t LerpByte(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(float(a) + (float(b) - float(a)) * t);
}
}  // namespace

Color32 Color32::FromColor(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

Color32 Color32::Lerp(Color32 a, Color32 b, float t) {
    // Clamp01 lets NaN through and converting NaN to a byte is undefined, so it becomes 0 first.
    t = std::isnan(t) ? 0.f : Mathf::Clamp01(t);
    return {LerpByte(a.r, b.r, t), LerpByte(a.g, b.g, t), LerpByte(a.b, b.b, t), LerpByte(a.a, b.a, t)};
}

Color Color::Lerp(Color a, Color b, float t) {
    t = Mathf::Clamp01(t);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// ---- Matrix4x4 ----
namespace {
// A plain copy is enough because both sides store 16 floats column after column.
glm::mat4 ToGlm(const Matrix4x4& m) {
    glm::mat4 g;
    std::memcpy(&g[0][0], &m.m[0][0], sizeof(float) * 16);
    return g;
}
Matrix4x4 FromGlm(const glm::mat4& g) {
    Matrix4x4 m;
    std::memcpy(&m.m[0][0], &g[0][0], sizeof(float) * 16);
    return m;
}
}  // namespace

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    return FromGlm(ToGlm(*this) * ToGlm(o));
}
bool Matrix4x4::operator==(const Matrix4x4& o) const {
    return std::memcmp(m, o.m, sizeof(m)) == 0;
}
Vector4 Matrix4x4::operator*(Vector4 v) const {
    glm::vec4 r = ToGlm(*this) * glm::vec4(v.x, v.y, v.z, v.w);
    return {r.x, r.y, r.z, r.w};
}
Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
    glm::vec4 r = ToGlm(*this) * glm::vec4(p.x, p.y, p.z, 1.f);
    // A w of 0 has no finite point, so the coordinates are returned undivided.
    if (r.w != 0.f && r.w != 1.f) return {r.x / r.w, r.y / r.w, r.z / r.w};
    return {r.x, r.y, r.z};
}
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
    glm::vec4 r = ToGlm(*this) * glm::vec4(p.x, p.y, p.z, 1.f);
    return {r.x, r.y, r.z};
}
// w = 0 cancels translation; scale still applies, so the length can change.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
    glm::vec4 r = ToGlm(*this) * glm::vec4(v.x, v.y, v.z, 0.f);
    return {r.x, r.y, r.z};
}
Matrix4x4 Matrix4x4::Inverse() const {
    return FromGlm(glm::inverse(ToGlm(*this)));
}
Matrix4x4 Matrix4x4::Transpose() const {
    return FromGlm(glm::transpose(ToGlm(*this)));
}
// Scales, then rotates, then translates: each of the first three columns is a scaled axis turned
// by r. With no rotation, scale 2 and t = (5, 0, 0), the point (1, 0, 0) goes to (7, 0, 0).
Matrix4x4 Matrix4x4::TRS(Vector3 t, const Quaternion& r, Vector3 s) {
    Vector3 cx = r * Vector3{s.x, 0, 0}, cy = r * Vector3{0, s.y, 0}, cz = r * Vector3{0, 0, s.z};
    Matrix4x4 m;
    float cols[4][4] = {
        {cx.x, cx.y, cx.z, 0}, {cy.x, cy.y, cy.z, 0}, {cz.x, cz.y, cz.z, 0}, {t.x, t.y, t.z, 1}};
    std::memcpy(m.m, cols, sizeof(cols));
    return m;
}
Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float n, float f) {
    return FromGlm(glm::perspective(fov * Mathf::Deg2Rad, aspect, n, f));
}
Matrix4x4 Matrix4x4::Ortho(float l, float r, float b, float t, float n, float f) {
    return FromGlm(glm::ortho(l, r, b, t, n, f));
}

}  // namespace engine
