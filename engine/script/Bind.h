// The binder's templates. Include this ONLY from *_bind.cpp files (it pulls in Lua and instantiates a thunk
// per bound member); everything else uses TypeRegistry.h, ScriptState.h and LuaRef.h.
//
//   void RegisterFooTypes(engine::script::TypeRegistry& reg) {
//       using namespace engine::script;
//       Class<Foo, engine::Behaviour>(reg, "Battle.Foo")
//           .Field<&Foo::speed>("speed")
//           .Property<&Foo::hp, &Foo::SetHp>("hp")
//           .Method<&Foo::Hit>("Hit")
//           .Method<[](Foo& f, int64_t n) { return f.Hit(int(n)); }>("Hit")   // an overload
//           .Event<&Foo::OnDeath>("OnDeath")
//           .StaticProperty<&Foo::Instance>("Instance");
//   }
//
// See engine/script/README.md for the conventions.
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
/// The registered type of C++ type `t` in L's registry; throws std::logic_error when not registered.
const TypeInfo* InfoOf(lua_State* L, int cppId, const std::type_info& t);
template <class T>
const TypeInfo* Info(lua_State* L) {
    return InfoOf(L, CppId<T>(), typeid(T));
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
/// Builds "<expected> expected, got <type of the value at idx>".
[[noreturn]] void ThrowArg(lua_State* L, int idx, const char* expected);
[[noreturn]] void ThrowDestroyed();
/// The registered type of our userdata at idx, or null for anything else.
const TypeInfo* UdType(lua_State* L, int idx);
/// 0: not this type; 1: nil (when allowed); 2: a derived type; 3: exactly this type.
int MatchUd(lua_State* L, int idx, const TypeInfo* want, bool allowNil);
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

template <class R, class... A>
R CallLua(const LuaRef& fn, A&&... args);

/// What a script function becomes on the C++ side. A std::function holding one reads back in its own
/// environment as the same Lua function, so a callback field keeps the identity of what a script set.
template <class R, class... A>
struct ScriptCallback {
    LuaRef fn;
    R operator()(A... a) const { return CallLua<R>(fn, std::forward<A>(a)...); }
};
template <class R, class... A>
void PushFunction(lua_State* L, const std::function<R(A...)>& f);

template <class T>
struct PushT;
template <class T>
void Push(lua_State* L, const T& v) {
    PushT<Bare<T>>::Do(L, v);
}

// ---- pushing values ----
template <class T>
struct PushT {
    static void Do(lua_State* L, const T& v) {
        if constexpr (std::is_same_v<T, bool>) {
            lua_pushboolean(L, v);
        } else if constexpr (std::is_integral_v<T>) {
            lua_pushinteger(L, lua_Integer(v));
        } else if constexpr (std::is_floating_point_v<T>) {
            lua_pushnumber(L, lua_Number(v));
        } else if constexpr (std::is_enum_v<T>) {
            lua_pushinteger(L, lua_Integer(v));
        } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
            lua_pushlstring(L, v.data(), v.size());
        } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
            if (v)
                lua_pushstring(L, v);
            else
                lua_pushnil(L);
        } else if constexpr (std::is_pointer_v<T>) {
            using E = std::remove_cv_t<std::remove_pointer_t<T>>;
            if constexpr (kIsObject<E>) {
                PushObject(L, const_cast<Object*>(static_cast<const Object*>(v)), Info<E>(L));
            } else if constexpr (std::is_base_of_v<std::enable_shared_from_this<E>, E>) {
                if (!v) {
                    lua_pushnil(L);
                } else {
                    auto sp = const_cast<E*>(v)->shared_from_this();
                    PushT<std::shared_ptr<E>>::Do(L, sp);
                }
            } else {
                static_assert(sizeof(E) == 0, "raw pointers to host classes need enable_shared_from_this");
            }
        } else if constexpr (IsRef<T>::value) {
            PushT<typename IsRef<T>::Elem*>::Do(L, v.Get());
        } else if constexpr (IsSharedPtr<T>::value) {
            using E = typename IsSharedPtr<T>::Elem;
            if (!v) {
                lua_pushnil(L);
                return;
            }
            const std::type_info* dyn = nullptr;
            if constexpr (std::is_polymorphic_v<E>) dyn = &typeid(*v);
            PushShared(L, std::const_pointer_cast<std::remove_const_t<E>>(v),
                       const_cast<std::remove_const_t<E>*>(v.get()), Info<std::remove_const_t<E>>(L), dyn);
        } else if constexpr (IsOptional<T>::value) {
            if (v)
                Push(L, *v);
            else
                lua_pushnil(L);
        } else if constexpr (IsVector<T>::value) {
            lua_createtable(L, int(v.size()), 0);
            lua_Integer i = 1;
            for (const auto& e : v) {
                Push(L, e);
                lua_rawseti(L, -2, i++);
            }
        } else if constexpr (IsMap<T>::value) {
            // A fresh table each push (a snapshot). A key without a script value (a null handle, NaN) has
            // no entry.
            lua_createtable(L, 0, int(v.size()));
            for (const auto& [key, e] : v) {
                if constexpr (std::is_floating_point_v<typename T::key_type>)
                    if (std::isnan(key)) continue;
                Push(L, key);
                if (lua_isnil(L, -1)) {
                    lua_pop(L, 1);
                    continue;
                }
                Push(L, e);
                lua_rawset(L, -3);
            }
        } else if constexpr (IsStdFunction<T>::value) {
            PushFunction(L, v);
        } else if constexpr (std::is_base_of_v<LuaRef, T>) {
            v.Push(L);
        } else if constexpr (std::is_same_v<T, TypeArg>) {
            if (v.type)
                lua_pushstring(L, v.type->name.c_str());
            else
                lua_pushnil(L);
        } else if constexpr (kIsObject<T>) {
            PushObject(L, const_cast<T*>(&v), Info<T>(L));
        } else if constexpr (IsScriptValue<T>::value) {
            void* mem = NewValueBox(L, Info<T>(L));
            new (mem) T(v);
        } else {
            static_assert(sizeof(T) == 0, "this type cannot be pushed to scripts");
        }
    }
};

// ---- reading arguments ----
const char* TypeNameAt(lua_State* L, int idx);

inline int MatchInteger(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TNUMBER) return 0;
    if (lua_isinteger(L, idx)) return 3;
    lua_Integer i;
    return lua_numbertointeger(lua_tonumber(L, idx), &i) && lua_Number(i) == lua_tonumber(L, idx) ? 1 : 0;
}

template <class T, class = void>
struct Arg;

// Arguments are converted without raising Lua errors: a bad one throws ArgError, which the thunk turns
// into a Lua error after every C++ temporary is gone.
template <class T>
struct ArgBase {
    static constexpr int kConsumes = 1;
    static constexpr bool kOptional = false;
    using Storage = T;
    static T& Pass(T& s) { return s; }
    static int PushOut(lua_State*, const T&) { return 0; }
};

template <>
struct Arg<bool> : ArgBase<bool> {
    static const char* Name() { return "boolean"; }
    static int Match(lua_State* L, int i) { return lua_type(L, i) == LUA_TBOOLEAN ? 3 : 0; }
    static bool Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TBOOLEAN) ThrowArg(L, i, "boolean");
        return lua_toboolean(L, i) != 0;
    }
};

template <class T>
struct Arg<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> : ArgBase<T> {
    static const char* Name() { return "integer"; }
    static int Match(lua_State* L, int i) { return MatchInteger(L, i); }
    static T Get(lua_State* L, int i) {
        if (!MatchInteger(L, i))
            ThrowArg(L, i, lua_type(L, i) == LUA_TNUMBER ? "integer (got a fraction)" : "integer");
        return T(lua_tointeger(L, i));
    }
};

