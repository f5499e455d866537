// The framework's core services, log, files and crypto as the scripts see them: small Lua snippets against
// the whole start-up list of types, each checked for leaked registry references.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <lua5.4/lua.hpp>

#include "engine/core/Debug.h"
#include "engine/core/Player.h"
#include "engine/platform/Application.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"
#include "framework/FrameworkTypes.h"
#include "support/TempDir.h"

namespace {

// StepFrames is a plain C function without upvalues, so it finds the player through this pointer.
// The fixture sets it to its own member and clears it again; it owns nothing and is valid only
// while a fixture is alive.
engine::Player* g_player = nullptr;

// frame(n): steps the player n frames of 0.02 s from inside a snippet.
int StepFrames(lua_State* L) {
    // A missing or nil argument means one frame, and zero or a negative number runs none. Anything
    // else that is not an integer raises a Lua error here, before the try block is entered.
    const lua_Integer n = luaL_optinteger(L, 1, 1);
    bool failed = false;
    // A C++ exception must not travel through Lua's own call frames, so whatever a frame throws is
    // caught here and turned into a Lua error afterwards.
    try {
        // Each pass is one whole player frame, the unit in which the snippets count:
        // WaitForFrame(2) answers true, then true after one frame and false after two, and the
        // next call arms it again.
        for (lua_Integer i = 0; i < n; ++i)
            g_player->Step(0.02f);
    } catch (...) {
        failed = true;
    }
    // Raised only once the catch block has been left. In a Lua built as C, luaL_error leaves by
    // longjmp, and jumping out of the handler would skip the clean-up of the caught exception.
    if (failed) return luaL_error(L, "the frame threw");
    return 0;
}

// One snippet and the text it must return. Several results are joined into a single string, so one
// comparison covers the case and a mismatch shows all its values together.
struct Case {
    const char* name;
    const char* code;  ///< a chunk returning one text
    // In the restart case, 0 quit 1 true means that nothing was raised during the two Restart
    // calls, one OnQuit followed at the end of the frame, the third call did not count, and the
    // flag stayed set. In the key exchange case the modulus 2^64 - 59 reads -59, because Lua
    // integers are signed; (p - 1) * (p - 1) gives 1, since p - 1 acts as -1 modulo p.
    const char* expect;
};

// The cases run in this order on one player and one script state, so each sees what earlier ones
// left behind. The singleton case expects Restarting false and RestartCount 0 and so must stay
// ahead of the restart case, which leaves true and 1. In the dispatch case u is added twice: the
// first frame counts 2, one removal leaves 1 for the second, and the third adds none, giving 3.
// The callback l runs in all five frames before Reset, while after stays at 0 because the failing
// callback ahead of it ends each raise.
const Case kCases[] = {
    {"log lines join Lua values and fill formats",
     R"(
        local f = Vorlin.StaticFileLogger()
        local before = f.Level
        f:Open(persistent .. "/Log/session.log")
        Vorlin.Log.AddLogger(f)
        Vorlin.Log.Info("a", 1, "b")
        Vorlin.Log.Warn(nil, true, 1.5)
        Vorlin.Log.Warnf("{0}-{1}", "x", 2)
        Vorlin.Log.Errorf("{0:F2} {1} {2}", 2.5, false, GameObject("Hero"))
        Vorlin.Log.Debug()
        f:WriteLog(Vorlin.LogLevel.Fatal, "direct line")
        f.Level = Vorlin.LogLevel.Fatal
        Vorlin.Log.Error("filtered out")
        f.Level = 99
        f:Close()
        local out = {}
        for line in (Vorlin.VFS.ReadAllText(f.LogFile) .. "\n"):gmatch("(.-)\n") do
            if line ~= "" then out[#out + 1] = (line:gsub("^%d%d%d%d%-%d%d%-%d%dT%d%d:%d%d:%d%d%.%d%d%d ", "")) end
        end
        return before .. " " .. Vorlin.ConsoleLogger.format .. " " .. Vorlin.LogLevel.Fatal .. "|" ..
               table.concat(out, "|")
     )",
     "0 {0} 5|a 1 b| True 1.5|x-2|2.50 False Hero (GameObject)||direct line"},

    {"log errors reach the script",
     R"(
        local okFormat, errFormat = pcall(Vorlin.Log.Infof, "{0} {1}", "only one")
        local okNil, errNil = pcall(Vorlin.Log.Warnf, nil)
        local bad = setmetatable({}, {__tostring = function() error("no text for you") end})
        local okText, errText = pcall(Vorlin.Log.Info, "x", bad)
        local f = Vorlin.StaticFileLogger()
        local okOpen, errOpen = pcall(f.Open, f, "/etc/vorlin.log")
        f:WriteLog("before any open: dropped")
        local console = Vorlin.ConsoleLogger()
        console:WriteLog(Vorlin.LogLevel.Info, "console line")
        return tostring(okFormat) .. " " .. tostring(errFormat:find("has no argument") ~= nil) .. " " ..
               tostring(okNil) .. " " .. tostring(errNil:find("string expected") ~= nil) .. " " ..
               tostring(okText) .. " " .. tostring(errText:find("no text for you") ~= nil) .. " " ..
               tostring(okOpen) .. " " .. tostring(errOpen:find("outside the persistent data folder") ~= nil)
     )",
     "false true false true false true false true"},

