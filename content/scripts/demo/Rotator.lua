-- Spins its object about the vertical axis: args.speed degrees per second (default 90).
local class = require("common.class")

local Rotator = class()

function Rotator:Initialize(view, args)
    self.transform = view.transform
    self.speed = (args and args.speed) or 90
    view.behaviour:RegisterCallback("Update", function()
        self.transform:Rotate(0, self.speed * Time.deltaTime, 0)
    end)
end

return Rotator