template <class T>
struct Arg<T, std::enable_if_t<std::is_enum_v<T>>> : ArgBase<T> {
    static const char* Name() { return "integer"; }
    static int Match(lua_State* L, int i) { return MatchInteger(L, i); }
    static T Get(lua_State* L, int i) {
        if (!MatchInteger(L, i)) ThrowArg(L, i, "integer");
        return T(lua_tointeger(L, i));
    }
};

template <class T>
struct Arg<T, std::enable_if_t<std::is_floating_point_v<T>>> : ArgBase<T> {
    static const char* Name() { return "number"; }
    static int Match(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TNUMBER) return 0;
        return lua_isinteger(L, i) ? 2 : 3;
    }
    static T Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TNUMBER) ThrowArg(L, i, "number");
        return T(lua_tonumber(L, i));
    }
};

inline int MatchString(lua_State* L, int i) {
    int t = lua_type(L, i);
    return t == LUA_TSTRING ? 3 : t == LUA_TNUMBER ? 1 : 0;
}
inline std::string_view GetString(lua_State* L, int i) {
    if (!MatchString(L, i)) ThrowArg(L, i, "string");
    size_t n = 0;
    const char* s = lua_tolstring(L, i, &n);
    return {s, n};
}

template <>
struct Arg<std::string> : ArgBase<std::string> {
    static const char* Name() { return "string"; }
    static int Match(lua_State* L, int i) { return MatchString(L, i); }
    static std::string Get(lua_State* L, int i) { return std::string(GetString(L, i)); }
};
template <>
struct Arg<std::string_view> : ArgBase<std::string_view> {
    static const char* Name() { return "string"; }
    static int Match(lua_State* L, int i) { return MatchString(L, i); }
    static std::string_view Get(lua_State* L, int i) { return GetString(L, i); }
};
template <>
struct Arg<const char*> : ArgBase<const char*> {
    static const char* Name() { return "string"; }
    static int Match(lua_State* L, int i) { return MatchString(L, i); }
    static const char* Get(lua_State* L, int i) { return GetString(L, i).data(); }
};

// Engine objects: T* takes nil and reads a destroyed object as null; T& needs a live object.
template <class T>
struct Arg<T*, std::enable_if_t<kIsObject<T>>> : ArgBase<T*> {
    static constexpr bool kOptional = true;  // a trailing nullable object may be left out
    static const char* Name() { return "object"; }
    static int Match(lua_State* L, int i) { return MatchUd(L, i, Info<std::remove_const_t<T>>(L), true); }
    static T* Get(lua_State* L, int i) {
        return static_cast<T*>(ToObject(L, i, Info<std::remove_const_t<T>>(L), true, true));
    }
};
template <class T>
struct ObjectRefArg : ArgBase<T*> {
    static const char* Name() { return "object"; }
    static int Match(lua_State* L, int i) { return MatchUd(L, i, Info<T>(L), false); }
    static T* Get(lua_State* L, int i) { return static_cast<T*>(ToObject(L, i, Info<T>(L), false, false)); }
    static T& Pass(T* p) { return *p; }
};
template <class T>
struct Arg<engine::Ref<T>> : ArgBase<engine::Ref<T>> {
    static const char* Name() { return "object"; }
    static int Match(lua_State* L, int i) { return MatchUd(L, i, Info<T>(L), true); }
    static engine::Ref<T> Get(lua_State* L, int i) {
        return engine::Ref<T>(static_cast<T*>(ToObject(L, i, Info<T>(L), true, true)));
    }
};

// Host objects (shared) and value types.
template <class T>
struct HostRefArg : ArgBase<T*> {
    static const char* Name() { return "object"; }
    static int Match(lua_State* L, int i) { return MatchUd(L, i, Info<T>(L), false); }
    static T* Get(lua_State* L, int i) { return static_cast<T*>(ToHost(L, i, Info<T>(L), false)); }
    static T& Pass(T* p) { return *p; }
};
template <class T>
struct Arg<T*, std::enable_if_t<kIsHostClass<T>>> : ArgBase<T*> {
    static constexpr bool kOptional = true;
    static const char* Name() { return "object"; }
    static int Match(lua_State* L, int i) { return MatchUd(L, i, Info<std::remove_const_t<T>>(L), true); }
    static T* Get(lua_State* L, int i) {
        return static_cast<T*>(ToHost(L, i, Info<std::remove_const_t<T>>(L), true));
    }
};
template <class T>
struct Arg<std::shared_ptr<T>> : ArgBase<std::shared_ptr<T>> {
    using E = std::remove_const_t<T>;
    static const char* Name() { return "object"; }
    static int Match(lua_State* L, int i) { return MatchUd(L, i, Info<E>(L), true); }
    static std::shared_ptr<T> Get(lua_State* L, int i) {
        std::shared_ptr<void> holder;
        void* p = ToHost(L, i, Info<E>(L), true, &holder);
        if (!p) return nullptr;
        return std::shared_ptr<T>(holder, static_cast<T*>(p));
    }
};
/// A value type passed by value or const reference: a copy of the script's value.
template <class T>
struct ValueArg : ArgBase<T> {
    static const char* Name() { return "value"; }
    static int Match(lua_State* L, int i) { return MatchUd(L, i, Info<T>(L), false); }
    static T Get(lua_State* L, int i) { return *static_cast<T*>(ToHost(L, i, Info<T>(L), false)); }
};
template <class T>
struct Arg<T, std::enable_if_t<IsScriptValue<T>::value && !std::is_same_v<T, TypeArg>>> : ValueArg<T> {};

template <class T>
struct Arg<std::optional<T>> : ArgBase<std::optional<T>> {
    static constexpr bool kOptional = true;
    static const char* Name() { return Arg<T>::Name(); }
    static int Match(lua_State* L, int i) { return lua_isnoneornil(L, i) ? 2 : Arg<T>::Match(L, i); }
    static std::optional<T> Get(lua_State* L, int i) {
        if (lua_isnoneornil(L, i)) return std::nullopt;
        return Arg<T>::Get(L, i);
    }
};

template <class T>
struct Arg<std::vector<T>> : ArgBase<std::vector<T>> {
    static const char* Name() { return "table"; }
    static int Match(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE ? 3 : 0; }
    static std::vector<T> Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TTABLE) ThrowArg(L, i, "table");
        std::vector<T> out;
        lua_Integer n = lua_Integer(lua_rawlen(L, i));
        out.reserve(size_t(n));
        int abs = lua_absindex(L, i);
        for (lua_Integer k = 1; k <= n; ++k) {
            lua_rawgeti(L, abs, k);
            try {
                out.push_back(Arg<T>::Get(L, -1));
            } catch (...) {
                lua_pop(L, 1);
                throw ArgError{i, std::string("table of ") + Arg<T>::Name() + " expected"};
            }
            lua_pop(L, 1);
        }
        return out;
    }
};

template <class M>
struct MapArg : ArgBase<M> {
    using K = typename M::key_type;
    using V = typename M::mapped_type;
    static const char* Name() { return "table"; }
    static int Match(lua_State* L, int i) { return lua_type(L, i) == LUA_TTABLE ? 3 : 0; }
    static M Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TTABLE) ThrowArg(L, i, "table");
        M out;
        const int abs = lua_absindex(L, i);
        const int top = lua_gettop(L);
        lua_pushnil(L);
        while (lua_next(L, abs)) {
            lua_pushvalue(L, -2);  // the key is read from a copy: converting it in place breaks lua_next
            try {
                K key = Arg<K>::Get(L, -1);
                out.insert_or_assign(std::move(key), Arg<V>::Get(L, -2));
            } catch (...) {
                lua_settop(L, top);
                throw ArgError{
                    i, std::string("table of ") + Arg<K>::Name() + " to " + Arg<V>::Name() + " expected"};
            }
            lua_pop(L, 2);
        }
        return out;
    }
};
template <class K, class V, class C, class A>
struct Arg<std::map<K, V, C, A>> : MapArg<std::map<K, V, C, A>> {};
template <class K, class V, class H, class E, class A>
struct Arg<std::unordered_map<K, V, H, E, A>> : MapArg<std::unordered_map<K, V, H, E, A>> {};

