// The binder's vocabulary and traits: script-facing parameter types, the runtime helpers the thunks call
// (ScriptState.cpp and its neighbours) and compile-time facts about C++ types and functions.
// Part of the binder: include engine/script/Bind.h, never this header alone.
#pragma once

#include <lua5.4/lua.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/script/LuaRef.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "engine/script/Value.h"

namespace engine::script {

/// An out parameter: takes no script argument; its final value comes back as an extra result.
template <class T>
struct Out {
    T value{};
};

/// A type named by the script, as a type table (Battle.Unit) or its name ("Battle.Unit").
struct TypeArg {
    const TypeInfo* type = nullptr;
};

/// A script table or function argument (nil passes an empty reference).
struct LuaTable : LuaRef {
    LuaTable() = default;
    LuaTable(LuaRef r) : LuaRef(std::move(r)) {}
};
struct LuaFunction : LuaRef {
    LuaFunction() = default;
    LuaFunction(LuaRef r) : LuaRef(std::move(r)) {}
};

/// Classes copied in and out of scripts (declared with Class<T> they become value types, not shared host
/// objects). The math types are; specialise to true for your own records before declaring them:
///   template <> struct engine::script::IsScriptValue<Battle::BuffArgs> : std::true_type {};
template <class T>
struct IsScriptValue : std::false_type {};
template <>
struct IsScriptValue<Vector2> : std::true_type {};
template <>
struct IsScriptValue<Vector3> : std::true_type {};
template <>
struct IsScriptValue<Vector4> : std::true_type {};
template <>
struct IsScriptValue<Quaternion> : std::true_type {};
template <>
struct IsScriptValue<Color> : std::true_type {};
template <>
struct IsScriptValue<Color32> : std::true_type {};
template <>
struct IsScriptValue<Rect> : std::true_type {};
template <>
struct IsScriptValue<Matrix4x4> : std::true_type {};
template <>
struct IsScriptValue<Ray> : std::true_type {};

template <class T>
struct IsEvent : std::false_type {};
template <class... A>
struct IsEvent<engine::Event<A...>> : std::true_type {};

/// The registry whose types are bound in L's environment.
const TypeRegistry& RegistryOf(lua_State* L);

namespace detail {

// ---- runtime helpers (ScriptState.cpp) ----
int NextCppId();
template <class T>
int CppId() {
    static const int id = NextCppId();
    return id;
}
/// The registered type of T in L's registry; throws std::logic_error when not registered.
template <class T>
const TypeInfo* Info(lua_State* L) {
    return ScriptState::From(L)->TypeFor(CppId<T>(), typeid(T));
}
struct SharedBox {
    std::shared_ptr<void> holder;
    void* ptr;
};

/// A bad argument at a stack index: the message is "bad argument #n to 'Name' (text)".
struct ArgError {
    int index;
    std::string text;
};
/// The script's name for the type of the value at idx ("no value", "integer", "Battle.Unit", ...).
const char* TypeNameAt(lua_State* L, int idx);
/// The name a field's type has in inspectors and messages ("float", "list of Battle.Weapon", ...).
std::string CppTypeName(const std::type_info& t, FieldKind k);
/// Builds "<expected> expected, got <type of the value at idx>".
[[noreturn]] void ThrowArg(lua_State* L, int idx, const char* expected);
[[noreturn]] void ThrowDestroyed();
/// The registered type of our userdata at idx, or null for anything else.
const TypeInfo* UdType(lua_State* L, int idx);
/// 0: not this type; 1: nil (when allowed); 2: a derived type; 3: exactly this type.
int MatchUd(lua_State* L, int idx, const TypeInfo* want, bool allowNil);
/// Our userdata at idx when it has exactly `metatable` (a type's, from ScriptState::Bound or MetatableOf),
/// else null and the caller's own checks decide: the common case of a call, inline.
inline void* ExactUd(lua_State* L, int idx, const void* metatable) {
    if (lua_type(L, idx) != LUA_TUSERDATA || !lua_getmetatable(L, idx)) return nullptr;
    const void* mt = lua_topointer(L, -1);
    lua_settop(L, -2);
    return mt == metatable ? lua_touserdata(L, idx) : nullptr;
}
/// The live object at idx when its userdata has exactly a class type's `metatable`, else null.
inline Object* ExactObject(lua_State* L, int idx, const void* metatable) {
    void* ud = ExactUd(L, idx, metatable);
    if (!ud) return nullptr;
    ObjectId id;
    std::memcpy(&id, ud, sizeof id);
    return Object::Resolve(id);
}
/// The engine object at idx. Nil gives null when allowNil; a destroyed object gives null when deadIsNull,
/// else throws "object destroyed".
Object* ToObject(lua_State* L, int idx, const TypeInfo* want, bool allowNil, bool deadIsNull);
/// A shared or value host object at idx as a pointer of `want`'s C++ class (null for nil when allowed).
void* ToHost(lua_State* L, int idx, const TypeInfo* want, bool allowNil,
             std::shared_ptr<void>* holder = nullptr);
void PushObject(lua_State* L, Object* o, const TypeInfo* staticType);
void PushShared(lua_State* L, std::shared_ptr<void> holder, void* ptr, const TypeInfo* staticType,
                const std::type_info* dynamicType);
/// A new userdata box for a value type with its metatable; the caller constructs into the returned memory.
void* NewValueBox(lua_State* L, const TypeInfo* t);
const TypeInfo* ToTypeArg(lua_State* L, int idx);
/// Stores the exception in flight as the pending error for RaiseStored.
void StoreException(lua_State* L, bool isMethod) noexcept;
/// Raises the pending error as a Lua error (never returns). No C++ object with a destructor may be alive in
/// the calling frames up to the binding's entry.
int RaiseStored(lua_State* L);
void CheckBalance(lua_State* L, int expectedTop, const char* where) noexcept;
/// Calls the function below `nargs` arguments through the traceback handler; on a script error throws
/// ScriptError after restoring the stack to `top`.
void PCallOrThrow(lua_State* L, int top, int nargs, int nresults);
/// The message handler of every protected call: the error's text with the stack traceback.
int Traceback(lua_State* L);
inline void PushTraceback(lua_State* L) {
    lua_pushcfunction(L, &Traceback);
}
/// Throws the failed call's error (at the top) as ScriptError after restoring the stack to `top`.
[[noreturn]] void ThrowCallError(lua_State* L, int top);
/// The cheaper form for callers that push the handler first (PushTraceback at top + 1, then the function
/// and its arguments, or LuaRef::PushCall): the handler stays below the results, for the caller's
/// lua_settop(L, top).
inline void PCallAboveHandler(lua_State* L, int top, int nargs, int nresults) {
    if (lua_pcall(L, nargs, nresults, top + 1) != LUA_OK) ThrowCallError(L, top);
}
void PushEventProxy(lua_State* L, const void* ops, int ownerIdx);

// ---- function traits ----
template <class F>
struct FnTraits : FnTraits<decltype(&F::operator())> {
    static constexpr bool member = false;
};
template <class R, class... A>
struct FnTraits<R (*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
    static constexpr bool member = false;
};
template <class R, class... A>
struct FnTraits<R (*)(A...) noexcept> : FnTraits<R (*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
    using Class = C;
    static constexpr bool member = true;
};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const> : FnTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) noexcept> : FnTraits<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct FnTraits<R (C::*)(A...) const noexcept> : FnTraits<R (C::*)(A...)> {};

template <class T>
using Bare = std::remove_cv_t<std::remove_reference_t<T>>;

template <class T>
constexpr bool kIsObject = std::is_base_of_v<Object, T>;
template <class T>
constexpr bool kIsHostClass = std::is_class_v<T> && !kIsObject<T>;

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Elem = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Elem = T;
};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {
    using Elem = T;
};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<engine::Ref<T>> : std::true_type {
    using Elem = T;
};
template <class T>
struct IsOut : std::false_type {};
template <class T>
struct IsOut<Out<T>> : std::true_type {};
template <class T>
struct IsStdFunction : std::false_type {};
template <class R, class... A>
struct IsStdFunction<std::function<R(A...)>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};

