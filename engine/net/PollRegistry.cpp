/*
 * Holds the table of poll functions behind PollNetwork() and NetworkBusy(). Keys come from a
 * counter that only grows, so map order is registration order and an old key never hits a newer
 * entry. The table has no lock, so its functions must stay on one thread.
 */
#include "engine/net/PollRegistry.h"

#include <map>
#include <memory>
#include <vector>

#include "engine/core/Player.h"
#include "engine/net/NetworkPoll.h"
#include "engine/net/NetworkSystem.h"

namespace engine::netdetail {

namespace {

struct Entry {
    std::function<void()> poll;
    std::function<bool()> busy;
};

struct Registry {
    std::uint64_t next = 1;
    std::map<std::uint64_t, Entry> entries;
};

// Never destroyed: clients living in statics unregister during exit in any order.
Registry& R() {
    static Registry* r = new Registry;
    return *r;
}

}  // namespace

void EnsurePolled() {
    if (Player* p = Player::Current(); p && !p->FindSystem<NetworkSystem>())
        p->AdoptSystem(std::make_unique<NetworkSystem>());
}

std::uint64_t RegisterPoll(std::function<void()> poll, std::function<bool()> busy) {
    EnsurePolled();
    auto key = R().next++;
    R().entries.emplace(key, Entry{std::move(poll), std::move(busy)});
    return key;
}

void UnregisterPoll(std::uint64_t key) {
    R().entries.erase(key);
}

void PollAll() {
    std::vector<std::uint64_t> keys;
    keys.reserve(R().entries.size());
    for (auto& [key, fn] : R().entries)
        keys.push_back(key);
    // Working from copied keys lets a poll register or unregister objects without breaking the
    // walk: a removed one is no longer found, an added one waits for the next call.
    for (auto key : keys) {
        auto it = R().entries.find(key);
        if (it == R().entries.end()) continue;
        auto fn = it->second.poll;  // the entry may go away while it runs
        fn();
    }
}

bool AnyBusy() {
    // An entry registered without a busy function counts as idle.
    for (auto& [key, entry] : R().entries)
        if (entry.busy && entry.busy()) return true;
    return false;
}

}  // namespace engine::netdetail

namespace engine {

void PollNetwork() {
    netdetail::PollAll();
}

bool NetworkBusy() {
    return netdetail::AnyBusy();
}

}  // namespace engine