template <>
struct Arg<LuaRef> : ArgBase<LuaRef> {
    static const char* Name() { return "any"; }
    static int Match(lua_State*, int) { return 1; }
    static LuaRef Get(lua_State* L, int i) { return LuaRef::FromStack(L, i); }
};
template <>
struct Arg<LuaTable> : ArgBase<LuaTable> {
    static const char* Name() { return "table"; }
    static int Match(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TTABLE ? 3 : t <= LUA_TNIL ? 1 : 0;
    }
    static LuaTable Get(lua_State* L, int i) {
        if (!Match(L, i)) ThrowArg(L, i, "table");
        return LuaRef::FromStack(L, i);
    }
};
template <>
struct Arg<LuaFunction> : ArgBase<LuaFunction> {
    static const char* Name() { return "function"; }
    static int Match(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TFUNCTION ? 3 : t <= LUA_TNIL ? 1 : 0;
    }
    static LuaFunction Get(lua_State* L, int i) {
        if (!Match(L, i)) ThrowArg(L, i, "function");
        return LuaRef::FromStack(L, i);
    }
};
template <>
struct Arg<TypeArg> : ArgBase<TypeArg> {
    static const char* Name() { return "type"; }
    static int Match(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TSTRING || t == LUA_TTABLE ? 3 : 0;
    }
    static TypeArg Get(lua_State* L, int i) { return TypeArg{ToTypeArg(L, i)}; }
};

template <class R, class... A>
int HostFunctionCall(lua_State* L);

template <class R, class... A>
struct Arg<std::function<R(A...)>> : ArgBase<std::function<R(A...)>> {
    static const char* Name() { return "function"; }
    static int Match(lua_State* L, int i) {
        int t = lua_type(L, i);
        return t == LUA_TFUNCTION ? 3 : t <= LUA_TNIL ? 1 : 0;
    }
    static std::function<R(A...)> Get(lua_State* L, int i) {
        int t = lua_type(L, i);
        if (t <= LUA_TNIL) return {};
        if (t != LUA_TFUNCTION) ThrowArg(L, i, "function");
        if (lua_tocfunction(L, i) == &HostFunctionCall<R, A...>) {
            // A host function read back and handed in again is the host function itself.
            lua_getupvalue(L, i, 1);
            auto* host = static_cast<const std::function<R(A...)>*>(lua_touserdata(L, -1));
            lua_pop(L, 1);  // still held by the closure at i
            return *host;
        }
        return ScriptCallback<R, A...>{LuaRef::FromStack(L, i)};
    }
};

/// The raw state, for bindings that read their own arguments; takes no script argument.
template <>
struct Arg<lua_State*> : ArgBase<lua_State*> {
    static constexpr int kConsumes = 0;
    static const char* Name() { return "state"; }
    static int Match(lua_State*, int) { return 1; }
    static lua_State* Get(lua_State* L, int) { return L; }
};

template <class T>
struct Arg<Out<T>> : ArgBase<Out<T>> {
    static constexpr int kConsumes = 0;
    static const char* Name() { return "out"; }
    static int Match(lua_State*, int) { return 1; }
    static Out<T> Get(lua_State*, int) { return {}; }
    static int PushOut(lua_State* L, const Out<T>& o) {
        Push(L, o.value);
        return 1;
    }
};

/// A ref parameter (T& of a number, string or value type): takes the script's value, and its final value
/// comes back as an extra result.
template <class T>
struct RefArg : Arg<T> {
    using Storage = T;
    static T& Pass(T& s) { return s; }
    static int PushOut(lua_State* L, const T& v) {
        Push(L, v);
        return 1;
    }
};

template <class T>
constexpr bool kRefable =
    std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> || IsScriptValue<T>::value;

// Chooses the argument reader for a parameter type as declared.
template <class P>
auto PickArg() {
    using B = Bare<P>;
    if constexpr (std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>> &&
                  kRefable<B>)
        return std::type_identity<RefArg<B>>{};
    else if constexpr (std::is_reference_v<P> && kIsObject<B>)
        return std::type_identity<ObjectRefArg<B>>{};
    else if constexpr (std::is_lvalue_reference_v<P> && kIsHostClass<B> && !IsScriptValue<B>::value &&
                       !IsOut<B>::value && !IsSharedPtr<B>::value && !IsVector<B>::value &&
                       !IsOptional<B>::value && !std::is_base_of_v<LuaRef, B> && !IsStdFunction<B>::value &&
                       !IsRef<B>::value && !std::is_same_v<B, std::string> && !std::is_same_v<B, TypeArg> &&
                       !std::is_same_v<B, std::string_view>)
        return std::type_identity<HostRefArg<B>>{};
    else
        return std::type_identity<Arg<B>>{};
}
template <class P>
using ArgT = typename decltype(PickArg<P>())::type;

template <class... A>
constexpr std::array<int, sizeof...(A) + 1> Offsets() {
    std::array<int, sizeof...(A) + 1> off{};
    int consumes[] = {ArgT<A>::kConsumes..., 0};
    for (size_t i = 0; i < sizeof...(A); ++i)
        off[i + 1] = off[i] + consumes[i];
    return off;
}
/// The script arguments that must be given: up to the last one that is neither optional nor defaulted
/// (script arguments from `defaultsFrom` on have defaults).
template <class... A>
constexpr int MinArgs(int defaultsFrom = 1 << 20) {
    int n = 0, last = 0;
    bool opt[] = {ArgT<A>::kOptional..., false};
    int consumes[] = {ArgT<A>::kConsumes..., 0};
    for (size_t i = 0; i < sizeof...(A); ++i) {
        if (consumes[i] && !opt[i] && n < defaultsFrom) last = n + 1;
        n += consumes[i];
    }
    return last;
}

template <class Tuple>
struct ArgPack;
template <class... A>
struct ArgPack<std::tuple<A...>> {
    static constexpr int kMax = Offsets<A...>()[sizeof...(A)];
    static constexpr int kMin = MinArgs<A...>();
    static int RequiredArgs(int defaultsFrom) { return detail::MinArgs<A...>(defaultsFrom); }

    template <class R, class Call>
    static int Run(lua_State* L, int base, Call&& call) {
        return RunImpl<R>(L, base, call, std::index_sequence_for<A...>{});
    }
    template <class R, class Call, size_t... I>
    static int RunImpl(lua_State* L, [[maybe_unused]] int base, Call& call, std::index_sequence<I...>) {
        [[maybe_unused]] constexpr auto off = Offsets<A...>();
        std::tuple<typename ArgT<A>::Storage...> st{ArgT<A>::Get(L, base + off[I])...};
        int n = 0;
        if constexpr (std::is_void_v<R>) {
            call(ArgT<A>::Pass(std::get<I>(st))...);
        } else {
            decltype(auto) r = call(ArgT<A>::Pass(std::get<I>(st))...);
            Push(L, r);
            n = 1;
        }
        ((n += ArgT<A>::PushOut(L, std::get<I>(st))), ...);
        return n;
    }
    static int Score(lua_State* L, int base, int count, int defaultsFrom) {
        if (count > kMax) return 0;  // a missing argument is judged by its own reader below
        return ScoreImpl(L, base, count, defaultsFrom, std::index_sequence_for<A...>{});
    }
    template <size_t... I>
    static int ScoreImpl([[maybe_unused]] lua_State* L, [[maybe_unused]] int base, [[maybe_unused]] int count,
                         [[maybe_unused]] int defaultsFrom, std::index_sequence<I...>) {
        [[maybe_unused]] constexpr auto off = Offsets<A...>();
        int total = 1;
        bool ok = true;
        (
            [&] {
                using AT = ArgT<A>;
                if (!ok || AT::kConsumes == 0) return;
                int idx = base + off[I];
                if (off[I] >= count) {
                    if (!AT::kOptional && off[I] < defaultsFrom) ok = false;
                    return;
                }
                if (off[I] >= defaultsFrom && lua_isnil(L, idx)) {
                    total += 2;  // the default stands in, as for an optional argument
                    return;
                }
                int s = AT::Match(L, idx);
                if (s == 0) ok = false;
                total += s;
            }(),
            ...);
        return ok ? total : 0;
    }
    static std::string Signature() {
        std::string s = "(";
        bool first = true;
        ((ArgT<A>::kConsumes ? (s += first ? "" : ", ", s += ArgT<A>::Name(), first = false) : false), ...);
        return s + ")";
    }
};

