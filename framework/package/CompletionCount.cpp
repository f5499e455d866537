/*
 * Tallies jobs in a state block shared by the counter, its copies, the job callbacks and the
 * predicates. Add raises the started count, and each job later adds one to either the successes or
 * the failures, so the wait is over when those two together reach the started count.
 */
#include "framework/package/CompletionCount.h"

#include <exception>

namespace Vorlin::Package {

struct CompletionCount::State {
    int started = 0;
    int succeeded = 0;
    int failed = 0;
};

CompletionCount::CompletionCount() : m_state(std::make_shared<State>()) {}

std::function<void(bool)> CompletionCount::Add(std::function<bool(bool)> judge, std::function<void()> after) {
    ++m_state->started;
    struct Job {
        std::shared_ptr<State> state;
        std::function<bool(bool)> judge;
        std::function<void()> after;
        bool reported = false;
        ~Job() {
            // Runs when the last copy of the callback goes.
            if (!reported) ++state->failed;
        }
    };
    // Built in place: a moved-from temporary would count itself as failed when it goes.
    auto job = std::make_shared<Job>();
    job->state = m_state;
    job->judge = std::move(judge);
    job->after = std::move(after);
    return [job](bool ok) {
        // Keeps a repeated call from counting the job twice.
        if (job->reported) return;
        job->reported = true;
        // Count first: a throwing listener in `after` must not leave the wait short of one job.
        bool success = false;
        try {
            success = job->judge ? job->judge(ok) : ok;
        } catch (const std::exception&) {
            // A judge that throws such an exception makes the job a failure.
            success = false;
        }
        ++(success ? job->state->succeeded : job->state->failed);
        if (job->after) job->after();
    };
}

int CompletionCount::Started() const {
    return m_state->started;
}

int CompletionCount::Succeeded() const {
    return m_state->succeeded;
}

int CompletionCount::Failed() const {
    return m_state->failed;
}

bool CompletionCount::Done() const {
    // With 3 started, 2 successes and 1 failure end the wait; with none started it is already
    // over.
    return m_state->succeeded + m_state->failed >= m_state->started;
}

std::function<bool()> CompletionCount::DonePredicate() const {
    return [state = m_state] { return state->succeeded + state->failed >= state->started; };
}

}  // namespace Vorlin::Package
