// Registered types as Lua sees them: metatables with member tables, overload dispatch, defaults, the type
// tables with statics and constructors, and the built-in IsNull and IsA.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/script/ScriptInternal.h"
#include "engine/script/bind/Core.h"

namespace engine::script::internal {

namespace {

// Puts the defaults of the arguments a script left out or passed as nil into their slots, once every
// required argument is there (otherwise the call reports the missing one); optional arguments left out
// before them read nil. False: an error is stored.
bool FillDefaults(lua_State* L, int base, const Overload& o) {
    const DefaultArgs& d = *o.defaults;
    if (lua_gettop(L) < base + o.minArgs - 1) return true;
    // Pads with nil up to the slot before the first default. From here on the top is never below
    // idx - 1, which the loop relies on.
    if (lua_gettop(L) < base + d.from - 1) lua_settop(L, base + d.from - 1);
    for (int k = 0; k < d.count; ++k) {
        const int idx = base + d.from + k;
        // With base 2 and from 1, obj:f(7) has its top at 2, so the first default is pushed
        // straight into slot 3 and the next into slot 4.
        if (idx <= lua_gettop(L) && !lua_isnil(L, idx)) continue;
        if (!d.Push(L, k)) return false;
        // True only when the slot held an explicit nil: in obj:f(7, nil, 9) the default for slot 3
        // lands in slot 5 and is moved down, so the 9 stays in slot 4.
        if (idx < lua_gettop(L)) lua_replace(L, idx);
    }
    return true;
}

// `base` is the stack index of the first argument, after the object if there is one. The bound
// function still receives the whole stack, object included.
int CallOverload(lua_State* L, int base, const Overload& o) {
    if (o.defaults && !FillDefaults(L, base, o)) return detail::RaiseStored(L);
    return o.fn(L);
}

// Picks the overload by argument count, then by how well each argument's Lua type fits.
int Dispatch(lua_State* L) {
    // The upvalue is a bare pointer into the registry's TypeInfo, so the registry must neither
    // move nor free its methods while the environment lives.
    auto* m = static_cast<const MethodInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int base = m->isStatic ? 1 : 2;
    // obj:f(1, 2) has its top at 3 and base 2, which gives 2 arguments. An instance method called
    // with nothing at all gives -1, which is passed on as 0.
    const int count = lua_gettop(L) - base + 1;
    const Overload* best = nullptr;
    int bestScore = 0;
    for (const Overload& o : m->overloads) {
        int s = o.score(L, base, count < 0 ? 0 : count, o.defaults ? o.defaults->from : o.maxArgs);
        // The comparison is strict, so a score of 0 never matches and the overload registered
        // first wins a tie.
        if (s > bestScore) {
            bestScore = s;
            best = &o;
        }
    }
    if (best) return CallOverload(L, base, *best);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    luaL_addstring(&b, "no overload of '");
    luaL_addstring(&b, m->owner->name.c_str());
    luaL_addchar(&b, '.');
    luaL_addstring(&b, m->name.c_str());
    luaL_addstring(&b, "' takes (");
    for (int i = base; i <= lua_gettop(L) - 1 + (0); ++i) {
        if (i > base) luaL_addstring(&b, ", ");
        luaL_addstring(&b, detail::TypeNameAt(L, i));
    }
    luaL_addstring(&b, ")");
    luaL_pushresult(&b);
    // Level 1 is the function that called this one, so the message starts with the script's own
    // position. luaL_where pushes that prefix last, and the insert puts it in front before the two
    // are joined.
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
    return lua_error(L);
}

// Lua's `__call` passes the called table as the first argument. Dispatch runs here as a plain C++
// call, so it reads this closure's upvalue, which is the constructor's MethodInfo.
int CtorCall(lua_State* L) {
    lua_remove(L, 1);  // the type table
    return Dispatch(L);
}

// Called with (object, key) and nothing else on the stack, so the key may be consumed: a method costs one
// lookup.
int InstanceIndex(lua_State* L) {
    // The value's Lua type tells the cases apart: light userdata is a getter to run now, with only
    // the object on the stack, and a function is a method to hand back. An unknown name reads as
    // nil, though assigning to it raises an error.
    switch (lua_rawget(L, lua_upvalueindex(1))) {
        case LUA_TLIGHTUSERDATA: {
            auto get = reinterpret_cast<lua_CFunction>(lua_touserdata(L, -1));
            lua_settop(L, 1);
            return get(L);
        }
        case LUA_TNIL:
            return 0;
        default:
            return 1;
    }
}

int InstanceNewIndex(lua_State* L) {
    // Looks up a copy of the key, because the error messages below still need the original. The
    // setter is then given the object and the value alone.
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TFUNCTION) {
        lua_CFunction set = lua_tocfunction(L, -1);
        lua_pop(L, 1);
        lua_remove(L, 2);
        return set(L);
    }
    // A name with a getter but no setter is read-only. Method names are not in the getters table,
    // so assigning to one reports a missing member.
    lua_pushvalue(L, 2);
    bool known = lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL;
    return luaL_error(L, known ? "member '%s' of %s is read-only" : "%s has no member '%s'",
                      known ? luaL_tolstring(L, 2, nullptr) : lua_tostring(L, lua_upvalueindex(3)),
                      known ? lua_tostring(L, lua_upvalueindex(3)) : luaL_tolstring(L, 2, nullptr));
}

// Statics are inherited, as in the host language: a miss looks in the base's type table.
int StaticIndex(lua_State* L) {
    // Lua asks here only for keys the type table itself lacks. A static getter takes no object, so
    // it runs on an empty stack.
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TFUNCTION) {
        lua_CFunction get = lua_tocfunction(L, -1);
        lua_settop(L, 0);
        return get(L);
    }
    if (lua_type(L, lua_upvalueindex(2)) != LUA_TTABLE || lua_type(L, 2) != LUA_TSTRING) return 0;
    const char* k = lua_tostring(L, 2);
    // Each type table holds its own `__type`; an inherited one would present this table as its
    // base.
    if (std::strcmp(k, "__type") == 0) return 0;
    lua_pushvalue(L, 2);
    // A lookup with metamethods runs the base table's own StaticIndex, so the search climbs the
    // whole chain and also sees entries that scripts added to a base later.
    lua_gettable(L, lua_upvalueindex(2));
    return 1;
}

int StaticNewIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TFUNCTION) {
        lua_CFunction set = lua_tocfunction(L, -1);
        lua_pop(L, 1);
        // Drops the table and then the key, so the static setter finds the value at index 1.
        lua_remove(L, 1);
        lua_remove(L, 1);
        return set(L);
    }
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL)
        return luaL_error(L, "static '%s' of %s is read-only", luaL_tolstring(L, 2, nullptr),
                          lua_tostring(L, lua_upvalueindex(3)));
    // The raw write keeps this handler from calling itself. PushNamespaceTable also arrives here
    // when it adds a nested type's table to a type that is already bound.
    lua_settop(L, 3);
    lua_rawset(L, 1);  // scripts may add their own entries to a type table
    return 0;
}

int BuiltinIsNull(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        lua_pushboolean(L, 1);
        return 1;
    }
    // A value that is neither a class object nor a shared one answers false, whatever it holds.
    const TypeInfo* t = detail::UdType(L, 1);
    bool null = false;
    if (t && t->kind == TypeKind::Class) {
        ObjectId id;
        // A class userdata holds only the object's id, so whether the object still exists is asked
        // of Resolve on each call.
        std::memcpy(&id, lua_touserdata(L, 1), sizeof id);
        null = Object::Resolve(id) == nullptr;
    } else if (t && t->kind == TypeKind::Shared) {
        null = static_cast<detail::SharedBox*>(lua_touserdata(L, 1))->ptr == nullptr;
    }
    lua_pushboolean(L, null);
    return 1;
}

// The C++ part stores its exception and returns -1; BuiltinIsA raises it once this frame is gone,
// since a Lua error would skip destructors here. Unlike IsNull, a destroyed object is an error and
// gets no answer.
int IsAGuarded(lua_State* L) noexcept {
    try {
        const TypeInfo* t = detail::UdType(L, 1);
        if (!t) detail::ThrowArg(L, 1, "object");
        if (t->kind == TypeKind::Class) {
            ObjectId id;
            std::memcpy(&id, lua_touserdata(L, 1), sizeof id);
            if (!Object::Resolve(id)) detail::ThrowDestroyed();
        }
        const TypeInfo* want = detail::ToTypeArg(L, 2);
        lua_pushboolean(L, t->IsA(want));
        return 1;
    } catch (...) {
        detail::StoreException(L, true);
        return -1;
    }
}
int BuiltinIsA(lua_State* L) {
    int n = IsAGuarded(L);
    if (n < 0) return detail::RaiseStored(L);
    return n;
}

