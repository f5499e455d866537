// What the binder's templates call at run time: argument checks, pushing host objects, errors raised after
// unwinding, event proxies, the template face's value conversions and the declaration helpers.
#include <cxxabi.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/core/Debug.h"
#include "engine/script/Bind.h"
#include "engine/script/ScriptInternal.h"

namespace engine::script {

namespace {
// Error text on its way from StoreException to RaiseStored. It lives outside both functions
// because lua_error may leave by longjmp, which would skip the destructor of a local string.
thread_local std::string g_pending;
// Tells RaiseStored to put the script position in front of the text. StoreException clears it for
// ScriptError alone, whose message is raised exactly as it stands.
thread_local bool g_pendingWhere = false;
}  // namespace

const TypeRegistry& RegistryOf(lua_State* L) {
    return ScriptState::From(L)->registry();
}

namespace detail {

// Ids count up from 0, and the atomic increment keeps them distinct even when two threads ask at
// once.
int NextCppId() {
    static std::atomic<int> next{0};
    return next++;
}

// The returned text belongs to the TypeInfo or to Lua, so the caller must not free it. Registered
// userdata gives its script type name, everything else Lua's basic type name.
const char* TypeNameAt(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TNONE) return "no value";
    if (const TypeInfo* t = UdType(L, idx)) return t->name.c_str();
    return luaL_typename(L, idx);
}

// Throws a C++ exception instead of calling luaL_error, so destructors in the binding code run
// first. StoreException later turns idx into the argument number of the message. Callers rely on
// this not returning.
void ThrowArg(lua_State* L, int idx, const char* expected) {
    throw ArgError{idx, std::string(expected) + " expected, got " + TypeNameAt(L, idx)};
}

void ThrowDestroyed() {
    throw std::runtime_error("object destroyed");
}

// Recognises a host userdata by the integer tag its metatable holds under kTagKey. Other userdata,
// with no metatable or no such tag, gives null, as do other Lua values. The stack is left as it
// was, and idx may be negative because it is last used before anything is pushed.
const TypeInfo* UdType(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TUSERDATA || !lua_getmetatable(L, idx)) return nullptr;
    lua_rawgetp(L, -1, &internal::kTagKey);
    int isnum = 0;
    lua_Integer tag = lua_tointegerx(L, -1, &isnum);
    lua_pop(L, 2);
    return isnum ? RegistryOf(L).ByTag(tag) : nullptr;
}

namespace {
const void* ExactMetatable(lua_State* L, const TypeInfo* t) {
    return ScriptState::From(L)->MetatableOf(t->tag);
}
}  // namespace

// Rates how well an argument fits: 3 for the exact type, 2 for a derived type, 1 for nil or a
// missing argument where allowed, 0 for no match. With want = Base, a Derived userdata gives 2,
// while the same userdata gives 3 against want = Derived.
int MatchUd(lua_State* L, int idx, const TypeInfo* want, bool allowNil) {
    if (ExactUd(L, idx, ExactMetatable(L, want))) return 3;
    if (lua_isnoneornil(L, idx)) return allowNil ? 1 : 0;
    const TypeInfo* t = UdType(L, idx);
    if (!t || !t->IsA(want)) return 0;
    return t == want ? 3 : 2;
}

// An object's userdata stores its ObjectId and not a pointer, so each use resolves the id again
// and notices destruction. A null result means an allowed nil or, with deadIsNull, a destroyed
// object; the other failures throw. When the fast path finds nothing, the slow path below works
// out which case applies.
Object* ToObject(lua_State* L, int idx, const TypeInfo* want, bool allowNil, bool deadIsNull) {
    // Most calls name an object of exactly the wanted type: one metatable comparison, no tag lookup.
    if (want->kind == TypeKind::Class)
        if (Object* o = ExactObject(L, idx, ExactMetatable(L, want))) return o;
    if (lua_isnoneornil(L, idx)) {
        if (allowNil) return nullptr;
        ThrowArg(L, idx, want->name.c_str());
    }
    const TypeInfo* t = UdType(L, idx);
    if (!t || t->kind != TypeKind::Class || !t->IsA(want)) ThrowArg(L, idx, want->name.c_str());
    // The userdata block is plain bytes written by PushObject, so the id is copied out the same
    // way it was copied in.
    ObjectId id;
    std::memcpy(&id, lua_touserdata(L, idx), sizeof id);
    Object* o = Object::Resolve(id);
    // A script may keep its userdata after the host has destroyed the object, so a failed lookup
    // is an expected case here and not a wrong type.
    if (!o) {
        if (deadIsNull) return nullptr;
        ThrowDestroyed();
    }
    return o;
}