template <class Tuple>
struct TupleTail;
template <>
struct TupleTail<std::tuple<>> {
    using Head = void;
    using type = std::tuple<>;
};
template <class H, class... T>
struct TupleTail<std::tuple<H, T...>> {
    using Head = H;
    using type = std::tuple<T...>;
};

template <class T>
void* SelfOf(lua_State* L) {
    if constexpr (kIsObject<T>)
        return ToObject(L, 1, Info<T>(L), false, false);
    else
        return ToHost(L, 1, Info<T>(L), false);
}

enum class CallKind { Instance, Static };

/// Calls F with the script's arguments. Never lets a C++ exception or a Lua error out: -1 means an error
/// is pending (RaiseStored raises it once this frame has unwound).
template <auto F, class T, CallKind K>
int Invoke(lua_State* L) noexcept {
    using Tr = FnTraits<decltype(F)>;
    try {
        if constexpr (K == CallKind::Instance && Tr::member) {
            T* self = static_cast<T*>(SelfOf<T>(L));
            using C = typename Tr::Class;
            return ArgPack<typename Tr::Args>::template Run<typename Tr::Ret>(
                L, 2, [self](auto&&... a) -> decltype(auto) {
                    return (static_cast<C*>(self)->*F)(std::forward<decltype(a)>(a)...);
                });
        } else if constexpr (K == CallKind::Instance) {
            using Tail = TupleTail<typename Tr::Args>;
            using First = typename Tail::Head;
            T* self = static_cast<T*>(SelfOf<T>(L));
            return ArgPack<typename Tail::type>::template Run<typename Tr::Ret>(
                L, 2, [self](auto&&... a) -> decltype(auto) {
                    if constexpr (std::is_pointer_v<First>)
                        return F(self, std::forward<decltype(a)>(a)...);
                    else
                        return F(*self, std::forward<decltype(a)>(a)...);
                });
        } else {
            return ArgPack<typename Tr::Args>::template Run<typename Tr::Ret>(
                L, 1, [](auto&&... a) -> decltype(auto) { return F(std::forward<decltype(a)>(a)...); });
        }
    } catch (...) {
        StoreException(L, K == CallKind::Instance);
        return -1;
    }
}

template <auto F, class T, CallKind K>
int Thunk(lua_State* L) {
#ifndef NDEBUG
    const int top0 = lua_gettop(L);
#endif
    int n = Invoke<F, T, K>(L);
    if (n < 0) return RaiseStored(L);
#ifndef NDEBUG
    CheckBalance(L, top0 + n, "bound call");
#endif
    return n;
}

/// The parameters of F that follow the object (an instance lambda takes the object first).
template <auto F, CallKind K>
using ScriptArgsOf = std::conditional_t<K == CallKind::Instance && !FnTraits<decltype(F)>::member,
                                        typename TupleTail<typename FnTraits<decltype(F)>::Args>::type,
                                        typename FnTraits<decltype(F)>::Args>;

// ---- default arguments ----
/// How a default is kept: views and C strings as an owned string, everything else as the parameter's type.
template <class P>
using DefaultStore =
    std::conditional_t<std::is_same_v<Bare<P>, std::string_view> || std::is_same_v<Bare<P>, const char*>,
                       std::string, Bare<P>>;
template <class Tuple>
struct ConsumedParams;
template <class... A>
struct ConsumedParams<std::tuple<A...>> {
    using type = decltype(std::tuple_cat(
        std::declval<
            std::conditional_t<ArgT<A>::kConsumes != 0, std::tuple<DefaultStore<A>>, std::tuple<>>>()...));
};
template <class Tuple, size_t First, class Seq>
struct TupleSlice;
template <class Tuple, size_t First, size_t... I>
struct TupleSlice<Tuple, First, std::index_sequence<I...>> {
    using type = std::tuple<std::tuple_element_t<First + I, Tuple>...>;
};

template <class Stored>
struct DefaultArgsOf final : DefaultArgs {
    Stored values;
    explicit DefaultArgsOf(Stored v) : values(std::move(v)) {}
    bool Push(lua_State* L, int k) const noexcept override {
        try {
            PushAt(L, k, std::make_index_sequence<std::tuple_size_v<Stored>>{});
            return true;
        } catch (...) {
            StoreException(L, false);
            return false;
        }
    }
    template <size_t... I>
    void PushAt(lua_State* L, int k, std::index_sequence<I...>) const {
        ((int(I) == k ? (detail::Push(L, std::get<I>(values)), true) : false) || ...);
    }
};

template <class Stored, class Given, size_t... I>
Stored ConvertDefaults(const Given& given, std::index_sequence<I...>) {
    static_assert(
        (std::is_constructible_v<std::tuple_element_t<I, Stored>, const std::tuple_element_t<I, Given>&> &&
         ...),
        "a default does not convert to its parameter's type");
    return Stored(std::tuple_element_t<I, Stored>(std::get<I>(given))...);
}

/// Defaults for the last sizeof...(V) script arguments of F.
template <auto F, CallKind K, class... V>
std::shared_ptr<const DefaultArgs> MakeDefaults(const std::tuple<V...>& given) {
    using All = typename ConsumedParams<ScriptArgsOf<F, K>>::type;
    constexpr size_t n = sizeof...(V), total = std::tuple_size_v<All>;
    static_assert(n <= total, "more defaults than script arguments");
    using Stored = typename TupleSlice<All, total - n, std::make_index_sequence<n>>::type;
    auto d = std::make_shared<DefaultArgsOf<Stored>>(
        ConvertDefaults<Stored>(given, std::make_index_sequence<n>{}));
    d->from = int(total - n);
    d->count = int(n);
    return d;
}

template <auto F, class T, CallKind K>
Overload MakeOverload(std::shared_ptr<const DefaultArgs> defaults = nullptr) {
    using P = ArgPack<ScriptArgsOf<F, K>>;
    const int min = defaults ? P::RequiredArgs(defaults->from) : P::kMin;
    return Overload{&Thunk<F, T, K>, min, P::kMax, &P::Score, P::Signature(), std::move(defaults)};
}

