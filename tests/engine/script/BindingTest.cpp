/*
 * Checks the Lua binding from both sides: what a script sees of the registered types, and what C++
 * sees of script functions, errors and references. The fixture gives each test a fresh registry,
 * script state and Unit component, with the component published to Lua as the global u and its
 * game object as go. Rules that one chunk of Lua can show are rows of a table, run in order
 * against one state. The separate tests cover what needs C++ assertions, such as reference counts,
 * stack balance and use after the state is closed.
 */
#include <gtest/gtest.h>
#include <lua5.4/lua.hpp>

#include <string>

#include "ScriptTestTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"

using engine::script::LuaRef;
using engine::script::ScriptError;
using engine::script::ScriptState;
using engine::script::TypeRegistry;

namespace {

// Members are destroyed in reverse order of declaration, so lua goes before the registry it was
// built from and before the player. Keep that order when adding members.
class Binding : public ::testing::Test {
protected:
    // The types are registered before the state is constructed from reg. The globals come last
    // because they need both the state and the component.
    Binding() {
        engine::RegisterMathTypes(reg);
        engine::RegisterCoreTypes(reg);
        scripttest::RegisterScriptTestTypes(reg);
        reg.InstallComponentFactory();
        lua = std::make_unique<ScriptState>(reg);
        go = engine::GameObject::Create("Hero");
        unit = go->AddComponent<scripttest::Unit>();
        lua->SetGlobal("go", go);
        lua->SetGlobal("u", unit);
    }
    // Unit's statics outlive a test, so they are reset here: one table row leaves a script
    // function on OnAny and another stores u in instance. The body runs before the members are
    // destroyed, so handlers are dropped while lua still exists, unless the test has reset it
    // itself.
    ~Binding() override {
        scripttest::Unit::instance = nullptr;
        scripttest::Unit::level = 0;
        scripttest::Unit::OnAny().Clear();
    }
    // The chunk name becomes the position prefix of Lua errors, which is why expected messages
    // start with "test:" and a line number within the code string.
    LuaRef Run(const std::string& code) { return lua->DoString(code, "test"); }
    std::string RunText(const std::string& code) { return Run(code).ToString(); }

