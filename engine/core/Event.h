// Multicast events. A raise calls a snapshot of the list: subscriptions added or removed during a raise
// count from the next raise.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

/// Identifies one subscription; 0 is none.
using EventToken = uint64_t;

namespace detail {
EventToken NextEventToken();
}

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    /// Subscribes; the token removes exactly this subscription.
    EventToken Add(Handler fn) { return Add(nullptr, std::move(fn)); }
    /// Subscribes with an identity key (a script function, an owner) so that Remove(key) can find it.
    EventToken Add(const void* key, Handler fn) {
        auto next = std::make_shared<List>(m_list ? *m_list : List{});
        EventToken t = detail::NextEventToken();
        next->push_back({t, key, std::move(fn)});
        m_list = std::move(next);
        return t;
    }
    /// Removes the subscription with this token; unknown tokens do nothing.
    bool Remove(EventToken token) {
        return RemoveIf([token](const Sub& s) { return s.token == token; });
    }
    /// Removes the most recent subscription made with this key; none matching does nothing.
    bool RemoveKey(const void* key) {
        return RemoveIf([key](const Sub& s) { return key != nullptr && s.key == key; });
    }
    void Clear() { m_list.reset(); }
    bool Empty() const { return !m_list || m_list->empty(); }
    size_t Count() const { return m_list ? m_list->size() : 0; }

    /// Calls every handler of the list as it is now, in subscription order. A handler that throws ends
    /// this raise (the exception propagates); the next raise calls the whole list again.
    void Raise(Args... args) const {
        std::shared_ptr<const List> snapshot = m_list;
        if (!snapshot) return;
        for (const Sub& s : *snapshot)
            s.fn(args...);
    }
    void operator()(Args... args) const { Raise(std::forward<Args>(args)...); }

private:
    struct Sub {
        EventToken token;
        const void* key;
        Handler fn;
    };
    using List = std::vector<Sub>;

    template <class Pred>
    bool RemoveIf(Pred pred) {
        if (!m_list) return false;
        for (size_t i = m_list->size(); i-- > 0;) {
            if (pred((*m_list)[i])) {
                auto next = std::make_shared<List>(*m_list);
                next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
                m_list = std::move(next);
                return true;
            }
        }
        return false;
    }

    std::shared_ptr<const List> m_list;
};

}  // namespace engine
