// Script components: creation against Ready, the view table and arguments, callback relaying through the
// frame dispatcher, and errors.
#include "framework/lua/LuaBehaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LuaTestKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "framework/core/UpdateManager.h"

using engine::script::LuaRef;
using engine::script::ScriptError;
using Vorlin::LogLevel;
using Vorlin::LuaBehaviour;
using Vorlin::UpdateManager;

namespace {

// A module in the component form: require gives a constructor, the constructor an instance whose
// Initialize gets (self, view, args). `body` runs inside Initialize; `trace(s)` appends to a global.
std::string Module(const std::string& body) {
    // The text around `body` is one chunk that returns the constructor. `made` counts constructor
    // calls, so a test can tell a reused instance from a second one. Instances find Initialize
    // through the metatable's __index. Each trace ends with ';', so two calls trace('a') and
    // trace('b') leave "a;b;", and order and repetition are both visible.
    return "local M = {} M.__index = M\n"
           "function trace(s) TRACE = (TRACE or '') .. s .. ';' end\n"
           "function M:Initialize(view, args)\n" +
           body + "\nend\nreturn function() made = (made or 0) + 1 return setmetatable({}, M) end\n";
}

// Each test gets its own fixture and therefore its own `root`. Tests observe scripts through Lua
// globals (`made`, TRACE and those a body sets), which Eval reads back as text.
class LuaBehaviourTest : public luatest::LuaTest {
protected:
    // With a loader installed and Ready set, Wake initialises a component at once. Tests of the
    // waiting path set Ready back to false before they wake anything.
    LuaBehaviourTest() {
        Manager().AddLoader(ScriptLoader());
        Manager().Ready = true;
    }

    /// A component on a new child object "Root/<name>", with its fields set before it wakes.
    LuaBehaviour* Make(const std::string& script, const std::string& args = "",
                       const std::string& name = "Obj") {
        // The parent is made on first use and shared by the later components of a test, which
        // gives the object paths such as "Root/Obj" that the error texts are checked against.
        if (!root) root = engine::GameObject::Create("Root");
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetParent(root->transform(), false);
        // The object must be inactive before the component is added. Otherwise the component could
        // wake while Script and Args are still empty, and the values set below would come too
        // late.
        go->SetActive(false);
        auto* b = go->AddComponent<LuaBehaviour>();
        b->Script = script;
        b->Args = args;
        return b;
    }
    // Activating the object for the first time is what starts initialisation. With Ready set it
    // has finished, errors included, when this returns, so tests check results without stepping a
    // frame.
    void Wake(LuaBehaviour* b) { b->gameObject()->SetActive(true); }

    std::string Trace() { return Eval("return TRACE or ''"); }
    // Setting nil rather than '' is enough, because both `trace` and Trace() treat a missing TRACE
    // as the empty string.
    void ClearTrace() { Env().DoString("TRACE = nil"); }
    UpdateManager& Dispatcher() { return *UpdateManager::Instance(); }

    engine::GameObject* root = nullptr;
};

}  // namespace

