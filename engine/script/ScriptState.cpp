#include "engine/script/ScriptState.h"

#include <cxxabi.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/script/Bind.h"

namespace engine::script {

namespace {
// Addresses used as unique keys in the Lua registry and in metatables.
char kTagKey;
char kObjCacheKey;
char kSharedCacheKey;
char kEventMetaKey;

thread_local std::string g_pending;
thread_local bool g_pendingWhere = false;

}  // namespace

struct ScriptState::Impl {
    ScriptState* owner = nullptr;
    std::vector<Loader> loaders;
    std::vector<const TypeInfo*> byCppId;
    // The module found by the host searcher, handed from the C++ part to the Lua part.
    std::string foundBytes;
    std::string foundChunk;
    std::string foundPath;
};

// The extra space of every thread (coroutines copy the main thread's) points at the ScriptState.
ScriptState* ScriptState::From(lua_State* L) {
    return *static_cast<ScriptState**>(lua_getextraspace(L));
}

namespace {
StateLife* LifeOf(lua_State* L) {
    return ScriptState::From(L)->life().get();
}
}  // namespace

// ------------------------------------------------------------------------------------------------ LuaRef

struct LuaRef::Holder {
    std::shared_ptr<StateLife> life;
    int ref = LUA_NOREF;
    ~Holder() {
        if (life && life->alive && ref != LUA_NOREF) {
            luaL_unref(life->L, LUA_REGISTRYINDEX, ref);
            --life->liveRefs;
        }
    }
};

LuaRef LuaRef::FromStack(lua_State* L, int idx) {
    LuaRef r;
    if (lua_isnoneornil(L, idx)) return r;
    ScriptState* s = ScriptState::From(L);
    lua_State* main = s->L();
    auto h = std::make_shared<Holder>();
    h->life = s->life();
    lua_pushvalue(L, idx);
    if (L != main) lua_xmove(L, main, 1);
    h->ref = luaL_ref(main, LUA_REGISTRYINDEX);
    ++h->life->liveRefs;
    r.m_h = std::move(h);
    return r;
}

lua_State* LuaRef::state() const {
    return m_h && m_h->life->alive ? m_h->life->L : nullptr;
}

void LuaRef::Push(lua_State* L) const {
    if (!state()) {
        lua_pushnil(L);
        return;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, m_h->ref);
}

int LuaRef::Type() const {
    lua_State* L = state();
    if (!L) return LUA_TNIL;
    int t = lua_rawgeti(L, LUA_REGISTRYINDEX, m_h->ref);
    lua_pop(L, 1);
    return t;
}
bool LuaRef::IsNil() const {
    return Type() == LUA_TNIL;
}
bool LuaRef::IsFunction() const {
    return Type() == LUA_TFUNCTION;
}
bool LuaRef::IsTable() const {
    return Type() == LUA_TTABLE;
}

namespace {
// Pushes the referenced value, reads it with `read(L)` (the value is at -1) and pops it again; `fallback`
// once the state is closed.
template <class T, class Read>
T ReadValue(const LuaRef& r, T fallback, Read read) {
    lua_State* L = r.state();
    if (!L) return fallback;
    r.Push(L);
    T v = read(L);
    lua_pop(L, 1);
    return v;
}
}  // namespace

const void* LuaRef::Identity() const {
    return ReadValue<const void*>(*this, nullptr, [](lua_State* L) { return lua_topointer(L, -1); });
}

namespace {
int GetField(lua_State* L) {
    lua_gettable(L, 1);
    return 1;
}
int SetField(lua_State* L) {
    lua_settable(L, 1);
    return 0;
}
}  // namespace

LuaRef LuaRef::Get(std::string_view key) const {
    lua_State* L = state();
    if (!L) return {};
    const int top = lua_gettop(L);
    lua_pushnil(L);
    lua_pushcfunction(L, &GetField);
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    detail::PCallOrThrow(L, top, 2, 1);
    LuaRef r = FromStack(L, -1);
    lua_settop(L, top);
    return r;
}

LuaRef LuaRef::Get(int64_t index) const {
    lua_State* L = state();
    if (!L) return {};
    const int top = lua_gettop(L);
    lua_pushnil(L);
    lua_pushcfunction(L, &GetField);
    Push(L);
    lua_pushinteger(L, index);
    detail::PCallOrThrow(L, top, 2, 1);
    LuaRef r = FromStack(L, -1);
    lua_settop(L, top);
    return r;
}

void LuaRef::Set(std::string_view key, const CallArg& value) const {
    lua_State* L = state();
    if (!L) return;
    const int top = lua_gettop(L);
    lua_pushnil(L);
    lua_pushcfunction(L, &SetField);
    Push(L);
    lua_pushlstring(L, key.data(), key.size());
    value.Push(L);
    detail::PCallOrThrow(L, top, 3, 0);
    lua_settop(L, top);
}

std::string LuaRef::ToString() const {
    return ReadValue<std::string>(*this, {}, [](lua_State* L) -> std::string {
        int t = lua_type(L, -1);
        if (t == LUA_TSTRING || t == LUA_TNUMBER) {
            size_t n = 0;
            const char* p = lua_tolstring(L, -1, &n);
            return std::string(p, n);
        }
        if (t == LUA_TBOOLEAN) return lua_toboolean(L, -1) ? "true" : "false";
        return t == LUA_TNIL ? "nil" : "";
    });
}
double LuaRef::ToNumber() const {
    return ReadValue<double>(*this, 0, [](lua_State* L) { return lua_tonumber(L, -1); });
}
int64_t LuaRef::ToInteger() const {
    return ReadValue<int64_t>(*this, 0, [](lua_State* L) { return lua_tointeger(L, -1); });
}
bool LuaRef::ToBool() const {
    return ReadValue<bool>(*this, false, [](lua_State* L) { return lua_toboolean(L, -1) != 0; });
}

std::vector<LuaRef> LuaRef::Call(std::initializer_list<CallArg> args, int nresults) const {
    lua_State* L = state();
    if (!L) throw ScriptError("script environment closed");
    const int top = lua_gettop(L);
    lua_pushnil(L);
    Push(L);
    for (const CallArg& a : args)
        a.Push(L);
    detail::PCallOrThrow(L, top, int(args.size()), nresults < 0 ? LUA_MULTRET : nresults);
    std::vector<LuaRef> out;
    for (int i = top + 1; i <= lua_gettop(L); ++i)
        out.push_back(FromStack(L, i));
    lua_settop(L, top);
    return out;
}

bool LuaRef::operator==(const LuaRef& o) const {
    lua_State* L = state();
    if (!L || !o.state()) return IsNil() && o.IsNil();
    Push(L);
    o.Push(L);
    bool eq = lua_rawequal(L, -1, -2);
    lua_pop(L, 2);
    return eq;
}

void CallArg::Push(lua_State* L) const {
    switch (m_kind) {
        case Kind::Nil:
            lua_pushnil(L);
            break;
        case Kind::Bool:
            lua_pushboolean(L, m_i != 0);
            break;
        case Kind::Int:
            lua_pushinteger(L, m_i);
            break;
        case Kind::Float:
            lua_pushnumber(L, m_d);
            break;
        case Kind::String:
            lua_pushlstring(L, m_s.data(), m_s.size());
            break;
        case Kind::Ref:
            m_ref->Push(L);
            break;
        case Kind::Object: {
            const TypeRegistry& reg = RegistryOf(L);
            const TypeInfo* t = reg.TypeOf(m_obj);
            if (!t) t = reg.ByCpp(typeid(Object));
            if (!t) {
                lua_pushnil(L);
                break;
            }
            detail::PushObject(L, m_obj, t);
            break;
        }
    }
}

// ------------------------------------------------------------------------------------------------ detail

const TypeRegistry& RegistryOf(lua_State* L) {
    return ScriptState::From(L)->registry();
}

namespace detail {

int NextCppId() {
    static std::atomic<int> next{0};
    return next++;
}

const TypeInfo* InfoOf(lua_State* L, int cppId, const std::type_info& t);

const char* TypeNameAt(lua_State* L, int idx) {
    if (lua_type(L, idx) == LUA_TNONE) return "no value";
    if (const TypeInfo* t = UdType(L, idx)) return t->name.c_str();
    return luaL_typename(L, idx);
}

void ThrowArg(lua_State* L, int idx, const char* expected) {
    throw ArgError{idx, std::string(expected) + " expected, got " + TypeNameAt(L, idx)};
}

void ThrowDestroyed() {
    throw std::runtime_error("object destroyed");
}

const TypeInfo* UdType(lua_State* L, int idx) {
    if (lua_type(L, idx) != LUA_TUSERDATA || !lua_getmetatable(L, idx)) return nullptr;
    lua_rawgetp(L, -1, &kTagKey);
    int isnum = 0;
    lua_Integer tag = lua_tointegerx(L, -1, &isnum);
    lua_pop(L, 2);
    return isnum ? RegistryOf(L).ByTag(tag) : nullptr;
}

int MatchUd(lua_State* L, int idx, const TypeInfo* want, bool allowNil) {
    if (lua_isnoneornil(L, idx)) return allowNil ? 1 : 0;
    const TypeInfo* t = UdType(L, idx);
    if (!t || !t->IsA(want)) return 0;
    return t == want ? 3 : 2;
}

Object* ToObject(lua_State* L, int idx, const TypeInfo* want, bool allowNil, bool deadIsNull) {
    if (lua_isnoneornil(L, idx)) {
        if (allowNil) return nullptr;
        ThrowArg(L, idx, want->name.c_str());
    }
    const TypeInfo* t = UdType(L, idx);
    if (!t || t->kind != TypeKind::Class || !t->IsA(want)) ThrowArg(L, idx, want->name.c_str());
    ObjectId id;
    std::memcpy(&id, lua_touserdata(L, idx), sizeof id);
    Object* o = Object::Resolve(id);
    if (!o) {
        if (deadIsNull) return nullptr;
        ThrowDestroyed();
    }
    return o;
}

void* ToHost(lua_State* L, int idx, const TypeInfo* want, bool allowNil, std::shared_ptr<void>* holder) {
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
    for (const TypeInfo* x = t; x != want; x = x->base)
        p = x->toBase(p);
    if (holder) *holder = box->holder;
    return p;
}

namespace {
void PushMetatable(lua_State* L, const TypeInfo* t) {
    lua_rawgetp(L, LUA_REGISTRYINDEX, t);
}
}  // namespace

void PushObject(lua_State* L, Object* o, const TypeInfo* staticType) {
    if (!o || !staticType) {
        lua_pushnil(L);
        return;
    }
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kObjCacheKey);
    const lua_Integer key = lua_Integer(o->Id().Packed());
    if (lua_rawgeti(L, -1, key) == LUA_TUSERDATA) {
        // Seen first through a less derived static type: give it the better metatable now.
        const TypeInfo* cur = UdType(L, -1);
        if (cur && cur != staticType && staticType->IsA(cur)) {
            PushMetatable(L, staticType);
            lua_setmetatable(L, -2);
        }
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    const TypeInfo* t = RegistryOf(L).TypeOf(o);
    if (!t || !t->IsA(staticType)) t = staticType;
    void* mem = lua_newuserdatauv(L, sizeof(ObjectId), 0);
    ObjectId id = o->Id();
    std::memcpy(mem, &id, sizeof id);
    PushMetatable(L, t);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_rawseti(L, -3, key);
    lua_remove(L, -2);
}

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
            for (const TypeInfo* x = d; x != staticType && n < 32; x = x->base)
                chain[n++] = x;
            for (int i = n; i-- > 0;)
                ptr = chain[i]->fromBase(ptr);
            t = d;
        }
    }
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kSharedCacheKey);
    if (lua_rawgetp(L, -1, ptr) == LUA_TUSERDATA && UdType(L, -1) == t) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    void* mem = lua_newuserdatauv(L, sizeof(SharedBox), 0);
    new (mem) SharedBox{std::move(holder), ptr};
    PushMetatable(L, t);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_rawsetp(L, -3, ptr);
    lua_remove(L, -2);
}