    engine::Player player;
    TypeRegistry reg;
    std::unique_ptr<ScriptState> lua;
    engine::GameObject* go = nullptr;
    scripttest::Unit* unit = nullptr;
};

// Rows share one state and one u and run in order, so a row sees what earlier rows left behind. A
// row whose result depends on hp therefore sets it first, as in u.hp = 5 before Work(1), which
// gives 1 * 3 + 5 = 8.
struct Case {
    const char* rule;
    const char* code;  // returns a value whose tostring is compared
    // Lua prints integers and floats differently, so the text also fixes the kind of number: 2.0
    // is not 2. In the defaults row, "615-15-6" is four Scale results for a = 3: 6 with factor 2
    // filled in, 15 with factor 5, -15 with negate set, and -6 when nil stands in for the factor.
    // With phase 2, Mark(4) then gives "8m" and Tag(go, 3) gives "Hero6".
    const char* expected;
};

// What a script sees, one line per rule of the convention.
const Case kCases[] = {
    {"namespaces are nested tables",
     "return type(Test) == 'table' and Test.Unit ~= nil and Test.Kind.Land == 4", "true"},
    {"fields with dot, methods with colon", "u.hp = 5; return u:Work(1)", "8"},
    {"properties call getter and setter", "u.Hp = 7; return u.hp", "7"},
    {"value-type fields copy in and out",
     "u.home = Vector3(1, 2, 3); local h = u.home; h.y = 9; return u.home.y", "2.0"},
    {"enumerations are integer tables", "return math.type(Test.Kind.Boss) .. Test.Kind.Boss", "integer512"},
    {"flags combine with bitwise operators", "u.kind = Test.Kind.Air | Test.Kind.Land; return u.kind", "5"},
    {"events add and remove a function", R"(
        local n = 0
        local f = function(d) n = n + d end
        u.OnHit:Add(f); u:Hit(2); u.OnHit:Remove(f); u:Hit(3)
        return n)",
     "2"},
    {"removal takes the most recent of one function added twice", R"(
        local n = 0
        local f = function() n = n + 1 end
        u.OnHit:Add(f); u.OnHit:Add(f); u.OnHit.Remove(f); u:Hit(1)
        u.OnHit:Remove(f)
        return n)",
     "1"},
    {"static events", R"(
        local got
        local f = function(s) got = s end
        Test.Unit.OnAny:Add(f)
        return tostring(Test.Unit.OnAny ~= nil))",
     "true"},
    {"Lua functions where a callback is expected", "u.hp = 10; return u:Apply(function(h) return h * 2 end)",
     "20"},
    {"out parameters come back after the result", "local ok, v = u:TryGet(4); return tostring(ok) .. v",
     "true8"},
    {"ref parameters come back as extra results",
     "local n = select('#', u:Twice(3, 'ab')); local a, b = u:Twice(3, 'ab'); return n .. a .. b", "26abab"},
    {"overloads by Lua type: integer, float, string", "return u:Pick(3) .. u:Pick(3.0) .. u:Pick('x')",
     "integerfloatstring"},
    {"overloads by argument count", "return u:Add(1) + u:Add(2, 3)", "7"},
    {"no overload fits", "local ok, e = pcall(function() return u:Pick({}) end); return e",
     "test:1: no overload of 'Test.Unit.Pick' takes (table)"},
    {"one userdata per host object",
     "return rawequal(u, go:GetComponent('Test.Unit')) and rawequal(u, go:GetComponent(Test.Unit))", "true"},
    {"a C++ exception becomes a Lua error",
     "local ok, e = pcall(function() u:Fail('boom') end); return tostring(ok) .. ' ' .. e",
     "false test:1: boom"},
    {"a callback error reaches the caller",
     "local ok, e = pcall(u.Apply, u, function() error('inner') end); return e", "test:1: inner"},
    {"bad arguments are named", "local ok, e = pcall(function() return u:Work('x') end); return e",
     "test:1: bad argument #1 to 'Work' (integer expected, got string)"},
    {"fractions are not integers", "local ok, e = pcall(function() return u:Work(1.5) end); return e",
     "test:1: bad argument #1 to 'Work' (integer (got a fraction) expected, got number)"},
    {"read-only members refuse writes", "local ok, e = pcall(function() u.HpReadOnly = 1 end); return e",
     "test:1: member 'HpReadOnly' of Test.Unit is read-only"},
    {"unknown members refuse writes", "local ok, e = pcall(function() u.nope = 1 end); return e",
     "test:1: Test.Unit has no member 'nope'"},
    {"debug-only fields are not script-visible", "return tostring(u.secret)", "nil"},
    {"a derived type answers its base's members",
     "local b = go:AddComponent('Test.Boss'); b.hp = 3; return b.phase + b:Work(0)", "4"},
    {"IsA follows the bases",
     "local b = go:AddComponent(Test.Boss); return tostring(b:IsA('Test.Unit') and b:IsA(Behaviour) and not "
     "u:IsA(Test.Boss))",
     "true"},
    {"statics are inherited", "return tostring(GameObject.Destroy == Object.Destroy)", "true"},
    {"static properties", "Test.Unit.instance = u; return tostring(rawequal(Test.Unit.instance, u))", "true"},
    {"records are value types", "u.hp = 10; local s = Test.Stats(); s.hp = 5; return u:SumStats(s)", "15"},
    {"shared host objects keep their dynamic type",
     "local s = Test.LoudSink(); s:Write('a'); return s.count .. tostring(s:IsA('Test.Sink'))", "1true"},
    {"object fields hold handles", "u.target = go; return u.target.name", "Hero"},
    {"lists are tables", "u.ids = {4, 5, 6}; return #u.ids .. u.ids[3]", "36"},
    {"a destroyed object is null and refuses use", R"(
        local g = GameObject('Temp')
        local c = g:AddComponent('Test.Unit')
        GameObject.DestroyImmediate(g)
        local ok, e = pcall(function() return c.hp end)
        return tostring(c:IsNull()) .. tostring(g:IsNull()) .. ' ' .. e)",
     "truetrue test:5: object destroyed"},
    {"defaults fill arguments left out or nil",
     "local b = go:AddComponent(Test.Boss); b.phase = 2; "
     "return b:Scale(3) .. b:Scale(3, 5) .. b:Scale(3, 5, true) .. b:Scale(3, nil, true) .. ' ' .. "
     "b:Scale(Vector3(1, 2, 3)).y .. ' ' .. b:Mark(4) .. b:Mark(4, 'cm') .. ' ' .. Test.Stats().hp .. "
     "Test.Stats(7).hp .. ' ' .. b:Tag(go) .. b:Tag(go, 3)",
     "615-15-6 4.0 8m8cm 07 Hero2Hero6"},
    {"an argument before the defaults is still required", R"(
        local b = go:AddComponent(Test.Boss)
        local _, e1 = pcall(function() return b:Mark() end)
        local _, e2 = pcall(function() return b:Mark('x') end)
        local _, e3 = pcall(function() return b:Scale() end)
        return e1 .. ' | ' .. e2 .. ' | ' .. e3)",
     "test:3: bad argument #1 to 'Mark' (integer expected, got no value) | test:4: bad argument #1 to 'Mark' "
     "(integer expected, got string) | test:5: no overload of 'Test.Boss.Scale' takes ()"},
    {"maps are tables both ways", R"(
        u.counts = {a = 1, b = 2}
        u.names = {[3] = 'c', [10] = 'j'}
        local c, n = u.counts, u.names
        return c.a + c.b .. n[3] .. n[10] .. tostring(rawequal(c, u.counts)))",
     "3cjfalse"},
    {"a map of the wrong kind is refused",
     "local ok, e = pcall(function() u.counts = {a = 'x'} end); return e",
     "test:1: bad argument #2 to 'newindex' (table of string to integer expected)"},
    {"a callback field reads back the script's own function", R"(
        local f = function(p) return p * 3 end
        u.OnScore = f
        local same = rawequal(u.OnScore, f)
        local got = u:Score(4)
        u.OnScore = nil
        return tostring(same) .. got .. tostring(u.OnScore) .. u:Score(4))",
     "true12nil-1"},
    {"static variables are properties; constants are read-only", R"(
        Test.Unit.level = 3
        local ok, e = pcall(function() Test.Unit.kMaxLevel = 1 end)
        return Test.Unit.level .. Test.Unit.kMaxLevel .. ' ' .. e)",
     "39 test:3: static 'kMaxLevel' of Test.Unit is read-only"},
    {"a type without readable fields: methods, built-ins, unknown members", R"(
        local t = Test.Tally()
        t:Add(2); t:Add(3)
        local ok, e = pcall(function() t.nope = 1 end)
        return t:Total() .. tostring(t.nope) .. tostring(t:IsNull()) .. tostring(t:IsA(Test.Tally)) .. ' ' .. e)",
     "5nilfalsetrue test:4: Test.Tally has no member 'nope'"},
    {"a derived type adds fields to a base without any", R"(
        local t = Test.NamedTally()
        t:Add(4); t.name = 'n'
        return t:Total() .. t.name .. tostring(t:IsA('Test.Tally')) .. tostring(t.nope))",
     "4ntruenil"},
    {"a target or argument of another type is refused", R"(
        local _, e1 = pcall(function() local w = {Work = u.Work}; return w:Work(1) end)
        local _, e2 = pcall(function() return u.Work(io.stdout, 1) end)
        local _, e3 = pcall(function() return u:SumStats(Vector3(1, 2, 3)) end)
        local _, e4 = pcall(function() return Test.Tally().Add(Test.Sink(), 1) end)
        return e1 .. ' | ' .. e2 .. ' | ' .. e3 .. ' | ' .. e4)",
     "test:2: calling 'Work' on bad self (Test.Unit expected, got table) | test:3: bad argument #1 to 'Work' "
     "(Test.Unit expected, got userdata) | test:4: bad argument #1 to 'SumStats' (Test.Stats expected, got "
     "Vector3) | test:5: bad argument #1 to 'Add' (Test.Tally expected, got Test.Sink)"},
    {"a destroyed object as a method's target", R"(
        local g = GameObject('Temp2')
        GameObject.DestroyImmediate(g)
        local ok, e = pcall(g.SetActive, g, true)
        return e)",
     "object destroyed"},
};