constexpr bool IsIdentifier(std::string_view s) {
    if (s.empty() || (s[0] >= '0' && s[0] <= '9')) return false;
    for (char c : s)
        if (!(c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}
template <auto M>
constexpr const char* SpelledName() {
    return __PRETTY_FUNCTION__;  // "... [with auto M = &Battle::Unit::hp]"
}
/// The unqualified name of the member or function M, as the compiler spells it.
template <auto M>
constexpr std::string_view NameOf() {
    std::string_view s = SpelledName<M>();
    size_t start = s.find("M = ") + 4;
    size_t end = s.find_first_of("];", start);
    s = s.substr(start, end - start);
    if (s.starts_with("(& ") && s.ends_with(")")) s = s.substr(3, s.size() - 4);  // a variable's address
    if (size_t colons = s.rfind("::"); colons != std::string_view::npos) s.remove_prefix(colons + 2);
    if (!s.empty() && s[0] == '&') s.remove_prefix(1);
    return s;
}
/// The script name taken from the member's own name, for the builders' shorthand forms.
template <auto M>
std::string ScriptNameOf() {
    constexpr std::string_view name = NameOf<M>();
    static_assert(IsIdentifier(name),
                  "this entry needs its script name spelled out (a lambda, an operator?)");
    return std::string(name);
}

}  // namespace detail
}  // namespace engine::script