// ---- host functions read by scripts ----
template <class Fn>
inline char kHostFunctionMeta = 0;  // its address keys the metatable of boxed Fn values
template <class Fn>
int HostFunctionGc(lua_State* L) {
    static_cast<Fn*>(lua_touserdata(L, 1))->~Fn();
    return 0;
}
template <class R, class... A>
int HostFunctionInvoke(lua_State* L) noexcept {
    try {
        const auto& fn = *static_cast<const std::function<R(A...)>*>(lua_touserdata(L, lua_upvalueindex(1)));
        return ArgPack<std::tuple<A...>>::template Run<R>(L, 1, fn);
    } catch (...) {
        StoreException(L, false);
        return -1;
    }
}
template <class R, class... A>
int HostFunctionCall(lua_State* L) {
    int n = HostFunctionInvoke<R, A...>(L);
    if (n < 0) return RaiseStored(L);
    return n;
}
/// A callback as a Lua function: a script's own function as itself, a host function as a closure over a
/// copy (a new one each read), an empty one as nil.
template <class R, class... A>
void PushFunction(lua_State* L, const std::function<R(A...)>& f) {
    using Fn = std::function<R(A...)>;
    if (!f) {
        lua_pushnil(L);
        return;
    }
    if (auto* cb = f.template target<ScriptCallback<R, A...>>();
        cb && cb->fn.state() == ScriptState::From(L)->L()) {
        cb->fn.Push(L);
        return;
    }
    new (lua_newuserdatauv(L, sizeof(Fn), 0)) Fn(f);
    if (lua_rawgetp(L, LUA_REGISTRYINDEX, &kHostFunctionMeta<Fn>) != LUA_TTABLE) {
        lua_pop(L, 1);
        lua_createtable(L, 0, 1);
        lua_pushcfunction(L, &HostFunctionGc<Fn>);
        lua_setfield(L, -2, "__gc");
        lua_pushvalue(L, -1);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &kHostFunctionMeta<Fn>);
    }
    lua_setmetatable(L, -2);
    lua_pushcclosure(L, &HostFunctionCall<R, A...>, 1);
}

// ---- fields and properties ----
template <class M>
FieldKind KindOf() {
    using B = Bare<M>;
    if constexpr (std::is_same_v<B, bool>)
        return FieldKind::Bool;
    else if constexpr (std::is_enum_v<B>)
        return FieldKind::Enum;
    else if constexpr (std::is_integral_v<B>)
        return FieldKind::Int;
    else if constexpr (std::is_floating_point_v<B>)
        return FieldKind::Float;
    else if constexpr (std::is_same_v<B, std::string>)
        return FieldKind::String;
    else if constexpr (IsEvent<B>::value)
        return FieldKind::Event;
    else if constexpr (IsVector<B>::value)
        return FieldKind::List;
    else if constexpr (std::is_pointer_v<B> || IsRef<B>::value)
        return FieldKind::Object;
    else if constexpr (IsSharedPtr<B>::value)
        return FieldKind::Shared;
    else if constexpr (IsStdFunction<B>::value || std::is_base_of_v<LuaRef, B>)
        return FieldKind::Function;
    else if constexpr (IsScriptValue<B>::value)
        return FieldKind::Value;
    else
        return FieldKind::Other;
}
std::string CppTypeName(const std::type_info& t, FieldKind k);

// Conversions between Value and C++ (the template face). Registry-aware for enums and records.
template <class T, class = void>
struct Conv {
    static constexpr bool kSupported = false;
};
bool ToInt(const Value& v, int64_t& out, std::string& err);
bool ToFloat(const Value& v, double& out, std::string& err);
bool ToEnum(const Value& v, const std::type_info& t, const TypeRegistry& reg, int64_t& out, std::string& err);
bool ToMath(const Value& v, Value::Kind want, float* out, int n, std::string& err);
Object* ToObjectValue(const Value& v, std::string& err);
bool ToSharedValue(const Value& v, const std::type_info& t, const TypeRegistry& reg, SharedValue& out,
                   std::string& err);
bool SetRecordFields(void* rec, const std::type_info& t, const Value& v, const TypeRegistry& reg,
                     std::string& err);
bool GetRecordFields(const void* rec, const std::type_info& t, const TypeRegistry& reg, Value& out);

template <>
struct Conv<bool> {
    static constexpr bool kSupported = true;
    static bool From(const Value& v, bool& out, const TypeRegistry&, std::string& err) {
        if (auto* b = v.As<bool>()) return out = *b, true;
        err = std::string("boolean expected, got ") + v.KindName();
        return false;
    }
    static Value To(bool b, const TypeRegistry&) { return Value(b); }
};
template <class T>
struct Conv<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr bool kSupported = true;
    static bool From(const Value& v, T& out, const TypeRegistry&, std::string& err) {
        int64_t i;
        if (!ToInt(v, i, err)) return false;
        out = T(i);
        return true;
    }
    static Value To(T v, const TypeRegistry&) { return Value(int64_t(v)); }
};
template <class T>
struct Conv<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr bool kSupported = true;
    static bool From(const Value& v, T& out, const TypeRegistry&, std::string& err) {
        double d;
        if (!ToFloat(v, d, err)) return false;
        out = T(d);
        return true;
    }
    static Value To(T v, const TypeRegistry&) { return Value(double(v)); }
};
template <class T>
struct Conv<T, std::enable_if_t<std::is_enum_v<T>>> {
    static constexpr bool kSupported = true;
    static bool From(const Value& v, T& out, const TypeRegistry& reg, std::string& err) {
        int64_t i;
        if (!ToEnum(v, typeid(T), reg, i, err)) return false;
        out = T(i);
        return true;
    }
    static Value To(T v, const TypeRegistry&) { return Value(int64_t(v)); }
};
template <>
struct Conv<std::string> {
    static constexpr bool kSupported = true;
    static bool From(const Value& v, std::string& out, const TypeRegistry&, std::string& err) {
        if (auto* s = v.As<std::string>()) return out = *s, true;
        err = std::string("string expected, got ") + v.KindName();
        return false;
    }
    static Value To(const std::string& s, const TypeRegistry&) { return Value(s); }
};
template <class T, Value::Kind K, int N>
struct MathConv {
    static constexpr bool kSupported = true;
    static bool From(const Value& v, T& out, const TypeRegistry&, std::string& err) {
        static_assert(sizeof(T) == N * sizeof(float));
        float f[N];
        if (!ToMath(v, K, f, N, err)) return false;
        std::memcpy(&out, f, sizeof f);
        return true;
    }
    static Value To(const T& v, const TypeRegistry&) { return Value(v); }
};
template <>
struct Conv<Vector2> : MathConv<Vector2, Value::Kind::Vector2, 2> {};
template <>
struct Conv<Vector3> : MathConv<Vector3, Value::Kind::Vector3, 3> {};
template <>
struct Conv<Vector4> : MathConv<Vector4, Value::Kind::Vector4, 4> {};
template <>
struct Conv<Quaternion> : MathConv<Quaternion, Value::Kind::Quaternion, 4> {};
template <>
struct Conv<Color> : MathConv<Color, Value::Kind::Color, 4> {};
template <>
struct Conv<Rect> : MathConv<Rect, Value::Kind::Rect, 4> {};