TEST_F(Binding, ScriptSideConvention) {
    for (const Case& c : kCases) {
        // Puts the rule's name into the failure output, since every row fails at the same source
        // line.
        SCOPED_TRACE(c.rule);
        std::string got;
        try {
            got = RunText(c.code);
        } catch (const ScriptError& e) {
            // An error that the chunk did not catch becomes the row's result. The comparison then
            // fails with the error text, and the rows after it still run.
            got = "error: " + e.Full();
        }
        EXPECT_EQ(got, c.expected);
    }
    // Checked once for the whole table. Many rows end in a caught error, and those paths must
    // balance the stack just as the normal ones do.
    EXPECT_EQ(lua->StackViolations(), 0);
    EXPECT_EQ(lua_gettop(lua->L()), 0);
}

// A callback set from C++ reads back as a callable Lua function; handed back in, it is the same C++ callable.
// A script's callback holds one reference, released when the field lets go of it.
TEST_F(Binding, CallbackFieldsKeepWhatWasSet) {
    unit->OnScore = [](int p) { return p * 10; };
    // The field is read into Lua, assigned back and called there: 2 * 10 = 20. The assignment
    // replaces the field's value, so what C++ holds afterwards has been through the script.
    EXPECT_EQ(RunText("local f = u.OnScore; u.OnScore = f; return f(2) .. type(f)"), "20function");
    // Copied now because the field is overwritten below, while this callable is still needed after
    // the state is gone.
    auto roundTrip = unit->OnScore;

    // The baseline is taken after the round trip, so the difference counts only the script
    // function set next.
    const int before = lua->LiveRefs();
    Run("u.OnScore = function(p) return p + 1 end");
    EXPECT_EQ(unit->OnScore(1), 2);
    EXPECT_EQ(lua->LiveRefs(), before + 1);
    // Assigning nil empties the std::function. That destroys the callable and with it the
    // reference it held, so the count returns to the baseline.
    Run("u.OnScore = nil");
    EXPECT_FALSE(unit->OnScore);
    EXPECT_EQ(lua->LiveRefs(), before);
    EXPECT_EQ(lua->StackViolations(), 0);

    lua.reset();  // a callable that went through a script and back needs no script to run
    ASSERT_TRUE(roundTrip);
    EXPECT_EQ(roundTrip(3), 30);
}

