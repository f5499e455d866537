// Calling bound C++ from scripts (thunks, overloads, defaults) and scripts from C++.
// Part of the binder: include engine/script/Bind.h, never this header alone.
#pragma once

#include "engine/script/bind/Args.h"

namespace engine::script {
namespace detail {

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
T* SelfOf(lua_State* L) {
    if constexpr (kIsObject<T>) {
        const ScriptState::BoundType b = ScriptState::From(L)->Bound(CppId<T>(), typeid(T));
        if (Object* o = ExactObject(L, 1, b.metatable)) return static_cast<T*>(o);
        return static_cast<T*>(ToObject(L, 1, b.info, false, false));
    } else {
        return static_cast<T*>(ToHost(L, 1, Info<T>(L), false));
    }
}

enum class CallKind { Instance, Static };

/// Calls F with the script's arguments. Never lets a C++ exception or a Lua error out: -1 means an error
/// is pending (RaiseStored raises it once this frame has unwound).
template <auto F, class T, CallKind K>
int Invoke(lua_State* L) noexcept {
    using Tr = FnTraits<decltype(F)>;
    try {
        if constexpr (K == CallKind::Instance && Tr::member) {
            T* self = SelfOf<T>(L);
            using C = typename Tr::Class;
            return ArgPack<typename Tr::Args>::template Run<typename Tr::Ret>(
                L, 2, [self](auto&&... a) -> decltype(auto) {
                    return (static_cast<C*>(self)->*F)(std::forward<decltype(a)>(a)...);
                });
        } else if constexpr (K == CallKind::Instance) {
            using Tail = TupleTail<typename Tr::Args>;
            using First = typename Tail::Head;
            T* self = SelfOf<T>(L);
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
// The script arguments' parameter types, each wrapped (any type may be named, abstract ones too); only the
// defaulted tail is ever stored.
template <class Tuple>
struct ConsumedParams;
template <class... A>
struct ConsumedParams<std::tuple<A...>> {
    using type = decltype(std::tuple_cat(
        std::declval<std::conditional_t<ArgT<A>::kConsumes != 0, std::tuple<std::type_identity<A>>,
                                        std::tuple<>>>()...));
};
template <class Tuple, size_t First, class Seq>
struct TupleSlice;
template <class Tuple, size_t First, size_t... I>
struct TupleSlice<Tuple, First, std::index_sequence<I...>> {
    using type = std::tuple<DefaultStore<typename std::tuple_element_t<First + I, Tuple>::type>...>;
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

// ---- calling Lua from C++ ----
template <class R, class... A>
R CallLua(const LuaRef& fn, A&&... args) {
    lua_State* L = fn.PushCall();
    (Push(L, args), ...);
    constexpr int nargs = int(sizeof...(A)), nres = std::is_void_v<R> ? 0 : 1;
    // The handler stays below the function and its arguments, then below the result: indices relative to
    // the top spare reading the stack's height on every call.
    if (lua_pcall(L, nargs, nres, -(nargs + 2)) != LUA_OK) ThrowCallError(L, lua_gettop(L) - 2);
    if constexpr (std::is_void_v<R>) {
        lua_settop(L, -2);
    } else {
        using AT = ArgT<R>;
        try {
            typename AT::Storage r = AT::Get(L, -1);
            lua_settop(L, -3);
            return R(AT::Pass(r));
        } catch (const ArgError& e) {
            lua_settop(L, -3);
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

}  // namespace engine::script
