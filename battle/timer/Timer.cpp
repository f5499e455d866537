/*
 * A frame's time is turned into whole ticks, and each tick runs the calls of one near-wheel list.
 * A new call goes to the near wheel when it falls due within the index's current block of 256
 * ticks, otherwise to one of four coarser levels. Whenever the index enters a new block, one
 * coarser list is taken apart and its nodes are placed again, now closer to their tick. Placement
 * and cascade therefore depend on the same split of the tick number: 8 low bits, then four groups
 * of 6.
 */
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
    // Update asks for the length on every frame, so the error is logged only once per timer.
    if (!m_loggedFrameLen) {
        m_loggedFrameLen = true;
        BattleLog::Error("Timer.frameLen must be a positive number; ticks of 1/15 s are used");
    }
    return kDefaultFrameLen;
}

uint32_t Timer::DelayToTicks(float time, float len) {
    const float q = time / len;
    // Written as a negated test so that NaN, which fails every comparison, lands here together
    // with the negatives.
    if (!(q >= 0)) return 1;
    // The cap comes before the cast, because converting a float too large for uint32_t is
    // undefined.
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

std::shared_ptr<TimerNode> Timer::NewNode(uint32_t ticks) {
    auto node = m_nodes.MakeShared<TimerNode>();
    // The sum may wrap past 2^32: index 4294967294 plus 3 ticks gives tick 1, which TimerShift
    // handles when the counter reaches 0.
    node->ExpireTick = m_index + (ticks == 0 ? 1 : ticks);
    return node;
}

// ---- adding and cancelling ----

std::shared_ptr<TimerNode> Timer::AddTimer(uint32_t ticks, OnTimeOut callback) {
    auto node = NewNode(ticks);
    node->Callback = std::move(callback);
    AddTimerNode(node);
    return node;
}

std::shared_ptr<TimerNode> Timer::AddTimer(uint32_t ticks, OnTimeOutWithArgs callback,
                                           std::vector<std::any> userData) {
    auto node = NewNode(ticks);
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
    // A cancelled node has neither callback, so it is dropped here when a cascade places it again.
    if (!node->Callback && !node->CallbackWithArgs) return;
    const uint32_t e = node->ExpireTick;
    const uint32_t i = m_index;
    // Filling the low bits compares only the bits above them. At index 250, tick 255 shares its
    // block and goes to near list 255. Tick 260 does not, so it goes to level 0, list 260 >> 8 =
    // 1; when the index reaches 256 that list is cascaded and the node moves to near list 4.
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
    // The ticks differ from the index in their top 6 bits, which alone pick the list.
    levelTimerNodes[3][(e >> (TimeNearShift + 3 * TimeLevelShift)) & TimeLevelMask].push_back(
        std::move(node));
}

void Timer::List::push_back(std::shared_ptr<TimerNode> node) {
    node->m_next.reset();
    // Taken before the move below empties the shared pointer.
    TimerNode* last = node.get();
    if (m_tail)
        m_tail->m_next = std::move(node);
    else
        m_head = std::move(node);
    m_tail = last;
}

void Timer::List::Release(std::shared_ptr<TimerNode> chain) {
    while (chain) {
        std::shared_ptr<TimerNode> next = std::move(chain->m_next);
        chain = std::move(next);
    }
}

void Timer::DispatchAll(std::shared_ptr<TimerNode> chain) {
    while (chain) {
        // The rest of the chain is held here while the node runs, so a callback that drops its own node,
        // or any other, frees nothing still to be walked.
        std::shared_ptr<TimerNode> next = std::move(chain->m_next);
        TimerNode& n = *chain;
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
        } catch (const std::exception& e) {
            BattleLog::Error(std::string("timer callback failed: ") + e.what());
        } catch (...) {
            BattleLog::Error("timer callback failed");
        }
        chain = std::move(next);
    }
}

void Timer::TimerExecute() {
    List& slot = nearTimerNodes[m_index & TimeNearMask];
    // Taken whole: calls added meanwhile for this tick wait in the slot for its next turn of the wheel.
    if (!slot.empty()) DispatchAll(slot.TakeAll());
}

void Timer::ReAddAll(int level, int slot) {
    std::shared_ptr<TimerNode> chain = levelTimerNodes[level][slot].TakeAll();
    while (chain) {
        // The rest of the chain must be detached first, since push_back clears the node's link and
        // would free what follows.
        std::shared_ptr<TimerNode> next = std::move(chain->m_next);
        AddTimerNode(std::move(chain));
        chain = std::move(next);
    }
}

// Advances the index, and at each multiple of 256 cascades the list whose span begins there. The
// lowest non-zero group of 6 bits names it: at 16384 the level 0 group is 0 and the level 1 group
// is 1, so level 1, list 1 is placed again.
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

// A cancelled node is still found until the wheel drops it; a null node matches nothing.
Timer::NodePlace Timer::Locate(const std::shared_ptr<TimerNode>& node) const {
    auto holds = [&node](const List& list) {
        for (const TimerNode* n = list.front(); n; n = n->m_next.get())
            if (n == node.get()) return true;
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
    // The shift has to precede the second pass, as it moves to the tick now due and brings that
    // tick's calls into the near wheel.
    TimerShift();
    TimerExecute();
}

void Timer::Update() {
    accumilatedTime += static_cast<double>(engine::Time::unscaledDeltaTime());
    const double len = TickLength();
    // nextTime starts at 0, so the first frame with any time runs a tick at once. A first frame of
    // 0.1 s runs two, for 0 and 0.067, and leaves nextTime near 0.133.
    while (accumilatedTime > nextTime) {
        InnerUpdate();
        nextTime += len;
    }
}

}  // namespace Battle