// A callback's error and a result of the wrong type reach C++ (or, through a bound call, the calling script)
// as errors; neither leaves anything on the stack.
TEST_F(Binding, CallbackFailuresLeaveTheStackAsItWas) {
    // One function gives three outcomes by the sign of p: zero comes back unchanged, a positive p
    // yields the string 'many', which is no integer, and a negative p raises.
    Run("u.OnScore = function(p) if p < 0 then error('negative') end return p > 0 and 'many' or p end");
    EXPECT_EQ(unit->OnScore(0), 0);
    try {
        unit->OnScore(1);
        // Reached only if the call did not throw. It records the failure without leaving the test,
        // so the checks below still run.
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& e) {
        // The conversion of the result fails on the C++ side after the Lua function has returned,
        // so this message carries no "test:1:" position. The error raised inside the function
        // does.
        EXPECT_EQ(e.message(), "bad result of script callback (integer expected, got string)");
    }
    try {
        unit->OnScore(-1);
        ADD_FAILURE() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.message(), "test:1: negative");
        EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos);
    }
    // Both failures left through a C++ exception. A result or error message still on the stack
    // would show up here.
    EXPECT_EQ(lua_gettop(lua->L()), 0);
    // The same two failures, now with a script as the outer caller: the exception passes through
    // the bound Score method and reaches pcall with its text unchanged. The last call returns 0,
    // so the callback still works after failing twice.
    EXPECT_EQ(RunText("local _, e1 = pcall(u.Score, u, 1); local _, e2 = pcall(u.Score, u, -1); "
                      "return e1 .. ' | ' .. e2 .. ' | ' .. u:Score(0)"),
              "bad result of script callback (integer expected, got string) | test:1: negative | 0");
    EXPECT_EQ(lua->StackViolations(), 0);
    EXPECT_EQ(lua_gettop(lua->L()), 0);
}

TEST_F(Binding, LuaErrorSeenInCppWithTraceback) {
    try {
        Run("local function inner() error('bad thing') end\ninner()");
        FAIL() << "no error";
    } catch (const ScriptError& e) {
        EXPECT_EQ(e.message(), "test:1: bad thing");
        EXPECT_NE(e.traceback().find("stack traceback:"), std::string::npos);
        // The function's name is not part of the message, so the traceback is the only place to
        // find it.
        EXPECT_NE(e.traceback().find("inner"), std::string::npos);
    }
    EXPECT_EQ(lua_gettop(lua->L()), 0);
}

TEST_F(Binding, CppCallsLuaAndEventsReachScripts) {
    // The LuaRef keeps the function alive after the chunk that created it has finished.
    LuaRef f = Run("return function(a, b) return a * 10 + b end");
    // Arguments go in order and results come back as a list: 4 * 10 + 2 = 42 as its single entry.
    auto r = f.Call({4, 2});
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].ToInteger(), 42);

    // A script handler that raises: the raise from C++ sees a ScriptError, the next raise calls everyone.
    Run("count = 0; u.OnHit:Add(function(d) count = count + d; if d == 5 then error('five') end end)");
    EXPECT_THROW(unit->Hit(5), ScriptError);
    unit->Hit(1);
    // The handler adds d before it raises, so the failed call counts as well: 5 + 1 = 6. It also
    // shows that the error did not unsubscribe the handler.
    EXPECT_EQ(lua->Global("count").ToInteger(), 6);
}

