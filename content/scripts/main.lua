-- The demo's entry module. The launcher calls Start once the packages are in place (with the file log sink,
-- the launcher's scene object and the version-check answer) and Quit when the application quits or
-- restarts. The demo reads a text from the packages, says hello to the game server, waits for the echo and
-- quits after a few seconds of game time.
local Log = Vorlin.Log

local M = {}

local kRunSeconds = 3 -- game seconds the demo stays up once the echo exchange is over
-- Wall-clock seconds after which it quits whatever the game server did. Game time is no measure here: an
-- unthrottled runner steps thousands of frames while one network message travels.
local kGiveUpSeconds = 10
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
    local function Tick()
        local now = Time.time
        local done = state.talkEnd and now - state.talkEnd >= kRunSeconds
        if done or os.time() - state.startedWall >= kGiveUpSeconds then
            updates.OnUpdate:Remove(Tick)
            Log.Info(string.format("main: %.1f s of game time, echo %s; quitting", now - state.started,
                state.echoed and "received" or "missing"))
            Vorlin.GameApp.Instance:Quit()
        end
    end
    updates.OnUpdate:Add(Tick)
end

function M.Quit()
    Log.Info("main.Quit: goodbye")
end

return M