template <class T>
struct Conv<T*, std::enable_if_t<kIsObject<T>>> {
    static constexpr bool kSupported = true;
    static bool From(const Value& v, T*& out, const TypeRegistry&, std::string& err) {
        if (v.IsNil()) return out = nullptr, true;
        Object* o = ToObjectValue(v, err);
        if (!o) return false;
        out = dynamic_cast<T*>(o);
        if (!out) err = "object of the wrong type";
        return out != nullptr;
    }
    static Value To(const T* p, const TypeRegistry&) { return p ? Value(p->Id()) : Value(); }
};
template <class T>
struct Conv<engine::Ref<T>> {
    static constexpr bool kSupported = true;
    static bool From(const Value& v, engine::Ref<T>& out, const TypeRegistry& reg, std::string& err) {
        T* p = nullptr;
        if (!Conv<T*>::From(v, p, reg, err)) return false;
        out = engine::Ref<T>(p);
        return true;
    }
    static Value To(const engine::Ref<T>& r, const TypeRegistry&) {
        return r.IsNull() ? Value() : Value(r.Id());
    }
};
template <class T>
struct Conv<std::shared_ptr<T>> {
    static constexpr bool kSupported = true;
    static bool From(const Value& v, std::shared_ptr<T>& out, const TypeRegistry& reg, std::string& err) {
        if (v.IsNil()) return out.reset(), true;
        SharedValue s;
        if (!ToSharedValue(v, typeid(T), reg, s, err)) return false;
        out = std::shared_ptr<T>(s.holder, static_cast<T*>(s.ptr));
        return true;
    }
    static Value To(const std::shared_ptr<T>& p, const TypeRegistry& reg) {
        if (!p) return Value();
        return Value(
            SharedValue{p, const_cast<void*>(static_cast<const void*>(p.get())), reg.ByCpp(typeid(T))});
    }
};
template <class T>
struct Conv<std::vector<T>, std::enable_if_t<Conv<T>::kSupported>> {
    static constexpr bool kSupported = true;
    static bool From(const Value& v, std::vector<T>& out, const TypeRegistry& reg, std::string& err) {
        auto* l = v.As<Value::List>();
        if (!l) {
            err = std::string("list expected, got ") + v.KindName();
            return false;
        }
        std::vector<T> tmp(l->size());
        for (size_t i = 0; i < l->size(); ++i)
            if (!Conv<T>::From((*l)[i], tmp[i], reg, err)) {
                err = "item " + std::to_string(i) + ": " + err;
                return false;
            }
        out = std::move(tmp);
        return true;
    }
    static Value To(const std::vector<T>& v, const TypeRegistry& reg) {
        Value::List l;
        l.reserve(v.size());
        for (const auto& e : v)
            l.push_back(Conv<T>::To(e, reg));
        return Value(std::move(l));
    }
};
// Records: a registered value type whose fields come from a map.
template <class T>
struct Conv<
    T, std::enable_if_t<
           IsScriptValue<T>::value && std::is_default_constructible_v<T> && !std::is_same_v<T, Vector2> &&
           !std::is_same_v<T, Vector3> && !std::is_same_v<T, Vector4> && !std::is_same_v<T, Quaternion> &&
           !std::is_same_v<T, Color> && !std::is_same_v<T, Rect> && !std::is_same_v<T, Matrix4x4>>> {
    static constexpr bool kSupported = true;
    static bool From(const Value& v, T& out, const TypeRegistry& reg, std::string& err) {
        T tmp{};
        if (!SetRecordFields(&tmp, typeid(T), v, reg, err)) return false;
        out = std::move(tmp);
        return true;
    }
    static Value To(const T& v, const TypeRegistry& reg) {
        Value out;
        GetRecordFields(&v, typeid(T), reg, out);
        return out;
    }
};

/// Reads a member through a getter (member pointer to data, member function, or a callable on T).
template <auto G, class T>
decltype(auto) ReadMember(T& self) {
    using GT = decltype(G);
    if constexpr (std::is_member_object_pointer_v<GT>)
        return (self.*G);
    else if constexpr (std::is_member_function_pointer_v<GT>)
        return (self.*G)();
    else
        return G(self);
}
template <auto S, class T, class V>
void WriteMember(T& self, V&& v) {
    using ST = decltype(S);
    if constexpr (std::is_member_object_pointer_v<ST>)
        self.*S = std::forward<V>(v);
    else if constexpr (std::is_member_function_pointer_v<ST>)
        (self.*S)(std::forward<V>(v));
    else
        S(self, std::forward<V>(v));
}
/// A static variable as a property: V is its address.
template <auto V>
const std::remove_pointer_t<decltype(V)>& ReadStatic() {
    return *V;
}
template <auto V>
void WriteStatic(const std::remove_pointer_t<decltype(V)>& v) {
    *V = v;
}
template <class C, class M>
M MemberTypeOf(M C::*);
template <auto S>
auto SetterArgType() {
    using ST = decltype(S);
    if constexpr (std::is_member_object_pointer_v<ST>) {
        return std::type_identity<Bare<decltype(MemberTypeOf(S))>>{};
    } else {
        using Tr = FnTraits<ST>;
        if constexpr (Tr::member)
            return std::type_identity<Bare<std::tuple_element_t<0, typename Tr::Args>>>{};
        else
            return std::type_identity<Bare<std::tuple_element_t<1, typename Tr::Args>>>{};
    }
}
template <auto G, class T>
int GetterInvoke(lua_State* L) noexcept {
    try {
        T* self = static_cast<T*>(SelfOf<T>(L));
        Push(L, ReadMember<G>(*self));
        return 1;
    } catch (...) {
        StoreException(L, true);
        return -1;
    }
}
template <auto G, class T>
int Getter(lua_State* L) {
    int n = GetterInvoke<G, T>(L);
    if (n < 0) return RaiseStored(L);
    return n;
}
template <auto S, class T, class V>
int SetterInvoke(lua_State* L) noexcept {
    try {
        T* self = static_cast<T*>(SelfOf<T>(L));
        using AT = ArgT<V>;
        typename AT::Storage v = AT::Get(L, 2);
        WriteMember<S>(*self, AT::Pass(v));
        return 0;
    } catch (...) {
        StoreException(L, true);
        return -1;
    }
}
template <auto S, class T, class V>
int Setter(lua_State* L) {
    int n = SetterInvoke<S, T, V>(L);
    if (n < 0) return RaiseStored(L);
    return 0;
}

template <auto G, class T, class M>
bool GetValueFace(const void* self, Value& out, const TypeRegistry& reg) {
    if constexpr (Conv<Bare<M>>::kSupported) {
        out = Conv<Bare<M>>::To(ReadMember<G>(*static_cast<T*>(const_cast<void*>(self))), reg);
        return true;
    } else {
        return false;
    }
}
template <auto S, class T, class M>
bool SetValueFace(void* self, const Value& v, const TypeRegistry& reg, std::string& err) {
    if constexpr (Conv<Bare<M>>::kSupported) {
        Bare<M> tmp{};
        if (!Conv<Bare<M>>::From(v, tmp, reg, err)) return false;
        WriteMember<S>(*static_cast<T*>(self), std::move(tmp));
        return true;
    } else {
        err = "not settable from a template";
        return false;
    }
}

// ---- events ----
struct EventOps {
    int (*add)(lua_State* L, int ownerIdx, int fnIdx);
    int (*remove)(lua_State* L, int ownerIdx, int fnIdx);
};
template <class... A>
void AddLuaHandler(engine::Event<A...>& ev, lua_State* L, int fnIdx) {
    if (lua_type(L, fnIdx) != LUA_TFUNCTION) ThrowArg(L, fnIdx, "function");
    LuaRef ref = LuaRef::FromStack(L, fnIdx);
    const void* key = lua_topointer(L, fnIdx);
    // A handler outlives its environment when the scripts are reset or closed while C++ still raises the
    // event (objects torn down after the state, for one): it then has nobody to call and does nothing.
    ev.Add(key, [ref](A... a) {
        if (ref.state()) CallLua<void>(ref, a...);
    });
}
template <class... A>
void RemoveLuaHandler(engine::Event<A...>& ev, lua_State* L, int fnIdx) {
    if (lua_type(L, fnIdx) != LUA_TFUNCTION) ThrowArg(L, fnIdx, "function");
    ev.RemoveKey(lua_topointer(L, fnIdx));
}
/// The event behind E for the owner at ownerIdx (E: a member pointer, or a function returning the event).
template <auto E, class T>
auto& EventOf(lua_State* L, int ownerIdx) {
    using ET = decltype(E);
    if constexpr (std::is_member_object_pointer_v<ET>) {
        lua_getiuservalue(L, ownerIdx, 1);
        T* self;
        try {
            self = static_cast<T*>(kIsObject<T> ? ToObject(L, -1, Info<T>(L), false, false)
                                                : ToHost(L, -1, Info<T>(L), false));
        } catch (...) {
            lua_pop(L, 1);
            throw;
        }
        lua_pop(L, 1);
        return self->*E;
    } else {
        return E();
    }
}
template <auto E, class T>
struct EventOpsFor {
    static int Add(lua_State* L, int ownerIdx, int fnIdx) {
        AddLuaHandler(EventOf<E, T>(L, ownerIdx), L, fnIdx);
        return 0;
    }
    static int Remove(lua_State* L, int ownerIdx, int fnIdx) {
        RemoveLuaHandler(EventOf<E, T>(L, ownerIdx), L, fnIdx);
        return 0;
    }
    static constexpr EventOps kOps{&Add, &Remove};
};
template <auto E, class T>
int EventGetter(lua_State* L) {
    PushEventProxy(L, &EventOpsFor<E, T>::kOps, std::is_member_object_pointer_v<decltype(E)> ? 1 : 0);
    return 1;
}