    {"singletons answer one instance under the persistent root",
     R"(
        local app = Vorlin.GameApp.Instance
        local um, rr = Vorlin.UpdateManager.Instance, Vorlin.RoutineRunner.Instance
        local okSet, errSet = pcall(function() app.Restarting = true end)
        rr:Reset()
        return tostring(app == Vorlin.GameApp.Instance) .. " " .. app.gameObject.name .. " " ..
               um.gameObject.name .. " " .. tostring(rr.transform.parent == Vorlin.SingletonBehaviour.Parent) ..
               " " .. app.transform.parent.name .. " " .. tostring(app.Restarting) .. " " .. app.RestartCount ..
               " " .. tostring(app.fadeHandle) .. " " .. tostring(okSet) .. " " ..
               tostring(app:IsA(Behaviour))
     )",
     "true Vorlin.GameApp (Singleton) Vorlin.UpdateManager (Singleton) true SingletonBehaviour false 0 nil "
     "false "
     "true"},

    {"frame dispatch calls Lua functions until removed or reset",
     R"(
        local um = Vorlin.UpdateManager.Instance
        local n = {u = 0, l = 0, f = 0, after = 0}
        local function u() n.u = n.u + 1 end
        local function l() n.l = n.l + 1 end
        local function f() n.f = n.f + 1 end
        um.OnUpdate:Add(u)
        um.OnUpdate:Add(u)
        um.OnLateUpdate:Add(l)
        um.OnFixedUpdate:Add(f)
        frame(1)
        um.OnUpdate:Remove(u)
        frame(1)
        um.OnUpdate:Remove(u)
        um.OnUpdate:Remove(u)  -- no longer there: nothing happens
        frame(1)
        -- A failing callback ends that raise only.
        local function fails() error("callback fails") end
        local function after() n.after = n.after + 1 end
        um.OnUpdate:Add(fails)
        um.OnUpdate:Add(after)
        frame(2)
        um:Reset()
        frame(1)
        return n.u .. " " .. n.l .. " " .. tostring(n.f >= 3) .. " " .. n.after
     )",
     "3 5 true 0"},

    {"a restart raises OnQuit at the end of the frame and stays restarting when the fade scene fails",
     R"(
        local app = Vorlin.GameApp.Instance
        local seen = {}
        local function onQuit() seen[#seen + 1] = "quit" end
        local function onRestart() seen[#seen + 1] = "restart" end
        app.OnQuit:Add(onQuit)
        app.OnRestart:Add(onRestart)
        app:Restart()
        app:Restart()
        local during = #seen
        frame(3)
        app:Restart()
        frame(1)
        app.OnQuit:Remove(onQuit)
        app.OnRestart:Remove(onRestart)
        return during .. " " .. table.concat(seen, ",") .. " " .. app.RestartCount .. " " ..
               tostring(app.Restarting)
     )",
     "0 quit 1 true"},

    {"RunOnce hands the flag back as an extra result",
     R"(
        local calls = 0
        local function count() calls = calls + 1 end
        local first = Vorlin.RunOnce.Invoke(false, count)
        local second = Vorlin.RunOnce.Invoke(first, count)
        local bare = Vorlin.RunOnce.Invoke(false, nil)
        local ok, err = pcall(Vorlin.RunOnce.Invoke, false, function() error("callback fails") end)
        return tostring(first) .. " " .. tostring(second) .. " " .. tostring(bare) .. " " .. calls .. " " ..
               tostring(ok) .. " " .. tostring(err:find("callback fails") ~= nil)
     )",
     "true true true 1 false true"},

    {"WaitForFrame steps and re-arms",
     R"(
        local w = Vorlin.WaitForFrame(2)
        local steps = {}
        for i = 1, 3 do
            steps[i] = tostring(w:MoveNext())
            frame(1)
        end
        steps[4] = tostring(w:MoveNext())  -- re-armed
        local armed = w.stopFrameCount
        w:Reset()
        return table.concat(steps, ",") .. " " .. w.waitFrameCount .. " " .. tostring(armed > 0) .. " " ..
               w.stopFrameCount .. " " .. tostring(w.Current) .. " " .. tostring(Vorlin.WaitForFrame(0):MoveNext())
     )",
     "true,true,false,true 2 true -1 nil false"},

    {"extension operations on objects, components and transforms",
     R"(
        local canvas, panel, button = GameObject("Canvas"), GameObject("Panel"), GameObject("Button")
        panel.transform:SetParent(canvas.transform)
        button.transform:SetParent(panel.transform)
        local cam = EngineExtension.RequireComponent(button, Camera)
        local same = button:RequireComponent("Camera") == cam and cam:RequireComponent(Behaviour) == cam and
                     button.transform:RequireComponent(Camera) == cam and
                     EngineExtension.RequireComponent(cam, "Camera") == cam
        local gone = GameObject("Gone")
        Object.DestroyImmediate(gone)
        return EngineExtension.GetFullPath(button.transform) .. " " .. EngineExtension.GetFullPath(button) .. " " ..
               button:GetFullPath() .. " " .. cam:GetFullPath() .. " " .. panel.transform:GetFullPath() .. " " ..
               canvas:GetFullPath() .. " " .. tostring(same) .. " " .. #button:GetComponents(Camera) .. " " ..
               tostring(EngineExtension.IsNull(gone)) .. " " .. tostring(EngineExtension.IsNull(nil)) .. " " ..
               tostring(EngineExtension.IsNull(canvas))
     )",
     "Canvas/Panel/Button Canvas/Panel/Button Canvas/Panel/Button Canvas/Panel/Button Canvas/Panel Canvas "
     "true "
     "1 true true false"},

    {"extension operation errors",
     R"(
        local go = GameObject("Lonely")
        local function err(f, ...)
            local ok, e = pcall(f, ...)
            return ok and "no error" or (e:gsub("^[^:]*:%d+: ", ""))
        end
        local gone = GameObject("Gone")
        Object.DestroyImmediate(gone)
        return table.concat({
            err(EngineExtension.GetFullPath, nil),
            err(EngineExtension.RequireComponent, nil, Camera),
            err(EngineExtension.RequireComponent, go, Vorlin.Log),
            err(EngineExtension.RequireComponent, go, Collider),
            err(function() return EngineExtension.RequireComponent(go, "Nope") end),
            err(function() return gone:GetFullPath() end),
        }, "|")
     )",
     "GetFullPath: transform is null|RequireComponent: gameObject is null|RequireComponent: Vorlin.Log is "
     "not a "
     "component type|RequireComponent: Collider cannot be created by name|bad argument #2 to "
     "'RequireComponent' "
     "(unknown type 'Nope')|object destroyed"},

    {"files, digests and utilities",
     R"(
        local dir = persistent .. "/Data"
        Vorlin.VFS.CreateDirectory(dir)
        local a, called = dir .. "/a.bin", "not called"
        Vorlin.VFS.WriteAllBytesAsync(a, "\0\15\171", function(ok) called = ok end)
        Vorlin.VFS.Copy(a, dir .. "/b.bin", false)
        Vorlin.VFS.Move(dir .. "/b.bin", dir .. "/c.bin")
        Vorlin.VFS.WriteAllText(dir .. "/t.txt", "text")
        local moved = tostring(Vorlin.VFS.ExistsFile(dir .. "/b.bin")) .. tostring(Vorlin.VFS.ExistsFile(dir .. "/c.bin"))
        local sameHash = Vorlin.VFS.FileHash(a) == Vorlin.Hash.FileMD5(dir .. "/c.bin")
        Vorlin.VFS.DeleteFile(dir .. "/c.bin")
        local text = Vorlin.VFS.ReadAllText(dir .. "/t.txt")
        Vorlin.VFS.DeleteDirectory(dir, true)
        local gz = Vorlin.Util.GZipCompress("hello")
        local list = Vorlin.Util.ToEnumerableString({"a", "b"})
        local okVersion = pcall(Vorlin.Util.VersionCompare, "1", "1.0")
        return table.concat({
            Vorlin.Hash.HexEncode(Vorlin.VFS.ReadAllBytes(persistent .. "/shipped.bin")), tostring(called), moved,
            tostring(sameHash), text, tostring(Vorlin.VFS.ExistsDirectory(dir)), Vorlin.Hash.MD5Sum(""),
            Vorlin.VFS.GetDirectoryName("a/b/c.txt"),
            Vorlin.Util.VersionCompare("1.2", "1.2.0") .. "," .. Vorlin.Util.VersionCompare("1.10", "1.9"),
            tostring(okVersion), Vorlin.Util.MakeRelativePath("/data/game/a/b.txt", "/data/game/c/d"),
            gz:byte(1) .. "," .. gz:byte(2), list[1] .. list[2],
            Vorlin.VFS.ReadAllText(readonly .. "/shipped.txt")}, " ")
     )",
     "000fab true falsetrue true text false d41d8cd98f00b204e9800998ecf8427e a/b -1,1 false ../../a/b.txt "
     "31,139 ab shipped"},

    {"file paths from scripts stay in the data folders",
     R"(
        local function err(f, ...)
            local ok, e = pcall(f, ...)
            return ok and "no error" or (e:match("outside the [%a ]+") or e:match("No such file") or e)
        end
        return table.concat({
            err(Vorlin.VFS.WriteAllText, outside .. "/x.txt", "x"),
            err(Vorlin.VFS.ReadAllText, persistent .. "/../outside/x.txt"),
            err(Vorlin.VFS.WriteAllText, persistent .. "/link/x.txt", "x"),
            err(Vorlin.VFS.WriteAllText, readonly .. "/x.txt", "x"),
            err(Vorlin.VFS.Copy, outside .. "/secret.txt", persistent .. "/stolen.txt", true),
            err(Vorlin.VFS.Move, readonly .. "/shipped.txt", persistent .. "/taken.txt"),
            err(Vorlin.VFS.DeleteDirectory, outside, true),
            err(Vorlin.Hash.FileMD5, outside .. "/secret.txt"),
            err(Vorlin.VFS.ReadAllBytes, persistent .. "/missing.bin"),
        }, "|")
     )",
     "outside the persistent data folder|outside the data folders|outside the persistent data folder|outside "
     "the "
     "persistent data folder|outside the data folders|outside the persistent data folder|outside the "
     "persistent "
     "data folder|outside the data folders|No such file"},

    {"key exchange values are Lua integers with the same 64 bits",
     R"(
        local D = Vorlin.Crypto.DH64
        local x, y = D.PrivateKey(), D.PrivateKey()
        local okZero, errZero = pcall(D.SafePowModP, 0, 7)
        local okExp = pcall(D.SafePowModP, 7, 0)
        local okFraction = pcall(D.PublicKey, 1.5)
        return table.concat({
            D.p, D.g, D.PublicKey(1), tostring(D.Secret(x, D.PublicKey(y)) == D.Secret(y, D.PublicKey(x))),
            D.Secret(x, 1), D.MulModP(D.p - 1, D.p - 1), tostring(D.MulModP(D.p - 1, 2) == D.p - 2),
            D.SafePowModP(D.p + 1, 5), D.PowModP(2, 10), tostring(math.ult(1, x)),
            tostring(okZero) .. "," .. errZero:gsub("^[^:]*:%d+: ", ""), tostring(okExp), tostring(okFraction)}, " ")
     )",
     "-59 5 5 true 1 1 true 1 1024 true false,must great than zero false false"},

    {"the stream cipher matches the published vectors across split calls",
     R"(
        local hex = Vorlin.Hash.HexEncode
        local r = Vorlin.Crypto.RC4("Key")
        local split = r:XORKeyStream("Plai") .. r:XORKeyStream("ntext")
        local empty = r:XORKeyStream("")
        local back = Vorlin.Crypto.RC4("Secret"):XORKeyStream(Vorlin.Crypto.RC4("Secret"):XORKeyStream("Attack at dawn"))
        local okKey, errKey = pcall(Vorlin.Crypto.RC4, "")
        return table.concat({hex(split), hex(Vorlin.Crypto.RC4("Wiki"):XORKeyStream("pedia")),
            hex(Vorlin.Crypto.RC4("Secret"):XORKeyStream("Attack at dawn")), #empty, back, tostring(okKey)}, " ")
     )",
     "bbf316e8d940af0ad3 1021bf0420 45a01f645fc35b383552544b9bf5 0 Attack at dawn false"},

    // Last: destroying a singleton is final for the player.
    {"a destroyed singleton reads as nil and its old userdata as destroyed",
     R"(
        local rr = Vorlin.RoutineRunner.Instance
        Object.DestroyImmediate(rr.gameObject)
        local ok, err = pcall(function() rr:Reset() end)
        return tostring(Vorlin.RoutineRunner.Instance) .. " " .. tostring(rr:IsNull()) .. " " ..
               tostring(EngineExtension.IsNull(rr)) .. " " .. tostring(ok) .. " " ..
               tostring(err:find("object destroyed") ~= nil)
     )",
     "nil true true false true"},
};

