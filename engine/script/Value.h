// A neutral value that the template loader, object cloning and inspectors move between JSON, C++ fields and
// scripts without knowing the field's C++ type.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace engine::script {

class TypeInfo;
class Value;

/// A host object held by shared ownership (assets, sinks): the pointer is of `type`'s C++ class.
struct SharedValue {
    std::shared_ptr<void> holder;
    void* ptr = nullptr;
    const TypeInfo* type = nullptr;
};

struct ValueEntry;

class Value {
public:
    enum class Kind {
        Nil,
        Bool,
        Int,
        Float,
        String,
        Vector2,
        Vector3,
        Vector4,
        Quaternion,
        Color,
        Rect,
        Object,
        Shared,
        List,
        Map
    };
    using List = std::vector<Value>;
    /// Keys keep their order (templates list fields in the order designers wrote them).
    using Map = std::vector<ValueEntry>;

    Value() = default;
    Value(std::nullptr_t);
    Value(bool b);
    Value(int v);
    Value(int64_t v);
    Value(double v);
    Value(float v);
    Value(std::string s);
    Value(const char* s);
    Value(engine::Vector2 v);
    Value(engine::Vector3 v);
    Value(engine::Vector4 v);
    Value(engine::Quaternion v);
    Value(engine::Color v);
    Value(engine::Rect v);
    Value(ObjectId id);
    Value(SharedValue s);
    Value(List l);
    Value(Map m);

    Kind kind() const { return static_cast<Kind>(m_v.index()); }
    bool IsNil() const { return kind() == Kind::Nil; }
    bool IsNumber() const { return kind() == Kind::Int || kind() == Kind::Float; }

    template <class T>
    const T* As() const {
        return std::get_if<T>(&m_v);
    }
    /// Int or Float as a double (0 for other kinds).
    double Number() const;
    const Value* Find(std::string_view key) const;  ///< Map entry, or null.

    /// "nil", "boolean", "integer", "number", "string", "Vector3", ..., "object", "list", "map".
    static const char* KindName(Kind k);
    const char* KindName() const { return KindName(kind()); }

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, engine::Vector2, engine::Vector3,
                 engine::Vector4, engine::Quaternion, engine::Color, engine::Rect, ObjectId, SharedValue,
                 List, Map>
        m_v;
};

struct ValueEntry {
    std::string key;
    Value value;
};

// Defined here, once ValueEntry is complete: constructing the variant may instantiate the map's vector.
inline Value::Value(std::nullptr_t) {}
inline Value::Value(bool b) : m_v(b) {}
inline Value::Value(int v) : m_v(int64_t(v)) {}
inline Value::Value(int64_t v) : m_v(v) {}
inline Value::Value(double v) : m_v(v) {}
inline Value::Value(float v) : m_v(double(v)) {}
inline Value::Value(std::string s) : m_v(std::move(s)) {}
inline Value::Value(const char* s) : m_v(std::string(s)) {}
inline Value::Value(engine::Vector2 v) : m_v(v) {}
inline Value::Value(engine::Vector3 v) : m_v(v) {}
inline Value::Value(engine::Vector4 v) : m_v(v) {}
inline Value::Value(engine::Quaternion v) : m_v(v) {}
inline Value::Value(engine::Color v) : m_v(v) {}
inline Value::Value(engine::Rect v) : m_v(v) {}
inline Value::Value(ObjectId id) : m_v(id) {}
inline Value::Value(SharedValue s) : m_v(std::move(s)) {}
inline Value::Value(List l) : m_v(std::move(l)) {}
inline Value::Value(Map m) : m_v(std::move(m)) {}

}  // namespace engine::script
