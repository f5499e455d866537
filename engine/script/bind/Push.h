// Pushing C++ values to scripts.
// Part of the binder: include engine/script/Bind.h, never this header alone.
#pragma once

#include "engine/script/bind/Core.h"

namespace engine::script {
namespace detail {

// Declared ahead because ScriptCallback's call operator forwards to it, naming R explicitly and
// leaving the argument types to deduction.
template <class R, class... A>
R CallLua(const LuaRef& fn, A&&... args);

/// What a script function becomes on the C++ side. A std::function holding one reads back in its own
/// environment as the same Lua function, so a callback field keeps the identity of what a script set.
template <class R, class... A>
struct ScriptCallback {
    LuaRef fn;
    // A comes from the class template, not from this call, so std::forward<A> moves a by-value
    // parameter on and passes a reference parameter through as the reference it is.
    R operator()(A... a) const { return CallLua<R>(fn, std::forward<A>(a)...); }
};
template <class R, class... A>
void PushFunction(lua_State* L, const std::function<R(A...)>& f);

// Declared before Push because the two recurse into each other: Push picks the PushT for a type,
// and the container branches of PushT call Push for their elements.
template <class T>
struct PushT;
template <class T>
void Push(lua_State* L, const T& v) {
    PushT<Bare<T>>::Do(L, v);
}

// ---- pushing values ----
template <class T>
struct PushT {
    // The branch is chosen at compile time by the first test that matches, so order matters: bool
    // is also integral and must come before the integers, and C strings must come before the
    // general pointer case. The container branches count on an element's push leaving one value on
    // the stack.
    static void Do(lua_State* L, const T& v) {
        if constexpr (std::is_same_v<T, bool>) {
            lua_pushboolean(L, v);
        } else if constexpr (std::is_integral_v<T>) {
            lua_pushinteger(L, lua_Integer(v));
        } else if constexpr (std::is_floating_point_v<T>) {
            lua_pushnumber(L, lua_Number(v));
        } else if constexpr (std::is_enum_v<T>) {
            // Scripts see an enum as its plain number: RenderMode::WorldSpace arrives as 2.
            lua_pushinteger(L, lua_Integer(v));
        } else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
            // The explicit length keeps embedded zero bytes and lets a string_view do without a
            // terminator.
            lua_pushlstring(L, v.data(), v.size());
        } else if constexpr (std::is_same_v<T, const char*> || std::is_same_v<T, char*>) {
            if (v)
                lua_pushstring(L, v);
            else
                lua_pushnil(L);
        } else if constexpr (std::is_pointer_v<T>) {
            using E = std::remove_cv_t<std::remove_pointer_t<T>>;
            // The inner cast converts to the Object base, adjusting the address if needed; the
            // outer one then drops const.
            if constexpr (kIsObject<E>) {
                PushObject(L, const_cast<Object*>(static_cast<const Object*>(v)), Info<E>(L));
            } else if constexpr (std::is_base_of_v<std::enable_shared_from_this<E>, E>) {
                // Tested first, because shared_from_this cannot be called through a null pointer.
                if (!v) {
                    lua_pushnil(L);
                } else {
                    // The object must already be owned by a shared_ptr; otherwise shared_from_this
                    // throws std::bad_weak_ptr.
                    auto sp = const_cast<E*>(v)->shared_from_this();
                    PushT<std::shared_ptr<E>>::Do(L, sp);
                }
            } else {
                // The condition depends on E, so it fails only when this branch is instantiated,
                // not whenever the header is compiled.
                static_assert(sizeof(E) == 0, "raw pointers to host classes need enable_shared_from_this");
            }
        } else if constexpr (IsRef<T>::value) {
            PushT<typename IsRef<T>::Elem*>::Do(L, v.Get());
        } else if constexpr (IsSharedPtr<T>::value) {
            using E = typename IsSharedPtr<T>::Elem;
            // Has to precede the typeid below, which dereferences the pointer.
            if (!v) {
                lua_pushnil(L);
                return;
            }
            const std::type_info* dyn = nullptr;
            // Only a polymorphic class can report its runtime type. A shared_ptr<Base> holding a
            // Derived passes Base's info with Derived's type_info; for other classes dyn stays
            // null.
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
            // Lua sequences start at 1. The index advances even when an element pushes nil, so
            // later elements keep their positions: {a, null, c} fills 1 and 3.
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
                // lua_rawset raises an error for a NaN key, as it does for a nil one, so both are
                // filtered out before it is reached.
                if constexpr (std::is_floating_point_v<typename T::key_type>)
                    if (std::isnan(key)) continue;
                Push(L, key);
                if (lua_isnil(L, -1)) {
                    lua_pop(L, 1);
                    continue;
                }
                Push(L, e);
                // The table sits at -3, below key and value; the call pops both and leaves the
                // table on top for the next entry.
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
            // The script gets its own copy, constructed in place in the box, so later changes to v
            // do not reach it.
            void* mem = NewValueBox(L, Info<T>(L));
            new (mem) T(v);
        } else {
            static_assert(sizeof(T) == 0, "this type cannot be pushed to scripts");
        }
    }
};

}  // namespace detail

}  // namespace engine::script