void* NewValueBox(lua_State* L, const TypeInfo* t) {
    void* mem = lua_newuserdatauv(L, t->valueSize, 0);
    PushMetatable(L, t);
    lua_setmetatable(L, -2);
    return mem;
}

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

void StoreException(lua_State* L, bool isMethod) noexcept {
    try {
        throw;
    } catch (const ArgError& e) {
        lua_Debug ar;
        const char* name = "?";
        int index = e.index;
        if (lua_getstack(L, 0, &ar)) {
            lua_getinfo(L, "n", &ar);
            if (ar.name) name = ar.name;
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

int RaiseStored(lua_State* L) {
    if (g_pendingWhere) luaL_where(L, 1);
    lua_pushlstring(L, g_pending.data(), g_pending.size());
    if (g_pendingWhere) lua_concat(L, 2);
    return lua_error(L);
}

void CheckBalance(lua_State* L, int expectedTop, const char* where) noexcept {
    int top = lua_gettop(L);
    if (top == expectedTop) return;
    ++LifeOf(L)->stackViolations;
    try {
        Debug::LogError(std::string("script stack unbalanced after ") + where + ": " + std::to_string(top) +
                        " instead of " + std::to_string(expectedTop));
    } catch (...) {
    }
}

namespace {
int Traceback(lua_State* L) {
    const char* msg = lua_tostring(L, 1);
    if (!msg) {
        if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING)
            msg = lua_tostring(L, -1);
        else
            msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
    }
    luaL_traceback(L, L, msg, 1);
    return 1;
}
}  // namespace

void PCallOrThrow(lua_State* L, int top, int nargs, int nresults) {
    lua_pushcfunction(L, &Traceback);
    lua_replace(L, top + 1);
    int rc = lua_pcall(L, nargs, nresults, top + 1);
    if (rc != LUA_OK) {
        size_t n = 0;
        const char* s = lua_tolstring(L, -1, &n);
        std::string all = s ? std::string(s, n) : std::string("script error");
        lua_settop(L, top);
        size_t cut = all.find("\nstack traceback:");
        if (cut == std::string::npos) throw ScriptError(all);
        throw ScriptError(all.substr(0, cut), all.substr(cut + 1));
    }
    lua_remove(L, top + 1);
}

namespace {
struct EventBox {
    const EventOps* ops;
};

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
    int fnIdx = lua_rawequal(L, 1, lua_upvalueindex(1)) ? 2 : 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    int proxyIdx = lua_gettop(L);
    int op = int(lua_tointeger(L, lua_upvalueindex(2)));
    int r = EventCallGuarded(L, op, proxyIdx, fnIdx);
    if (r < 0) return RaiseStored(L);
    return 0;
}

}  // namespace
int EventIndex(lua_State* L) {
    const char* k = lua_tostring(L, 2);
    int op = !k ? -1 : std::strcmp(k, "Add") == 0 ? 0 : std::strcmp(k, "Remove") == 0 ? 1 : -1;
    if (op < 0) return 0;
    lua_pushvalue(L, 1);
    lua_pushinteger(L, op);
    lua_pushcclosure(L, &EventCall, 2);
    return 1;
}

void PushEventProxy(lua_State* L, const void* ops, int ownerIdx) {
    auto* box = static_cast<EventBox*>(lua_newuserdatauv(L, sizeof(EventBox), 1));
    box->ops = static_cast<const EventOps*>(ops);
    if (ownerIdx) {
        lua_pushvalue(L, ownerIdx);
        lua_setiuservalue(L, -2, 1);
    }
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kEventMetaKey);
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
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string s = status == 0 && d ? d : t.name();
    std::free(d);
    return s;
}