// For a Value type the result points into the userdata itself and lasts only as long as Lua keeps
// that userdata. For a Shared type it is the boxed pointer, and a caller that needs the object
// beyond the call passes holder to take a share of its ownership.
void* ToHost(lua_State* L, int idx, const TypeInfo* want, bool allowNil, std::shared_ptr<void>* holder) {
    // With an exact type match the stored pointer already has the wanted type, so the base walk
    // further down is not needed.
    if (want->kind == TypeKind::Value || want->kind == TypeKind::Shared)
        if (void* ud = ExactUd(L, idx, ExactMetatable(L, want))) {
            if (want->kind == TypeKind::Value) return ud;
            auto* box = static_cast<SharedBox*>(ud);
            if (holder) *holder = box->holder;
            return box->ptr;
        }
    if (lua_isnoneornil(L, idx)) {
        if (allowNil) return nullptr;
        ThrowArg(L, idx, want->name.c_str());
    }
    const TypeInfo* t = UdType(L, idx);
    if (!t || !t->IsA(want) || t->kind == TypeKind::Class) ThrowArg(L, idx, want->name.c_str());
    void* ud = lua_touserdata(L, idx);
    if (t->kind == TypeKind::Value) return ud;
    auto* box = static_cast<SharedBox*>(ud);
    void* p = box->ptr;
    // Each toBase step converts the pointer by one level, since a base part need not start at the
    // same address as the whole object. For C derived from B derived from A, with want = A, C's
    // toBase runs first and then B's. The IsA check above guarantees that the walk reaches want.
    for (const TypeInfo* x = t; x != want; x = x->base)
        p = x->toBase(p);
    if (holder) *holder = box->holder;
    return p;
}

namespace {
// Metatables are kept in the registry under the address of their TypeInfo, so a TypeInfo must not
// move while the state uses it.
void PushMetatable(lua_State* L, const TypeInfo* t) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, t);
}
}  // namespace

// Pushes exactly one value, nil for a null object or type. A cache keyed by object id hands out
// the same userdata for an object while its entry lasts, so scripts can compare objects with ==
// and use them as table keys.
void PushObject(lua_State* L, Object* o, const TypeInfo* staticType) {
    if (!o || !staticType) {
        lua_pushnil(L);
        return;
    }
    lua_rawgetp(L, LUA_REGISTRYINDEX, &internal::kObjCacheKey);
    // The key is the packed id and not the address, so a new object in reused memory does not
    // match an old entry by address alone.
    const lua_Integer key = lua_Integer(o->Id().Packed());
    if (lua_rawgeti(L, -1, key) == LUA_TUSERDATA) {
        // Seen first through a less derived static type: give it the better metatable now.
        const TypeInfo* cur = UdType(L, -1);
        // The metatable changes only towards a more derived type. An object cached as Base and now
        // pushed as Derived is upgraded for every script reference to it, while pushing a Derived
        // one as Base leaves it alone.
        if (cur && cur != staticType && staticType->IsA(cur)) {
            PushMetatable(L, staticType);
            lua_setmetatable(L, -2);
        }
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    // The object's dynamic type is preferred, so scripts see its full set of members. The static
    // type steps in when the dynamic one is not registered or does not derive from it.
    const TypeInfo* t = RegistryOf(L).TypeOf(o);
    if (!t || !t->IsA(staticType)) t = staticType;
    void* mem = lua_newuserdatauv(L, sizeof(ObjectId), 0);
    ObjectId id = o->Id();
    std::memcpy(mem, &id, sizeof id);
    PushMetatable(L, t);
    lua_setmetatable(L, -2);
    // rawseti pops the value it stores, so a second copy is pushed for it. The stack is then
    // cache, userdata, copy, which puts the cache at -3; removing the cache leaves just the
    // userdata.
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, key);
    lua_remove(L, -2);
}

