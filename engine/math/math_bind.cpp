// Script view of the maths value types. Values are copies: changing v.x of a position read from a transform
// changes the copy, not the transform.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/script/Bind.h"
#include "engine/script/EngineTypes.h"

namespace engine {

namespace {
std::string Fmt(const char* f, float a, float b, float c = 0, float d = 0) {
    char buf[128];
    std::snprintf(buf, sizeof buf, f, a, b, c, d);
    return buf;
}
}  // namespace

void RegisterMathTypes(script::TypeRegistry& reg) {
    using namespace script;

    Class<Vector2>(reg, "Vector2")
        .Constructor<[] { return Vector2(); }>()
        .Constructor<[](float x, float y) { return Vector2(x, y); }>()
        .Field<&Vector2::x>("x")
        .Field<&Vector2::y>("y")
        .Property<&Vector2::Magnitude>("magnitude", kScript | kDebug)
        .Property<&Vector2::SqrMagnitude>("sqrMagnitude", kScript | kDebug)
        .Property<&Vector2::Normalized>("normalized", kScript | kDebug)
        .StaticProperty<&Vector2::zero>("zero")
        .StaticProperty<&Vector2::one>("one")
        .StaticMethod<&Vector2::Dot>("Dot")
        .StaticMethod<&Vector2::Distance>("Distance")
        .StaticMethod<&Vector2::Lerp>("Lerp")
        .Meta<[](Vector2 a, Vector2 b) { return a + b; }>("__add")
        .Meta<[](Vector2 a, Vector2 b) { return a - b; }>("__sub")
        .Meta<[](Vector2 a, float s) { return a * s; }>("__mul")
        .Meta<[](float s, Vector2 a) { return a * s; }>("__mul")
        .Meta<[](Vector2 a, float s) { return a / s; }>("__div")
        .Meta<[](Vector2 a) { return -a; }>("__unm")
        .Meta<[](Vector2 a, Vector2 b) { return a == b; }>("__eq")
        .Meta<[](Vector2 a) { return Fmt("(%.2f, %.2f)", a.x, a.y); }>("__tostring");

    Class<Vector3>(reg, "Vector3")
        .Constructor<[] { return Vector3(); }>()
        .Constructor<[](float x, float y, std::optional<float> z) { return Vector3(x, y, z.value_or(0)); }>()
        .Field<&Vector3::x>("x")
        .Field<&Vector3::y>("y")
        .Field<&Vector3::z>("z")
        .Property<&Vector3::Magnitude>("magnitude", kScript | kDebug)
        .Property<&Vector3::SqrMagnitude>("sqrMagnitude", kScript | kDebug)
        .Property<&Vector3::Normalized>("normalized", kScript | kDebug)
        .Method<[](Vector3& v) { v = v.Normalized(); }>("Normalize")
        .Method<[](Vector3& v, float x, float y, float z) {
            v = {x, y, z};
        }>("Set")
        .StaticProperty<&Vector3::zero>("zero")
        .StaticProperty<&Vector3::one>("one")
        .StaticProperty<&Vector3::up>("up")
        .StaticProperty<&Vector3::down>("down")
        .StaticProperty<&Vector3::forward>("forward")
        .StaticProperty<&Vector3::back>("back")
        .StaticProperty<&Vector3::right>("right")
        .StaticProperty<&Vector3::left>("left")
        .StaticMethod<&Vector3::Dot>("Dot")
        .StaticMethod<&Vector3::Cross>("Cross")
        .StaticMethod<&Vector3::Scale>("Scale")
        .StaticMethod<&Vector3::Distance>("Distance")
        .StaticMethod<&Vector3::HorizontalDistance>("HorizontalDistance")
        .StaticMethod<&Vector3::Lerp>("Lerp")
        .StaticMethod<&Vector3::LerpUnclamped>("LerpUnclamped")
        .StaticMethod<&Vector3::MoveTowards>("MoveTowards")
        .StaticMethod<&Vector3::RotateTowards>("RotateTowards")
        .StaticMethod<&Vector3::Slerp>("Slerp")
        .StaticMethod<&Vector3::Angle>("Angle")
        .StaticMethod<&Vector3::SignedAngle>("SignedAngle")
        .StaticMethod<&Vector3::Project>("Project")
        .StaticMethod<&Vector3::ProjectOnPlane>("ProjectOnPlane")
        .StaticMethod<&Vector3::Reflect>("Reflect")
        .StaticMethod<&Vector3::Min>("Min")
        .StaticMethod<&Vector3::Max>("Max")
        .StaticMethod<&Vector3::ClampMagnitude>("ClampMagnitude")
        .StaticMethod<[](Vector3 v) { return v.Normalized(); }>("Normalize")
        .StaticMethod<[](Vector3 v) { return v.Magnitude(); }>("Magnitude")
        .Meta<[](Vector3 a, Vector3 b) { return a + b; }>("__add")
        .Meta<[](Vector3 a, Vector3 b) { return a - b; }>("__sub")
        .Meta<[](Vector3 a, float s) { return a * s; }>("__mul")
        .Meta<[](float s, Vector3 a) { return a * s; }>("__mul")
        .Meta<[](Vector3 a, float s) { return a / s; }>("__div")
        .Meta<[](Vector3 a) { return -a; }>("__unm")
        .Meta<[](Vector3 a, Vector3 b) { return a == b; }>("__eq")
        .Meta<[](Vector3 a) { return Fmt("(%.2f, %.2f, %.2f)", a.x, a.y, a.z); }>("__tostring");

    Class<Vector4>(reg, "Vector4")
        .Constructor<[] { return Vector4(); }>()
        .Constructor<[](float x, float y, float z, float w) { return Vector4(x, y, z, w); }>()
        .Field<&Vector4::x>("x")
        .Field<&Vector4::y>("y")
        .Field<&Vector4::z>("z")
        .Field<&Vector4::w>("w")
        .Meta<[](Vector4 a, Vector4 b) { return a + b; }>("__add")
        .Meta<[](Vector4 a, Vector4 b) { return a - b; }>("__sub")
        .Meta<[](Vector4 a, float s) { return a * s; }>("__mul")
        .Meta<[](Vector4 a, Vector4 b) { return a == b; }>("__eq")
        .Meta<[](Vector4 a) { return Fmt("(%.2f, %.2f, %.2f, %.2f)", a.x, a.y, a.z, a.w); }>("__tostring");

    Class<Quaternion>(reg, "Quaternion")
        .Constructor<[] { return Quaternion(); }>()
        .Constructor<[](float x, float y, float z, float w) { return Quaternion(x, y, z, w); }>()
        .Field<&Quaternion::x>("x")
        .Field<&Quaternion::y>("y")
        .Field<&Quaternion::z>("z")
        .Field<&Quaternion::w>("w")
        .Property<&Quaternion::EulerAngles>("eulerAngles", kScript | kDebug)
        .Property<&Quaternion::Normalized>("normalized", kScript | kDebug)
        .StaticProperty<&Quaternion::identity>("identity")
        .StaticMethod<[](float x, float y, float z) { return Quaternion::Euler(x, y, z); }>("Euler")
        .StaticMethod<[](Vector3 e) { return Quaternion::Euler(e); }>("Euler")
        .StaticMethod<&Quaternion::AngleAxis>("AngleAxis")
        .StaticMethod<[](Vector3 f, std::optional<Vector3> up) {
            return Quaternion::LookRotation(f, up.value_or(Vector3::up()));
        }>("LookRotation")
        .StaticMethod<&Quaternion::FromToRotation>("FromToRotation")
        .StaticMethod<&Quaternion::Slerp>("Slerp")
        .StaticMethod<&Quaternion::Lerp>("Lerp")
        .StaticMethod<&Quaternion::RotateTowards>("RotateTowards")
        .StaticMethod<&Quaternion::Angle>("Angle")
        .StaticMethod<&Quaternion::Dot>("Dot")
        .StaticMethod<[](const Quaternion& q) { return q.Inverse(); }>("Inverse")
        .Meta<[](const Quaternion& a, const Quaternion& b) { return a * b; }>("__mul")
        .Meta<[](const Quaternion& a, Vector3 v) { return a * v; }>("__mul")
        .Meta<[](const Quaternion& a, const Quaternion& b) { return a == b; }>("__eq")
        .Meta<[](const Quaternion& a) { return Fmt("(%.5f, %.5f, %.5f, %.5f)", a.x, a.y, a.z, a.w); }>(
            "__tostring");

    Class<Color>(reg, "Color")
        .Constructor<[] { return Color(); }>()
        .Constructor<[](float r, float g, float b, std::optional<float> a) {
            return Color(r, g, b, a.value_or(1));
        }>()
        .Field<&Color::r>("r")
        .Field<&Color::g>("g")
        .Field<&Color::b>("b")
        .Field<&Color::a>("a")
        .StaticProperty<&Color::white>("white")
        .StaticProperty<&Color::black>("black")
        .StaticProperty<&Color::clear>("clear")
        .StaticProperty<&Color::red>("red")
        .StaticProperty<&Color::green>("green")
        .StaticProperty<&Color::blue>("blue")
        .StaticProperty<&Color::yellow>("yellow")
        .StaticMethod<&Color::Lerp>("Lerp")
        .Meta<[](Color a, Color b) { return a + b; }>("__add")
        .Meta<[](Color a, float s) { return a * s; }>("__mul")
        .Meta<[](Color a, Color b) { return a == b; }>("__eq")
        .Meta<[](Color c) { return Fmt("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a); }>("__tostring");

    Class<Color32>(reg, "Color32")
        .Constructor<[] { return Color32(); }>()
        .Constructor<[](int64_t r, int64_t g, int64_t b, std::optional<int64_t> a) {
            auto byte = [](int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); };
            return Color32(byte(r), byte(g), byte(b), byte(a.value_or(255)));
        }>()
        .Field<&Color32::r>("r")
        .Field<&Color32::g>("g")
        .Field<&Color32::b>("b")
        .Field<&Color32::a>("a")
        .StaticMethod<&Color32::FromColor>("FromColor")
        .StaticMethod<&Color32::Lerp>("Lerp")
        .Method<&Color32::ToColor>("ToColor")
        .Meta<[](Color32 a, Color32 b) { return a == b; }>("__eq")
        .Meta<[](Color32 c) { return Fmt("RGBA(%d, %d, %d, %d)", c.r, c.g, c.b, c.a); }>("__tostring");

    Class<Rect>(reg, "Rect")
        .Constructor<[] { return Rect(); }>()
        .Constructor<[](float x, float y, float w, float h) { return Rect(x, y, w, h); }>()
        .Field<&Rect::x>("x")
        .Field<&Rect::y>("y")
        .Field<&Rect::width>("width")
        .Field<&Rect::height>("height")
        .Property<&Rect::xMin>("xMin", kScript | kDebug)
        .Property<&Rect::yMin>("yMin", kScript | kDebug)
        .Property<&Rect::xMax>("xMax", kScript | kDebug)
        .Property<&Rect::yMax>("yMax", kScript | kDebug)
        .Property<&Rect::center>("center", kScript | kDebug)
        .Property<&Rect::size>("size", kScript | kDebug)
        .Method<&Rect::Contains>("Contains")
        .Method<&Rect::Overlaps>("Overlaps")
        .StaticMethod<&Rect::MinMax>("MinMaxRect")
        .Meta<[](const Rect& a, const Rect& b) { return a == b; }>("__eq");

    Class<Matrix4x4>(reg, "Matrix4x4")
        .Constructor<[] { return Matrix4x4(); }>()
        .Method<&Matrix4x4::MultiplyPoint>("MultiplyPoint")
        .Method<&Matrix4x4::MultiplyPoint3x4>("MultiplyPoint3x4")
        .Method<&Matrix4x4::MultiplyVector>("MultiplyVector")
        .Property<&Matrix4x4::Inverse>("inverse", kScript | kDebug)
        .Property<&Matrix4x4::Transpose>("transpose", kScript | kDebug)
        .StaticProperty<&Matrix4x4::identity>("identity")
        .StaticMethod<&Matrix4x4::TRS>("TRS")
        .Meta<[](const Matrix4x4& a, const Matrix4x4& b) { return a * b; }>("__mul")
        .Meta<[](const Matrix4x4& a, Vector4 v) { return a * v; }>("__mul");

    // Cameras hand these out and physics casts them.
    Class<Ray>(reg, "Ray")
        .Constructor<[](std::optional<Vector3> o, std::optional<Vector3> d) {
            return Ray(o.value_or(Vector3::zero()), d.value_or(Vector3::forward()));
        }>()
        .Field<&Ray::origin>("origin")
        .Field<&Ray::direction>("direction")
        .Method<&Ray::GetPoint>("GetPoint");

    Static(reg, "Mathf")
        .StaticProperty<[] { return Mathf::PI; }>("PI")
        .StaticProperty<[] { return Mathf::Deg2Rad; }>("Deg2Rad")
        .StaticProperty<[] { return Mathf::Rad2Deg; }>("Rad2Deg")
        .StaticProperty<[] { return Mathf::Epsilon; }>("Epsilon")
        .StaticMethod<[](float v, float lo, float hi) { return Mathf::Clamp(v, lo, hi); }>("Clamp")
        .StaticMethod<[](int v, int lo, int hi) { return Mathf::Clamp(v, lo, hi); }>("Clamp")
        .StaticMethod<&Mathf::Clamp01>("Clamp01")
        .StaticMethod<&Mathf::Lerp>("Lerp")
        .StaticMethod<&Mathf::LerpUnclamped>("LerpUnclamped")
        .StaticMethod<&Mathf::InverseLerp>("InverseLerp")
        .StaticMethod<&Mathf::MoveTowards>("MoveTowards")
        .StaticMethod<&Mathf::DeltaAngle>("DeltaAngle")
        .StaticMethod<&Mathf::LerpAngle>("LerpAngle")
        .StaticMethod<&Mathf::MoveTowardsAngle>("MoveTowardsAngle")
        .StaticMethod<&Mathf::Repeat>("Repeat")
        .StaticMethod<&Mathf::PingPong>("PingPong")
        .StaticMethod<&Mathf::SmoothStep>("SmoothStep")
        .StaticMethod<&Mathf::Sign>("Sign")
        .StaticMethod<&Mathf::Approximately>("Approximately")
        .StaticMethod<&Mathf::RoundToInt>("RoundToInt")
        .StaticMethod<&Mathf::FloorToInt>("FloorToInt")
        .StaticMethod<&Mathf::CeilToInt>("CeilToInt");
}

}  // namespace engine