// ---- Value conversions ----
bool ToInt(const Value& v, int64_t& out, std::string& err) {
    if (auto* i = v.As<int64_t>()) return out = *i, true;
    if (auto* d = v.As<double>()) {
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

bool ToMath(const Value& v, Value::Kind want, float* out, int n, std::string& err) {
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
    for (const TypeInfo* x = s->type; x != want; x = x->base)
        out.ptr = x->toBase(out.ptr);
    out.type = want;
    return true;
}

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
        std::string why;
        if (!f->setValue(rec, e.value, reg, why)) {
            err = "field '" + e.key + "' of " + info->name + ": " + why;
            return false;
        }
    }
    return true;
}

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

TypeInfo& NewType(TypeRegistry& reg, std::string name, TypeKind kind, const std::type_info& cpp,
                  const std::type_info* base) {
    auto t = std::make_unique<TypeInfo>();
    t->name = std::move(name);
    t->kind = kind;
    t->cppType = std::type_index(cpp);
    if (base) {
        t->base = reg.ByCpp(*base);
        if (!t->base) throw std::logic_error("the base of script type " + t->name + " is not declared yet");
        if (t->base->kind != kind)
            throw std::logic_error("script type " + t->name + " and its base differ in kind");
    }
    return reg.Add(std::move(t));
}

