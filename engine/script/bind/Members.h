// Fields, properties and events: their script face and their template face (Value conversions).
// Part of the binder: include engine/script/Bind.h, never this header alone.
#pragma once

#include "engine/script/bind/Calls.h"

namespace engine::script {
namespace detail {

// ---- fields and properties ----
template <class M>
FieldKind KindOf() {
    using B = Bare<M>;
    // The bool test must come before the integral one, because std::is_integral_v<bool> is true
    // and a bool field would otherwise be reported as Int. Bare drops const and references first,
    // so const float& gives Float. A map matches none of the tests and ends as Other, and a
    // LuaTable counts as Function because it derives from LuaRef.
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

// Conversions between Value and C++ (the template face). Registry-aware for enums and records.
template <class T, class = void>
struct Conv {
    // The fallback has no From or To, so a caller must test kSupported in an if constexpr before
    // naming either. GetValueFace and SetValueFace do this, which lets a member of an unsupported
    // type still compile.
    static constexpr bool kSupported = false;
};
// The Conv types below rely on one contract for these helpers: true means the out argument has
// been written, false means it must not be read. The integer and float callers pass uninitialised
// locals, so a helper that returned true without writing would hand them garbage.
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
        // The comma operator assigns first and then yields true, so the result is success even
        // when the boolean stored is false. Only a Value holding a bool passes; a number is
        // refused, not tested for zero.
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
    // Every integer width goes into a Value as int64_t, so a uint8_t of 7 and a long of 7 produce
    // the same Value.
    static Value To(T v, const TypeRegistry&) { return Value(int64_t(v)); }
};
template <class T>
struct Conv<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr bool kSupported = true;
    static bool From(const Value& v, T& out, const TypeRegistry&, std::string& err) {
        double d;
        if (!ToFloat(v, d, err)) return false;
        // Value carries doubles, so a float member rounds here: 0.1 is stored as the nearest
        // float. The way back through To is exact, since every float fits in a double.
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
        // The enum's typeid and the registry go along because the conversion depends on what is
        // registered for that enum. To needs neither: it writes the plain number, never a name.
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
// K is needed besides N because Vector4, Quaternion, Color and Rect all have four floats; it tells
// ToMath which kind of Value to accept.
template <class T, Value::Kind K, int N>
struct MathConv {
    static constexpr bool kSupported = true;
    static bool From(const Value& v, T& out, const TypeRegistry&, std::string& err) {
        // The memcpy below fills T as a plain run of floats, so T must be exactly N of them with
        // no padding or extra member: Vector3 has to be 3 * 4 = 12 bytes. A math type that gains a
        // field stops compiling here. The floats must also be declared in the order ToMath writes
        // them.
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
        // Nil is a valid value here and clears the pointer, so a null out with a true result means
        // "no object", while a null out with a false result means failure.
        if (v.IsNil()) return out = nullptr, true;
        Object* o = ToObjectValue(v, err);
        if (!o) return false;
        // ToObjectValue knows nothing of T, so the object's run-time class is checked here. A live
        // object of another class leaves out null and fails with its own message.
        out = dynamic_cast<T*>(o);
        if (!out) err = "object of the wrong type";
        return out != nullptr;
    }
    // The Value keeps the object's id, not its address, so it has to be resolved again when it is
    // read back.
    static Value To(const T* p, const TypeRegistry&) { return p ? Value(p->Id()) : Value(); }
};
template <class T>
struct Conv<engine::Ref<T>> {
    static constexpr bool kSupported = true;
    static bool From(const Value& v, engine::Ref<T>& out, const TypeRegistry& reg, std::string& err) {
        T* p = nullptr;
        // Going through the raw pointer conversion gives a Ref the same rules: nil makes a null
        // Ref, and an object of the wrong class fails before out is touched.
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
        // The aliasing constructor shares ownership with holder while pointing at ptr. The cast
        // from void* adjusts nothing, so ToSharedValue must already deliver an address valid for T
        // itself, which is why it is given typeid(T).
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
        // Items are converted into a separate vector and moved over at the end, so one bad item
        // leaves out as it was instead of half replaced.
        std::vector<T> tmp(l->size());
        for (size_t i = 0; i < l->size(); ++i)
            if (!Conv<T>::From((*l)[i], tmp[i], reg, err)) {
                // Positions count from 0, and nested lists add one prefix per level: a string in
                // the first place of the second inner list of integers reads "item 1: item 0:
                // ...".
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
    // Matrix4x4 is excluded above yet has no Conv of its own, so it falls back to the unsupported
    // form. The other excluded types use MathConv.
    static constexpr bool kSupported = true;
    static bool From(const Value& v, T& out, const TypeRegistry& reg, std::string& err) {
        // The record starts from T's defaults, not from what out held, so a field that is not set
        // gets its default value. Working on a copy also keeps out unchanged when a field fails.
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
    // For a data member this returns a reference into self, so a large vector or string is not
    // copied, but the result must be used while self is alive. A getter function gives whatever it
    // declares, value or reference.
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
    // The value is forwarded, so a caller that passes an rvalue, as SetValueFace does, lets a
    // string or list be moved into the member. Anything a setter function returns is dropped.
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
    // The address is a template argument, so each variable gets its own plain function that needs
    // no object and no stored state.
    return *V;
}
template <auto V>
void WriteStatic(const std::remove_pointer_t<decltype(V)>& v) {
    *V = v;
}
// Used only inside decltype to deduce M from a member pointer, so it needs no definition.
template <class C, class M>
M MemberTypeOf(M C::*);
// The type comes back wrapped in std::type_identity, so nothing of that type has to be constructed
// and the caller can read it with decltype.
template <auto S>
auto SetterArgType() {
    using ST = decltype(S);
    if constexpr (std::is_member_object_pointer_v<ST>) {
        return std::type_identity<Bare<decltype(MemberTypeOf(S))>>{};
    } else {
        using Tr = FnTraits<ST>;
        // A member function's first parameter is the value; a free function or lambda takes the
        // object first, so its value is parameter 1: (Unit&, float) gives float. Lambdas take the
        // second branch because FnTraits sets member to false for them, hiding the true of their
        // operator().
        if constexpr (Tr::member)
            return std::type_identity<Bare<std::tuple_element_t<0, typename Tr::Args>>>{};
        else
            return std::type_identity<Bare<std::tuple_element_t<1, typename Tr::Args>>>{};
    }
}
template <auto G, class T>
int GetterInvoke(lua_State* L) noexcept {
    // Work that can throw stays in this frame, and Getter raises the error only after it has
    // returned. A Lua error raised from here could jump past the destructors of live C++ objects.
    try {
        T* self = SelfOf<T>(L);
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
        T* self = SelfOf<T>(L);
        using AT = ArgT<V>;
        // The object is at index 1 and the assigned value at 2. The converted value stays in a
        // local until WriteMember is done, because Pass may hand out something that refers to it.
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
    // An unsupported type returns false and leaves out untouched. The const_cast is there because
    // ReadMember takes a T&, which also admits getters not marked const. self must be the address
    // of the T itself, as a cast from void* cannot adjust for a base class.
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
        // Conversion finishes before the member is touched, so a setter never runs on a bad value:
        // a string given to an int property returns false with err filled. Bare<M> must be default
        // constructible for this.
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
    // Plain function pointers hide the event's argument types, so the proxy can be handled through
    // a const void* without knowing E or T.
    int (*add)(lua_State* L, int ownerIdx, int fnIdx);
    int (*remove)(lua_State* L, int ownerIdx, int fnIdx);
};
template <class... A>
void AddLuaHandler(engine::Event<A...>& ev, lua_State* L, int fnIdx) {
    if (lua_type(L, fnIdx) != LUA_TFUNCTION) ThrowArg(L, fnIdx, "function");
    LuaRef ref = LuaRef::FromStack(L, fnIdx);
    // The function's address is the key that RemoveLuaHandler looks up, so a script must remove
    // the very function value it added. A second closure made from the same source text has
    // another address and does not match.
    const void* key = lua_topointer(L, fnIdx);
    // A handler outlives its environment when the scripts are reset or closed while C++ still raises the
    // event (objects torn down after the state, for one): it then has nobody to call and does nothing.
    ev.Add(key, [ref](A... a) {
        // Results of the handler are discarded. An error in the script leaves CallLua as a
        // ScriptError and passes into whatever code raised the event.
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
        // The owner is taken from the first user value of the userdata at ownerIdx, not from that
        // slot itself. It is pushed only for the check and popped on both paths, since the callers
        // go on to use fnIdx, which would be off by one if it counted from the top. Nil or a
        // destroyed object throws.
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
        // A static event has no owner, so ownerIdx is not read. E must return a reference, because
        // the auto& result cannot bind to a temporary.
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
    // A static constant, so the address handed to PushEventProxy stays valid for as long as any
    // proxy may use it.
    static constexpr EventOps kOps{&Add, &Remove};
};
template <auto E, class T>
int EventGetter(lua_State* L) {
    // Index 1 is the object the event is read from; 0 stands for no owner, matching the branch of
    // EventOf that calls E without one.
    PushEventProxy(L, &EventOpsFor<E, T>::kOps, std::is_member_object_pointer_v<decltype(E)> ? 1 : 0);
    return 1;
}

}  // namespace detail

}  // namespace engine::script