TEST_F(LuaBehaviourTest, InitializeGetsTheViewTableAndArguments) {
    // The body copies its parameters into globals so that the test can inspect them after
    // Initialize returns. select('#', ...) counts the expressions passed to it, nil included, so
    // `nargs` is 2 with or without arguments and `args_` is what tells the two cases apart.
    Write("Scripts/ui/Panel.lua", Module(R"(
        view_ = view
        args_ = args
        nargs = select('#', view, args)
        self_ = self)"));
    // Args is the text of a Lua expression. It is evaluated to a table before Initialize sees it,
    // hence args_.id and args_.name below.
    LuaBehaviour* b = Make("ui.Panel", "{ id = 3, name = 'x' }");
    auto* other = engine::GameObject::Create("Other");
    auto* otherB = other->AddComponent<LuaBehaviour>();
    // Each entry is component, type name and key in the view table. Entries are applied in list
    // order and the component's own keys win over them, so the duplicates here pin down which
    // value survives. The empty reference must leave its key nil rather than raise an error.
    b->ComponentBindList = {{otherB, "Vorlin.LuaBehaviour", "peer"},
                            {other->transform(), "Transform", "transform"},  // overwritten by the own one
                            {b->transform(), "Transform", "dup"},
                            {otherB, "Vorlin.LuaBehaviour", "dup"},  // the later one wins
                            {engine::Ref<engine::Component>(), "Transform", "missing"}};
    Wake(b);
    EXPECT_EQ(Eval("return made"), "1");
    EXPECT_EQ(Eval("return args_.id .. args_.name .. nargs"), "3x2");
    const auto* self = b;
    EXPECT_EQ(Eval("return view_.behaviour == self_ and 'no' or 'yes'"),
              "yes");  // instance is not the component
    // Two separate reads must give the same Lua object for the component; scripts that compare
    // components or use them as table keys depend on that.
    EXPECT_EQ(Env().DoString("return view_.behaviour").Identity(),
              Env().DoString("return view_.behaviour").Identity());
    // In order: own object, own transform despite the bound "transform" of Other, the bound peer,
    // the second "dup" (the first would have given Obj), and the null entry.
    EXPECT_EQ(Eval("return view_.gameObject.name .. '|' .. view_.transform.gameObject.name .. '|' .. "
                   "view_.peer.gameObject.name .. '|' .. view_.dup.gameObject.name .. '|' .. "
                   "tostring(view_.missing)"),
              "Obj|Obj|Other|Other|nil");
    EXPECT_EQ(Eval("return tostring(view_.behaviour.IsActive) .. view_.behaviour.Script"), "trueui.Panel");
    EXPECT_TRUE(b->IsActive());
    (void)self;

    // Without Args the script receives nothing as its second argument.
    LuaBehaviour* plain = Make("ui.Panel");
    // This second run of the same module overwrites the globals of the first, so `args_` turning
    // nil shows that the earlier table was not passed again.
    Wake(plain);
    EXPECT_EQ(Eval("return tostring(args_) .. nargs"), "nil2");
}

TEST_F(LuaBehaviourTest, AComponentCreatedBeforeReadyInitialisesInTheFirstReadyFrame) {
    Write("Scripts/Late.lua", Module("trace('init')"));
    // Ready has to be false before the components wake, or they would initialise inside Wake and
    // there would be no wait to test.
    Manager().Ready = false;
    LuaBehaviour* waiting = Make("Late", "", "Waiting");
    LuaBehaviour* deactivated = Make("Late", "", "Deactivated");
    Wake(waiting);
    Wake(deactivated);
    // Two frames pass so that the wait is shown to last, not merely to skip the frame in which the
    // component woke.
    player->Step(0.02f);
    player->Step(0.02f);
    EXPECT_EQ(Trace(), "");
    deactivated->gameObject()->SetActive(false);  // stops its wait for good

    Manager().Ready = true;
    EXPECT_EQ(Trace(), "");  // not before the frame
    player->Step(0.02f);
    EXPECT_EQ(Trace(), "init;");
    // Reactivation does not resume the cancelled wait: two more frames with Ready set leave the
    // trace at the single "init;" of the other component.
    deactivated->gameObject()->SetActive(true);
    player->Step(0.02f);
    player->Step(0.02f);
    EXPECT_EQ(Trace(), "init;");
    // Reading ScriptInstance runs the module's constructor on demand but not Initialize, which is
    // why the trace stays unchanged afterwards.
    EXPECT_TRUE(deactivated->ScriptInstance().IsTable());  // reading it still makes the instance
    EXPECT_EQ(Trace(), "init;");
}

TEST_F(LuaBehaviourTest, CallbacksFollowTheComponentsEnabledState) {
    // Registration happens inside Initialize, before the first enable is signalled, so the
    // OnEnable callback already hears that first enable. The name 'Other' is accepted without
    // error, though no step of this test calls it.
    Write("Scripts/Cb.lua", Module(R"(
        local b = view.behaviour
        b:RegisterCallback('Update', function() trace('u1') end)
        b:RegisterCallback('Update', function() trace('U') end)  -- replaces the first
        b:RegisterCallback('LateUpdate', function() trace('L') end)
        b:RegisterCallback('FixedUpdate', function() trace('F') end)
        b:RegisterCallback('OnEnable', function() trace('enable') end)
        b:RegisterCallback('OnDisable', function() trace('disable') end)
        b:RegisterCallback('OnDestroy', function() trace('destroy') end)
        b:RegisterCallback('Other', function() trace('other') end))"));
    LuaBehaviour* b = Make("Cb");
    Wake(b);
    EXPECT_EQ(Trace(), "enable;");  // registered during Initialize, subscribed by the first enable
    // Update was registered twice, yet the dispatcher holds one subscription, since a name maps to
    // a single callback.
    EXPECT_EQ(Dispatcher().OnUpdate.Count(), 1u);
    ClearTrace();
    // The fixed step equals the frame length used below, so one FixedUpdate falls into the frame
    // and the trace is exactly "F;U;L;".
    engine::Time::SetFixedDeltaTime(0.02f);
    player->Step(0.02f);
    EXPECT_EQ(Trace(), "F;U;L;");

    ClearTrace();
    // OnDisable runs within this call. The frame that follows adds nothing to the trace because
    // the three dispatcher events have been left.
    b->SetEnabled(false);
    player->Step(0.02f);
    EXPECT_EQ(Trace(), "disable;");
    EXPECT_TRUE(Dispatcher().OnUpdate.Empty());
    EXPECT_TRUE(Dispatcher().OnLateUpdate.Empty());
    EXPECT_TRUE(Dispatcher().OnFixedUpdate.Empty());

    // Removing while inactive only forgets: re-enabling brings back the rest.
    b->RemoveCallback("LateUpdate");
    ClearTrace();
    b->SetEnabled(true);
    player->Step(0.02f);
    EXPECT_EQ(Trace(), "enable;F;U;");

    ClearTrace();
    // The component is active here, so removal must also unsubscribe from the dispatcher at once,
    // not just forget the callbacks as in the inactive case above.
    b->RemoveAllCallback();
    player->Step(0.02f);
    EXPECT_EQ(Trace(), "");
    EXPECT_TRUE(Dispatcher().OnUpdate.Empty());
    engine::Object::Destroy(b->gameObject());
    player->Step(0.02f);
    EXPECT_EQ(Trace(), "");  // OnDestroy went with the others
}

TEST_F(LuaBehaviourTest, DisableCallsOnDisableBeforeUnsubscribingAndEnableOnEnableBeforeSubscribing) {
    // An empty script name keeps Lua out of this test; the callbacks are C++ lambdas registered on
    // the component directly.
    LuaBehaviour* b = Make("");
    Wake(b);
    std::vector<std::string> seen;
    b->RegisterCallback("Update", [&] { seen.push_back("update"); });
    EXPECT_EQ(Dispatcher().OnUpdate.Count(), 1u);  // active: subscribed at once
    b->RegisterCallback("Update", [&] { seen.push_back("update2"); });
    EXPECT_EQ(Dispatcher().OnUpdate.Count(), 1u);
    // Both callbacks record the subscriber count at the moment they run, which turns the order of
    // steps into a checkable value. "disable 1" means Update was still subscribed during
    // OnDisable, "enable 0" that it was not yet subscribed during OnEnable.
    b->RegisterCallback("OnDisable",
                        [&] { seen.push_back("disable " + std::to_string(Dispatcher().OnUpdate.Count())); });
    b->RegisterCallback("OnEnable",
                        [&] { seen.push_back("enable " + std::to_string(Dispatcher().OnUpdate.Count())); });
    b->gameObject()->SetActive(false);
    b->gameObject()->SetActive(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"disable 1", "enable 0"}));
    EXPECT_EQ(Dispatcher().OnUpdate.Count(), 1u);

    // A callback that disables its own component leaves it unsubscribed.
    b->RegisterCallback("OnEnable", [b] { b->SetEnabled(false); });
    b->SetEnabled(false);
    // The callback calls SetEnabled(false) while this enable is still in progress. Enabling
    // therefore has to look at the state again after OnEnable; subscribing regardless would leave
    // a disabled component receiving Update.
    b->SetEnabled(true);
    EXPECT_FALSE(b->IsActive());
    EXPECT_TRUE(Dispatcher().OnUpdate.Empty());
}

