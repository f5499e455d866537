/*
 * Builds, switches, searches and tears down the nodes of the scene tree. The player's object list
 * owns each node, a node owns its components, and parent and child links live in the transforms,
 * so tree walks go through them. Activation and destruction call component hooks that may change
 * the tree, so both record the affected nodes before the first hook runs and reach components
 * through handles. Lookups by component type go through a per-thread cache of cast results.
 * Creation needs a live player, and a node's recorded list index must match its slot for its
 * removal to work.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/PlayerImpl.h"
#include "engine/core/Scene.h"
#include "engine/core/ScratchList.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// Null until SetComponentFactory is called; until then adding a component by name logs an error
// and returns null.
GameObject::Factory g_factory = nullptr;

// Snapshots handles so a loop can call hooks that change the list: growth can't invalidate the
// iteration, and a component deleted meanwhile resolves to null.
template <class T>
std::vector<ObjectId> IdsOf(const std::vector<T>& items) {
    std::vector<ObjectId> ids;
    ids.reserve(items.size());
    for (auto& i : items)
        ids.push_back(i->Id());
    return ids;
}

using ScratchIds = ScratchList<ObjectId>;
}  // namespace

namespace detail {
namespace {
// Remembered answers, open addressing over (dynamic type, queried type) keyed on the addresses of their
// type_info: no hashing of type names, and no locks, as each thread keeps its own. Two type_info objects
// for one type (as separate shared libraries may have) only make two entries with the same answer.
struct Slot {
    const std::type_info* type;
    uintptr_t queryAndAnswer;  // the queried type's address, the answer in the lowest bit
};
static_assert(alignof(std::type_info) > 1);
// One empty slot, used with mask 0, makes a thread's first lookup miss and go to Learn, so IsA
// needs no test for a missing table.
constexpr Slot kNoSlots[1] = {{nullptr, 0}};

// A lookup reads only this plain pointer and mask (no construction guard on the way); the table behind them
// is a power of two long and at most half full, and goes with its thread.
thread_local const Slot* t_slots = kNoSlots;
thread_local size_t t_mask = 0;
thread_local bool t_tableGone = false;

struct Table {
    std::vector<Slot> slots;
    size_t used = 0;
    ~Table() {
        t_slots = kNoSlots;
        t_mask = 0;
        t_tableGone = true;  // lookups from later thread-exit code still answer, uncached
    }
};
thread_local Table t_table;

// The low bits of a product depend only on the low bits of its inputs, and aligned addresses have
// little variety there, so the slot is chosen from the upper half.
size_t Hash(const std::type_info* type, uintptr_t query) {
    const uint64_t h =
        (reinterpret_cast<uintptr_t>(type) ^ (query * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull;
    return static_cast<size_t>(h >> 32);
}

// Expects a free slot and a pair not yet stored. The answer bit is masked off before hashing, so
// the probe starts where IsA will start looking.
void Place(std::vector<Slot>& slots, const Slot& slot) {
    const size_t mask = slots.size() - 1;
    size_t i = Hash(slot.type, slot.queryAndAnswer & ~uintptr_t(1)) & mask;
    while (slots[i].type)
        i = (i + 1) & mask;
    slots[i] = slot;
}

[[gnu::noinline]] bool Learn(const Component* c, const std::type_info* type, const std::type_info& query,
                             CastTest cast) {
    const bool yes = cast(c);
    if (t_tableGone) return yes;
    Table& t = t_table;
    // Growth comes before the insert and keeps half the slots empty, which is what ends every
    // probe loop. With 256 slots, the 128th entry still fits (128 * 2 = 256); the 129th gives 258
    // and doubles the table to 512. Entries are placed anew because their positions depend on the
    // mask.
    if ((t.used + 1) * 2 > t.slots.size()) {
        std::vector<Slot> bigger(t.slots.empty() ? 256 : t.slots.size() * 2, Slot{nullptr, 0});
        for (const Slot& s : t.slots)
            if (s.type) Place(bigger, s);
        t.slots.swap(bigger);
    }
    Place(t.slots, {type, reinterpret_cast<uintptr_t>(&query) | uintptr_t(yes)});
    ++t.used;
    // The swap may have replaced the storage, so the pointer and mask that IsA reads are published
    // again, together.
    t_slots = t.slots.data();
    t_mask = t.slots.size() - 1;
    return yes;
}
}  // namespace

// Needs a non-null c, as typeid reads the object's dynamic type. An exact match answers without
// the table; otherwise it probes from the hashed slot until it meets the pair or an empty slot,
// which means this thread hasn't asked before.
bool IsA(const Component* c, const std::type_info& query, CastTest cast) {
    const std::type_info* type = &typeid(*c);
    if (type == &query) return true;
    const uintptr_t q = reinterpret_cast<uintptr_t>(&query);
    const Slot* slots = t_slots;
    const size_t mask = t_mask;
    for (size_t i = Hash(type, q) & mask;; i = (i + 1) & mask) {
        const Slot& s = slots[i];
        if (s.type == type && (s.queryAndAnswer & ~uintptr_t(1)) == q) return (s.queryAndAnswer & 1) != 0;
        if (!s.type) return Learn(c, type, query, cast);
    }
}
}  // namespace detail

GameObject::GameObject(std::string name) : Object(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    Player::Impl* p = CurrentImpl();
    if (!p) {
        Debug::LogError("GameObject::Create needs a live engine::Player");
        return nullptr;
    }
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    // Taken before the push, so it is the index the object is about to occupy. DestroyNow relies
    // on it to find the owner without a search.
    go->m_ownerIndex = static_cast<int>(p->objects.size());
    p->objects.push_back(std::move(owned));
    auto t = std::unique_ptr<Transform>(new Transform());
    go->m_transform = t.get();
    t->m_gameObject = go;
    t->m_transform = t.get();
    go->m_components.push_back(std::move(t));
    go->m_scene = p->activeScene;
    // The object is made a root first, even when a parent is given; SetParent then works on a node
    // already placed in a scene.
    if (go->m_scene) go->m_scene->AddRoot(go);
    if (parent) go->m_transform->SetParent(parent, false);
    return go;
}

// Climbs to the root because a child's own m_scene isn't kept current: moving a root to another
// scene updates the root alone.
Scene* GameObject::scene() const {
    const GameObject* r = this;
    while (GameObject* up = r->ParentObject())
        r = up;
    return r->m_scene;
}

GameObject* GameObject::ParentObject() const {
    Transform* p = m_transform ? m_transform->parent() : nullptr;
    return p ? p->gameObject() : nullptr;
}

void GameObject::SetActive(bool value) {
    if (m_activeSelf == value) return;
    m_activeSelf = value;
    GameObject* parent = ParentObject();
    // Under an inactive parent the switch is stored but nothing in the hierarchy changes, so no
    // hook runs until the parent becomes active.
    UpdateActiveInHierarchy(parent ? parent->activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
    // The whole subtree takes its new state first; then the hooks run, parent first, so a behaviour waking
    // up sees its children as they now are. Hooks may add, remove or re-parent things: walk handles.
    ScratchIds changed, components;
    CollectActivation(parentActive, changed.items());
    for (ObjectId id : changed.items()) {
        auto* g = static_cast<GameObject*>(Object::Resolve(id));
        if (!g) continue;
        const bool state = g->m_activeInHierarchy;
        for (ObjectId cid : components.IdsOf(g->m_components)) {
            // An earlier hook may have destroyed this component, so it is resolved again and its
            // owner checked before the call.
            if (auto* c = static_cast<Component*>(Object::Resolve(cid)); c && c->m_gameObject == g)
                c->OnActiveChanged(state);
            if (g->m_activeInHierarchy != state) break;  // a hook flipped it again; that change ran its hooks
        }
    }
}

void GameObject::CollectActivation(bool parentActive, std::vector<ObjectId>& changed) {
    const bool now = parentActive && m_activeSelf && !IsDestroying();
    // An unchanged node ends the descent, since its children depend on it alone. If A is switched
    // off and its child B was already off, B's subtree is neither visited nor reported.
    if (now == m_activeInHierarchy) return;
    m_activeInHierarchy = now;
    changed.push_back(Id());
    for (Transform* t : m_transform->children())
        t->gameObject()->CollectActivation(now, changed);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Debug::LogError(
            "A game object can only be in one layer. The layer needs to be in the range [0...31]");
        return;
    }
    m_layer = layer;
}

Component* GameObject::AddComponent(std::string_view typeName) {
    if (!g_factory) {
        Debug::LogError("AddComponent: no component types are registered (asked for '" +
                        std::string(typeName) + "')");
        return nullptr;
    }
    std::unique_ptr<Component> c = g_factory(typeName);
    if (!c) {
        Debug::LogError("AddComponent: unknown component type '" + std::string(typeName) + "'");
        return nullptr;
    }
    return Attach(std::move(c));
}

// Takes ownership and returns a pointer that stays valid when the vector grows, since only the
// unique_ptrs move. The links, the list entry and the new stamp are in place before OnAttached, so
// the hook can already find its component. An object being destroyed gets a warning, but the
// component is still attached.
Component* GameObject::Attach(std::unique_ptr<Component> component) {
    if (!component) return nullptr;
    if (IsDestroying()) {
        Debug::LogWarning("AddComponent on '" + GetName() + "', which is being destroyed");
    }
    Component* c = component.get();
    c->m_gameObject = this;
    c->m_transform = m_transform;
    m_components.push_back(std::move(component));
    TouchComponents();
    c->OnAttached();
    return c;
}

void GameObject::SetComponentFactory(Factory factory) {
    g_factory = factory;
}

void GameObject::RemoveComponentNow(Component* c) {
    if (c == m_transform) {
        Debug::LogError("Can't destroy Transform component of '" + GetName() + "'");
        return;
    }
    // The hook runs while the component is still listed and owned. The search comes afterwards
    // because the hook may have shifted the list; the erase then deletes c.
    c->OnRemoved();
    auto it = std::find_if(m_components.begin(), m_components.end(), [c](auto& u) { return u.get() == c; });
    if (it != m_components.end()) m_components.erase(it);
    TouchComponents();
}

void GameObject::DestroyNow() {
    Player::Impl* p = CurrentImpl();
    // The whole subtree goes; collect it first (parent first), and flag it so nested destroys are no-ops.
    std::vector<GameObject*> subtree;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        subtree.push_back(g);
        g->MarkDestroying();
        auto& ch = g->m_transform->children();
        // Pushed in reverse so that the stack pops them in order: children A, B go on as B, A, and
        // A's whole subtree is listed before B.
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            stack.push_back((*it)->gameObject());
    }
    // A hook may call back into a subtree already being torn down. The destroying flag can't tell,
    // since Destroy sets it before this function starts, hence the separate m_dying.
    if (m_dying) return;
    for (GameObject* g : subtree)
        g->m_dying = true;
    // 1. Everything that was live is disabled, parent first.
    for (GameObject* g : subtree) {
        if (!g->m_activeInHierarchy) continue;
        g->m_activeInHierarchy = false;
        for (ObjectId id : IdsOf(g->m_components))
            if (auto* c = static_cast<Component*>(Object::Resolve(id))) c->OnActiveChanged(false);
    }
    // 2. OnDestroy (and removal hooks), parent first.
    for (GameObject* g : subtree)
        for (ObjectId id : IdsOf(g->m_components))
            if (auto* c = static_cast<Component*>(Object::Resolve(id))) c->OnRemoved();
    // 3. Unlink and delete.
    if (Transform* parent = m_transform->parent()) {
        auto& sib = parent->m_children;
        sib.erase(std::remove(sib.begin(), sib.end(), m_transform), sib.end());
        Transform::ChildrenChanged(parent);
    } else if (m_scene) {
        m_scene->RemoveRoot(this);
    }
    if (!p) return;
    // Children are deleted before parents. Each removal fills the gap with the last entry: with
    // five objects, removing index 1 moves the one at 4 into slot 1 and sets its index to 1.
    // Ownership is moved out first, or overwriting the slot would delete the object midway.
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
        GameObject* g = *it;
        int idx = g->m_ownerIndex;
        if (idx < 0 || idx >= static_cast<int>(p->objects.size()) || p->objects[idx].get() != g) continue;
        std::unique_ptr<GameObject> owned = std::move(p->objects[idx]);
        if (idx != static_cast<int>(p->objects.size()) - 1) {
            p->objects[idx] = std::move(p->objects.back());
            p->objects[idx]->m_ownerIndex = idx;
        }
        p->objects.pop_back();
        owned->m_components.clear();  // components die before their object's handle
    }
}

// Returns true once the visitor stops the walk, which ends every level above. It iterates the live
// lists, so a visitor must not add or remove components or children.
bool GameObject::WalkComponentsImpl(bool includeInactive, Visitor v, void* ctx) const {
    if (!includeInactive && !m_activeInHierarchy) return false;
    for (auto& c : m_components)
        if (!c->IsDestroying() && v(ctx, c.get())) return true;
    for (Transform* t : m_transform->children())
        if (t->gameObject()->WalkComponentsImpl(includeInactive, v, ctx)) return true;
    return false;
}

void GameObject::WalkAllComponentsImpl(bool includeInactive, Visitor v, void* ctx) {
    Player::Impl* p = CurrentImpl();
    if (!p) return;
    auto walkScene = [&](Scene* s) {
        for (GameObject* r : s->GetRootGameObjects())
            if (r->WalkComponentsImpl(includeInactive, v, ctx)) return true;
        return false;
    };
    // The persistent scene is left out here and walked last, so its objects aren't visited twice.
    for (auto& s : p->scenes)
        if (s->isLoaded() && !s->IsPersistent() && walkScene(s.get())) return;
    if (p->persistentScene) walkScene(p->persistentScene);
}

namespace {
GameObject* FindByName(GameObject* g, std::string_view name) {
    if (!g->activeInHierarchy()) return nullptr;
    if (g->GetName() == name) return g;
    for (Transform* t : g->transform()->children())
        if (GameObject* f = FindByName(t->gameObject(), name)) return f;
    return nullptr;
}
}  // namespace

// A plain name is searched at any depth, while a slash ties the first part to a root. "/A" matches
// only a root A; "A/B/C" splits into root "A" and "B/C", resolved from its transform. If the path
// fails under one root, later roots of the same name are still tried.
GameObject* GameObject::Find(std::string_view nameOrPath) {
    Player::Impl* p = CurrentImpl();
    if (!p || nameOrPath.empty()) return nullptr;
    std::vector<Scene*> scenes;
    for (auto& s : p->scenes)
        if (s->isLoaded() && !s->IsPersistent()) scenes.push_back(s.get());
    if (p->persistentScene) scenes.push_back(p->persistentScene);
    const bool rooted = nameOrPath.front() == '/';
    if (rooted) nameOrPath.remove_prefix(1);
    size_t slash = nameOrPath.find('/');
    if (slash == std::string_view::npos && !rooted) {
        for (Scene* s : scenes)
            for (GameObject* r : s->GetRootGameObjects())
                if (GameObject* f = FindByName(r, nameOrPath)) return f;
        return nullptr;
    }
    std::string_view first = nameOrPath.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    for (Scene* s : scenes) {
        for (GameObject* r : s->GetRootGameObjects()) {
            if (r->GetName() != first || !r->activeInHierarchy()) continue;
            if (rest.empty()) return r;
            Transform* t = r->transform()->Find(rest);
            if (t && t->gameObject()->activeInHierarchy()) return t->gameObject();
        }
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    GameObject* found = nullptr;
    WalkAllComponents(false, [&](Component* c) {
        // Create gives every object a Transform, so testing for it checks the tag once per object
        // rather than once per component.
        if (dynamic_cast<Transform*>(c) && c->gameObject()->CompareTag(tag)) found = c->gameObject();
        return found != nullptr;
    });
    return found;
}

void GameObject::DontDestroyOnLoad(GameObject* go) {
    Player::Impl* p = CurrentImpl();
    if (!go || !p || !p->persistentScene) return;
    GameObject* root = go->transform()->root()->gameObject();
    if (root != go)
        Debug::LogWarning("DontDestroyOnLoad only works for root objects; applied to '" + root->GetName() +
                          "'");
    if (root->m_scene == p->persistentScene) return;
    // Leaves the old scene's root list before m_scene is overwritten, as that field is the only
    // record of which list holds it.
    if (root->m_scene) root->m_scene->RemoveRoot(root);
    root->m_scene = p->persistentScene;
    p->persistentScene->AddRoot(root);
}

}  // namespace engine
