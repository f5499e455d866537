-- The demo's entry module. The launcher calls Start once the packages are in place (with the file log sink,
-- the launcher's scene object and the version-check answer) and Quit when the application quits or
-- restarts. The demo reads a text from the packages, says hello to the game server, waits for the echo,
-- plays a battle of the demo level and quits.
local Log = Vorlin.Log

local M = {}

local kRunSeconds = 3 -- game seconds the demo stays up once the echo exchange is over
-- Wall-clock seconds after which it quits whatever the game server did. Game time is no measure here: an
-- unthrottled runner steps thousands of frames while one network message travels.
local kGiveUpSeconds = 10
-- The demo battle: the level and how many of its waves, and the wall-clock bound of the whole battle.
local kBattleLevel = 1
local kBattleWaves = 3
local kBattleGiveUpSeconds = 120
local kHello = "hello from main.lua"

local state

-- The dev server names its game server in the version answer; a real one would list several.
local function GameServerOf(versionData)
    if type(versionData) ~= "string" then
        return nil
    end
    return versionData:match('"gameServer"%s*:%s*"([^"]+)"')
end

local function TalkToGameServer(url)
    local net = Vorlin.NetworkManager.Instance
    net.LuaDispatch = function(event)
        if event == true then
            Log.Info("main: connected to the game server, sending", string.format("%q", kHello))
            net:Send(kHello)
        elseif type(event) == "string" then
            Log.Info("main: echo from the game server:", string.format("%q", event))
            state.echoed = event == kHello
            state.talkEnd = Time.time
            net:Disconnect()
        elseif event == false then
            Log.Info("main: game server connection closed")
            state.talkEnd = state.talkEnd or Time.time
        else
            Log.Warn("main: the game server refused the session resume")
            state.talkEnd = state.talkEnd or Time.time
        end
    end
    Log.Info("main: connecting to the game server", url)
    if not net:Connect(url, 0) then
        state.talkEnd = Time.time
    end
end

function M.Start(fileLogger, launcher, versionData)
    state = { started = Time.time, startedWall = os.time() }
    Log.Info("main.Start: log file", fileLogger and fileLogger.LogFile or "(none)")
    Log.Info("main.Start: launcher object", launcher and launcher:GetFullPath() or "(none)")
    Log.Info("main.Start: version answer", versionData ~= "" and versionData or "(empty)")

    local welcome = Vorlin.Package.PackageLoader.ReadAllText("Texts/Welcome.txt")
    Log.Info("main.Start: Texts/Welcome.txt says:", welcome and welcome:gsub("%s+$", "") or "(missing)")

    Vorlin.LuaManager.Instance.Ready = true

    local url = GameServerOf(versionData)
    if url then
        TalkToGameServer(url)
    else
        Log.Warn("main: the version answer names no game server; no echo this time")
        state.talkEnd = Time.time
    end

    local updates = Vorlin.UpdateManager.Instance
    local function Finish(result)
        updates.OnUpdate:Remove(state.tick)
        Log.Info(string.format("main: %.1f s of game time, echo %s, battle %s; quitting", Time.time - state.started,
            state.echoed and "received" or "missing", result))
        Vorlin.GameApp.Instance:Quit()
    end
    state.tick = function()
        local now = Time.time
        if not state.battle then
            local talked = state.talkEnd and now - state.talkEnd >= kRunSeconds
            if not talked and os.time() - state.startedWall < kGiveUpSeconds then return end
            state.battleWall = os.time()
            local ok, battle = pcall(function()
                return require("demo.DemoBattle").Start({ level = kBattleLevel, waves = kBattleWaves })
            end)
            if not ok then
                Log.Error("main: the demo battle did not start:", tostring(battle))
                Finish("not started")
                return
            end
            state.battle = battle
        elseif state.battle.finished then
            state.battle:Stop()
            Finish(state.battle.won and "won" or "lost")
        elseif os.time() - state.battleWall >= kBattleGiveUpSeconds then
            state.battle:Stop()
            Finish("unfinished")
        end
    end
    updates.OnUpdate:Add(state.tick)
end

function M.Quit()
    Log.Info("main.Quit: goodbye")
end

return M