MethodInfo& MethodSlot(std::vector<MethodInfo>& list, const TypeInfo& owner, std::string name,
                       bool isStatic) {
    for (auto& m : list)
        if (m.name == name) return m;
    list.push_back(MethodInfo{std::move(name), &owner, isStatic, {}});
    return list.back();
}

}  // namespace detail

Static::Static(TypeRegistry& reg, std::string name)
    : m_info(&detail::NewType(reg, std::move(name), TypeKind::Static, typeid(void), nullptr)) {}

// ------------------------------------------------------------------------------------------------ binding

namespace {

// Puts the defaults of the arguments a script left out or passed as nil into their slots, once every
// required argument is there (otherwise the call reports the missing one); optional arguments left out
// before them read nil. False: an error is stored.
bool FillDefaults(lua_State* L, int base, const Overload& o) {
    const DefaultArgs& d = *o.defaults;
    if (lua_gettop(L) < base + o.minArgs - 1) return true;
    if (lua_gettop(L) < base + d.from - 1) lua_settop(L, base + d.from - 1);
    for (int k = 0; k < d.count; ++k) {
        const int idx = base + d.from + k;
        if (idx <= lua_gettop(L) && !lua_isnil(L, idx)) continue;
        if (!d.Push(L, k)) return false;
        if (idx < lua_gettop(L)) lua_replace(L, idx);
    }
    return true;
}

int CallOverload(lua_State* L, int base, const Overload& o) {
    if (o.defaults && !FillDefaults(L, base, o)) return detail::RaiseStored(L);
    return o.fn(L);
}

// Picks the overload by argument count, then by how well each argument's Lua type fits.
int Dispatch(lua_State* L) {
    auto* m = static_cast<const MethodInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    const int base = m->isStatic ? 1 : 2;
    const int count = lua_gettop(L) - base + 1;
    const Overload* best = nullptr;
    int bestScore = 0;
    for (const Overload& o : m->overloads) {
        int s = o.score(L, base, count < 0 ? 0 : count, o.defaults ? o.defaults->from : o.maxArgs);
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
    luaL_where(L, 1);
    lua_insert(L, -2);
    lua_concat(L, 2);
    return lua_error(L);
}

int CtorCall(lua_State* L) {
    lua_remove(L, 1);  // the type table
    return Dispatch(L);
}

int InstanceIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) != LUA_TNIL) return 1;
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(2)) == LUA_TFUNCTION) {
        lua_CFunction get = lua_tocfunction(L, -1);
        lua_settop(L, 1);
        return get(L);
    }
    return 0;
}

int InstanceNewIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TFUNCTION) {
        lua_CFunction set = lua_tocfunction(L, -1);
        lua_pop(L, 1);
        lua_remove(L, 2);
        return set(L);
    }
    lua_pushvalue(L, 2);
    bool known = lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL;
    return luaL_error(L, known ? "member '%s' of %s is read-only" : "%s has no member '%s'",
                      known ? luaL_tolstring(L, 2, nullptr) : lua_tostring(L, lua_upvalueindex(3)),
                      known ? lua_tostring(L, lua_upvalueindex(3)) : luaL_tolstring(L, 2, nullptr));
}

// Statics are inherited, as in the host language: a miss looks in the base's type table.
int StaticIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TFUNCTION) {
        lua_CFunction get = lua_tocfunction(L, -1);
        lua_settop(L, 0);
        return get(L);
    }
    if (lua_type(L, lua_upvalueindex(2)) != LUA_TTABLE || lua_type(L, 2) != LUA_TSTRING) return 0;
    const char* k = lua_tostring(L, 2);
    if (std::strcmp(k, "__type") == 0) return 0;
    lua_pushvalue(L, 2);
    lua_gettable(L, lua_upvalueindex(2));
    return 1;
}

int StaticNewIndex(lua_State* L) {
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(1)) == LUA_TFUNCTION) {
        lua_CFunction set = lua_tocfunction(L, -1);
        lua_pop(L, 1);
        lua_remove(L, 1);
        lua_remove(L, 1);
        return set(L);
    }
    lua_pop(L, 1);
    lua_pushvalue(L, 2);
    if (lua_rawget(L, lua_upvalueindex(2)) != LUA_TNIL)
        return luaL_error(L, "static '%s' of %s is read-only", luaL_tolstring(L, 2, nullptr),
                          lua_tostring(L, lua_upvalueindex(3)));
    lua_settop(L, 3);
    lua_rawset(L, 1);  // scripts may add their own entries to a type table
    return 0;
}

