#include "battle/timer/Timer.h"

#include <cmath>
#include <exception>
#include <string>

#include "battle/units/BattleLog.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace Battle {

namespace {
constexpr float kDefaultFrameLen = 1.f / 15.f;
}  // namespace

float Timer::TickLength() const {
    if (frameLen > 0 && std::isfinite(frameLen)) return frameLen;
    if (!m_loggedFrameLen) {
        m_loggedFrameLen = true;
        BattleLog::Error("Timer.frameLen must be a positive number; ticks of 1/15 s are used");
    }
    return kDefaultFrameLen;
}

uint32_t Timer::DelayToTicks(float time, float len) {
    const float q = time / len;
    if (!(q >= 0)) return 1;
    if (q >= static_cast<float>(kMaxDelayTicks)) return kMaxDelayTicks;
    const uint32_t ticks = static_cast<uint32_t>(q);
    return ticks == 0 ? 1 : ticks;
}

uint32_t Timer::TicksFor(float time) const {
    const float len = TickLength();
    const float q = time / len;
    if (!(q >= 0))
        BattleLog::Warn("Timer.TimeOut: a delay of " + std::to_string(time) +
                        " s is not valid; the call runs at the next tick");
    else if (q >= static_cast<float>(kMaxDelayTicks))
        BattleLog::Warn("Timer.TimeOut: a delay of " + std::to_string(time) +
                        " s is beyond the wheel; it is cut to 2^31 ticks");
    return DelayToTicks(time, len);
}

std::shared_ptr<TimerNode> Timer::TimeOut(float time, OnTimeOut callback) {
    return AddTimer(TicksFor(time), std::move(callback));
}

std::shared_ptr<TimerNode> Timer::TimeOut(float time, OnTimeOutWithArgs callback,
                                          std::vector<std::any> userData) {
    return AddTimer(TicksFor(time), std::move(callback), std::move(userData));
}

std::shared_ptr<TimerNode> Timer::NextFrame(OnTimeOut callback) {
    return AddTimer(1, std::move(callback));
}

std::shared_ptr<TimerNode> Timer::AddTimer(uint32_t ticks, OnTimeOut callback) {
    auto node = std::make_shared<TimerNode>();
    node->ExpireTick = m_index + (ticks == 0 ? 1 : ticks);
    node->Callback = std::move(callback);
    AddTimerNode(node);
    return node;
}

std::shared_ptr<TimerNode> Timer::AddTimer(uint32_t ticks, OnTimeOutWithArgs callback,
                                           std::vector<std::any> userData) {
    auto node = std::make_shared<TimerNode>();
    node->ExpireTick = m_index + (ticks == 0 ? 1 : ticks);
    node->CallbackWithArgs = std::move(callback);
    node->UserData = std::move(userData);
    AddTimerNode(node);
    return node;
}

void Timer::RemoveTimer(const std::shared_ptr<TimerNode>& timerNode) {
    if (!timerNode) return;
    timerNode->Callback = nullptr;
    timerNode->CallbackWithArgs = nullptr;
    timerNode->UserData.clear();
}

void Timer::AddTimerNode(std::shared_ptr<TimerNode> node) {
    if (!node->Callback && !node->CallbackWithArgs) return;
    const uint32_t e = node->ExpireTick;
    const uint32_t i = m_index;
    if ((e | TimeNearMask) == (i | TimeNearMask)) {
        nearTimerNodes[e & TimeNearMask].push_back(std::move(node));
        return;
    }
    for (int level = 0; level < 3; ++level) {
        const uint32_t mask = (1u << (TimeNearShift + (level + 1) * TimeLevelShift)) - 1;
        if ((e | mask) == (i | mask)) {
            levelTimerNodes[level][(e >> (TimeNearShift + level * TimeLevelShift)) & TimeLevelMask].push_back(
                std::move(node));
            return;
        }
    }
    levelTimerNodes[3][(e >> (TimeNearShift + 3 * TimeLevelShift)) & TimeLevelMask].push_back(
        std::move(node));
}

void Timer::DispatchAll(List& nodes) {
    const size_t count = nodes.size();
    for (size_t k = 0; k < nodes.size(); ++k) {
        TimerNode& n = *nodes[k];
        // A node runs once: its callback and data leave it before the call, so a callback may cancel or
        // drop its own node safely.
        OnTimeOut callback = std::move(n.Callback);
        OnTimeOutWithArgs withArgs = std::move(n.CallbackWithArgs);
        std::vector<std::any> userData = std::move(n.UserData);
        n.Callback = nullptr;
        n.CallbackWithArgs = nullptr;
        n.UserData.clear();
        try {
            if (callback)
                callback();
            else if (withArgs)
                withArgs(userData);
            else
                continue;
        } catch (const std::exception& e) {
            BattleLog::Error(std::string("timer callback failed: ") + e.what());
        } catch (...) {
            BattleLog::Error("timer callback failed");
        }
        if (nodes.size() != count) BattleLog::Error("timer error");
    }
}

void Timer::TimerExecute() {
    List& slot = nearTimerNodes[m_index & TimeNearMask];
    if (slot.empty()) return;
    List due;
    due.swap(slot);
    DispatchAll(due);
    // The walked list goes back empty, so the slot keeps its capacity from one cycle to the next.
    due.clear();
    if (slot.empty()) slot.swap(due);
}

void Timer::ReAddAll(int level, int slot) {
    List& list = levelTimerNodes[level][slot];
    if (list.empty()) return;
    List moving;
    moving.swap(list);
    for (auto& node : moving)
        AddTimerNode(std::move(node));
    moving.clear();
    if (list.empty()) list.swap(moving);
}

void Timer::TimerShift() {
    const uint32_t ct = ++m_index;
    if (ct & TimeNearMask) return;
    if (ct == 0) {
        // The counter wrapped: calls due early in the new cycle wait in level 3's first list, which no
        // other shift ever cascades.
        ReAddAll(3, 0);
        return;
    }
    uint32_t bits = ct >> TimeNearShift;
    for (int level = 0; level < 4; ++level) {
        const int slot = static_cast<int>(bits & TimeLevelMask);
        if (slot != 0) {
            ReAddAll(level, slot);
            return;
        }
        bits >>= TimeLevelShift;
    }
}

Timer::NodePlace Timer::Locate(const std::shared_ptr<TimerNode>& node) const {
    auto holds = [&node](const List& list) {
        for (const auto& n : list)
            if (n == node) return true;
        return false;
    };
    for (int s = 0; s < TimeNearNum; ++s)
        if (holds(nearTimerNodes[s])) return {-1, s};
    for (int level = 0; level < 4; ++level)
        for (int s = 0; s < TimeLevelNum; ++s)
            if (holds(levelTimerNodes[level][s])) return {level, s};
    return {};
}

void Timer::InnerUpdate() {
    TimerExecute();
    TimerShift();
    TimerExecute();
}

void Timer::Update() {
    accumilatedTime += static_cast<double>(engine::Time::unscaledDeltaTime());
    const double len = TickLength();
    while (accumilatedTime > nextTime) {
        InnerUpdate();
        nextTime += len;
    }
}

}  // namespace Battle
