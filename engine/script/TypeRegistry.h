// The one registry of script-visible types. Declared in *_bind.cpp files (see engine/script/README.md),
// read by the Lua binding, the template loader and inspectors, so each member is named in one place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/script/Value.h"

struct lua_State;

namespace engine {
class Component;
class Object;
}  // namespace engine

namespace engine::script {

using LuaFn = int (*)(lua_State*);

/// Who reads a field: the template loader and cloning, scripts, debug inspectors.
enum Usage : uint32_t { kTemplate = 1, kScript = 2, kDebug = 4, kAllUsage = 7 };

enum class TypeKind {
    Class,   ///< an engine::Object; script values hold its ObjectId
    Shared,  ///< a host object kept by std::shared_ptr (assets, sinks)
    Value,   ///< copied in and out (vectors, colours, small records)
    Static,  ///< statics only (Time, Random)
    Enum,    ///< a table of integers
};

/// What kind of value a field holds, for templates and inspectors.
enum class FieldKind { Bool, Int, Float, String, Enum, Value, Object, Shared, List, Event, Function, Other };

class TypeInfo;

struct FieldInfo {
    std::string name;
    uint32_t usage = kAllUsage;
    FieldKind kind = FieldKind::Other;
    std::string typeName;             ///< "float", "Vector3", "Battle.UnitTeam", "list of Battle.Weapon"
    const TypeInfo* owner = nullptr;  ///< the declaring type
    bool isStatic = false;
    bool readOnly = false;
    // Script face: getter pushes the value of the object at index 1; setter takes (object, value), or
    // (value) for statics. Either may be null.
    LuaFn luaGet = nullptr;
    LuaFn luaSet = nullptr;
    // Template face, on a pointer to an `owner` C++ object (null for statics). Null when the field's type
    // cannot be written as a Value (functions, script references).
    bool (*getValue)(const void* self, Value& out, const class TypeRegistry& reg) = nullptr;
    bool (*setValue)(void* self, const Value& v, const class TypeRegistry& reg, std::string& error) = nullptr;
};

/// The values of an overload's trailing script arguments that a script may leave out or pass as nil. The
/// binding pushes them into the argument slots before the call, so they take the same conversions as a
/// script's own values.
struct DefaultArgs {
    virtual ~DefaultArgs() = default;
    /// Pushes the value of the k-th defaulted argument; false with the error stored for RaiseStored.
    virtual bool Push(lua_State* L, int k) const noexcept = 0;
    int from = 0;   ///< the first script argument with a default (0-based, self excluded)
    int count = 0;  ///< how many follow it
};

/// One overload of a method or constructor.
struct Overload {
    LuaFn fn = nullptr;
    int minArgs = 0;  ///< script arguments, self excluded
    int maxArgs = 0;
    /// 0 when the arguments starting at `base` cannot be taken; higher is a closer match. Arguments from
    /// `defaultsFrom` on may be missing or nil.
    int (*score)(lua_State* L, int base, int count, int defaultsFrom) = nullptr;
    std::string signature;                        ///< for error texts: "(integer, string)"
    std::shared_ptr<const DefaultArgs> defaults;  ///< null when every argument must be given
};

struct MethodInfo {
    std::string name;
    const TypeInfo* owner = nullptr;
    bool isStatic = false;
    std::vector<Overload> overloads;
};

class TypeInfo {
public:
    std::string name;  ///< full dotted script name
    TypeKind kind = TypeKind::Class;
    const TypeInfo* base = nullptr;
    int tag = 0;  ///< index in the registry, stored in the type's metatable
    std::type_index cppType = typeid(void);

    std::vector<FieldInfo> fields;    ///< own instance fields, properties and events
    std::vector<FieldInfo> statics;   ///< static properties and events
    std::vector<MethodInfo> methods;  ///< own instance methods
    std::vector<MethodInfo> staticMethods;
    MethodInfo constructor;               ///< overloads called as Type(...)
    std::vector<MethodInfo> metamethods;  ///< "__add", "__eq", "__tostring", ... (overloads by operand types)
    std::vector<std::pair<std::string, int64_t>> enumValues;

    // Class kind: the C++ object from its Object base; component types that scripts and templates may
    // create by name have a factory.
    void* (*fromObject)(Object*) = nullptr;
    std::unique_ptr<Component> (*createComponent)() = nullptr;
    // Shared kind: converts a pointer of this type to one of `base` and back (multiple inheritance safe).
    void* (*toBase)(void*) = nullptr;
    void* (*fromBase)(void*) = nullptr;
    // Value kind: a boxed copy lives in the userdata.
    size_t valueSize = 0;
    void (*valueCopy)(void* dst, const void* src) = nullptr;  ///< placement copy-construct
    void (*valueDestroy)(void*) = nullptr;                    ///< null when trivially destructible

    bool IsA(const TypeInfo* other) const {
        for (const TypeInfo* t = this; t; t = t->base)
            if (t == other) return true;
        return false;
    }
    /// A field, property or event by name, searching the bases too.
    const FieldInfo* FindField(std::string_view fieldName) const;
    const MethodInfo* FindMethod(std::string_view methodName) const;
    bool IsComponentType() const;
    /// The enumeration value of a name; false when absent.
    bool EnumValue(std::string_view valueName, int64_t& out) const;
    /// The short name after the last dot.
    std::string_view ShortName() const;
};

class TypeRegistry {
public:
    TypeRegistry();
    ~TypeRegistry();
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    /// Adds a type; a duplicate name or C++ type throws std::logic_error (a declaration mistake).
    TypeInfo& Add(std::unique_ptr<TypeInfo> type);
    const TypeInfo* Find(std::string_view name) const;
    const TypeInfo* ByCpp(std::type_index t) const;
    const TypeInfo* ByTag(int64_t tag) const {
        return tag >= 0 && tag < int64_t(m_types.size()) ? m_types[size_t(tag)].get() : nullptr;
    }
    /// The registered type of the object's dynamic C++ class, or null when that class is not registered.
    const TypeInfo* TypeOf(const Object* o) const;
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return m_types; }
    TypeInfo* Mutable(const TypeInfo* t) { return t ? m_types[size_t(t->tag)].get() : nullptr; }

    /// A new component of the registered type, or null when unknown or not creatable.
    std::unique_ptr<Component> CreateComponent(std::string_view typeName) const;
    /// Makes GameObject::AddComponent(typeName) create through this registry (until another is installed
    /// or this one is destroyed).
    void InstallComponentFactory();
    /// The registry installed last with InstallComponentFactory (templates and cloning use it), or null.
    static const TypeRegistry* Current();

    /// Sets a field of a live object through its registered type (the dynamic type's, else `type`'s).
    /// False with `error` filled when the field is unknown, not settable from templates, or the value is of
    /// the wrong kind.
    bool SetField(Object* obj, const TypeInfo* type, std::string_view field, const Value& v,
                  std::string& error) const;
    bool GetField(const Object* obj, const TypeInfo* type, std::string_view field, Value& out) const;

private:
    std::vector<std::unique_ptr<TypeInfo>> m_types;
    std::unordered_map<std::string, const TypeInfo*> m_byName;
    std::unordered_map<std::type_index, const TypeInfo*> m_byCpp;
};

}  // namespace engine::script