// Expects ptr to be typed as staticType, and holder to own the object behind it. Pushes exactly
// one value, nil for a null ptr. A registered dynamicType that derives from staticType makes the
// box carry the more derived type, with ptr converted to match.
void PushShared(lua_State* L, std::shared_ptr<void> holder, void* ptr, const TypeInfo* staticType,
                const std::type_info* dynamicType) {
    if (!ptr) {
        lua_pushnil(L);
        return;
    }
    const TypeInfo* t = staticType;
    if (dynamicType) {
        const TypeInfo* d = RegistryOf(L).ByCpp(*dynamicType);
        if (d && d != staticType && d->IsA(staticType)) {
            const TypeInfo* chain[32];
            int n = 0;
            // The chain is gathered from the derived end but must be applied from the base end, as
            // each fromBase expects a pointer to its direct base. With static type A and dynamic
            // type C over B over A, chain is {C, B}, and the loop below runs B's fromBase and then
            // C's.
            for (const TypeInfo* x = d; x != staticType && n < 32; x = x->base)
                chain[n++] = x;
            for (int i = n; i-- > 0;)
                ptr = chain[i]->fromBase(ptr);
            t = d;
        }
    }
    lua_rawgetp(L, LUA_REGISTRYINDEX, &internal::kSharedCacheKey);
    // The type is compared as well as the address, because an object and its first member or base
    // can share one address. On a mismatch a new box is made and takes over the cache entry. On a
    // hit the existing box keeps its own share and holder is dropped.
    if (lua_rawgetp(L, -1, ptr) == LUA_TUSERDATA && UdType(L, -1) == t) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    void* mem = lua_newuserdatauv(L, sizeof(SharedBox), 0);
    // SharedBox contains a shared_ptr and so needs real construction in Lua's raw memory. It is
    // built before the metatable is attached, so that a finaliser there cannot run on an unbuilt
    // box.
    new (mem) SharedBox{std::move(holder), ptr};
    PushMetatable(L, t);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, -3, ptr);
    lua_remove(L, -2);
}

// Returns valueSize bytes that are not initialised, with the metatable already attached. The
// caller must construct the value there before anything reads it.
void* NewValueBox(lua_State* L, const TypeInfo* t) {
    void* mem = lua_newuserdatauv(L, t->valueSize, 0);
    PushMetatable(L, t);
    lua_setmetatable(L, -2);
    return mem;
}

// Accepts a type's name, or a table whose __type field holds a TypeInfo pointer. An unknown name
// gets its own message that quotes it, while other unusable arguments end in the general "type
// expected" error.
const TypeInfo* ToTypeArg(lua_State* L, int idx) {
    const TypeRegistry& reg = RegistryOf(L);
    if (lua_type(L, idx) == LUA_TSTRING) {
        if (const TypeInfo* t = reg.Find(lua_tostring(L, idx))) return t;
        throw ArgError{idx, std::string("unknown type '") + lua_tostring(L, idx) + "'"};
    }
    if (lua_type(L, idx) == LUA_TTABLE) {
        lua_getfield(L, idx, "__type");
        auto* t = static_cast<const TypeInfo*>(lua_touserdata(L, -1));
        lua_pop(L, 1);
        if (t && reg.ByTag(t->tag) == t) return t;
    }
    ThrowArg(L, idx, "type");
}

// Call this only inside a catch block: the bare throw rethrows the current exception so that it
// can be sorted by type here. It only records the text, and the caller must leave its C++ frames
// and then call RaiseStored.
void StoreException(lua_State* L, bool isMethod) noexcept {
    try {
        throw;
    } catch (const ArgError& e) {
        lua_Debug ar;
        const char* name = "?";
        int index = e.index;
        // Level 0 is the running C function itself, and its call site supplies the name. If Lua
        // knows no name, the message shows "?".
        if (lua_getstack(L, 0, &ar)) {
            lua_getinfo(L, "n", &ar);
            if (ar.name) name = ar.name;
            // A colon call passes self as argument 1, so the numbering is shifted to what the
            // script author wrote. In obj:Move("x") a bad "x" is index 2 and is reported as #1,
            // and a bad obj becomes 0, the bad self case below. With obj.Move(obj, "x") the index
            // stays 2.
            if (isMethod && ar.namewhat && std::strcmp(ar.namewhat, "method") == 0) --index;
        }
        if (index == 0 && isMethod)
            g_pending = std::string("calling '") + name + "' on bad self (" + e.text + ")";
        else
            g_pending = "bad argument #" + std::to_string(index) + " to '" + name + "' (" + e.text + ")";
        g_pendingWhere = true;
    } catch (const ScriptError& e) {
        g_pending = e.message();
        g_pendingWhere = false;
    } catch (const std::exception& e) {
        g_pending = e.what();
        g_pendingWhere = true;
    } catch (...) {
        g_pending = "unknown C++ exception";
        g_pendingWhere = true;
    }
}