int BuiltinIsNull(lua_State* L) {
    if (lua_isnoneornil(L, 1)) {
        lua_pushboolean(L, 1);
        return 1;
    }
    const TypeInfo* t = detail::UdType(L, 1);
    bool null = false;
    if (t && t->kind == TypeKind::Class) {
        ObjectId id;
        std::memcpy(&id, lua_touserdata(L, 1), sizeof id);
        null = Object::Resolve(id) == nullptr;
    } else if (t && t->kind == TypeKind::Shared) {
        null = static_cast<detail::SharedBox*>(lua_touserdata(L, 1))->ptr == nullptr;
    }
    lua_pushboolean(L, null);
    return 1;
}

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
    if (t && t->kind == TypeKind::Shared) {
        auto* box = static_cast<detail::SharedBox*>(lua_touserdata(L, 1));
        box->~SharedBox();
        box->ptr = nullptr;
    }
    return 0;
}

int ValueGc(lua_State* L) {
    const TypeInfo* t = detail::UdType(L, 1);
    if (t && t->kind == TypeKind::Value && t->valueDestroy) t->valueDestroy(lua_touserdata(L, 1));
    return 0;
}

// A lone overload with defaults needs no choice, only its defaults: its own argument errors stay exact.
int DefaultsCall(lua_State* L) {
    auto* m = static_cast<const MethodInfo*>(lua_touserdata(L, lua_upvalueindex(1)));
    return CallOverload(L, m->isStatic ? 1 : 2, m->overloads[0]);
}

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
        const int methods = lua_gettop(L);
        lua_newtable(L);  // getters
        const int getters = lua_gettop(L);
        lua_newtable(L);  // setters
        const int setters = lua_gettop(L);
        if (t.base) {
            lua_rawgetp(L, LUA_REGISTRYINDEX, t.base);
            const int baseMt = lua_gettop(L);
            const char* names[] = {"__methods", "__getters", "__setters"};
            for (int i = 0; i < 3; ++i) {
                lua_getfield(L, baseMt, names[i]);
                lua_pushnil(L);
                while (lua_next(L, -2)) {
                    lua_pushvalue(L, -2);
                    lua_insert(L, -2);
                    lua_rawset(L, methods + i);
                }
                lua_pop(L, 1);
            }
            lua_pop(L, 1);
        } else if (t.kind != TypeKind::Value) {
            lua_pushcfunction(L, &BuiltinIsNull);
            lua_setfield(L, methods, "IsNull");
            lua_pushcfunction(L, &BuiltinIsA);
            lua_setfield(L, methods, "IsA");
        }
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
            if (f.luaSet && !f.readOnly) {
                lua_pushcfunction(L, f.luaSet);
                lua_setfield(L, setters, f.name.c_str());
            }
        }
        luaL_newmetatable(L, t.name.c_str());  // also sets __name
        const int mt = lua_gettop(L);
        lua_pushinteger(L, t.tag);
        lua_rawsetp(L, mt, &kTagKey);
        lua_pushvalue(L, methods);
        lua_setfield(L, mt, "__methods");
        lua_pushvalue(L, getters);
        lua_setfield(L, mt, "__getters");
        lua_pushvalue(L, setters);
        lua_setfield(L, mt, "__setters");
        lua_pushvalue(L, methods);
        lua_pushvalue(L, getters);
        lua_pushcclosure(L, &InstanceIndex, 2);
        lua_setfield(L, mt, "__index");
        lua_pushvalue(L, setters);
        lua_pushvalue(L, getters);
        lua_pushstring(L, t.name.c_str());
        lua_pushcclosure(L, &InstanceNewIndex, 3);
        lua_setfield(L, mt, "__newindex");
        lua_pushcfunction(L, &DefaultToString);
        lua_setfield(L, mt, "__tostring");
        if (t.kind == TypeKind::Shared) {
            lua_pushcfunction(L, &SharedGc);
            lua_setfield(L, mt, "__gc");
        } else if (t.kind == TypeKind::Value && t.valueDestroy) {
            lua_pushcfunction(L, &ValueGc);
            lua_setfield(L, mt, "__gc");
        }
        // Metamethods are inherited along with the members.
        std::vector<const TypeInfo*> chain;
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
    if (!t.constructor.overloads.empty()) {
        lua_pushlightuserdata(L, const_cast<MethodInfo*>(&t.constructor));
        lua_pushcclosure(L, &CtorCall, 1);
        lua_setfield(L, tmt, "__call");
    }
    lua_pushvalue(L, tmt);
    lua_setmetatable(L, tt);
    lua_settop(L, top);
}