TEST_F(LuaBehaviourTest, ScriptInstanceMadeEarlyIsUsedByTheLaterInitialisation) {
    Write("Scripts/Early.lua", Module("trace('init') self.seen = true"));
    Manager().Ready = false;
    LuaBehaviour* b = Make("Early");
    Wake(b);
    // The component is still waiting for Ready, so this read is what creates the instance. The
    // reference is kept to compare with the one used later.
    LuaRef instance = b->ScriptInstance();
    ASSERT_TRUE(instance.IsTable());
    EXPECT_EQ(Trace(), "");  // made, not initialised
    Manager().Ready = true;
    player->Step(0.02f);
    // A count of 2 would mean that initialisation had built a second instance and dropped the one
    // already handed out. The field `seen`, read through the early reference, proves the same from
    // the other side.
    EXPECT_EQ(Eval("return made"), "1");
    EXPECT_TRUE(instance.Get("seen").ToBool());
    EXPECT_TRUE(b->ScriptInstance() == instance);
}

TEST_F(LuaBehaviourTest, EmptyScriptDoesNothingButScriptsMayInitialise) {
    Write("Scripts/ui/Hud.lua", Module("trace('hud ' .. tostring(args and args.n))"));
    LuaBehaviour* b = Make("");
    Wake(b);
    player->Step(0.02f);
    EXPECT_TRUE(b->ScriptInstance().IsNil());
    EXPECT_EQ(Trace(), "");
    Env().SetGlobal("comp", b);
    // Called from a script, Initialize takes the arguments as a ready table instead of the text
    // form used by Args. The component has no module yet, so this call also chooses one.
    EXPECT_EQ(Eval("return tostring(comp:Initialize('ui.Hud', { n = 5 }))"), "true");
    EXPECT_EQ(Eval("return tostring(comp:Initialize('ui.Hud'))"),
              "true");  // same module: again, same instance
    EXPECT_EQ(Trace(), "hud 5;hud nil;");
    EXPECT_EQ(Eval("return made"), "1");
    // Without an argument Collect returns a new view table; with one, as in the next check, it
    // fills the table it was given.
    EXPECT_EQ(Eval("local v = comp:Collect() return v.behaviour == comp and v.gameObject.name"), "Obj");
    EXPECT_EQ(Eval("local v = {} comp:Collect(v) return v.transform == comp.transform"), "true");
}