// Never returns, since lua_error unwinds to the nearest protected call. Call it from a frame with
// no C++ object left to destroy and outside any catch block.
int RaiseStored(lua_State* L) {
    // Level 1 is the function that called the binding, so the prefix names the script line and not
    // the C function. It is pushed before the text because lua_concat joins the two values in
    // stack order.
    if (g_pendingWhere) luaL_where(L, 1);
    lua_pushlstring(L, g_pending.data(), g_pending.size());
    if (g_pendingWhere) lua_concat(L, 2);
    return lua_error(L);
}

// Only counts and logs a mismatch, and leaves the stack as it is. The try block is there because
// building or logging the message may throw, which would end the program in a noexcept function.
void CheckBalance(lua_State* L, int expectedTop, const char* where) noexcept {
    int top = lua_gettop(L);
    if (top == expectedTop) return;
    ++internal::LifeOf(L)->stackViolations;
    try {
        Debug::LogError(std::string("script stack unbalanced after ") + where + ": " + std::to_string(top) +
                        " instead of " + std::to_string(expectedTop));
    } catch (...) {
    }
}

// Message handler for protected calls. It runs before the stack unwinds, which is the only time
// the failing frames can still be listed. An error value that is not text goes through its
// __tostring, or is described by its type if that gives no string.
int Traceback(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING)
            msg = lua_tostring(L, -1);
        else
            msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    // Level 1 leaves this handler itself out of the trace.
    luaL_traceback(L, L, msg, 1);
    return 1;
}

// Splits the text made by Traceback into message and trace. "a.lua:3: boom\nstack traceback:\n..."
// gives the message "a.lua:3: boom" and a trace that begins at "stack traceback:", as cut + 1
// skips the newline.
void ThrowCallError(lua_State* L, int top) {
    size_t n = 0;
    const char* s = lua_tolstring(L, -1, &n);
    // The text is copied before lua_settop, because popping the string lets Lua free the memory
    // behind s.
    std::string all = s ? std::string(s, n) : std::string("script error");
    lua_settop(L, top);
    size_t cut = all.find("\nstack traceback:");
    if (cut == std::string::npos) throw ScriptError(all);
    throw ScriptError(all.substr(0, cut), all.substr(cut + 1));
}

// The caller must have put a placeholder at top + 1, the function at top + 2 and its arguments
// above. The handler replaces the placeholder for the call and is removed afterwards, so results
// start at top + 1. With top = 5 and two arguments, slots 6 to 9 are placeholder, function and
// arguments, and the first result ends up in slot 6.
void PCallOrThrow(lua_State* L, int top, int nargs, int nresults) {
    lua_pushcfunction(L, &Traceback);
    lua_replace(L, top + 1);
    PCallAboveHandler(L, top, nargs, nresults);
    lua_remove(L, top + 1);
}

