// The binder: the builders a *_bind.cpp declares its types with. Include this ONLY from *_bind.cpp files (it
// pulls in Lua and instantiates a thunk per bound member; the bind files of a target share it precompiled);
// everything else uses TypeRegistry.h, ScriptState.h and LuaRef.h. engine/script/bind/ holds its parts.
//
//   void RegisterFooTypes(engine::script::TypeRegistry& reg) {
//       using namespace engine::script;
//       Class<Foo, engine::Behaviour>(reg, "Battle.Foo")
//           .Field<&Foo::speed>()                               // script name "speed"
//           .Property<&Foo::hp, &Foo::SetHp>()
//           .Method<&Foo::Hit>(Defaults(1))                      // Hit([damage])
//           .Method<[](Foo& f, int64_t n) { return f.Hit(int(n)); }>("Hit")   // an overload
//           .Event<&Foo::OnDeath>()
//           .StaticProperty<&Foo::Instance>();
//   }
//
// See engine/script/README.md for the conventions.
#pragma once

#include "engine/script/bind/Members.h"

namespace engine::script {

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
