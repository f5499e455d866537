#include "framework/core/SingletonBehaviour.h"

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/FrameSystem.h"
#include "engine/core/Player.h"
#include "framework/log/Log.h"

namespace Vorlin {

namespace {

// Per-player singleton state. The player deletes it after every object, so the teardown of the last
// singletons still finds it, and a new player starts from nothing.
class SingletonRegistry final : public engine::FrameSystem {
public:
    explicit SingletonRegistry(engine::Player* owner) : player(owner) {}
    ~SingletonRegistry() override;

    engine::Player* player;
    engine::Ref<engine::Transform> parent;
    std::unordered_map<std::type_index, detail::SingletonState> types;
};

// The registry of the current player, so that Instance does not search the player's systems every time.
// Cleared by the registry's destructor, before another player can reuse the address.
SingletonRegistry* g_cached = nullptr;

SingletonRegistry::~SingletonRegistry() {
    if (g_cached == this) g_cached = nullptr;
}

SingletonRegistry* Registry() {
    engine::Player* player = engine::Player::Current();
    if (!player) return nullptr;
    if (g_cached && g_cached->player == player) return g_cached;
    auto* found = player->FindSystem<SingletonRegistry>();
    if (!found)
        found =
            static_cast<SingletonRegistry*>(player->AdoptSystem(std::make_unique<SingletonRegistry>(player)));
    g_cached = found;
    return found;
}

}  // namespace

engine::Transform* SingletonBehaviourBase::Parent() {
    SingletonRegistry* r = Registry();
    if (!r) return nullptr;
    if (engine::Transform* t = r->parent.Get(); t && !t->gameObject()->IsDestroying()) return t;
    engine::GameObject* root = engine::GameObject::Create("SingletonBehaviour");
    if (!root) return nullptr;
    engine::GameObject::DontDestroyOnLoad(root);
    r->parent = root->transform();
    return root->transform();
}

detail::SingletonState* SingletonBehaviourBase::StateOf(std::type_index type) {
    SingletonRegistry* r = Registry();
    return r ? &r->types[type] : nullptr;
}

void SingletonBehaviourBase::WarnDestroyed(std::string_view typeName) {
    Log::Warnf("{0} (Singleton) already destroyed, Returning null.", typeName);
}

bool SingletonBehaviourBase::Register(TypeState& state, std::string_view typeName) {
    if (engine::Component* live = state.instance.Get(); live && live != this) {
        Log::Warnf("{0} (Singleton) already exists", typeName);
        engine::Object::Destroy(gameObject());
        return false;
    }
    state.instance = this;
    gameObject()->SetName(std::string(typeName) + " (Singleton)");
    if (engine::Transform* root = Parent()) transform()->SetParent(root, true);
    return true;
}

}  // namespace Vorlin