// Gives the snippets three folders with different rights: persistent may be written, readonly may
// only be read, and outside is closed to both. The constructor makes the folders first, then
// points the application at them, registers the types and opens the script state.
class FrameworkBindTest : public ::testing::Test {
protected:
    FrameworkBindTest() {
        // The data paths belong to the whole process, so the old values are kept here before they
        // are replaced and are put back by the destructor.
        m_savedPersistent = engine::Application::PersistentDataPath();
        m_savedReadOnly = engine::Application::ReadOnlyDataPath();
        namespace fs = std::filesystem;
        fs::create_directories(Persistent());
        fs::create_directories(ReadOnly());
        fs::create_directories(Outside());
        // The link lies inside the persistent folder but leads out of it. Writing to
        // persistent/link/x.txt must be refused, which a check that only compares the start of the
        // path text would miss.
        fs::create_symlink(Outside(), Persistent() / "link");
        // The length is given because the first byte is zero; built from the literal alone, the
        // string would be empty. The files case expects these three bytes back as 000fab.
        Write(Persistent() / "shipped.bin", std::string("\0\x0f\xab", 3));
        Write(ReadOnly() / "shipped.txt", "shipped");
        // Gives the refused copy and digest a real file to aim at, so that they fail because of
        // where it lies and not because it is missing.
        Write(Outside() / "secret.txt", "secret");
        engine::Application::SetPersistentDataPath(Persistent());
        engine::Application::SetReadOnlyDataPath(ReadOnly());

        g_player = &player;
        // Types are registered before the component factory is installed and before the script
        // state is built on the registry.
        Vorlin::RegisterFrameworkTypes(reg);
        reg.InstallComponentFactory();
        lua = std::make_unique<engine::script::ScriptState>(reg);
        lua->SetGlobal("persistent", Persistent().string());
        lua->SetGlobal("readonly", ReadOnly().string());
        lua->SetGlobal("outside", Outside().string());
        // The push leaves the function on the Lua stack and lua_setglobal pops it again, so the
        // stack is level when the first snippet runs.
        lua_pushcfunction(lua->L(), &StepFrames);
        lua_setglobal(lua->L(), "frame");
    }
    ~FrameworkBindTest() override {
        // Closing a Lua state runs the finalizers of its userdata, so this comes first, while the
        // player and the registry still exist and g_player is still set.
        lua.reset();
        g_player = nullptr;
        engine::Application::SetPersistentDataPath(m_savedPersistent);
        engine::Application::SetReadOnlyDataPath(m_savedReadOnly);
    }

