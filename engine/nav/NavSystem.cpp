/*
 * Turns the box colliders and carving obstacles of the loaded scenes into one navigation mesh, and
 * drives the agents over it in every animation step. A build walks the active objects of each
 * scene, gathers triangles and obstacle shapes, and notes which scenes gave any, so that unloading
 * one of those, and no other, asks for a rebuild. That rebuild waits for the next OnFrameBegin.
 * Agents and obstacles are held as plain pointers and point back to the system, so its destructor
 * must cut those links.
 */
#include "engine/nav/NavSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"

namespace engine {
namespace {

// A negative groundLayer matches no object by layer, which leaves the NavMeshSource marker on the
// object or above it as the only way in.
bool IsSource(const GameObject& go, int groundLayer) {
    if (go.layer() == groundLayer && groundLayer >= 0) return true;
    return go.GetComponentInParent<NavMeshSource>(true) != nullptr;
}

// Each bit of i picks a side on one axis: bit 0 is x, bit 1 is y, bit 2 is z. Corner 5 (binary
// 101) is therefore +x, -y, +z. The face table relies on this numbering.
void AddBox(const BoxCollider& box, NavMeshBuildInput& in) {
    const Transform& t = *box.transform();
    Vector3 c = box.center(), h = box.size() * 0.5f;
    int base = int(in.vertices.size());
    for (int i = 0; i < 8; ++i)
        in.vertices.push_back(t.TransformPoint(
            {c.x + (i & 1 ? h.x : -h.x), c.y + (i & 2 ? h.y : -h.y), c.z + (i & 4 ? h.z : -h.z)}));
    // Twelve triangles; the build takes either winding, so faces need no care beyond being whole.
    static const int kFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                     {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    // Each quad a, b, c, d becomes triangles a-b-c and a-c-d. Indices are offset by base because
    // earlier boxes share the vertex list: the second box starts at 8.
    for (const auto& f : kFaces)
        in.indices.insert(in.indices.end(),
                          {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
}

// Visits parents before children. An inactive object hides its whole subtree. The child list is
// walked in place, so f must not add, remove or reparent objects.
template <class F>
void Walk(GameObject& go, F&& f) {
    if (!go.activeInHierarchy()) return;
    f(go);
    for (Transform* child : go.transform()->children())
        Walk(*child->gameObject(), f);
}

std::vector<Scene*> LoadedScenes() {
    std::vector<Scene*> scenes = SceneManager::GetLoadedScenes();
    if (Scene* p = SceneManager::PersistentScene()) scenes.push_back(p);
    return scenes;
}

}  // namespace

NavSystem::NavSystem() {
    // Loaded scenes arrive through FrameSystem::OnSceneLoaded, which the player calls.
    // The unloaded scene's objects go at the end of the frame: build again at the next frame's start.
    m_unloaded = SceneManager::sceneUnloaded().Add([this](Scene* s) {
        // erase returns 0 for a scene that gave nothing to the last build, so unloading it costs
        // no rebuild.
        if (m_sourceScenes.erase(s)) m_rebuildPending = true;
    });
}

NavSystem::~NavSystem() {
    // The handler captures this, so it must be gone before the members are.
    SceneManager::sceneUnloaded().Remove(m_unloaded);
    for (NavMeshAgent* a : m_agents)
        a->m_system = nullptr, a->m_handle = {};
    for (NavMeshObstacle* o : m_obstacles)
        o->m_system = nullptr, o->m_handle = {};
}

NavSystem* NavSystem::Get() {
    Player* p = Player::Current();
    if (!p) return nullptr;
    if (auto* s = p->FindSystem<NavSystem>()) return s;
    auto* s = static_cast<NavSystem*>(p->AdoptSystem(std::make_unique<NavSystem>()));
    // Made after the ground's scene loaded (first agent, first query): build for it now.
    for (Scene* scene : LoadedScenes())
        if (s->SceneHasSources(*scene)) {
            // One build covers all loaded scenes, so the first scene with sources ends the loop.
            s->BuildFromLoadedScenes();
            break;
        }
    return s;
}

bool NavSystem::SceneHasSources(const Scene& scene) const {
    const int ground = LayerMask::NameToLayer("Ground");
    bool found = false;
    for (GameObject* root : scene.GetRootGameObjects())
        Walk(*root, [&](GameObject& go) {
            // Walk cannot stop early; this only skips the component lookups once the answer is
            // known.
            if (found) return;
            if (IsSource(go, ground) && go.GetComponent<BoxCollider>()) found = true;
            if (auto* o = go.GetComponent<NavMeshObstacle>(); o && o->carving()) found = true;
        });
    return found;
}

void NavSystem::OnSceneLoaded(Scene& scene) {
    if (SceneHasSources(scene)) BuildFromLoadedScenes();
}

bool NavSystem::BuildFromLoadedScenes() {
    const int ground = LayerMask::NameToLayer("Ground");
    NavMeshBuildInput in;
    m_sourceScenes.clear();
    for (Scene* scene : LoadedScenes()) {
        // Growth of the combined count marks the scene as a source. One box adds 36 indices, so 72
        // before and 108 after puts the scene in the set.
        size_t before = in.indices.size() + in.obstacles.size();
        for (GameObject* root : scene->GetRootGameObjects())
            Walk(*root, [&](GameObject& go) {
                if (IsSource(go, ground)) {
                    std::vector<BoxCollider*> boxes;
                    go.GetComponents(boxes);
                    for (BoxCollider* b : boxes)
                        if (b->enabled() && !b->isTrigger()) AddBox(*b, in);
                }
                if (auto* o = go.GetComponent<NavMeshObstacle>(); o && o->carving() && o->enabled())
                    in.obstacles.push_back(o->WorldShape());
            });
        if (in.indices.size() + in.obstacles.size() > before) m_sourceScenes.insert(scene);
    }
    // Obstacles alone make no mesh, since there is no ground for them to cut.
    if (in.indices.empty()) {
        m_world.Clear();
        return false;
    }
    return m_world.Build(in, settings);
}

void NavSystem::OnFrameBegin() {
    if (!m_rebuildPending) return;
    // However many source scenes were unloaded since the last frame, they share this one build.
    m_rebuildPending = false;
    BuildFromLoadedScenes();
}

void NavSystem::OnAnimationStep(float dt) {
    for (NavMeshObstacle* o : m_obstacles)
        o->Push();
    // The agents are walked over a copy (a push or pull may add or remove one), made in a kept buffer so
    // the frame does not allocate.
    std::vector<NavMeshAgent*> walk = std::move(m_agentWalk);
    walk.assign(m_agents.begin(), m_agents.end());
    for (NavMeshAgent* a : walk)
        a->Push();
    m_world.Update(dt);
    // The list is copied again because the pushes and the update may have changed it since the
    // first copy.
    walk.assign(m_agents.begin(), m_agents.end());
    for (NavMeshAgent* a : walk)
        a->Pull(dt);
    // clear keeps the capacity, and moving the buffer back lets the next step reuse it.
    walk.clear();
    m_agentWalk = std::move(walk);
}

}  // namespace engine
