// Counts the completion callbacks of jobs started side by side, for a routine that waits for all of them.
#pragma once

#include <functional>
#include <memory>

namespace Vorlin::Package {

/// Internal to the package steps. Copies share one count, so the waiting routine and the job callbacks may
/// outlive each other in any order. Main thread only.
class CompletionCount {
public:
    CompletionCount();

    /// The callback of one more job. Its first call counts judge(ok) (ok itself without a judge) as a
    /// success or a failure and then runs `after`; later calls do nothing. A job whose routine is stopped
    /// before it reports drops its callback, and when the last copy goes the job counts as failed, so the
    /// wait always ends.
    std::function<void(bool)> Add(std::function<bool(bool)> judge = nullptr,
                                  std::function<void()> after = nullptr);

    int Started() const;
    int Succeeded() const;
    int Failed() const;
    /// Every job started so far has reported.
    bool Done() const;
    /// A predicate for engine::WaitUntil that stays valid after this object is gone.
    std::function<bool()> DonePredicate() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

}  // namespace Vorlin::Package