namespace {
// Contents of an event proxy's userdata. It does not own ops, which must outlive the proxy; the
// object the event belongs to sits in the userdata's first user value.
struct EventBox {
    const EventOps* ops;
};

// C++ exceptions stop here and become -1. EventCall can then raise the Lua error after the catch
// block has ended, instead of jumping out of the middle of it.
int EventCallGuarded(lua_State* L, int op, int proxyIdx, int fnIdx) noexcept {
    try {
        auto* box = static_cast<EventBox*>(lua_touserdata(L, proxyIdx));
        return op == 0 ? box->ops->add(L, proxyIdx, fnIdx) : box->ops->remove(L, proxyIdx, fnIdx);
    } catch (...) {
        StoreException(L, false);
        return -1;
    }
}

// ev:Add(fn) and ev.Add(fn) both work: the proxy is an upvalue.
int EventCall(lua_State* L) {
    // In the colon form slot 1 is the proxy itself, so the function is in slot 2; in the dot form
    // it is in slot 1. A raw comparison tells them apart without running metamethods.
    int fnIdx = lua_rawequal(L, 1, lua_upvalueindex(1)) ? 2 : 1;
    // A copy goes on the stack so that add and remove get an ordinary stack index for the proxy in
    // both call forms.
    lua_pushvalue(L, lua_upvalueindex(1));
    int proxyIdx = lua_gettop(L);
    int op = int(lua_tointeger(L, lua_upvalueindex(2)));
    int r = EventCallGuarded(L, op, proxyIdx, fnIdx);
    if (r < 0) return RaiseStored(L);
    return 0;
}

}  // namespace
// Lookup on an event proxy. "Add" and "Remove" give a new closure that carries the proxy and the
// operation number, 0 or 1, for EventCall to read. Other keys return no value, which the script
// sees as nil.
int EventIndex(lua_State* L) {
    const char* k = lua_tostring(L, 2);
    int op = !k ? -1 : std::strcmp(k, "Add") == 0 ? 0 : std::strcmp(k, "Remove") == 0 ? 1 : -1;
    if (op < 0) return 0;
    lua_pushvalue(L, 1);
    lua_pushinteger(L, op);
    lua_pushcclosure(L, &EventCall, 2);
    return 1;
}

// An ownerIdx of 0 means the event has no owner object. Otherwise the owner is stored in the
// proxy's user value, which keeps it from being collected while the proxy is held.
void PushEventProxy(lua_State* L, const void* ops, int ownerIdx) {
    auto* box = static_cast<EventBox*>(lua_newuserdatauv(L, sizeof(EventBox), 1));
    box->ops = static_cast<const EventOps*>(ops);
    if (ownerIdx) {
        // The new userdata is already on the stack here, so ownerIdx must be a positive index; a
        // negative one would now refer to a different slot.
        lua_pushvalue(L, ownerIdx);
        lua_setiuservalue(L, -2, 1);
    }
    lua_rawgetp(L, LUA_REGISTRYINDEX, &internal::kEventMetaKey);
    lua_setmetatable(L, -2);
}

std::string CppTypeName(const std::type_info& t, FieldKind k) {
    switch (k) {
        case FieldKind::Bool:
            return "boolean";
        case FieldKind::Int:
            return "integer";
        case FieldKind::Float:
            return "number";
        case FieldKind::String:
            return "string";
        case FieldKind::Event:
            return "event";
        case FieldKind::Function:
            return "function";
        default:
            break;
    }
    int status = 0;
    // The demangled name is allocated with malloc and has to be released with free, after it has
    // been copied into s. On failure d is null, which free accepts, and the raw name is used.
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string s = status == 0 && d ? d : t.name();
    std::free(d);
    return s;
}

// ---- Value conversions ----
bool ToInt(const Value& v, int64_t& out, std::string& err) {
    if (auto* i = v.As<int64_t>()) return out = *i, true;
    if (auto* d = v.As<double>()) {
        // Takes a float only if it is a whole number: 3.0 becomes 3 and 3.5 is refused. Infinity
        // and NaN fail isfinite, and the bound lies just below 2^63, about 9.223e18, so the cast
        // cannot overflow.
        if (std::isfinite(*d) && std::floor(*d) == *d && std::fabs(*d) < 9.2e18)
            return out = int64_t(*d), true;
        err = "integer expected, got a fraction";
        return false;
    }
    err = std::string("integer expected, got ") + v.KindName();
    return false;
}

bool ToFloat(const Value& v, double& out, std::string& err) {
    if (v.IsNumber()) return out = v.Number(), true;
    err = std::string("number expected, got ") + v.KindName();
    return false;
}

