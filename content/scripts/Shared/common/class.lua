-- class(): a table of methods whose call makes an instance, the form script components require.
--   local Panel = class()
--   function Panel:Initialize(view, args) ... end
--   return Panel            -- require("x")() gives a new instance
local function class(base)
    local cls = {}
    cls.__index = cls
    return setmetatable(cls, {
        __index = base,
        __call = function(c)
            return setmetatable({}, c)
        end,
    })
end

return class