TEST_F(Binding, ManyCallsLeaveNoReferenceAndNoImbalance) {
    // Each pass of the loop below subscribes and removes a handler, hands a callback to C++,
    // catches a C++ exception, reads an out parameter and copies a vector in and out. A single
    // reference or stack slot lost per pass would show as thousands in the checks at the end.
    const int before = lua->LiveRefs();
    Run(R"(
        for i = 1, 10000 do
            local f = function(d) end
            u.OnHit:Add(f)
            u:Hit(0)
            u.OnHit:Remove(f)
            u:Apply(function(h) return h end)
            local ok = pcall(u.Fail, u, 'x')
            local _, v = u:TryGet(i)
            u.home = u.home + Vector3.one
            local same = go:GetComponent('Test.Unit')
        end)");
    EXPECT_EQ(unit->OnHit.Count(), 0u);
    // No garbage collection is forced before this check, so the count has to come down without
    // that help.
    EXPECT_EQ(lua->LiveRefs(), before);
    EXPECT_EQ(lua->StackViolations(), 0);
    EXPECT_EQ(lua_gettop(lua->L()), 0);
    // A float holds whole numbers exactly up to 2^24, so adding one 10000 times loses nothing and
    // the sum can be compared directly.
    EXPECT_FLOAT_EQ(unit->home.x, 10000.f);
}

TEST_F(Binding, ReferencesOutlivingTheStateAreSafe) {
    // Three holders of script values are left in place when the state closes: an event handler, a
    // plain reference and a callback field. Each has its own behaviour afterwards.
    Run("u.OnHit:Add(function() end)");
    LuaRef kept = Run("return {}");
    Run("u.OnScore = function(p) return p end");
    lua.reset();
    // A kept reference turns into nil instead of pointing into the closed state, so it can be
    // queried, but calling it throws.
    EXPECT_TRUE(kept.IsNil());
    EXPECT_THROW(kept.Call({}), ScriptError);
    // This callback has to produce an int, and with the state gone there is no result to give, so
    // the call throws. The event handler below returns nothing and is skipped instead.
    EXPECT_THROW(unit->OnScore(1), ScriptError);
    // A handler of a closed environment has nobody to call: raising the event (also from a destructor or a
    // disable step during teardown) does nothing.
    EXPECT_NO_THROW(unit->Hit(3));
    // Dropping the handler releases a reference whose state no longer exists, and that must not
    // throw either.
    EXPECT_NO_THROW(unit->OnHit.Clear());
}

TEST_F(Binding, TemplateFaceSetsFieldsByName) {
    std::string err;
    // SetField works on the C++ object directly, with no script running. It returns whether the
    // write happened and puts the reason for a refusal into err.
    EXPECT_TRUE(reg.SetField(unit, nullptr, "hp", engine::script::Value(int64_t(33)), err)) << err;
    EXPECT_EQ(unit->hp, 33);
    // An enumeration field takes the registered name of a value here: "Land" stores Kind::Land,
    // which is 4. Scripts assign the integer.
    EXPECT_TRUE(reg.SetField(unit, nullptr, "kind", engine::script::Value("Land"), err)) << err;
    EXPECT_EQ(unit->kind, scripttest::Kind::Land);
    EXPECT_FALSE(reg.SetField(unit, nullptr, "hp", engine::script::Value("lots"), err));
    EXPECT_EQ(err, "field 'hp' of Test.Unit: integer expected, got string");
    EXPECT_FALSE(reg.SetField(unit, nullptr, "Hp", engine::script::Value(1), err));  // script-only
    // A script-only member gets the same answer as a name that does not exist. It is not reported
    // as read-only.
    EXPECT_EQ(err, "unknown field 'Hp' of Test.Unit");
    const engine::script::TypeInfo* t = reg.Find("Test.Boss");
    ASSERT_NE(t, nullptr);
    // Boss reaches Behaviour through Unit, so IsA has to follow more than one step.
    EXPECT_TRUE(t->IsA(reg.Find("Behaviour")));
    EXPECT_NE(reg.CreateComponent("Test.Boss"), nullptr);
    EXPECT_EQ(reg.CreateComponent("Transform"), nullptr);  // not creatable by name
}

}  // namespace