// Text is looked up among the enum's names, and a value that is not text goes through ToInt
// without being compared with the declared values. An enum that is not registered can therefore
// still be set by number but not by name.
bool ToEnum(const Value& v, const std::type_info& t, const TypeRegistry& reg, int64_t& out,
            std::string& err) {
    const TypeInfo* e = reg.ByCpp(t);
    if (auto* s = v.As<std::string>()) {
        if (e && e->EnumValue(*s, out)) return true;
        err = "unknown value '" + *s + "'" + (e ? " of " + e->name : std::string());
        return false;
    }
    return ToInt(v, out, err);
}

// Reads n floats from a value of the wanted kind, a list of numbers or a map of named components.
// out must have room for n floats. After a failure it may already hold the components read before
// the bad one.
bool ToMath(const Value& v, Value::Kind want, float* out, int n, std::string& err) {
    // Copies the first n floats of the object in memory order, so these types must begin with
    // their components in the order in which out expects them.
    auto copy = [&](const auto& x) {
        static_assert(std::is_trivially_copyable_v<std::decay_t<decltype(x)>>);
        std::memcpy(out, &x, sizeof(float) * size_t(n));
        return true;
    };
    if (v.kind() == want) {
        switch (want) {
            case Value::Kind::Vector2:
                return copy(*v.As<Vector2>());
            case Value::Kind::Vector3:
                return copy(*v.As<Vector3>());
            case Value::Kind::Vector4:
                return copy(*v.As<Vector4>());
            case Value::Kind::Quaternion:
                return copy(*v.As<Quaternion>());
            case Value::Kind::Color:
                return copy(*v.As<Color>());
            case Value::Kind::Rect:
                return copy(*v.As<Rect>());
            default:
                break;
        }
    }
    static const char* kNames[][4] = {
        {"x", "y", "z", "w"}, {"r", "g", "b", "a"}, {"x", "y", "width", "height"}};
    const char* const* names = want == Value::Kind::Color  ? kNames[1]
                               : want == Value::Kind::Rect ? kNames[2]
                                                           : kNames[0];
    if (auto* l = v.As<Value::List>()) {
        // A colour may leave out alpha.
        bool alphaOptional = want == Value::Kind::Color && l->size() == 3;
        if (int(l->size()) != n && !alphaOptional) {
            err = std::string(Value::KindName(want)) + " expected as " + std::to_string(n) +
                  " numbers, got " + std::to_string(l->size());
            return false;
        }
        for (int i = 0; i < n; ++i) {
            // Reached only for a colour given as three numbers: {1, 0.5, 0} with n = 4 passes the
            // size check and gets an alpha of 1 here.
            if (i >= int(l->size())) {
                out[i] = 1.f;
                continue;
            }
            if (!(*l)[size_t(i)].IsNumber()) {
                err = std::string(Value::KindName(want)) + " expected, item " + std::to_string(i) + " is " +
                      (*l)[size_t(i)].KindName();
                return false;
            }
            out[i] = float((*l)[size_t(i)].Number());
        }
        return true;
    }
    if (v.kind() == Value::Kind::Map) {
        for (int i = 0; i < n; ++i) {
            const Value* c = v.Find(names[i]);
            bool defaulted = !c;
            if (defaulted) {
                // Missing components become 0, except a quaternion's w and a colour's alpha, which
                // become 1. {y = 2} read as a Vector3 gives 0, 2, 0, and an empty map read as a
                // quaternion gives the identity rotation. Keys that are not component names are
                // ignored.
                out[i] = want == Value::Kind::Quaternion && i == 3 ? 1.f
                         : want == Value::Kind::Color && i == 3    ? 1.f
                                                                   : 0.f;
                continue;
            }
            if (!c->IsNumber()) {
                err =
                    std::string(Value::KindName(want)) + " expected, '" + names[i] + "' is " + c->KindName();
                return false;
            }
            out[i] = float(c->Number());
        }
        return true;
    }
    err = std::string(Value::KindName(want)) + " expected, got " + v.KindName();
    return false;
}

// A null result comes with err filled in, whether the value is no object at all or names a
// destroyed one.
Object* ToObjectValue(const Value& v, std::string& err) {
    if (auto* id = v.As<ObjectId>()) {
        if (Object* o = Object::Resolve(*id)) return o;
        err = "object destroyed";
        return nullptr;
    }
    err = std::string("object expected, got ") + v.KindName();
    return nullptr;
}