// Asks the host's loaders, in order, for a module; the C++ part never raises a Lua error.
int SearchGuarded(ScriptState::Impl& impl, const char* name) noexcept {
    try {
        for (auto& loader : impl.loaders) {
            std::string path = name;
            std::optional<std::string> bytes = loader(path);
            if (bytes && !bytes->empty()) {
                impl.foundBytes = std::move(*bytes);
                impl.foundPath = path;
                impl.foundChunk = "@" + path;
                return 1;
            }
        }
        return 0;
    } catch (...) {
        detail::StoreException(impl.owner->L(), false);
        return -1;
    }
}

}  // namespace

namespace detail {
const TypeInfo* InfoOf(lua_State* L, int cppId, const std::type_info& t) {
    return ScriptState::From(L)->TypeFor(cppId, t);
}
}  // namespace detail

namespace {
int HostSearcher(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    ScriptState* s = ScriptState::From(L);
    ScriptState::Impl& impl = s->impl();
    int r = SearchGuarded(impl, name);
    if (r < 0) return detail::RaiseStored(L);
    if (r == 0) {
        lua_pushfstring(L, "no host loader has '%s'", name);
        return 1;
    }
    int rc = luaL_loadbuffer(L, impl.foundBytes.data(), impl.foundBytes.size(), impl.foundChunk.c_str());
    impl.foundBytes.clear();
    if (rc != LUA_OK)
        return luaL_error(L, "error loading module '%s' from '%s':\n\t%s", name, impl.foundPath.c_str(),
                          lua_tostring(L, -1));
    lua_pushstring(L, impl.foundPath.c_str());
    return 2;
}
}  // namespace