// BindType installs this before the registered metamethods, so a type's own `__tostring` replaces
// it. A destroyed object prints as "null (Type)".
int DefaultToString(lua_State* L) {
    const TypeInfo* t = detail::UdType(L, 1);
    if (!t) return 0;
    if (t->kind == TypeKind::Class) {
        ObjectId id;
        std::memcpy(&id, lua_touserdata(L, 1), sizeof id);
        Object* o = Object::Resolve(id);
        if (o)
            lua_pushfstring(L, "%s (%s)", o->GetName().c_str(), t->name.c_str());
        else
            lua_pushfstring(L, "null (%s)", t->name.c_str());
        return 1;
    }
    lua_pushfstring(L, "%s: %p", t->name.c_str(), lua_touserdata(L, 1));
    return 1;
}

int SharedGc(lua_State* L) {
    const TypeInfo* t = detail::UdType(L, 1);
    // Lua frees the userdata's memory without knowing about C++ destructors, so the box has to be
    // destroyed here.
    if (t && t->kind == TypeKind::Shared) {
        auto* box = static_cast<detail::SharedBox*>(lua_touserdata(L, 1));
        box->~SharedBox();
        box->ptr = nullptr;
    }
    return 0;
}

int ValueGc(lua_State* L) {
    const TypeInfo* t = detail::UdType(L, 1);
    // One function serves all value types, finding the destructor through the userdata's type;
    // BindType installs it just for types that have one.
    if (t && t->kind == TypeKind::Value && t->valueDestroy) t->valueDestroy(lua_touserdata(L, 1));
    return 0;
}

// A lone overload with defaults needs no choice, only its defaults: its own argument errors stay exact.
int DefaultsCall(lua_State* L) {
    auto* m = static_cast<const MethodInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    return CallOverload(L, m->isStatic ? 1 : 2, m->overloads[0]);
}

// Picks the cheapest form that works: a single overload without defaults is bound directly, one
// with defaults goes through DefaultsCall, and the rest through Dispatch. A method with no
// overloads also gets Dispatch, which then reports that none fits.
void PushMethodFn(lua_State* L, const MethodInfo& m) {
    if (m.overloads.size() == 1 && !m.overloads[0].defaults) {
        lua_pushcfunction(L, m.overloads[0].fn);
    } else if (m.overloads.size() == 1) {
        lua_pushlightuserdata(L, const_cast<MethodInfo*>(&m));
        lua_pushcclosure(L, &DefaultsCall, 1);
    } else {
        lua_pushlightuserdata(L, const_cast<MethodInfo*>(&m));
        lua_pushcclosure(L, &Dispatch, 1);
    }
}