bool ToSharedValue(const Value& v, const std::type_info& t, const TypeRegistry& reg, SharedValue& out,
                   std::string& err) {
    const TypeInfo* want = reg.ByCpp(t);
    auto* s = v.As<SharedValue>();
    if (!s || !want || !s->type || !s->type->IsA(want)) {
        err = std::string(want ? want->name : "asset") + " expected, got " +
              (s && s->type ? s->type->name : v.KindName());
        return false;
    }
    out = *s;
    // Walks from the stored type up to the wanted one, converting the pointer at each level as
    // ToHost does. The type is then set to want, so that pointer and type still agree in out.
    for (const TypeInfo* x = s->type; x != want; x = x->base)
        out.ptr = x->toBase(out.ptr);
    out.type = want;
    return true;
}

// rec must point to an object of type t. Fields that the map does not name keep their present
// values. The first bad entry stops the loop, and entries before it have already been written.
bool SetRecordFields(void* rec, const std::type_info& t, const Value& v, const TypeRegistry& reg,
                     std::string& err) {
    const TypeInfo* info = reg.ByCpp(t);
    auto* m = v.As<Value::Map>();
    if (!info || !m) {
        err = std::string(info ? info->name : "record") + " expected as a map, got " + v.KindName();
        return false;
    }
    for (const ValueEntry& e : *m) {
        const FieldInfo* f = info->FindField(e.key);
        if (!f || !(f->usage & kTemplate) || !f->setValue) {
            err = "unknown field '" + e.key + "' of " + info->name;
            return false;
        }
        // The inner reason is appended to the field's name, so an error in a nested record reads
        // as a path from the outermost field inwards.
        std::string why;
        if (!f->setValue(rec, e.value, reg, why)) {
            err = "field '" + e.key + "' of " + info->name + ": " + why;
            return false;
        }
    }
    return true;
}

// Lists a type's own fields before those of its bases. A field is left out if it lacks the
// kTemplate usage or a getter, or if its getter returns false. For an unregistered type the result
// is false and out is untouched.
bool GetRecordFields(const void* rec, const std::type_info& t, const TypeRegistry& reg, Value& out) {
    const TypeInfo* info = reg.ByCpp(t);
    if (!info) return false;
    Value::Map m;
    for (const TypeInfo* x = info; x; x = x->base)
        for (const FieldInfo& f : x->fields) {
            Value fv;
            if ((f.usage & kTemplate) && f.getValue && f.getValue(rec, fv, reg))
                m.push_back({f.name, std::move(fv)});
        }
    out = Value(std::move(m));
    return true;
}

// The registry takes ownership, and the returned reference points to the entry it holds. A base
// has to be registered first, as it is looked up right here.
TypeInfo& NewType(TypeRegistry& reg, std::string name, TypeKind kind, const std::type_info& cpp,
                  const std::type_info* base) {
    auto t = std::make_unique<TypeInfo>();
    t->name = std::move(name);
    t->kind = kind;
    t->cppType = std::type_index(cpp);
    if (base) {
        t->base = reg.ByCpp(*base);
        if (!t->base) throw std::logic_error("the base of script type " + t->name + " is not declared yet");
        // Kind decides what a userdata contains: an object id, a SharedBox or the value itself. A
        // derived type of another kind could not be read through its base.
        if (t->base->kind != kind)
            throw std::logic_error("script type " + t->name + " and its base differ in kind");
    }
    return reg.Add(std::move(t));
}

// Declaring a name again returns the existing entry, which keeps the isStatic of the first
// declaration. The reference is good only until the next new name is added, because push_back may
// move the list's elements.
MethodInfo& MethodSlot(std::vector<MethodInfo>& list, const TypeInfo& owner, std::string name,
                       bool isStatic) {
    for (auto& m : list)
        if (m.name == name) return m;
    list.push_back(MethodInfo{std::move(name), &owner, isStatic, {}});
    return list.back();
}

}  // namespace detail

// A static type has no C++ class behind it, so void stands in for the type and there is no base.
Static::Static(TypeRegistry& reg, std::string name)
    : m_info(&detail::NewType(reg, std::move(name), TypeKind::Static, typeid(void), nullptr)) {}

}  // namespace engine::script