ScriptState::ScriptState(const TypeRegistry& registry)
    : m_registry(registry), m_life(std::make_shared<StateLife>()), m_impl(std::make_unique<Impl>()) {
    m_impl->owner = this;
    lua_State* L = luaL_newstate();
    if (!L) throw std::runtime_error("cannot create a script environment (out of memory)");
    *static_cast<ScriptState**>(lua_getextraspace(L)) = this;
    m_life->L = L;
    m_life->alive = true;
    luaL_openlibs(L);

    // Identity caches: one userdata per host object, collected when scripts let go of it.
    for (void* key : {static_cast<void*>(&kObjCacheKey), static_cast<void*>(&kSharedCacheKey)}) {
        lua_newtable(L);
        lua_newtable(L);
        lua_pushstring(L, "v");
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
        lua_rawsetp(L, LUA_REGISTRYINDEX, key);
    }
    lua_newtable(L);
    lua_pushcfunction(L, &detail::EventIndex);
    lua_setfield(L, -2, "__index");
    lua_pushstring(L, "event");
    lua_setfield(L, -2, "__name");
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kEventMetaKey);

    for (const auto& t : registry.types())
        BindType(L, *t);

    // Host loaders go right after the preload searcher, ahead of the file searchers.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "searchers");
    lua_Integer n = lua_Integer(lua_rawlen(L, -1));
    for (lua_Integer i = n; i >= 2; --i) {
        lua_rawgeti(L, -1, i);
        lua_rawseti(L, -2, i + 1);
    }
    lua_pushcfunction(L, &HostSearcher);
    lua_rawseti(L, -2, 2);
    lua_pop(L, 2);
}

ScriptState::~ScriptState() {
    lua_State* L = m_life->L;
    m_life->alive = false;  // references released from here on (even by __gc during close) do nothing
    lua_close(L);
    m_life->L = nullptr;
}

const TypeInfo* ScriptState::TypeFor(int cppId, const std::type_info& t) {
    auto& cache = m_impl->byCppId;
    if (cppId < int(cache.size()) && cache[size_t(cppId)]) return cache[size_t(cppId)];
    const TypeInfo* info = m_registry.ByCpp(t);
    if (!info)
        throw std::logic_error(std::string("type not declared to scripts: ") +
                               detail::CppTypeName(t, FieldKind::Other));
    if (cppId >= int(cache.size())) cache.resize(size_t(cppId) + 1, nullptr);
    cache[size_t(cppId)] = info;
    return info;
}

namespace {
std::string ChunkName(std::string_view name) {
    if (!name.empty() && (name[0] == '@' || name[0] == '=')) return std::string(name);
    return "@" + std::string(name);
}
}  // namespace

LuaRef ScriptState::Load(std::string_view code, std::string_view chunkName) {
    lua_State* L = m_life->L;
    std::string name = ChunkName(chunkName);
    if (luaL_loadbuffer(L, code.data(), code.size(), name.c_str()) != LUA_OK) {
        std::string msg = lua_tostring(L, -1) ? lua_tostring(L, -1) : "syntax error";
        lua_pop(L, 1);
        throw ScriptError(msg);
    }
    LuaRef r = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    return r;
}

LuaRef ScriptState::DoString(std::string_view code, std::string_view chunkName) {
    LuaRef fn = Load(code, chunkName);
    std::vector<LuaRef> r = fn.Call({}, 1);
    return r.empty() ? LuaRef() : r[0];
}

LuaRef ScriptState::Global(std::string_view dottedName) const {
    lua_State* L = m_life->L;
    const int top = lua_gettop(L);
    lua_pushglobaltable(L);
    size_t start = 0;
    while (true) {
        size_t dot = dottedName.find('.', start);
        std::string part(
            dottedName.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (lua_type(L, -1) != LUA_TTABLE) {
            lua_settop(L, top);
            return {};
        }
        lua_pushstring(L, part.c_str());
        lua_rawget(L, -2);
        lua_remove(L, -2);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    LuaRef r = LuaRef::FromStack(L, -1);
    lua_settop(L, top);
    return r;
}

void ScriptState::SetGlobal(std::string_view name, const CallArg& value) {
    lua_State* L = m_life->L;
    value.Push(L);
    lua_setglobal(L, std::string(name).c_str());
}

LuaRef ScriptState::NewTable() {
    lua_State* L = m_life->L;
    lua_newtable(L);
    LuaRef r = LuaRef::FromStack(L, -1);
    lua_pop(L, 1);
    return r;
}

void ScriptState::AddLoader(Loader loader) {
    m_impl->loaders.push_back(std::move(loader));
}

void ScriptState::Tick() {
    lua_gc(m_life->L, LUA_GCSTEP, 0);
}

void ScriptState::FullCollect() {
    lua_gc(m_life->L, LUA_GCCOLLECT);
}

}  // namespace engine::script
