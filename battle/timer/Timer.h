// The battle's clock for delayed calls (buff ticks, timed despawns, death and birth effects, weapon effects,
// script timers): a hierarchical timing wheel in ticks of 1/15 s of unscaled time, so it runs on while the
// game's time scale is 0 and catches up with the ticks a slow frame missed. Adding and expiring cost
// constant time however many calls are pending.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "battle/timer/TimerNode.h"
#include "battle/units/BattleService.h"
#include "engine/core/BlockStore.h"

namespace Battle {

class Timer : public BattleService<Timer> {
public:
    static constexpr const char* kTypeName = "Battle.Timer";

    static constexpr int TimeNearShift = 8;
    static constexpr int TimeNearNum = 256;
    static constexpr int TimeNearMask = 255;
    static constexpr int TimeLevelShift = 6;
    static constexpr int TimeLevelNum = 64;
    static constexpr int TimeLevelMask = 63;
    /// The longest delay served, in ticks; longer (and negative or NaN) delays are clamped.
    static constexpr uint32_t kMaxDelayTicks = 1u << 31;

    /// The tick length in seconds: the single-precision value nearest to 1/15.
    float frameLen = 1.f / 15.f;

    /// Calls `callback` after `time` seconds: time ÷ frameLen in single precision, truncated, at least one
    /// tick (1 s is 14 ticks). A negative or NaN delay runs at the next tick and a delay beyond
    /// kMaxDelayTicks at that many ticks (both logged).
    std::shared_ptr<TimerNode> TimeOut(float time, OnTimeOut callback);
    std::shared_ptr<TimerNode> TimeOut(float time, OnTimeOutWithArgs callback,
                                       std::vector<std::any> userData);
    /// Calls `callback` at the next tick (not the next rendered frame).
    std::shared_ptr<TimerNode> NextFrame(OnTimeOut callback);
    /// Cancels: the node keeps its place and is skipped at its tick. Removing a node that ran, or twice,
    /// does nothing further.
    void RemoveTimer(const std::shared_ptr<TimerNode>& timerNode);
    /// Runs one tick at once. A callback that fails is logged and the other callbacks of the tick still run.
    void InnerUpdate();

    /// The current tick.
    uint32_t index() const { return m_index; }
    /// The tick count of a delay, as TimeOut computes it (without logging).
    static uint32_t DelayToTicks(float time, float frameLen);
    /// Moves the wheel to a tick while nothing is pending (tests of the counter's wrap).
    void SetIndexForTesting(uint32_t tick) { m_index = tick; }

    /// Where a pending node waits: the near wheel (level -1) or one of the four levels, and the list number.
    struct NodePlace {
        int level = -2;  ///< -1 near wheel, 0..3 a level, -2 not pending
        int slot = -1;
    };
    /// Looks the node up in every list (a diagnostic: it walks them all).
    NodePlace Locate(const std::shared_ptr<TimerNode>& node) const;

protected:
    void Update() override;

private:
    // A slot's calls in the order they were added, linked through the nodes.
    class List {
    public:
        List() = default;
        List(const List&) = delete;
        List& operator=(const List&) = delete;
        // Unlinked one by one: a long chain let go at once would recurse once per node.
        ~List() { Release(TakeAll()); }
        bool empty() const { return !m_head; }
        void push_back(std::shared_ptr<TimerNode> node);
        /// The whole chain, leaving the slot empty.
        std::shared_ptr<TimerNode> TakeAll() {
            m_tail = nullptr;
            return std::move(m_head);
        }
        const TimerNode* front() const { return m_head.get(); }
        static void Release(std::shared_ptr<TimerNode> chain);

    private:
        std::shared_ptr<TimerNode> m_head;
        TimerNode* m_tail = nullptr;
    };

    // The free list the nodes come from: a node (with its count block) that ran and was let go returns here,
    // so the next timer reuses it. Handles that scripts or components keep outlive the service safely.
    // Declared before the lists, so it is torn down after them and their blocks come back to it first.
    engine::OwnedBlockStore m_nodes;
    std::shared_ptr<TimerNode> NewNode(uint32_t ticks);

    std::shared_ptr<TimerNode> AddTimer(uint32_t ticks, OnTimeOut callback);
    std::shared_ptr<TimerNode> AddTimer(uint32_t ticks, OnTimeOutWithArgs callback,
                                        std::vector<std::any> userData);
    uint32_t TicksFor(float time) const;
    float TickLength() const;
    void AddTimerNode(std::shared_ptr<TimerNode> node);
    void TimerExecute();
    void TimerShift();
    void ReAddAll(int level, int slot);
    void DispatchAll(std::shared_ptr<TimerNode> chain);

    std::array<List, TimeNearNum> nearTimerNodes;
    std::array<std::array<List, TimeLevelNum>, 4> levelTimerNodes;
    uint32_t m_index = 0;
    // Seconds kept in double precision: a float sum stops growing after some days of play, and the
    // catch-up loop would then never end or the wheel would stall.
    double accumilatedTime = 0;
    double nextTime = 0;
    mutable bool m_loggedFrameLen = false;
};

}  // namespace Battle
