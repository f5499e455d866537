#include "engine/core/DelayedCall.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// A behaviour whose object is being destroyed is as good as gone: its calls are not made.
bool Gone(const Behaviour* b) {
    return !b || b->IsDestroying() || (b->gameObject() && b->gameObject()->IsDestroying());
}
}  // namespace

DelayedCalls* DelayedCalls::Get() {
    return Player::CurrentSystem<DelayedCalls>(true);
}

DelayedCalls* DelayedCalls::Find() {
    return Player::CurrentSystem<DelayedCalls>(false);
}

void DelayedCalls::Schedule(const Behaviour& target, std::string method, double due) {
    m_calls.push_back({Ref<Behaviour>(&target), std::move(method), due, m_next++});
}

void DelayedCalls::Cancel(const Behaviour& target, std::string_view method) {
    const ObjectId id = target.Id();
    std::erase_if(m_calls, [&](const Call& c) {
        return c.target.Id() == id && (method.empty() || c.method == method);
    });
}

bool DelayedCalls::Pending(const Behaviour& target, std::string_view method) const {
    const ObjectId id = target.Id();
    return std::any_of(m_calls.begin(), m_calls.end(), [&](const Call& c) {
        return c.target.Id() == id && (method.empty() || c.method == method);
    });
}

void DelayedCalls::OnMainThreadActions() {
    const double now = Time::time();
    m_running.clear();
    // Calls of destroyed behaviours go; calls made by the methods run below join the list after this split.
    size_t kept = 0;
    for (Call& c : m_calls) {
        if (Gone(c.target.Get())) continue;
        if (c.due <= now) {
            m_running.push_back(std::move(c));
            continue;
        }
        if (&m_calls[kept] != &c) m_calls[kept] = std::move(c);
        ++kept;
    }
    m_calls.resize(kept);
    std::sort(m_running.begin(), m_running.end(), [](const Call& a, const Call& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // A method may cancel or schedule calls (even its own); the due ones were taken out above, so moving
    // them is safe. Work on a local list so a nested frame cannot see a half-walked one.
    std::vector<Call> running;
    running.swap(m_running);
    for (Call& c : running) {
        Behaviour* b = c.target.Get();
        if (Gone(b)) continue;
        try {
            if (!b->CallByName(c.method))
                Debug::LogWarning("Invoke: " + b->GetName() + " has no method \"" + c.method +
                                  "\" that can be called by name; call dropped");
        } catch (const std::exception& e) {
            Debug::LogException("Invoke of \"" + c.method + "\" on " + b->GetName() + ": " + e.what());
        }
    }
    running.clear();
    m_running.swap(running);  // keep the buffer for the next frame
}

void Behaviour::Invoke(std::string method, float seconds) {
    if (std::isnan(seconds)) {
        Debug::LogWarning("Invoke of \"" + method + "\" on " + GetName() +
                          ": the delay is not a number; ignored");
        return;
    }
    DelayedCalls* calls = DelayedCalls::Get();
    if (!calls) {
        Debug::LogError("Invoke of \"" + method + "\" without a running player; ignored");
        return;
    }
    calls->Schedule(*this, std::move(method), double(Time::time()) + std::max(0.f, seconds));
}

void Behaviour::CancelInvoke() {
    if (DelayedCalls* calls = DelayedCalls::Find()) calls->Cancel(*this, {});
}

void Behaviour::CancelInvoke(std::string_view method) {
    if (method.empty()) return;  // an empty name is no method (the overload without one cancels all)
    if (DelayedCalls* calls = DelayedCalls::Find()) calls->Cancel(*this, method);
}

bool Behaviour::IsInvoking() const {
    const DelayedCalls* calls = DelayedCalls::Find();
    return calls && calls->Pending(*this, {});
}

bool Behaviour::IsInvoking(std::string_view method) const {
    const DelayedCalls* calls = DelayedCalls::Find();
    return calls && !method.empty() && calls->Pending(*this, method);
}

}  // namespace engine
