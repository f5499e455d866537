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
    // snprintf never writes past this size and always ends the text with a zero, so long output is
    // cut at 127 characters. That can happen: a float near 3.4e38 prints 39 digits before the
    // point, and three such values with two decimals need 132 characters.
    char buf[128];
    std::snprintf(buf, sizeof buf, f, a, b, c, d);
    // The return type turns the local array into a std::string, so the text is copied before buf
    // goes out of scope.
    return buf;
}
}  // namespace

// Fills the registry with one chained builder per type. Lambdas bound as methods or metamethods
// pass their script name as a string, because a lambda has no name to offer; plain member pointers
// mostly pass none. Metamethod names such as __add and __eq follow Lua's convention. Two entries
// under one name are overloads that differ in their parameter types, so a new overload must differ
// from the existing ones in the same way.
void RegisterMathTypes(script::TypeRegistry& reg) {
    using namespace script;

    // __mul is bound twice so that a script may write both v * 2 and 2 * v; both lambdas compute a
    // * s. Division has just the vector on the left. The derived values magnitude, sqrMagnitude
    // and normalized are bound from a getter alone and carry the kScript and kDebug flags. Unlike
    // Vector3, the constructor has no default values, so it takes either no number or both.
    Class<Vector2>(reg, "Vector2")
        .Constructor<[] { return Vector2(); }>()
        .Constructor<[](float x, float y) { return Vector2(x, y); }>()
        .Field<&Vector2::x>()
        .Field<&Vector2::y>()
        .Property<&Vector2::Magnitude>("magnitude", kScript | kDebug)
        .Property<&Vector2::SqrMagnitude>("sqrMagnitude", kScript | kDebug)
        .Property<&Vector2::Normalized>("normalized", kScript | kDebug)
        .StaticProperty<&Vector2::zero>()
        .StaticProperty<&Vector2::one>()
        .StaticMethod<&Vector2::Dot>()
        .StaticMethod<&Vector2::Distance>()
        .StaticMethod<&Vector2::Lerp>()
        .Meta<[](Vector2 a, Vector2 b) { return a + b; }>("__add")
        .Meta<[](Vector2 a, Vector2 b) { return a - b; }>("__sub")
        .Meta<[](Vector2 a, float s) { return a * s; }>("__mul")
        .Meta<[](float s, Vector2 a) { return a * s; }>("__mul")
        .Meta<[](Vector2 a, float s) { return a / s; }>("__div")
        .Meta<[](Vector2 a) { return -a; }>("__unm")
        .Meta<[](Vector2 a, Vector2 b) { return a == b; }>("__eq")
        .Meta<[](Vector2 a) { return Fmt("(%.2f, %.2f)", a.x, a.y); }>("__tostring");

    // Defaults(0) fills the last constructor parameter, so Vector3(1, 2) gives (1, 2, 0).
    // Normalize is bound twice with different effects: the instance method takes the vector by
    // reference, overwrites it and returns nothing, while the static one takes a copy and returns
    // the result. Likewise the static Magnitude stands beside the lower-case magnitude property,
    // so names that differ in case alone are distinct entries here.
    Class<Vector3>(reg, "Vector3")
        .Constructor<[] { return Vector3(); }>()
        .Constructor<[](float x, float y, float z) { return Vector3(x, y, z); }>(Defaults(0))
        .Field<&Vector3::x>()
        .Field<&Vector3::y>()
        .Field<&Vector3::z>()
        .Property<&Vector3::Magnitude>("magnitude", kScript | kDebug)
        .Property<&Vector3::SqrMagnitude>("sqrMagnitude", kScript | kDebug)
        .Property<&Vector3::Normalized>("normalized", kScript | kDebug)
        .Method<[](Vector3& v) { v = v.Normalized(); }>("Normalize")
        .Method<[](Vector3& v, float x, float y, float z) {
            // Assigning through the reference changes the script's own value; with a by-value
            // parameter just a copy would change. There are no defaults, so a caller passes all
            // three coordinates.
            v = {x, y, z};
        }>("Set")
        .StaticProperty<&Vector3::zero>()
        .StaticProperty<&Vector3::one>()
        .StaticProperty<&Vector3::up>()
        .StaticProperty<&Vector3::down>()
        .StaticProperty<&Vector3::forward>()
        .StaticProperty<&Vector3::back>()
        .StaticProperty<&Vector3::right>()
        .StaticProperty<&Vector3::left>()
        .StaticMethod<&Vector3::Dot>()
        .StaticMethod<&Vector3::Cross>()
        .StaticMethod<&Vector3::Scale>()
        .StaticMethod<&Vector3::Distance>()
        .StaticMethod<&Vector3::HorizontalDistance>()
        .StaticMethod<&Vector3::Lerp>()
        .StaticMethod<&Vector3::LerpUnclamped>()
        .StaticMethod<&Vector3::MoveTowards>()
        .StaticMethod<&Vector3::RotateTowards>()
        .StaticMethod<&Vector3::Slerp>()
        .StaticMethod<&Vector3::Angle>()
        .StaticMethod<&Vector3::SignedAngle>()
        .StaticMethod<&Vector3::Project>()
        .StaticMethod<&Vector3::ProjectOnPlane>()
        .StaticMethod<&Vector3::Reflect>()
        .StaticMethod<&Vector3::Min>()
        .StaticMethod<&Vector3::Max>()
        .StaticMethod<&Vector3::ClampMagnitude>()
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

    // A smaller set than the other vectors: no derived properties, no static helpers, no division
    // or negation, and scaling takes the number on the right side only. A script that needs 2 * v
    // here has to write v * 2.
    Class<Vector4>(reg, "Vector4")
        .Constructor<[] { return Vector4(); }>()
        .Constructor<[](float x, float y, float z, float w) { return Vector4(x, y, z, w); }>()
        .Field<&Vector4::x>()
        .Field<&Vector4::y>()
        .Field<&Vector4::z>()
        .Field<&Vector4::w>()
        .Meta<[](Vector4 a, Vector4 b) { return a + b; }>("__add")
        .Meta<[](Vector4 a, Vector4 b) { return a - b; }>("__sub")
        .Meta<[](Vector4 a, float s) { return a * s; }>("__mul")
        .Meta<[](Vector4 a, Vector4 b) { return a == b; }>("__eq")
        .Meta<[](Vector4 a) { return Fmt("(%.2f, %.2f, %.2f, %.2f)", a.x, a.y, a.z, a.w); }>("__tostring");

    // Euler takes either three floats or one Vector3, and the two lambdas settle which C++
    // overload each entry calls. __mul also has two meanings, picked by the right operand: another
    // quaternion combines the rotations, a Vector3 is rotated. LookRotation may be called with the
    // direction alone, and Vector3::up() then fills the second parameter; that default is
    // evaluated once, during registration. Inverse is a static method taking the quaternion, not a
    // property like normalized. The text form uses five decimals, as components lie close together
    // for small turns.
    Class<Quaternion>(reg, "Quaternion")
        .Constructor<[] { return Quaternion(); }>()
        .Constructor<[](float x, float y, float z, float w) { return Quaternion(x, y, z, w); }>()
        .Field<&Quaternion::x>()
        .Field<&Quaternion::y>()
        .Field<&Quaternion::z>()
        .Field<&Quaternion::w>()
        .Property<&Quaternion::EulerAngles>("eulerAngles", kScript | kDebug)
        .Property<&Quaternion::Normalized>("normalized", kScript | kDebug)
        .StaticProperty<&Quaternion::identity>()
        .StaticMethod<[](float x, float y, float z) { return Quaternion::Euler(x, y, z); }>("Euler")
        .StaticMethod<[](Vector3 e) { return Quaternion::Euler(e); }>("Euler")
        .StaticMethod<&Quaternion::AngleAxis>()
        .StaticMethod<&Quaternion::LookRotation>(Defaults(Vector3::up()))
        .StaticMethod<&Quaternion::FromToRotation>()
        .StaticMethod<&Quaternion::Slerp>()
        .StaticMethod<&Quaternion::Lerp>()
        .StaticMethod<&Quaternion::RotateTowards>()
        .StaticMethod<&Quaternion::Angle>()
        .StaticMethod<&Quaternion::Dot>()
        .StaticMethod<[](const Quaternion& q) { return q.Inverse(); }>("Inverse")
        .Meta<[](const Quaternion& a, const Quaternion& b) { return a * b; }>("__mul")
        .Meta<[](const Quaternion& a, Vector3 v) { return a * v; }>("__mul")
        .Meta<[](const Quaternion& a, const Quaternion& b) { return a == b; }>("__eq")
        .Meta<[](const Quaternion& a) { return Fmt("(%.5f, %.5f, %.5f, %.5f)", a.x, a.y, a.z, a.w); }>(
            "__tostring");

    // Alpha defaults to 1, so Color(1, 0, 0) is (1, 0, 0, 1) and prints as "RGBA(1.000, 0.000,
    // 0.000, 1.000)". Channels are floats and the constructor passes them on without clamping,
    // unlike Color32 below. Colours can be added and scaled by a number on the right; subtraction
    // is not bound.
    Class<Color>(reg, "Color")
        .Constructor<[] { return Color(); }>()
        .Constructor<[](float r, float g, float b, float a) { return Color(r, g, b, a); }>(Defaults(1))
        .Field<&Color::r>()
        .Field<&Color::g>()
        .Field<&Color::b>()
        .Field<&Color::a>()
        .StaticProperty<&Color::white>()
        .StaticProperty<&Color::black>()
        .StaticProperty<&Color::clear>()
        .StaticProperty<&Color::red>()
        .StaticProperty<&Color::green>()
        .StaticProperty<&Color::blue>()
        .StaticProperty<&Color::yellow>()
        .StaticMethod<&Color::Lerp>()
        .Meta<[](Color a, Color b) { return a + b; }>("__add")
        .Meta<[](Color a, float s) { return a * s; }>("__mul")
        .Meta<[](Color a, Color b) { return a == b; }>("__eq")
        .Meta<[](Color c) { return Fmt("RGBA(%.3f, %.3f, %.3f, %.3f)", c.r, c.g, c.b, c.a); }>("__tostring");

    // The constructor takes wide integers and narrows them itself, with alpha defaulting to 255:
    // Color32(300, -5, 10) becomes (255, 0, 10, 255). FromColor and ToColor convert to and from
    // the float type.
    Class<Color32>(reg, "Color32")
        .Constructor<[] { return Color32(); }>()
        .Constructor<[](int64_t r, int64_t g, int64_t b, int64_t a) {
            // Clamping comes before the cast because a bare cast to uint8_t wraps: 300 would
            // become 44 and -5 would become 251. The template argument is spelled out since the
            // bounds are plain int literals and would not deduce to the same type as v.
            auto byte = [](int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); };
            return Color32(byte(r), byte(g), byte(b), byte(a));
        }>(Defaults(255))
        .Field<&Color32::r>()
        .Field<&Color32::g>()
        .Field<&Color32::b>()
        .Field<&Color32::a>()
        .StaticMethod<&Color32::FromColor>()
        .StaticMethod<&Color32::Lerp>()
        .Method<&Color32::ToColor>()
        .Meta<[](Color32 a, Color32 b) { return a == b; }>("__eq")
        .Meta<[](Color32 c) { return Fmt("RGBA(%d, %d, %d, %d)", c.r, c.g, c.b, c.a); }>("__tostring");

    // The constructor's last two numbers are a width and a height, not the far corner; a script
    // that has two corners uses MinMaxRect, which is Rect::MinMax under another name. The edges,
    // center and size are bound as properties beside the four stored fields.
    Class<Rect>(reg, "Rect")
        .Constructor<[] { return Rect(); }>()
        .Constructor<[](float x, float y, float w, float h) { return Rect(x, y, w, h); }>()
        .Field<&Rect::x>()
        .Field<&Rect::y>()
        .Field<&Rect::width>()
        .Field<&Rect::height>()
        .Property<&Rect::xMin>(kScript | kDebug)
        .Property<&Rect::yMin>(kScript | kDebug)
        .Property<&Rect::xMax>(kScript | kDebug)
        .Property<&Rect::yMax>(kScript | kDebug)
        .Property<&Rect::center>(kScript | kDebug)
        .Property<&Rect::size>(kScript | kDebug)
        .Method<&Rect::Contains>()
        .Method<&Rect::Overlaps>()
        .StaticMethod<&Rect::MinMax>("MinMaxRect")
        .Meta<[](const Rect& a, const Rect& b) { return a == b; }>("__eq");

    // No element is bound as a field, so scripts get matrices from identity, TRS, products, or the
    // inverse and transpose properties. __mul picks its meaning by the right operand: a matrix
    // gives the product a * b in that order, a Vector4 is transformed with the matrix on the left.
    Class<Matrix4x4>(reg, "Matrix4x4")
        .Constructor<[] { return Matrix4x4(); }>()
        .Method<&Matrix4x4::MultiplyPoint>()
        .Method<&Matrix4x4::MultiplyPoint3x4>()
        .Method<&Matrix4x4::MultiplyVector>()
        .Property<&Matrix4x4::Inverse>("inverse", kScript | kDebug)
        .Property<&Matrix4x4::Transpose>("transpose", kScript | kDebug)
        .StaticProperty<&Matrix4x4::identity>()
        .StaticMethod<&Matrix4x4::TRS>()
        .Meta<[](const Matrix4x4& a, const Matrix4x4& b) { return a * b; }>("__mul")
        .Meta<[](const Matrix4x4& a, Vector4 v) { return a * v; }>("__mul");

    // Cameras hand these out and physics casts them.
    Class<Ray>(reg, "Ray")
        .Constructor<[](Vector3 o, Vector3 d) { return Ray(o, d); }>(
            Defaults(Vector3::zero(), Vector3::forward()))
        .Field<&Ray::origin>()
        .Field<&Ray::direction>()
        .Method<&Ray::GetPoint>();

    // Bound with Static instead of Class because Mathf has no instances: there is no constructor
    // and no field, just constants and functions. Clamp is registered for floats and for ints, so
    // that clamping whole numbers can yield an int: Clamp(5, 0, 3) through the int entry gives the
    // integer 3.
    Static(reg, "Mathf")
        .StaticProperty<&Mathf::PI>()
        .StaticProperty<&Mathf::Deg2Rad>()
        .StaticProperty<&Mathf::Rad2Deg>()
        .StaticProperty<&Mathf::Epsilon>()
        .StaticMethod<[](float v, float lo, float hi) { return Mathf::Clamp(v, lo, hi); }>("Clamp")
        .StaticMethod<[](int v, int lo, int hi) { return Mathf::Clamp(v, lo, hi); }>("Clamp")
        .StaticMethod<&Mathf::Clamp01>()
        .StaticMethod<&Mathf::Lerp>()
        .StaticMethod<&Mathf::LerpUnclamped>()
        .StaticMethod<&Mathf::InverseLerp>()
        .StaticMethod<&Mathf::MoveTowards>()
        .StaticMethod<&Mathf::DeltaAngle>()
        .StaticMethod<&Mathf::LerpAngle>()
        .StaticMethod<&Mathf::MoveTowardsAngle>()
        .StaticMethod<&Mathf::Repeat>()
        .StaticMethod<&Mathf::PingPong>()
        .StaticMethod<&Mathf::SmoothStep>()
        .StaticMethod<&Mathf::Sign>()
        .StaticMethod<&Mathf::Approximately>()
        .StaticMethod<&Mathf::RoundToInt>()
        .StaticMethod<&Mathf::FloorToInt>()
        .StaticMethod<&Mathf::CeilToInt>();
}

}  // namespace engine