TEST_F(LuaBehaviourTest, RefusedInitialisationsWriteTheirErrorLines) {
    // A and B are both valid modules, so the refusal of B can come only from the component already
    // being bound to A.
    Write("Scripts/A.lua", Module(""));
    Write("Scripts/B.lua", Module(""));
    Write("Scripts/NoInit.lua", "return function() return {} end");
    Write("Scripts/Nothing.lua", "return function() end");
    LuaBehaviour* b = Make("A", "", "Child");
    Wake(b);
    EXPECT_FALSE(b->Initialize("B", LuaRef()));
    EXPECT_EQ(log.Count(LogLevel::Error, "LuaBehaviour on Root/Child already create with A"), 1);
    // Naming the module already in use is not a conflict and runs its Initialize again.
    EXPECT_TRUE(b->Initialize("A", LuaRef()));

    LuaBehaviour* c = Make("NoInit", "", "Bare");
    Wake(c);
    EXPECT_EQ(log.Count(LogLevel::Error, "LuaBehaviour on Root/Bare not implement Initialize"), 1);
    EXPECT_TRUE(c->ScriptInstance().IsTable());  // the instance stays
    // A constructor that returns nothing ends in the same error line as an instance without an
    // Initialize method.
    LuaBehaviour* d = Make("Nothing", "", "Empty");
    Wake(d);
    EXPECT_EQ(log.Count(LogLevel::Error, "LuaBehaviour on Root/Empty not implement Initialize"), 1);
    // These refusals are written as error log lines; none of them is raised as an exception.
    EXPECT_TRUE(Exceptions().empty());
}