// Leaves the table at `dotted` (created as needed) on the stack.
void PushNamespaceTable(lua_State* L, std::string_view dotted) {
    lua_pushglobaltable(L);
    size_t start = 0;
    while (start <= dotted.size()) {
        size_t dot = dotted.find('.', start);
        std::string part(
            dotted.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        // An existing table is reused, so a nested type may be bound before its outer type. For
        // "A.B", A is found or created in the globals, B in A, and each parent is removed once its
        // child is on the stack. A value that is not a table is replaced.
        if (lua_getfield(L, -1, part.c_str()) != LUA_TTABLE) {
            lua_pop(L, 1);
            lua_newtable(L);
            lua_pushvalue(L, -1);
            lua_setfield(L, -3, part.c_str());
        }
        lua_remove(L, -2);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
}

}  // namespace

// An enum becomes a plain table of integers. Other kinds get a type table, and those that can have
// instances first get a metatable. Restoring `top` at the end clears the working tables, so the
// steps between need not balance the stack.
void BindType(lua_State* L, const TypeInfo& t) {
    const int top = lua_gettop(L);
    if (t.kind == TypeKind::Enum) {
        PushNamespaceTable(L, t.name);
        for (auto& [name, v] : t.enumValues) {
            lua_pushinteger(L, v);
            lua_setfield(L, -2, name.c_str());
        }
        lua_pushlightuserdata(L, const_cast<TypeInfo*>(&t));
        lua_setfield(L, -2, "__type");
        lua_settop(L, top);
        return;
    }
    if (t.kind != TypeKind::Static) {
        // Member tables, flattened with the base's (which is bound first).
        lua_newtable(L);  // methods
        // The three tables must stay in adjacent slots in this order, because the copy loop below
        // addresses them as methods + i.
        const int methods = lua_gettop(L);
        lua_newtable(L);  // getters
        const int getters = lua_gettop(L);
        lua_newtable(L);  // setters
        const int setters = lua_gettop(L);
        if (t.base) {
            // The base's metatable was stored under its TypeInfo's address when the base was
            // bound. Without it, this would push nil and the field reads below would fail.
            lua_rawgetp(L, LUA_REGISTRYINDEX, t.base);
            const int baseMt = lua_gettop(L);
            const char* names[] = {"__methods", "__getters", "__setters"};
            for (int i = 0; i < 3; ++i) {
                lua_getfield(L, baseMt, names[i]);
                lua_pushnil(L);
                while (lua_next(L, -2)) {
                    // lua_next needs the key left on the stack, so a copy goes under the value and
                    // rawset consumes the copy and the value.
                    lua_pushvalue(L, -2);
                    lua_insert(L, -2);
                    lua_rawset(L, methods + i);
                }
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        } else if (t.kind != TypeKind::Value) {
            // Needed at the root of a hierarchy only, since derived types receive both with the
            // copied methods. Value types don't get them.
            lua_pushcfunction(L, &BuiltinIsNull);
            lua_setfield(L, methods, "IsNull");
            lua_pushcfunction(L, &BuiltinIsA);
            lua_setfield(L, methods, "IsA");
        }
        // Written after the base's entries, so a method of the same name overrides the inherited
        // one.
        for (const MethodInfo& m : t.methods) {
            PushMethodFn(L, m);
            lua_setfield(L, methods, m.name.c_str());
        }
        for (const FieldInfo& f : t.fields) {
            if (!(f.usage & kScript)) continue;
            if (f.luaGet) {
                lua_pushcfunction(L, f.luaGet);
                lua_setfield(L, getters, f.name.c_str());
            }
            // A read-only field gets no setter even if it has one registered, which makes
            // InstanceNewIndex report it as read-only.
            if (f.luaSet && !f.readOnly) {
                lua_pushcfunction(L, f.luaSet);
                lua_setfield(L, setters, f.name.c_str());
            }
        }
        luaL_newmetatable(L, t.name.c_str());  // also sets __name
        const int mt = lua_gettop(L);
        // The noted address stays valid because Lua's registry keeps the metatable alive until the
        // environment closes.
        ScriptState::From(L)->NoteMetatable(t.tag, lua_topointer(L, mt));
        lua_pushinteger(L, t.tag);
        lua_rawsetp(L, mt, &internal::kTagKey);
        // Kept on the metatable so that types derived from this one can copy them.
        lua_pushvalue(L, methods);
        lua_setfield(L, mt, "__methods");
        lua_pushvalue(L, getters);
        lua_setfield(L, mt, "__getters");
        lua_pushvalue(L, setters);
        lua_setfield(L, mt, "__setters");
        // What __index looks up, in one table: the getters as light userdata, then the methods over them
        // (a method hides a field of its name).
        lua_newtable(L);
        bool readable = false;
        for (int from : {getters, methods}) {
            lua_pushnil(L);
            while (lua_next(L, from)) {
                if (from == getters) {
                    // Only the stack copy is turned into light userdata; the getters table keeps
                    // its functions for derived types and InstanceNewIndex.
                    lua_pushlightuserdata(L, reinterpret_cast<void*>(lua_tocfunction(L, -1)));
                    lua_replace(L, -2);
                    readable = true;
                }
                lua_pushvalue(L, -2);
                lua_insert(L, -2);
                lua_rawset(L, -4);
            }
        }
        // Without readable fields nothing needs the object, so the VM finds methods in the table itself
        // (no C call); a field read needs the object, which only a function __index is given.
        if (readable) lua_pushcclosure(L, &InstanceIndex, 1);
        lua_setfield(L, mt, "__index");
        // The push order fixes the upvalue numbers InstanceNewIndex uses: 1 setters, 2 getters, 3
        // the type's name.
        lua_pushvalue(L, setters);
        lua_pushvalue(L, getters);
        lua_pushstring(L, t.name.c_str());
        lua_pushcclosure(L, &InstanceNewIndex, 3);
        lua_setfield(L, mt, "__newindex");
        lua_pushcfunction(L, &DefaultToString);
        lua_setfield(L, mt, "__tostring");
        // Class types get no finalizer here, as their userdata holds just an id and owns nothing.
        if (t.kind == TypeKind::Shared) {
            lua_pushcfunction(L, &SharedGc);
            lua_setfield(L, mt, "__gc");
        } else if (t.kind == TypeKind::Value && t.valueDestroy) {
            lua_pushcfunction(L, &ValueGc);
            lua_setfield(L, mt, "__gc");
        }
        // Metamethods are inherited along with the members.
        std::vector<const TypeInfo*> chain;
        // Lua looks for metamethods in the metatable alone, so inherited ones must be copied. The
        // chain runs from derived to base and is walked backwards: for C over B over A the order
        // is A, B, C, and C's version wins.
        for (const TypeInfo* x = &t; x; x = x->base)
            chain.push_back(x);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            for (const MethodInfo& m : (*it)->metamethods) {
                PushMethodFn(L, m);
                lua_setfield(L, mt, m.name.c_str());
            }
        lua_pushvalue(L, mt);
        lua_rawsetp(L, LUA_REGISTRYINDEX, &t);
    }

    // The type table: statics, constructor, nested types.
    PushNamespaceTable(L, t.name);
    const int tt = lua_gettop(L);
    lua_pushlightuserdata(L, const_cast<TypeInfo*>(&t));
    lua_setfield(L, tt, "__type");
    for (const MethodInfo& m : t.staticMethods) {
        PushMethodFn(L, m);
        lua_setfield(L, tt, m.name.c_str());
    }
    lua_newtable(L);  // the type table's metatable
    const int tmt = lua_gettop(L);
    lua_newtable(L);
    const int sget = lua_gettop(L);
    lua_newtable(L);
    const int sset = lua_gettop(L);
    // Static fields live in C++ and are never stored in the type table; a stored entry would hide
    // the getter, because `__index` runs only for absent keys.
    for (const FieldInfo& f : t.statics) {
        if (!(f.usage & kScript)) continue;
        if (f.luaGet) {
            lua_pushcfunction(L, f.luaGet);
            lua_setfield(L, sget, f.name.c_str());
        }
        if (f.luaSet && !f.readOnly) {
            lua_pushcfunction(L, f.luaSet);
            lua_setfield(L, sset, f.name.c_str());
        }
    }
    lua_pushvalue(L, sget);
    // Exactly one value is pushed either way, as StaticIndex expects its second upvalue to be the
    // base's table or nil.
    if (t.base)
        PushNamespaceTable(L, t.base->name);
    else
        lua_pushnil(L);
    lua_pushcclosure(L, &StaticIndex, 2);
    lua_setfield(L, tmt, "__index");
    lua_pushvalue(L, sset);
    lua_pushvalue(L, sget);
    lua_pushstring(L, t.name.c_str());
    lua_pushcclosure(L, &StaticNewIndex, 3);
    lua_setfield(L, tmt, "__newindex");
    // A type without constructors gets no `__call`, so calling its table is an ordinary Lua error.
    if (!t.constructor.overloads.empty()) {
        lua_pushlightuserdata(L, const_cast<MethodInfo*>(&t.constructor));
        lua_pushcclosure(L, &CtorCall, 1);
        lua_setfield(L, tmt, "__call");
    }
    lua_pushvalue(L, tmt);
    // Attached last, so the entries written to the type table above don't pass through
    // StaticNewIndex.
    lua_setmetatable(L, tt);
    lua_settop(L, top);
}

}  // namespace engine::script::internal