// ---- calling Lua from C++ ----
template <class R, class... A>
R CallLua(const LuaRef& fn, A&&... args) {
    lua_State* L = fn.state();
    if (!L) throw ScriptError("script environment closed");
    const int top = lua_gettop(L);
    lua_pushnil(L);  // slot for the traceback handler, filled by PCallOrThrow
    fn.Push(L);
    (Push(L, args), ...);
    constexpr int nres = std::is_void_v<R> ? 0 : 1;
    PCallOrThrow(L, top, int(sizeof...(A)), nres);
    if constexpr (std::is_void_v<R>) {
        lua_settop(L, top);
    } else {
        using AT = ArgT<R>;
        try {
            typename AT::Storage r = AT::Get(L, -1);
            lua_settop(L, top);
            return R(AT::Pass(r));
        } catch (const ArgError& e) {
            lua_settop(L, top);
            throw ScriptError("bad result of script callback (" + e.text + ")");
        }
    }
}

}  // namespace detail

/// Calls a script function with host arguments; a script error throws ScriptError.
template <class R = void, class... A>
R Call(const LuaRef& fn, A&&... args) {
    return detail::CallLua<R>(fn, std::forward<A>(args)...);
}

// ---- declaration builders ----
namespace detail {
TypeInfo& NewType(TypeRegistry& reg, std::string name, TypeKind kind, const std::type_info& cpp,
                  const std::type_info* base);
MethodInfo& MethodSlot(std::vector<MethodInfo>& list, const TypeInfo& owner, std::string name, bool isStatic);
}  // namespace detail

/// Values for the trailing script arguments that a script may leave out or pass as nil, the last parameters'
/// in order: `.Method<&Transform::SetParent>(Defaults(true))`. Each converts to its parameter's type.
template <class... V>
struct DefaultValues {
    std::tuple<V...> values;
};
template <class... V>
DefaultValues<std::decay_t<V>...> Defaults(V&&... v) {
    return {std::tuple<std::decay_t<V>...>(std::forward<V>(v)...)};
}

/// Static members shared by every builder. Each entry has a shorthand without the name, taking the script
/// name from the C++ member's own (`.StaticMethod<&Physics::Raycast>()` is "Raycast").
template <class Self>
class StaticMembers {
public:
    template <auto F, class... V>
    Self& StaticMethod(std::string name, DefaultValues<V...> defaults = {}) {
        detail::MethodSlot(info().staticMethods, info(), std::move(name), true)
            .overloads.push_back(detail::MakeOverload<F, void, detail::CallKind::Static>(
                Defaulted<F, detail::CallKind::Static>(defaults)));
        return self();
    }
    template <auto F, class... V>
    Self& StaticMethod(DefaultValues<V...> defaults = {}) {
        return StaticMethod<F>(detail::ScriptNameOf<F>(), defaults);
    }
    /// G: a function returning the value, or the address of a static variable (writable unless const);
    /// S: a function taking the value (or nullptr for read-only).
    template <auto G, auto S = nullptr>
    Self& StaticProperty(std::string name, uint32_t usage = kScript | kDebug) {
        if constexpr (kIsVariable<G>) {
            using VT = std::remove_pointer_t<decltype(G)>;
            if constexpr (std::is_const_v<VT>)
                return StaticProperty<&detail::ReadStatic<G>>(std::move(name), usage);
            else
                return StaticProperty<&detail::ReadStatic<G>, &detail::WriteStatic<G>>(std::move(name),
                                                                                       usage);
        } else {
            FieldInfo f;
            f.name = std::move(name);
            f.usage = usage;
            f.owner = &info();
            f.isStatic = true;
            using GR = typename detail::FnTraits<decltype(G)>::Ret;
            f.kind = detail::KindOf<GR>();
            f.typeName = detail::CppTypeName(typeid(detail::Bare<GR>), f.kind);
            f.luaGet = &detail::Thunk<G, void, detail::CallKind::Static>;
            if constexpr (!std::is_same_v<decltype(S), std::nullptr_t>)
                f.luaSet = &detail::Thunk<S, void, detail::CallKind::Static>;
            else
                f.readOnly = true;
            info().statics.push_back(std::move(f));
            return self();
        }
    }
    template <auto G, auto S = nullptr>
    Self& StaticProperty(uint32_t usage = kScript | kDebug) {
        return StaticProperty<G, S>(detail::ScriptNameOf<G>(), usage);
    }
    /// E: a function returning the engine::Event by reference.
    template <auto E>
    Self& StaticEvent(std::string name) {
        FieldInfo f;
        f.name = std::move(name);
        f.usage = kScript | kDebug;
        f.owner = &info();
        f.isStatic = true;
        f.kind = FieldKind::Event;
        f.typeName = "event";
        f.readOnly = true;
        f.luaGet = &detail::EventGetter<E, void>;
        info().statics.push_back(std::move(f));
        return self();
    }
    template <auto E>
    Self& StaticEvent() {
        return StaticEvent<E>(detail::ScriptNameOf<E>());
    }
    /// A raw Lua C function as a static (for variadic helpers).
    Self& StaticRaw(std::string name, LuaFn fn) {
        detail::MethodSlot(info().staticMethods, info(), std::move(name), true)
            .overloads.push_back(
                Overload{fn, 0, 255, [](lua_State*, int, int, int) { return 1; }, "(...)", {}});
        return self();
    }
    TypeInfo& info() { return *static_cast<Self*>(this)->m_info; }

protected:
    template <auto G>
    static constexpr bool kIsVariable =
        std::is_pointer_v<decltype(G)> && !std::is_function_v<std::remove_pointer_t<decltype(G)>>;
    template <auto F, detail::CallKind K, class... V>
    static std::shared_ptr<const DefaultArgs> Defaulted(const DefaultValues<V...>& d) {
        if constexpr (sizeof...(V) == 0)
            return nullptr;
        else
            return detail::MakeDefaults<F, K>(d.values);
    }

private:
    Self& self() { return *static_cast<Self*>(this); }
};

