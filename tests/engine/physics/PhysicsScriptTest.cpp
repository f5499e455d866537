// What scripts and templates see of collision, 2D physics and navigation.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/script/EngineTypes.h"
#include "engine/script/ScriptState.h"
#include "engine/script/TypeRegistry.h"

using namespace engine;

namespace {

// Holds a player, a type registry and a Lua state for each test. Members are destroyed in reverse
// order, so the Lua state goes before the registry it was built from.
struct PhysicsScript : ::testing::Test {
    Player player;
    script::TypeRegistry reg;
    std::unique_ptr<script::ScriptState> lua;
    PhysicsScript() {
        RegisterMathTypes(reg);
        RegisterCoreTypes(reg);
        RegisterPhysicsTypes(reg);
        RegisterPhysics2DTypes(reg);
        RegisterNavTypes(reg);
        reg.InstallComponentFactory();
        // Built last, once the types are registered, which is why it is a pointer and not a plain
        // member: a member would be constructed before this body runs.
        lua = std::make_unique<script::ScriptState>(reg);
    }
    // Gives back the script's result as text. The scripts join their values into one string, so a
    // single comparison covers them all.
    std::string Run(const std::string& code) { return lua->DoString(code, "test").ToString(); }
};

}  // namespace

TEST_F(PhysicsScript, CollidersQueriesAndLayersFromLua) {
    // The wall's near face is at x = -1, so the ray from -5 hits at 4. Lua prints a float with its
    // fraction, as in 4.0, and the count from # as a plain 1. Booleans need tostring, because the
    // .. operator does not accept them.
    EXPECT_EQ(Run(R"(
        local go = GameObject("wall")
        go.layer = LayerMask.NameToLayer("Enemy")
        local box = go:AddComponent(BoxCollider)
        box.size = Vector3(2, 2, 2)
        local ok, hit = Physics.Raycast(Vector3(-5, 0, 0), Vector3(1, 0, 0), 100, LayerMask.GetMask("Enemy", "Friend"))
        local miss = Physics.Raycast(Vector3(-5, 0, 0), Vector3(1, 0, 0), 100, LayerMask.GetMask("Ground"))
        local all = Physics.OverlapSphere(Vector3(0, 0, 0), 1)
        return tostring(ok) .. " " .. tostring(hit.collider == box) .. " " .. hit.distance .. " " ..
               tostring(miss) .. " " .. #all .. " " .. hit.gameObject.name .. " " .. box.bounds.size.x)"),
              "true true 4.0 false 1 wall 2.0");
    // Templates set the same fields by name.
    GameObject* go = GameObject::Create("t");
    // Added by name, this comes back as a plain Component pointer, so the fields below are set
    // through the registry and not through the class.
    Component* c = go->AddComponent("CapsuleCollider");
    ASSERT_NE(c, nullptr);
    std::string error;
    // The error text is filled in by SetField and printed if the call fails.
    EXPECT_TRUE(reg.SetField(c, reg.Find("CapsuleCollider"), "height", script::Value(3.0), error)) << error;
    EXPECT_TRUE(reg.SetField(c, reg.Find("CapsuleCollider"), "isTrigger", script::Value(true), error))
        << error;
}

// A ray from a camera or built by hand casts like its origin and direction; the overloads sort by the
// first argument's type.
TEST_F(PhysicsScript, RaysCastLikeOriginAndDirection) {
    // The direction has length 3, yet the hit is at 4 and GetPoint(4) gives x = -5 + 4 = -1, so
    // the ray works with a unit direction. The limit of 3 falls short of the wall. Leaving out the
    // distance and mask still finds it, and a mask of Ground finds none.
    EXPECT_EQ(Run(R"(
        local go = GameObject("wall")
        go.layer = LayerMask.NameToLayer("Enemy")
        go:AddComponent(BoxCollider).size = Vector3(2, 2, 2)
        local ray = Ray(Vector3(-5, 0, 0), Vector3(3, 0, 0))
        local ok, hit = Physics.Raycast(ray, 100, LayerMask.GetMask("Enemy"))
        local short = Physics.Raycast(ray, 3)
        local masked = Physics.Raycast(ray)
        local all = Physics.RaycastAll(ray, 100, LayerMask.GetMask("Ground"))
        return tostring(ok) .. " " .. hit.distance .. " " .. tostring(short) .. " " .. tostring(masked) ..
               " " .. #Physics.RaycastAll(ray) .. " " .. #all .. " " .. ray:GetPoint(4).x)"),
              "true 4.0 false true 1 0 -1.0");
}

TEST_F(PhysicsScript, BodiesAndAgentsFromLua) {
    // No frame is stepped, so the velocity reads back as set and the circle stays at the origin.
    // Its near side is at x = -0.5, giving 4.5 from x = -5. A 2D miss still returns a hit object,
    // with a nil collider, where the 3D call returns false. No navigation mesh is built here, so
    // the agent keeps its speed but is not on a mesh, and SamplePosition finds nothing.
    EXPECT_EQ(Run(R"(
        local ball = GameObject("ball")
        local rb = ball:AddComponent(Rigidbody2D)
        rb.gravityScale = 0
        rb.velocity = Vector2(3, 0)
        local circle = ball:AddComponent(CircleCollider2D)
        circle.sharedMaterial = PhysicsMaterial2D(0, 1)
        local hit = Physics2D.Raycast(Vector2(-5, 0), Vector2(1, 0))
        local none = Physics2D.Raycast(Vector2(-5, 9), Vector2(1, 0))
        local agent = GameObject("walker"):AddComponent(NavMeshAgent)
        agent.speed = 5
        agent.stoppingDistance = 1
        local found = NavMesh.SamplePosition(Vector3(0, 0, 0), 1)
        return tostring(hit.collider == circle) .. " " .. string.format("%.3f", hit.distance) .. " " .. tostring(none.collider == nil) ..
               " " .. rb.velocity.x .. " " .. circle.sharedMaterial.bounciness .. " " .. agent.speed ..
               " " .. tostring(agent.isOnNavMesh) .. " " .. tostring(found))"),
              "true 4.500 true 3.0 1.0 5.0 false false");
}
