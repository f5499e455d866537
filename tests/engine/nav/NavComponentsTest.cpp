#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshObstacle.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"

using namespace engine;

namespace {

constexpr float kFrame = 1 / 60.f;

// A battlefield scene: a 40 × 40 ground box on the "Ground" layer and a carving pillar of radius 2 at the
// origin, raised as the asset layer raises a loaded scene.
Scene* LoadField() {
    Scene* before = SceneManager::GetActiveScene();
    Scene* scene = SceneManager::CreateScene("field", "Assets/Scenes/Field.scene", LoadSceneMode::Additive);
    SceneManager::SetActiveScene(scene);
    GameObject* ground = GameObject::Create("ground");
    ground->SetLayer(LayerMask::NameToLayer("Ground"));
    ground->transform()->SetPosition({0, -0.5f, 0});
    ground->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    GameObject* pillar = GameObject::Create("pillar");
    auto* o = pillar->AddComponent<NavMeshObstacle>();
    o->SetRadius(2);
    o->SetCarving(true);
    pillar->transform()->SetPosition({0, 1, 0});
    if (before) SceneManager::SetActiveScene(before);
    SceneManager::sceneLoaded().Raise(scene, LoadSceneMode::Additive);
    return scene;
}

NavMeshAgent* Walker(Vector3 at) {
    GameObject* go = GameObject::Create("walker");
    go->transform()->SetPosition(at);
    return go->AddComponent<NavMeshAgent>();
}

}  // namespace

TEST(NavComponents, SceneLoadBuildsAndAgentsWalkTheirObjects) {
    Player player;
    NavMeshAgent* agent = Walker({-10, 0, 0});  // before the scene: off the mesh until it loads
    EXPECT_FALSE(agent->isOnNavMesh());
    Scene* scene = LoadField();
    ASSERT_TRUE(agent->isOnNavMesh()) << "the load built the mesh and placed the agent";

    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    // Around the pillar (radius 2 + 0.5): longer than the straight 20.
    float around = agent->remainingDistance();
    EXPECT_GT(around, 20.2f);
    EXPECT_LT(around, 24.f);
    EXPECT_EQ(agent->destination(), (Vector3{10, 0, 0}));

    Transform* t = agent->transform();
    bool facedForward = false;
    for (int i = 0; i < 60 * 12 && agent->remainingDistance() > 0.06f; ++i) {
        player.Step(kFrame);
        Vector3 p = t->position();
        ASSERT_GT(std::hypot(p.x, p.z), 2.f) << "never through the pillar";
        if (Vector3::Dot(t->forward(), agent->velocity().Normalized()) > 0.9f) facedForward = true;
    }
    EXPECT_NEAR(t->position().x, 10, 0.1f);
    EXPECT_NEAR(t->position().z, 0, 0.1f);
    EXPECT_NEAR(t->position().y, 0, 0.2f);
    EXPECT_TRUE(facedForward) << "the object turns toward where it walks";

    // Unloading the scene takes the mesh away at the next frame.
    SceneManager::UnloadScene(scene);
    player.Step(kFrame);
    player.Step(kFrame);
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 10}, hit, 1));
}

TEST(NavComponents, HandMovesTeleportAndDisablingLeavesTheMesh) {
    Player player;
    LoadField();
    NavMeshAgent* agent = Walker({-10, 0, -10});
    agent->SetSpeed(5);
    ASSERT_TRUE(agent->SetDestination({10, 0, -10}));
    for (int i = 0; i < 30; ++i)
        player.Step(kFrame);
    // Moved by hand: the agent is there at once and still heads for its destination.
    agent->transform()->SetPosition({-10, 0, 10});
    player.Step(kFrame);
    EXPECT_NEAR(agent->transform()->position().z, 10, 0.1f);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_GT(agent->remainingDistance(), 20.f);

    agent->SetEnabled(false);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination({0, 0, 0}));
    agent->transform()->SetPosition({5, 0, 5});
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->hasPath()) << "a re-enabled agent starts without a path";
    EXPECT_NEAR(agent->transform()->position().x, 5, 1e-3f);

    // Warp into the pillar: off the mesh; the spawner then traces from the origin side to find a spot.
    EXPECT_FALSE(agent->Warp({0, 0, 0}));
    EXPECT_FALSE(agent->isOnNavMesh());
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::Raycast({10, 0, 0}, {0, 0, 0}, hit, NavMesh::AllAreas));
    EXPECT_NEAR(hit.position.x, 2.5f, 0.3f);
    EXPECT_TRUE(agent->Warp({hit.position.x, 0, hit.position.z}));

    agent->SetIsStopped(true);
    agent->SetDestination({10, 0, 10});
    Vector3 held = agent->transform()->position();
    for (int i = 0; i < 20; ++i)
        player.Step(kFrame);
    EXPECT_NEAR((agent->transform()->position() - held).Magnitude(), 0, 1e-3f);
    EXPECT_EQ(agent->velocity().SqrMagnitude(), 0);
}

TEST(NavComponents, DynamicObstaclesFollowTheirObjects) {
    Player player;
    LoadField();
    NavMeshAgent* agent = Walker({-10, 0, -12});
    GameObject* cart = GameObject::Create("cart");
    cart->transform()->SetPosition({30, 0, 30});  // far off at first
    cart->AddComponent<NavMeshObstacle>()->SetRadius(1);
    player.Step(kFrame);
    cart->transform()->SetPosition({0, 0, -12});  // then across the agent's way
    ASSERT_TRUE(agent->SetDestination({10, 0, -12}));
    float closest = 1e9f;
    for (int i = 0; i < 60 * 10; ++i) {
        player.Step(kFrame);
        Vector3 p = agent->transform()->position();
        closest = std::min(closest, std::hypot(p.x, p.z + 12));
    }
    EXPECT_GT(closest, 1.5f - 0.15f);
    EXPECT_NEAR(agent->transform()->position().x, 10, 0.2f);

    // A NavMeshSource marks ground off the "Ground" layer.
    GameObject* deck = GameObject::Create("deck");
    deck->AddComponent<NavMeshSource>();
    GameObject* plank = GameObject::Create("plank", deck->transform());
    plank->transform()->SetPosition({100, -0.5f, 0});
    plank->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
    ASSERT_TRUE(NavMesh::BuildFromLoadedScenes());
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({100, 0, 0}, hit, 1));
}
