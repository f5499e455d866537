#include "sdk/MainThreadQueue.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Player.h"
#include "engine/platform/Application.h"
#include "engine/script/ScriptState.h"

namespace Sdk {

namespace {

// The registered instance, read by other threads; the main thread sets and clears it.
std::mutex g_instanceLock;
MainThreadQueue* g_instance = nullptr;

// Per player: steps every live queue at the frame's main-thread point. Owned by the player, so a queue
// destroyed during the step never leaves a dangling system behind.
class QueueStep final : public engine::FrameSystem {
public:
    void Add(MainThreadQueue* q) { m_queues.emplace_back(q); }
    void OnMainThreadActions() override {
        std::erase_if(m_queues, [](const engine::Ref<MainThreadQueue>& r) { return r.IsNull(); });
        for (const auto& ref : std::vector<engine::Ref<MainThreadQueue>>(m_queues))
            if (MainThreadQueue* q = ref.Get(); q && q->isActiveAndEnabled()) q->RunPending();
    }

private:
    std::vector<engine::Ref<MainThreadQueue>> m_queues;
};

void RunGuarded(const MainThreadQueue::Action& action) {
    try {
        action();
    } catch (const engine::script::ScriptError& e) {
        engine::Debug::LogException("MainThreadQueue: " + e.Full());
    } catch (const std::exception& e) {
        engine::Debug::LogException(std::string("MainThreadQueue: ") + e.what());
    } catch (...) {
        engine::Debug::LogException("MainThreadQueue: unknown exception");
    }
}

}  // namespace

MainThreadQueue::MainThreadQueue() {
    _incomingQueue.reserve(kInitialCapacity);
    _executionQueue.reserve(kInitialCapacity);
}

MainThreadQueue::~MainThreadQueue() {
    Unregister();
}

void MainThreadQueue::Awake() {
    if (engine::Player* player = engine::Player::Current()) {
        auto* step = player->FindSystem<QueueStep>();
        if (!step) step = static_cast<QueueStep*>(player->AdoptSystem(std::make_unique<QueueStep>()));
        step->Add(this);
    }
    std::lock_guard lock(g_instanceLock);
    if (!g_instance) g_instance = this;
}

void MainThreadQueue::OnDestroy() {
    Unregister();
}

void MainThreadQueue::Unregister() {
    std::lock_guard lock(g_instanceLock);
    if (g_instance == this) g_instance = nullptr;
}

MainThreadQueue* MainThreadQueue::Instance() {
    {
        std::lock_guard lock(g_instanceLock);
        if (g_instance) return g_instance;
    }
    if (!engine::Application::IsMainThread()) {
        engine::Debug::LogError(
            "MainThreadQueue.Instance: no queue yet, and one is only made on the main thread (at start)");
        return nullptr;
    }
    if (!engine::Player::Current()) return nullptr;
    engine::GameObject* go = engine::GameObject::Create("MainThreadQueue");
    if (!go) return nullptr;
    engine::GameObject::DontDestroyOnLoad(go);
    go->AddComponent<MainThreadQueue>();  // registers itself as it awakes
    std::lock_guard lock(g_instanceLock);
    return g_instance;
}

void MainThreadQueue::Enqueue(Action action, ScriptOwner owner) {
    if (!action) return;
    std::lock_guard lock(m_lock);
    _incomingQueue.push_back({std::move(action), std::move(owner)});
}

bool MainThreadQueue::Post(Action action, ScriptOwner owner) {
    if (!action) return false;
    {
        // Held while enqueueing, so the instance cannot be unregistered and destroyed under the call.
        std::lock_guard lock(g_instanceLock);
        if (g_instance) {
            g_instance->Enqueue(std::move(action), std::move(owner));
            return true;
        }
    }
    engine::Debug::LogError("MainThreadQueue.Post: no queue, action dropped");
    return false;
}

void MainThreadQueue::RunPending() {
    if (m_running) return;
    std::vector<Item> batch;
    {
        std::lock_guard lock(m_lock);
        if (_incomingQueue.empty()) return;
        std::swap(_incomingQueue, _executionQueue);
        // The batch runs from a local list: an action may destroy this queue or step it again.
        batch.swap(_executionQueue);
    }
    const engine::Ref<MainThreadQueue> self(this);
    m_running = true;
    int stale = 0;
    for (const Item& item : batch) {
        if (item.owner.IsStale()) {
            ++stale;
            continue;
        }
        RunGuarded(item.action);
        if (self.IsNull()) break;
    }
    if (stale > 0)
        engine::Debug::LogWarning("MainThreadQueue: dropped " + std::to_string(stale) +
                                  " action(s) of a script environment closed by a restart");
    batch.clear();
    if (self.IsNull()) return;
    m_running = false;
    std::lock_guard lock(m_lock);
    if (_executionQueue.capacity() < batch.capacity()) _executionQueue.swap(batch);  // reuse the storage
}

std::size_t MainThreadQueue::PendingCount() const {
    std::lock_guard lock(m_lock);
    return _incomingQueue.size();
}

ResultCallback OnMainThread(ResultCallback callback) {
    if (!callback) return {};
    // Released on the main thread: a script handler's reference must never be dropped on an SDK thread.
    std::shared_ptr<const ResultCallback> box(
        new ResultCallback(std::move(callback)), [](const ResultCallback* p) {
            if (engine::Application::IsMainThread()) {
                delete p;
            } else if (!MainThreadQueue::Post([p] { delete p; }) && !p->Owner().IsScript()) {
                delete p;  // native handlers hold nothing tied to the main thread
            }
        });
    return ResultCallback([box](int code, std::string message) {
        MainThreadQueue::Post([box, code, message = std::move(message)] { (*box)(code, message); },
                              box->Owner());
    });
}

}  // namespace Sdk