/// Declares an engine object type (T derived from engine::Object), a shared host type, or a value type,
/// with its script base. Bases are declared first. Every member entry has a shorthand without the name that
/// takes the script name from the C++ member's own: `.Field<&Unit::hp>()` is "hp".
template <class T, class Base = void>
class Class : public StaticMembers<Class<T, Base>> {
    using Statics = StaticMembers<Class<T, Base>>;

public:
    Class(TypeRegistry& reg, std::string name) {
        constexpr TypeKind kind = detail::kIsObject<T>      ? TypeKind::Class
                                  : IsScriptValue<T>::value ? TypeKind::Value
                                                            : TypeKind::Shared;
        m_info = &detail::NewType(
            reg, std::move(name), kind, typeid(T),
            std::is_void_v<Base> ? nullptr : &typeid(std::conditional_t<std::is_void_v<Base>, int, Base>));
        if constexpr (!std::is_void_v<Base>)
            static_assert(std::is_base_of_v<Base, T>, "the script base must be a C++ base");
        if constexpr (kind == TypeKind::Class) {
            m_info->fromObject = [](Object* o) -> void* { return static_cast<T*>(o); };
            if constexpr (std::is_base_of_v<Component, T> && std::is_default_constructible_v<T> &&
                          !std::is_abstract_v<T>)
                m_info->createComponent = []() -> std::unique_ptr<Component> {
                    return std::make_unique<T>();
                };
        } else if constexpr (kind == TypeKind::Shared) {
            if constexpr (!std::is_void_v<Base>) {
                m_info->toBase = [](void* p) -> void* { return static_cast<Base*>(static_cast<T*>(p)); };
                m_info->fromBase = [](void* p) -> void* { return static_cast<T*>(static_cast<Base*>(p)); };
            }
        } else {
            m_info->valueSize = sizeof(T);
            m_info->valueCopy = [](void* dst, const void* src) { new (dst) T(*static_cast<const T*>(src)); };
            if constexpr (!std::is_trivially_destructible_v<T>)
                m_info->valueDestroy = [](void* p) { static_cast<T*>(p)->~T(); };
        }
    }

    /// Adds members to a type declared in another module (its statics, say); throws std::logic_error when
    /// the type is not declared yet.
    static Class Extend(TypeRegistry& reg) {
        const TypeInfo* t = reg.ByCpp(typeid(T));
        if (!t) throw std::logic_error("extending an undeclared script type");
        return Class(reg.Mutable(t));
    }

    /// A data member (M: &T::member). Events are declared with Event; a std::function member is a callback
    /// field that scripts set (nil clears it) and read back as the same function.
    template <auto M>
    Class& Field(std::string name, uint32_t usage = kAllUsage) {
        using MT = decltype(detail::MemberTypeOf(M));
        static_assert(!IsEvent<MT>::value, "declare events with Event<>");
        return AddField<M, M, MT>(std::move(name), usage, false);
    }
    template <auto M>
    Class& Field(uint32_t usage = kAllUsage) {
        return Field<M>(detail::ScriptNameOf<M>(), usage);
    }
    /// A read-only data member.
    template <auto M>
    Class& ReadOnlyField(std::string name, uint32_t usage = kScript | kDebug) {
        using MT = decltype(detail::MemberTypeOf(M));
        return AddField<M, nullptr, MT>(std::move(name), usage, true);
    }
    template <auto M>
    Class& ReadOnlyField(uint32_t usage = kScript | kDebug) {
        return ReadOnlyField<M>(detail::ScriptNameOf<M>(), usage);
    }
    /// G: a const member function, or a callable on (const T&); S: a member function or callable on (T&, v),
    /// or nullptr for read-only. The shorthand takes the name of G.
    template <auto G, auto S = nullptr>
    Class& Property(std::string name, uint32_t usage = kAllUsage) {
        using MT = detail::Bare<decltype(detail::ReadMember<G>(std::declval<T&>()))>;
        return AddField<G, S, MT>(std::move(name), usage, std::is_same_v<decltype(S), std::nullptr_t>);
    }
    template <auto G, auto S = nullptr>
    Class& Property(uint32_t usage = kAllUsage) {
        return Property<G, S>(detail::ScriptNameOf<G>(), usage);
    }
    /// An instance method: a member function, or a callable whose first parameter is T& (or T*). Declaring
    /// the same name again adds an overload.
    template <auto F, class... V>
    Class& Method(std::string name, DefaultValues<V...> defaults = {}) {
        detail::MethodSlot(m_info->methods, *m_info, std::move(name), false)
            .overloads.push_back(detail::MakeOverload<F, T, detail::CallKind::Instance>(
                Statics::template Defaulted<F, detail::CallKind::Instance>(defaults)));
        return *this;
    }
    template <auto F, class... V>
    Class& Method(DefaultValues<V...> defaults = {}) {
        return Method<F>(detail::ScriptNameOf<F>(), defaults);
    }
    /// A multicast event member (&T::OnSomething of type engine::Event<...>).
    template <auto E>
    Class& Event(std::string name) {
        FieldInfo f;
        f.name = std::move(name);
        f.usage = kScript | kDebug;
        f.owner = m_info;
        f.kind = FieldKind::Event;
        f.typeName = "event";
        f.readOnly = true;
        f.luaGet = &detail::EventGetter<E, T>;
        m_info->fields.push_back(std::move(f));
        return *this;
    }
    template <auto E>
    Class& Event() {
        return Event<E>(detail::ScriptNameOf<E>());
    }
    /// A constructor called as Type(...): F returns T (value types), T* (objects) or std::shared_ptr<T>.
    template <auto F, class... V>
    Class& Constructor(DefaultValues<V...> defaults = {}) {
        if (m_info->constructor.name.empty()) {
            m_info->constructor.name = m_info->name;
            m_info->constructor.owner = m_info;
            m_info->constructor.isStatic = true;
        }
        m_info->constructor.overloads.push_back(detail::MakeOverload<F, void, detail::CallKind::Static>(
            Statics::template Defaulted<F, detail::CallKind::Static>(defaults)));
        return *this;
    }
    /// A metamethod ("__add", "__eq", "__tostring", ...), called with its operands.
    template <auto F>
    Class& Meta(std::string name) {
        detail::MethodSlot(m_info->metamethods, *m_info, std::move(name), true)
            .overloads.push_back(detail::MakeOverload<F, void, detail::CallKind::Static>());
        return *this;
    }

private:
    friend class StaticMembers<Class<T, Base>>;
    explicit Class(TypeInfo* info) : m_info(info) {}
    template <auto G, auto S, class MT>
    Class& AddField(std::string name, uint32_t usage, bool readOnly) {
        FieldInfo f;
        f.name = std::move(name);
        f.usage = usage;
        f.owner = m_info;
        f.kind = detail::KindOf<MT>();
        f.typeName = detail::CppTypeName(typeid(MT), f.kind);
        f.readOnly = readOnly;
        f.luaGet = &detail::Getter<G, T>;
        f.getValue = &detail::GetValueFace<G, T, MT>;
        if constexpr (!std::is_same_v<decltype(S), std::nullptr_t>) {
            using V = std::conditional_t<std::is_member_object_pointer_v<decltype(S)>, MT,
                                         typename decltype(detail::SetterArgType<S>())::type>;
            f.luaSet = &detail::Setter<S, T, V>;
            if constexpr (detail::Conv<detail::Bare<V>>::kSupported)
                f.setValue = &detail::SetValueFace<S, T, detail::Bare<V>>;
        }
        m_info->fields.push_back(std::move(f));
        return *this;
    }
    TypeInfo* m_info;
};

/// A type with statics only ("Time", "Random").
class Static : public StaticMembers<Static> {
public:
    Static(TypeRegistry& reg, std::string name);

private:
    friend class StaticMembers<Static>;
    TypeInfo* m_info;
};

/// An enumeration as a table of integers. Flags combine with Lua's bitwise operators.
template <class E>
class Enum {
public:
    Enum(TypeRegistry& reg, std::string name)
        : m_info(&detail::NewType(reg, std::move(name), TypeKind::Enum, typeid(E), nullptr)) {}
    Enum& Value(std::string name, E v) {
        m_info->enumValues.emplace_back(std::move(name), int64_t(v));
        return *this;
    }
    TypeInfo& info() { return *m_info; }

private:
    TypeInfo* m_info;
};

}  // namespace engine::script