TEST_F(LuaBehaviourTest, ScriptErrorsReachTheEngineOrTheCallingScript) {
    Write("Scripts/InitFails.lua", Module("error('init failed')"));
    Write("Scripts/CtorFails.lua", "return function() error('ctor failed') end");
    // The Update callback traces before it may fail, so the trace counts calls even when they end
    // in an error. The global `fail` starts as nil, which lets initialisation and the first
    // registration pass.
    Write("Scripts/Ticks.lua", Module(R"(
        view.behaviour:RegisterCallback('Update', function() trace('u') if fail then error('update failed') end end)
        view.behaviour:RegisterCallback('OnDisable', function() error('disable failed') end))"));
    struct Case {
        const char* script;
        const char* args;
        const char* text;
    };
    // The cases fail at different stages: in Initialize, in the constructor, in the module search
    // and while parsing Args. The last one uses "chunk:1:", the position in the Args text, to show
    // that the error arose before the script's own error could.
    const Case cases[] = {
        {"InitFails", "", "init failed"},
        {"CtorFails", "", "ctor failed"},
        {"Missing.Module", "", "module 'Missing.Module' not found"},
        {"InitFails", "{ id = ", "chunk:1:"},
    };
    for (const Case& c : cases) {
        // Clearing per case makes the expected count exactly one, so an error reported twice would
        // be caught too.
        console.Clear();
        LuaBehaviour* b = Make(c.script, c.args);
        Wake(b);
        ASSERT_EQ(Exceptions().size(), 1u) << c.script;
        EXPECT_NE(Exceptions()[0].find("LuaBehaviour on Root/Obj: "), std::string::npos) << Exceptions()[0];
        EXPECT_NE(Exceptions()[0].find(c.text), std::string::npos) << Exceptions()[0];
    }
    LuaBehaviour* ctorFailed = Make("CtorFails");
    Wake(ctorFailed);
    // Since the failed constructor left nothing to return, the read tries again, and this time the
    // error goes to the C++ caller instead of the engine's report.
    EXPECT_THROW(ctorFailed->ScriptInstance(), ScriptError);  // no instance was kept

    // From a script the error reaches the script.
    Env().SetGlobal("comp", Make(""));
    // The result starts with the text of pcall's first value, so finding "false" at position 0
    // means the call failed inside the script that made it.
    EXPECT_EQ(Eval("local ok, e = pcall(comp.Initialize, comp, 'InitFails') return tostring(ok) .. ' ' .. e")
                  .find("false"),
              0u);

    // A failing callback is reported at each call; the next frame calls it again.
    console.Clear();
    LuaBehaviour* t = Make("Ticks");
    Wake(t);
    // Set after Wake, so the failures come from the frames below and not from initialisation.
    Env().DoString("fail = true");
    player->Step(0.02f);
    player->Step(0.02f);
    EXPECT_EQ(Trace().find("u;u;"), 0u);
    ASSERT_EQ(Exceptions().size(), 2u);
    EXPECT_NE(Exceptions()[0].find("update failed"), std::string::npos);
    // OnDisable fails inside this call and is reported as the third exception, after one for each
    // of the two frames. The error must not stop the unsubscribing that follows it.
    t->SetEnabled(false);
    ASSERT_EQ(Exceptions().size(), 3u);
    EXPECT_NE(Exceptions()[2].find("disable failed"), std::string::npos);
    EXPECT_TRUE(Dispatcher().OnUpdate.Empty());  // unsubscribed all the same
}

TEST_F(LuaBehaviourTest, DestroyedComponentsLeaveNoReferencesBehind) {
    // Storing the view in the instance closes a loop: component to instance, instance to view,
    // view back to component. Together with the registered closures, these are the references that
    // destruction has to release.
    Write("Scripts/Cb.lua", Module(R"(
        self.view = view
        view.behaviour:RegisterCallback('Update', function() trace('u') end)
        view.behaviour:RegisterCallback('OnDestroy', function() trace('destroy') end))"));
    std::vector<LuaBehaviour*> all;
    for (int i = 0; i < 20; ++i) {
        all.push_back(Make("Cb", "{ i = " + std::to_string(i) + " }", "C" + std::to_string(i)));
        Wake(all.back());
    }
    player->Step(0.02f);
    // Guards the final check: a zero at the end means something only if references existed before.
    EXPECT_GT(Env().LiveRefs(), 0);
    for (LuaBehaviour* b : all)
        engine::Object::Destroy(b->gameObject());
    player->Step(0.02f);
    // The second result of gsub is the number of replacements, so this counts one OnDestroy call
    // for each of the 20 components.
    EXPECT_EQ(Eval("local _, n = TRACE:gsub('destroy', '') return n"), "20");
    EXPECT_TRUE(Dispatcher().OnUpdate.Empty());
    EXPECT_EQ(Env().LiveRefs(), 0);
}

TEST_F(LuaBehaviourTest, ComponentBindListComesFromTemplates) {
    LuaBehaviour* b = Make("");
    auto* target = engine::GameObject::Create("Target");
    const engine::script::TypeInfo* type = registry.Find("Vorlin.LuaBehaviour");
    ASSERT_NE(type, nullptr);
    using engine::script::Value;
    std::string error;
    // A template names the component by its object id, and SetField must resolve that id to a live
    // reference, which the comparison with target->transform() confirms below.
    const Value field(Value::Map{{"component", Value(target->transform()->Id())},
                                 {"type", Value("Transform")},
                                 {"name", Value("target")}});
    ASSERT_TRUE(registry.SetField(b, type, "ComponentBindList", Value(Value::List{field}), error)) << error;
    ASSERT_TRUE(registry.SetField(b, type, "Script", Value("x.y"), error)) << error;
    ASSERT_EQ(b->ComponentBindList.size(), 1u);
    EXPECT_EQ(b->ComponentBindList[0].component.Get(), target->transform());
    EXPECT_EQ(b->ComponentBindList[0].name, "target");
    EXPECT_EQ(b->Script, "x.y");
}
