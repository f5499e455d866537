// Script view of the battle timer: Instance, TimeOut, NextFrame, RemoveTimer, InnerUpdate, frameLen and the
// wheel's constants. A script timer's node is an opaque handle to cancel it with.
#include <any>
#include <memory>
#include <vector>

#include "battle/BattleTypes.h"
#include "battle/timer/Timer.h"
#include "battle/timer/TimerNode.h"
#include "engine/script/Bind.h"

namespace Battle {

void RegisterTimerTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    Class<TimerNode>(reg, "Battle.TimerNode");

    Class<Timer, engine::Behaviour>(reg, Timer::kTypeName)
        .StaticProperty<&Timer::Instance>()
        .StaticProperty<[] { return Timer::TimeNearShift; }>("TimeNearShift")
        .StaticProperty<[] { return Timer::TimeNearNum; }>("TimeNearNum")
        .StaticProperty<[] { return Timer::TimeNearMask; }>("TimeNearMask")
        .StaticProperty<[] { return Timer::TimeLevelShift; }>("TimeLevelShift")
        .StaticProperty<[] { return Timer::TimeLevelNum; }>("TimeLevelNum")
        .StaticProperty<[] { return Timer::TimeLevelMask; }>("TimeLevelMask")
        .Field<&Timer::frameLen>()
        .Method<[](Timer& t, float time, std::function<void()> fn) {
            return t.TimeOut(time, std::move(fn));
        }>("TimeOut")
        // The scripts' argument array comes back to their callback as the same table.
        .Method<[](Timer& t, float time, LuaFunction fn, LuaTable userData) {
            return t.TimeOut(
                time,
                [fn](const std::vector<std::any>& data) {
                    const LuaRef* table = data.empty() ? nullptr : std::any_cast<LuaRef>(&data[0]);
                    fn.Call({table ? CallArg(*table) : CallArg()}, 0);
                },
                std::vector<std::any>{std::any(static_cast<LuaRef>(userData))});
        }>("TimeOut")
        .Method<[](Timer& t, std::function<void()> fn) { return t.NextFrame(std::move(fn)); }>("NextFrame")
        .Method<[](Timer& t, std::shared_ptr<TimerNode> node) { t.RemoveTimer(node); }>("RemoveTimer")
        .Method<&Timer::InnerUpdate>();
}

}  // namespace Battle
