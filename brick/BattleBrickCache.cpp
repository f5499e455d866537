/*
 * Lends out game objects by name and takes them back for reuse. Init4Game fills the template table
 * and has to run before Get, which pops the oldest idle object or has LoadObject make one under
 * the holder. Cache finds the queue by the object's current name, so an object must keep its name
 * while it is out. m_idle mirrors the queues by instance id to catch a double return.
 */
#include "brick/BattleBrickCache.h"

#include <stdexcept>

#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace BattleBrick {

namespace {
engine::Ref<BattleBrickCache> g_instance;
}

BattleBrickCache* BattleBrickCache::Instance() {
    return g_instance.Get();
}

void BattleBrickCache::OnDestroy() {
    // If a newer pool has become the instance, destroying an older one leaves it in place.
    if (g_instance.Get() == this) g_instance.Reset();
}

void BattleBrickCache::Init4Game() {
    m_cacheRoot = transform()->GetChild(0);
    if (m_cacheRoot.IsNull()) {
        // Without its holder the pool would leave idle objects on the board.
        engine::Debug::LogError("BattleBrickCache: '" + GetName() +
                                "' has no child to hold idle objects; an inactive one is made");
        engine::GameObject* holder = engine::GameObject::Create("CacheRoot", transform());
        holder->SetActive(false);
        m_cacheRoot = holder->transform();
    }
    g_instance = this;
    for (const Template& t : m_cacheTemplates) {
        if (!t) {
            engine::Debug::LogError("BattleBrickCache: '" + GetName() + "' lists an empty template");
            continue;
        }
        const std::string& name = t->root().name;
        if (!m_templateDic.emplace(name, t).second)
            throw std::runtime_error("An item with the same key has already been added. Key: " + name);
    }
}

engine::GameObject* BattleBrickCache::Get(const std::string& name) {
    for (;;) {
        auto it = m_cache.find(name);
        if (it == m_cache.end() || it->second.empty()) {
            LoadObject(name);
            // LoadObject may add the name's queue to the map, which can invalidate the iterator,
            // so it is looked up again.
            it = m_cache.find(name);
        }
        engine::GameObject* go = it->second.front().Get();
        it->second.pop_front();
        if (!go) continue;  // destroyed while idle (its scene went): make or take another
        m_idle.erase(go->GetInstanceID());
        return go;
    }
}

void BattleBrickCache::LoadObject(const std::string& name) {
    auto t = m_templateDic.find(name);
    if (t == m_templateDic.end() || !t->second) throw std::runtime_error("No this Prefab " + name);
    engine::GameObject* go = engine::Instantiate(*t->second, m_cacheRoot.Get());
    if (!go) throw std::runtime_error("No this Prefab " + name);
    // The name must equal the template's key, or Cache would not find the queue on return.
    go->SetName(name);
    m_cache[name].emplace_back(go);
    m_idle.insert(go->GetInstanceID());
}

void BattleBrickCache::Cache(engine::GameObject* go) {
    if (!go) {
        engine::Debug::LogError("BrickBall Cahe Error !null");
        return;
    }
    auto it = m_cache.find(go->GetName());
    // A queue exists once LoadObject has run for the name, so a name without one did not come from
    // this pool.
    if (it == m_cache.end()) {
        engine::Debug::LogError("BrickBall Cahe Error !" + go->GetName());
        return;
    }
    if (!m_idle.insert(go->GetInstanceID()).second) {
        // Listed twice it would be handed out twice.
        engine::Debug::LogError("BattleBrickCache: " + go->GetName() + " is given back while already idle");
        return;
    }
    it->second.emplace_back(go);
    // The inactive holder puts the object to sleep. Its own active flag stays as it was, so an
    // object hidden by its user comes out hidden.
    go->transform()->SetParent(m_cacheRoot.Get());
}

int BattleBrickCache::IdleCount(const std::string& name) const {
    auto it = m_cache.find(name);
    return it == m_cache.end() ? 0 : int(it->second.size());
}

}  // namespace BattleBrick