    std::filesystem::path Persistent() const { return dir.Path() / "persistent"; }
    std::filesystem::path ReadOnly() const { return dir.Path() / "readonly"; }
    // A sibling of the persistent folder, so that persistent/../outside/x.txt really leads here
    // and the path case tests a way out that exists.
    std::filesystem::path Outside() const { return dir.Path() / "outside"; }
    static void Write(const std::filesystem::path& p, const std::string& bytes) {
        // The temporary stream is flushed and closed at the end of the statement, so the bytes are
        // on disk when the call returns. Binary mode keeps them unchanged on platforms that
        // translate line ends.
        std::ofstream(p, std::ios::binary) << bytes;
    }

    // Members are destroyed in reverse order, so the folder, declared first, outlasts the player,
    // the registry and the script state, which may still have files open in it.
    vtest::TempDir dir;
    engine::Player player;
    engine::script::TypeRegistry reg;
    std::unique_ptr<engine::script::ScriptState> lua;

private:
    std::string m_savedPersistent, m_savedReadOnly;
};

// All cases share this one test, and with it one fixture, because the last case destroys a
// singleton for good and the restart case leaves the application restarting.
TEST_F(FrameworkBindTest, ScriptsUseTheFrameworkServices) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string got;
        // A script error becomes the result text, so it fails the comparison below with its
        // message and the remaining cases still run.
        try {
            got = lua->DoString(c.code, "case").ToString();
        } catch (const engine::script::ScriptError& e) {
            got = "script error: " + e.Full();
        }
        EXPECT_EQ(got, c.expect);
        // Collecting first lets go of whatever is merely garbage, so a reference counted after it
        // is one that something still holds. That is why snippets which add callbacks remove them
        // or reset the manager before they return.
        lua->FullCollect();
        EXPECT_EQ(lua->LiveRefs(), 0);
    }
    EXPECT_EQ(lua->StackViolations(), 0);
    // An error alone would not show that nothing was written first. Two refused writes aimed at
    // this file, one directly and one through the link, and neither may have left it behind.
    EXPECT_FALSE(std::filesystem::exists(Outside() / "x.txt"));
    EXPECT_FALSE(std::filesystem::exists(Persistent() / "stolen.txt"));
    // The refused move must not have taken its source away from the read-only folder.
    EXPECT_TRUE(std::filesystem::exists(ReadOnly() / "shipped.txt"));
}

}  // namespace
