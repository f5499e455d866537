// Reading script arguments into C++ parameters, and choosing among overloads.
// Part of the binder: include engine/script/Bind.h, never this header alone.
#pragma once

#include "engine/script/bind/Push.h"

namespace engine::script {
namespace detail {

// ---- reading arguments ----

inline int MatchInteger(lua_State* L, int idx) {
    // Strings are refused even when they look like numbers, which Lua's own conversions would
    // accept. A true integer gets the top score of 3.
    if (lua_type(L, idx) != LUA_TNUMBER) return 0;
    if (lua_isinteger(L, idx)) return 3;
    lua_Integer i;
    // lua_numbertointeger checks the range and then truncates, so the comparison is needed to
    // catch fractions: 2.0 scores 1, while 2.5 truncates to 2, differs and scores 0.
    return lua_numbertointeger(lua_tonumber(L, idx), &i) && lua_Number(i) == lua_tonumber(L, idx) ? 1 : 0;
}

// Left undefined, so a parameter type with no reader fails to compile. The second parameter lets
// the partial specializations below select whole families of types with enable_if_t.
template <class T, class = void>
struct Arg;

// Arguments are converted without raising Lua errors: a bad one throws ArgError, which the thunk turns
// into a Lua error after every C++ temporary is gone.
template <class T>
struct ArgBase {
    // How many script arguments the reader takes. Offsets adds these up to place each parameter,
    // so a reader that takes nothing from the script must override it with 0.
    static constexpr int kConsumes = 1;
    static constexpr bool kOptional = false;
    using Storage = T;
    // Turns the stored value into what the C++ function receives. Readers that store a pointer for
    // a reference parameter replace it.
    static T& Pass(T& s) { return s; }
    // Returns how many extra results it pushed after the call; an ordinary input parameter has
    // none.
    static int PushOut(lua_State*, const T&) { return 0; }
};

template <>
struct Arg<bool> : ArgBase<bool> {
    static const char* Name() { return "boolean"; }
    // Only real booleans match. Lua's truthiness would make every value acceptable and blur the
    // choice between overloads.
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
        if (lua_isinteger(L, i)) return T(lua_tointegerx(L, i, nullptr));  // the common case, two calls
        if (!MatchInteger(L, i))
            ThrowArg(L, i, lua_type(L, i) == LUA_TNUMBER ? "integer (got a fraction)" : "integer");
        // Reached only by a float with a whole value, such as 4.0, which lua_tointeger converts to
        // 4.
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
        // An integer fits a floating parameter, but less well than an integer one. With overloads
        // (int) and (double), the script value 3 scores 3 against 2, and 3.0 scores 1 against 3.
        return lua_isinteger(L, i) ? 2 : 3;
    }
    static T Get(lua_State* L, int i) {
        if (lua_type(L, i) != LUA_TNUMBER) ThrowArg(L, i, "number");
        return T(lua_tonumber(L, i));
    }
};

inline int MatchString(lua_State* L, int i) {
    int t = lua_type(L, i);
    // Lua can turn a number into text, so it is accepted at the lowest score and a numeric
    // overload wins over a string one.
    return t == LUA_TSTRING ? 3 : t == LUA_TNUMBER ? 1 : 0;
}
inline std::string_view GetString(lua_State* L, int i) {
    if (!MatchString(L, i)) ThrowArg(L, i, "string");
    size_t n = 0;
    // For a number, lua_tolstring replaces the stack slot itself with a string. The view points
    // into memory owned by Lua, so the string must stay reachable while it is used; the length
    // comes separately, so embedded zeros are kept.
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
    // Lua ends its strings with a zero byte, so the pointer works as a C string, though the callee
    // sees no further than the first embedded zero.
    static const char* Get(lua_State* L, int i) { return GetString(L, i).data(); }
};

// Engine objects: T* takes nil and reads a destroyed object as null; T& needs a live object.
template <class T>
struct Arg<T*, std::enable_if_t<kIsObject<T>>> : ArgBase<T*> {
    static constexpr bool kOptional = true;  // a trailing nullable object may be left out
    static const char* Name() { return "object"; }
    // const is stripped so that T* and const T* look up the same type information.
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
    // The storage is a pointer, so the callee gets the script's object itself and not a copy.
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
        // The aliasing constructor shares the holder's reference count but points at `p`, whose
        // address may differ from the holder's. Building a shared_ptr from `p` alone would start a
        // second count and delete the object twice.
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
// TypeArg is excluded because it has its own reader below.
template <class T>
struct Arg<T, std::enable_if_t<IsScriptValue<T>::value && !std::is_same_v<T, TypeArg>>> : ValueArg<T> {};

template <class T>
struct Arg<std::optional<T>> : ArgBase<std::optional<T>> {
    static constexpr bool kOptional = true;
    static const char* Name() { return Arg<T>::Name(); }
    // An explicit nil scores 2, under an exact match and over a mere conversion. ScoreImpl handles
    // arguments past the count itself and does not ask here.
    static int Match(lua_State* L, int i) { return lua_isnoneornil(L, i) ? 2 : Arg<T>::Match(L, i); }
    static std::optional<T> Get(lua_State* L, int i) {
        // Must come before the inner reader, which would reject nil for types such as numbers.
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
        // The raw length ignores a __len metamethod, and only the sequence part is read; other
        // keys are ignored.
        lua_Integer n = lua_Integer(lua_rawlen(L, i));
        out.reserve(size_t(n));
        // A nested container is read at index -1, which would mean the pushed element after the
        // first push. The absolute index keeps naming the table.
        int abs = lua_absindex(L, i);
        for (lua_Integer k = 1; k <= n; ++k) {
            lua_rawgeti(L, abs, k);
            try {
                out.push_back(Arg<T>::Get(L, -1));
            } catch (...) {
                lua_pop(L, 1);
                // The inner error names a temporary stack slot, so it is replaced by one naming
                // this table's index `i`. In nested tables each level does the same, until the
                // script's argument is named.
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
        // Remembered so that a failure can drop the key, the value and the key's copy at once.
        const int top = lua_gettop(L);
        // A nil key starts the traversal. Each lua_next pops the previous key and pushes the next
        // key and value, or pushes nothing at the end.
        lua_pushnil(L);
        while (lua_next(L, abs)) {
            lua_pushvalue(L, -2);  // the key is read from a copy: converting it in place breaks lua_next
            try {
                // The stack now holds the key at -3, the value at -2 and the key's copy at -1.
                K key = Arg<K>::Get(L, -1);
                // Different Lua keys can convert to the same C++ key: 1 and "1" both become "1" in
                // a string-keyed map. The one visited last wins, and Lua does not define the
                // visiting order.
                out.insert_or_assign(std::move(key), Arg<V>::Get(L, -2));
            } catch (...) {
                lua_settop(L, top);
                throw ArgError{
                    i, std::string("table of ") + Arg<K>::Name() + " to " + Arg<V>::Name() + " expected"};
            }
            // Drops the copy and the value but leaves the original key, which lua_next needs to
            // continue.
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
    // The lowest score that still matches, so an overload with a more specific reader is
    // preferred.
    static int Match(lua_State*, int) { return 1; }
    static LuaRef Get(lua_State* L, int i) { return LuaRef::FromStack(L, i); }
};
/// A script table or function kept by the host; nil passes an empty reference.
template <class R, int kType>
struct TypedRefArg : ArgBase<R> {
    static const char* Name() { return kType == LUA_TTABLE ? "table" : "function"; }
    static int Match(lua_State* L, int i) {
        int t = lua_type(L, i);
        // LUA_TNONE is -1 and LUA_TNIL is 0, so one comparison covers both a missing argument and
        // nil.
        return t == kType ? 3 : t <= LUA_TNIL ? 1 : 0;
    }
    static R Get(lua_State* L, int i) {
        if (!Match(L, i)) ThrowArg(L, i, Name());
        return LuaRef::FromStack(L, i);
    }
};
template <>
struct Arg<LuaTable> : TypedRefArg<LuaTable, LUA_TTABLE> {};
template <>
struct Arg<LuaFunction> : TypedRefArg<LuaFunction, LUA_TFUNCTION> {};
template <>
struct Arg<TypeArg> : ArgBase<TypeArg> {
    static const char* Name() { return "type"; }
    static int Match(lua_State* L, int i) {
        int t = lua_type(L, i);
        // Only the Lua type is tested here; turning the value into a type is left to ToTypeArg in
        // Get.
        return t == LUA_TSTRING || t == LUA_TTABLE ? 3 : 0;
    }
    static TypeArg Get(lua_State* L, int i) { return TypeArg{ToTypeArg(L, i)}; }
};

// Declared ahead because the std::function reader below compares against its address.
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
        // A missing or nil callback becomes an empty std::function, which the callee must test
        // before calling.
        if (t <= LUA_TNIL) return {};
        if (t != LUA_TFUNCTION) ThrowArg(L, i, "function");
        // Each signature has its own instantiation, so an equal address also proves the type the
        // first upvalue is cast to. A host function of another signature is wrapped as a script
        // callback instead.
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
    // With 0 here, the next parameter reads the same script index it would have without this one.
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
    // The script supplies nothing; the callee fills the value, and PushOut returns it after the
    // call.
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
    // The callee writes straight into the stored T, which PushOut reads afterwards. For a function
    // that doubles its int&, passing 5 returns 10.
    static T& Pass(T& s) { return s; }
    static int PushOut(lua_State* L, const T& v) {
        Push(L, v);
        return 1;
    }
};

// Types for which a non-const reference means an in-out parameter. For the other class types it
// means the object itself, so nothing is pushed back.
template <class T>
constexpr bool kRefable =
    std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_same_v<T, std::string> || IsScriptValue<T>::value;

// Chooses the argument reader for a parameter type as declared.
template <class P>
auto PickArg() {
    using B = Bare<P>;
    // The order of the tests matters. int& becomes RefArg<int>, while const int& falls through to
    // Arg<int>; a reference to an engine object becomes ObjectRefArg. The long exclusion list of
    // the host branch keeps types with their own readers, such as std::string and std::vector, on
    // Arg.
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
// PickArg is used only inside decltype and is never run; its return type carries the chosen
// reader.
template <class P>
using ArgT = typename decltype(PickArg<P>())::type;

template <class... A>
constexpr std::array<int, sizeof...(A) + 1> Offsets() {
    // off[i] is the number of script arguments taken before parameter i, and the last entry is the
    // total. For (lua_State*, int, Out<T>, std::string) the readers take 0, 1, 0, 1, giving 0, 0,
    // 1, 1, 2.
    std::array<int, sizeof...(A) + 1> off{};
    // The extra 0 keeps the array from being empty when there are no parameters.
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
        // An optional argument before a required one must still be given: (int, T*, int) yields 3,
        // but (int, T*) yields 1. With defaultsFrom 1, (int, int, int) also yields 1. `n` counts
        // script arguments, not C++ parameters.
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
        // Braces guarantee left-to-right conversion, so the first bad argument is the one
        // reported, and the call has not started when a reader throws. The tuple outlives the call
        // and the pushes, which keeps references into it valid.
        std::tuple<typename ArgT<A>::Storage...> st{ArgT<A>::Get(L, base + off[I])...};
        int n = 0;
        if constexpr (std::is_void_v<R>) {
            call(ArgT<A>::Pass(std::get<I>(st))...);
        } else {
            // decltype(auto) keeps a returned reference a reference, so Push gets the object
            // itself and not a copy.
            decltype(auto) r = call(ArgT<A>::Pass(std::get<I>(st))...);
            // The return value goes first; out and ref values follow in parameter order, and `n`
            // counts them all for Lua.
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
        // Starts at 1 because 0 means no match, and a call without arguments must still be able to
        // match.
        int total = 1;
        bool ok = true;
        (
            [&] {
                using AT = ArgT<A>;
                // The fold visits every parameter, so after a failure the remaining ones are
                // skipped by this flag.
                if (!ok || AT::kConsumes == 0) return;
                int idx = base + off[I];
                if (off[I] >= count) {
                    // An argument that may be left out adds nothing: called with one integer,
                    // (int) and (int, T*) both score 4.
                    if (!AT::kOptional && off[I] < defaultsFrom) ok = false;
                    return;
                }
                // Tested before Match, since a reader such as the integer one would reject nil
                // although a default exists.
                if (off[I] >= defaultsFrom && lua_isnil(L, idx)) {
                    total += 2;  // the default stands in, as for an optional argument
                    return;
                }
                int s = AT::Match(L, idx);
                if (s == 0) ok = false;
                total += s;
            }(),
            ...);
        // One failed argument rejects the overload however well the others fit. For (int,
        // std::string), the arguments (2, "a") score 1 + 3 + 3 = 7 and (2, 7) score 1 + 3 + 1 = 5.
        return ok ? total : 0;
    }
    static std::string Signature() {
        std::string s = "(";
        // Set to false after the first name is written, so skipped parameters leave no stray
        // comma: (lua_State*, int, std::string) reads "(integer, string)".
        bool first = true;
        ((ArgT<A>::kConsumes ? (s += first ? "" : ", ", s += ArgT<A>::Name(), first = false) : false), ...);
        return s + ")";
    }
};

}  // namespace detail

}  // namespace engine::script
