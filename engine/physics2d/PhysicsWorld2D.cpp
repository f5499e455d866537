/*
 * Wraps a Box2D world behind handles, degrees and plain descriptions. Bodies and colliders live in
 * slot tables, and a fixture's user data leads from a Box2D callback back to its collider entry.
 * Reshaping a collider drops its fixtures and builds new ones from the stored description. Contact
 * events, whether from a step or from an edit between steps, gather in one list that Step
 * publishes for Contacts(). Structural changes are refused with a logged error while the world is
 * stepping.
 */
#include "engine/physics2d/PhysicsWorld2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Debug.h"
#include "engine/core/SlotTable.h"

namespace engine {
namespace {

constexpr float kDeg = 3.14159265358979f / 180.f;
constexpr float kMinSize = 1e-3f;  // Box2D refuses degenerate polygons and circles

b2Vec2 B(Vector2 v) {
    return {v.x, v.y};
}
Vector2 V(const b2Vec2& v) {
    return {v.x, v.y};
}
bool Finite(Vector2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
// Replaces NaN and infinities, which would otherwise spread through the simulation.
float Fin(float x, float fallback) {
    return std::isfinite(x) ? x : fallback;
}

b2BodyType ToB2(BodyType2D t) {
    switch (t) {
        case BodyType2D::Kinematic:
            return b2_kinematicBody;
        case BodyType2D::Static:
            return b2_staticBody;
        default:
            return b2_dynamicBody;
    }
}

}  // namespace

// Owns the Box2D world and the tables, and is itself the listener and filter that Box2D calls
// during a step.
struct PhysicsWorld2D::Impl : b2ContactListener, b2ContactFilter {
    struct BodyEntry {
        b2Body* body = nullptr;
        BodyDesc2D desc;
        // Slot indices of the attached colliders, so that destroying the body can destroy them
        // first.
        std::vector<uint32_t> colliders;
    };
    struct ColliderEntry {
        ColliderDesc2D desc;
        uint32_t body = 0;
        // Empty while the collider is disabled, or when an edge has no usable segment.
        std::vector<b2Fixture*> fixtures;
        // Creation number, not reused. It orders the two sides of a contact and breaks ties
        // between ray hits.
        uint64_t serial = 0;
    };
    b2World world{b2Vec2(0, -9.81f)};
    SlotTable<BodyEntry> bodies;
    SlotTable<ColliderEntry> colliders;
    uint64_t nextSerial = 1;
    int bodyCount = 0, colliderCount = 0;
    // Bit b of ignore[a] is set when layers a and b ignore each other. IgnoreLayerCollision keeps
    // the table symmetric, so testing one direction is enough.
    uint32_t ignore[LayerMask::kLayerCount] = {};

    // Several fixtures (edge segments) of one collider pair touch as one contact.
    std::map<std::pair<uint64_t, uint64_t>, int> touching;
    // Events are appended to collecting as they happen; ready holds the batch published by the
    // latest Step.
    std::vector<Contact2D> collecting, ready;

    struct RayFound {
        float distance;
        uint64_t serial;
        RaycastHit2D hit;
    };
    // Mutable so that the const Raycast can reuse its storage. Two ray casts on one world must
    // therefore not overlap.
    mutable std::vector<RayFound> rayFound;

    Impl() {
        world.SetContactListener(this);
        world.SetContactFilter(this);
    }
    // Members declared after the world, such as the event lists, are destroyed before it, so a
    // late callback would write into dead containers.
    ~Impl() override {
        // Box2D ends contacts while the world dies; nothing listens any more.
        world.SetContactListener(nullptr);
    }

    // User data holds the slot index plus one, which leaves zero to mean "no collider": slot 0 is
    // stored as 1 and read back as 0.
    ColliderEntry* FromFixture(b2Fixture* f, uint32_t* index = nullptr) const {
        uintptr_t p = f->GetUserData().pointer;
        if (p == 0 || p > colliders.SlotCount()) return nullptr;
        if (index) *index = uint32_t(p - 1);
        return colliders.At(p - 1);
    }
    Collider2DHandle HandleOf(uint32_t index) const { return {index, colliders.Stamp(index)}; }

    bool ShouldCollide(b2Fixture* fa, b2Fixture* fb) override {
        ColliderEntry* a = FromFixture(fa);
        ColliderEntry* b = FromFixture(fb);
        if (!a || !b) return false;
        // With bit 5 set in ignore[3], a pair on layers 3 and 5 shifts down to 1 and is filtered
        // out.
        return ((ignore[a->desc.layer] >> b->desc.layer) & 1u) == 0;
    }

    // Turns fixture contacts into collider contacts by counting touching fixtures per pair. If a
    // box touches two segments of one edge, the count goes 0 to 1 (enter reported), then 1 to 2
    // (silent); on leaving it goes 2 to 1 (silent), then 1 to 0 (exit reported and the entry
    // erased).
    void Record(b2Contact* c, bool begin) {
        uint32_t ia = 0, ib = 0;
        b2Fixture* fa = c->GetFixtureA();
        b2Fixture* fb = c->GetFixtureB();
        ColliderEntry* a = FromFixture(fa, &ia);
        ColliderEntry* b = FromFixture(fb, &ib);
        if (!a || !b) return;
        // Box2D may list the two fixtures in either order. Sorting by serial gives the pair a
        // single key and makes side A the older collider.
        bool swapped = b->serial < a->serial;
        if (swapped) std::swap(a, b), std::swap(ia, ib);
        auto key = std::make_pair(a->serial, b->serial);
        int& n = touching[key];
        if (begin) {
            if (n++ > 0) return;
        } else {
            if (n == 0) return;
            if (--n > 0) return;
            touching.erase(key);
        }
        bool sensor = fa->IsSensor() || fb->IsSensor();
        Contact2D e;
        e.kind = sensor ? (begin ? ContactKind2D::TriggerEnter : ContactKind2D::TriggerExit)
                        : (begin ? ContactKind2D::CollisionEnter : ContactKind2D::CollisionExit);
        e.a = HandleOf(ia);
        e.b = HandleOf(ib);
        // Owners are copied into the event, so it can still be attributed after the collider's
        // slot has been removed.
        e.ownerA = a->desc.owner;
        e.ownerB = b->desc.owner;
        // The swap above exchanged the entries but not the fixtures, so the bodies are picked to
        // match: ba belongs to e.a and bb to e.b.
        b2Body* ba = (swapped ? fb : fa)->GetBody();
        b2Body* bb = (swapped ? fa : fb)->GetBody();
        // Box2D computes no touch points for sensors, and an ended contact has none left, so those
        // events keep the default point and normal.
        if (begin && !sensor) {
            b2WorldManifold wm;
            c->GetWorldManifold(&wm);
            int count = c->GetManifold()->pointCount;
            b2Vec2 p = wm.points[0];
            // Two touch points are reported as their midpoint: (0, 1) and (2, 1) give (1, 1).
            if (count > 1) p = 0.5f * (wm.points[0] + wm.points[1]);
            e.point = V(p);
            // Box2D's normal runs from fixture A to fixture B; negating it after a swap keeps it
            // running from e.a to e.b.
            e.normal = swapped ? -V(wm.normal) : V(wm.normal);
            // Measured at the touch point, so spin counts too, and before Box2D has solved the new
            // contact, so it is the approach velocity.
            e.relativeVelocity =
                V(bb->GetLinearVelocityFromWorldPoint(p) - ba->GetLinearVelocityFromWorldPoint(p));
        } else {
            e.relativeVelocity = V(bb->GetLinearVelocity() - ba->GetLinearVelocity());
        }
        collecting.push_back(e);
    }
    void BeginContact(b2Contact* c) override { Record(c, true); }
    void EndContact(b2Contact* c) override { Record(c, false); }

    // Box2D must not have bodies or fixtures created or destroyed from inside its callbacks.
    // Callers return at once when this yields true.
    bool Locked(const char* what) const {
        if (!world.IsLocked()) return false;
        Debug::LogError(std::string("PhysicsWorld2D.") + what +
                        ": the world is stepping; call it after the step");
        return true;
    }

    // Expects the entry's description and body to be set and its fixture list to be empty.
    void BuildFixtures(uint32_t index) {
        ColliderEntry& c = *colliders.At(index);
        BodyEntry& be = *bodies.At(c.body);
        // Nothing is added for a disabled collider, so the body's mass needs no update either.
        if (!c.desc.enabled) return;
        b2FixtureDef fd;
        fd.density = std::max(Fin(c.desc.density, 0), 0.f);
        fd.friction = std::max(Fin(c.desc.friction, 0), 0.f);
        fd.restitution = std::max(Fin(c.desc.bounciness, 0), 0.f);
        fd.isSensor = c.desc.isTrigger;
        fd.userData.pointer = uintptr_t(index) + 1;
        Vector2 off{Fin(c.desc.offset.x, 0), Fin(c.desc.offset.y, 0)};
        switch (c.desc.shape) {
            // CreateFixture clones the shape, so the definition may point at a local one.
            case ColliderShape2D::Circle: {
                b2CircleShape s;
                s.m_p = B(off);
                // A radius of -2 is used as 2, and a radius of 0 or NaN becomes 0.001.
                s.m_radius = std::max(std::fabs(Fin(c.desc.radius, 0)), kMinSize);
                fd.shape = &s;
                c.fixtures.push_back(be.body->CreateFixture(&fd));
                break;
            }
            case ColliderShape2D::Box: {
                b2PolygonShape s;
                // SetAsBox takes half extents: a width of 3 gives 1.5.
                float hx = std::max(std::fabs(Fin(c.desc.size.x, 0)) * 0.5f, kMinSize);
                float hy = std::max(std::fabs(Fin(c.desc.size.y, 0)) * 0.5f, kMinSize);
                s.SetAsBox(hx, hy, B(off), Fin(c.desc.angle, 0) * kDeg);
                fd.shape = &s;
                c.fixtures.push_back(be.body->CreateFixture(&fd));
                break;
            }
            case ColliderShape2D::Edge: {
                const auto& pts = c.desc.points;
                // n points make n - 1 segments. Writing the test as i + 1 < size keeps it right
                // for an empty list, where size() - 1 would wrap around.
                for (size_t i = 0; i + 1 < pts.size(); ++i) {
                    Vector2 p0 = pts[i] + off, p1 = pts[i + 1] + off;
                    // Leaves out segments that are not finite or are shorter than 0.001. One
                    // non-finite point in the middle costs the two segments that meet there, and
                    // the rest of the line still collides.
                    if (!Finite(p0) || !Finite(p1) || (p1 - p0).SqrMagnitude() < kMinSize * kMinSize)
                        continue;
                    b2EdgeShape s;
                    s.SetTwoSided(B(p0), B(p1));
                    fd.shape = &s;
                    c.fixtures.push_back(be.body->CreateFixture(&fd));
                }
                if (c.fixtures.empty())
                    Debug::LogWarning(
                        "PhysicsWorld2D: an edge collider needs two distinct points; it collides with "
                        "nothing");
                break;
            }
        }
        // Box2D recomputes the mass from density when fixtures are added, so the body's requested
        // mass has to be applied again.
        ApplyMass(be);
    }
    // Must run while the collider is still in its table: the end events raised here find the entry
    // through the fixture's user data.
    void DropFixtures(uint32_t index) {
        ColliderEntry& c = *colliders.At(index);
        BodyEntry& be = *bodies.At(c.body);
        for (b2Fixture* f : c.fixtures)
            be.body->DestroyFixture(f);  // ends touching contacts (recorded)
        c.fixtures.clear();
        ApplyMass(be);
    }
    // Starts from the mass Box2D derives from density, then scales it to the requested mass while
    // keeping the centre and the distribution.
    void ApplyMass(BodyEntry& be) {
        be.body->ResetMassData();
        // Bodies that are not dynamic, and requested masses that are zero, negative, NaN or
        // infinite, keep what ResetMassData gave.
        if (be.body->GetType() != b2_dynamicBody || !(be.desc.mass > 0) || !std::isfinite(be.desc.mass))
            return;
        b2MassData md;
        be.body->GetMassData(&md);
        float m = be.desc.mass;
        if (md.mass > 0) {
            // Box2D gives inertia about the body's origin, so it is moved to the centre of mass,
            // scaled and moved back. With mass 2, centre (1, 0) and I = 6, centreI is 4; a
            // requested mass of 6 gives 4 * 3 + 6 * 1 = 18.
            float centreI = md.I - md.mass * b2Dot(md.center, md.center);
            md.I = centreI * (m / md.mass) + m * b2Dot(md.center, md.center);
        } else {
            // Without mass from the fixtures there is no inertia to scale; with zero inertia,
            // torques do not turn the body.
            md.I = 0;
        }
        md.mass = m;
        be.body->SetMassData(&md);
    }
};

PhysicsWorld2D::PhysicsWorld2D() : m_impl(std::make_unique<Impl>()) {}
PhysicsWorld2D::~PhysicsWorld2D() = default;

void PhysicsWorld2D::SetGravity(Vector2 g) {
    if (Finite(g)) m_impl->world.SetGravity(B(g));
}
Vector2 PhysicsWorld2D::Gravity() const {
    return V(m_impl->world.GetGravity());
}

Body2DHandle PhysicsWorld2D::CreateBody(const BodyDesc2D& desc) {
    Impl& m = *m_impl;
    if (m.Locked("CreateBody")) return {};
    b2BodyDef bd;
    bd.type = ToB2(desc.type);
    bd.position = Finite(desc.position) ? B(desc.position) : b2Vec2(0, 0);
    bd.angle = Fin(desc.angle, 0) * kDeg;
    bd.linearVelocity = Finite(desc.velocity) ? B(desc.velocity) : b2Vec2(0, 0);
    bd.angularVelocity = Fin(desc.angularVelocity, 0) * kDeg;
    bd.gravityScale = Fin(desc.gravityScale, 1);
    bd.linearDamping = std::max(Fin(desc.linearDamping, 0), 0.f);
    bd.angularDamping = std::max(Fin(desc.angularDamping, 0), 0.f);
    bd.fixedRotation = desc.fixedRotation;
    bd.bullet = desc.bullet;
    bd.enabled = desc.enabled;
    // The slot is taken before the Box2D body is made, because the body's user data carries the
    // slot index.
    uint32_t i = m.bodies.Add();
    auto& e = *m.bodies.At(i);
    e.desc = desc;
    bd.userData.pointer = uintptr_t(i) + 1;
    e.body = m.world.CreateBody(&bd);
    m.ApplyMass(e);
    ++m.bodyCount;
    return {i, m.bodies.Stamp(i)};
}

void PhysicsWorld2D::DestroyBody(Body2DHandle h) {
    Impl& m = *m_impl;
    auto* e = m.bodies.Get(h);
    if (!e || m.Locked("DestroyBody")) return;
    // Colliders go first, while their entries can still be found by the end events. The list is
    // copied because DestroyCollider removes items from it.
    for (uint32_t ci : std::vector<uint32_t>(e->colliders))
        DestroyCollider(m.HandleOf(ci));
    m.world.DestroyBody(e->body);
    m.bodies.Remove(h.index);
    --m.bodyCount;
}

bool PhysicsWorld2D::IsValid(Body2DHandle h) const {
    return m_impl->bodies.Get(h) != nullptr;
}

Vector2 PhysicsWorld2D::GetPosition(Body2DHandle h) const {
    auto* e = m_impl->bodies.Get(h);
    return e ? V(e->body->GetPosition()) : Vector2{};
}
float PhysicsWorld2D::GetAngle(Body2DHandle h) const {
    auto* e = m_impl->bodies.Get(h);
    return e ? e->body->GetAngle() / kDeg : 0.f;
}
void PhysicsWorld2D::SetTransform(Body2DHandle h, Vector2 position, float angleDegrees) {
    auto* e = m_impl->bodies.Get(h);
    if (!e || m_impl->Locked("SetTransform")) return;
    if (!Finite(position) || !std::isfinite(angleDegrees)) {
        Debug::LogError("PhysicsWorld2D.SetTransform: the position is not finite; the body stays");
        return;
    }
    b2Body* b = e->body;
    if (b->GetPosition() == B(position) && b->GetAngle() == angleDegrees * kDeg)
        return;  // no needless wake-up
    b->SetTransform(B(position), angleDegrees * kDeg);
    // Box2D's SetTransform leaves a sleeping body asleep, so a body moved into mid-air would hang
    // there without this.
    b->SetAwake(true);
}
Vector2 PhysicsWorld2D::GetVelocity(Body2DHandle h) const {
    auto* e = m_impl->bodies.Get(h);
    return e ? V(e->body->GetLinearVelocity()) : Vector2{};
}
void PhysicsWorld2D::SetVelocity(Body2DHandle h, Vector2 v) {
    auto* e = m_impl->bodies.Get(h);
    // Needs no lock check, because Box2D allows velocity changes during a step. A value that is
    // not finite leaves the old velocity.
    if (e && Finite(v)) e->body->SetLinearVelocity(B(v));
}
float PhysicsWorld2D::GetAngularVelocity(Body2DHandle h) const {
    auto* e = m_impl->bodies.Get(h);
    return e ? e->body->GetAngularVelocity() / kDeg : 0.f;
}
void PhysicsWorld2D::SetAngularVelocity(Body2DHandle h, float degreesPerSecond) {
    auto* e = m_impl->bodies.Get(h);
    if (e && std::isfinite(degreesPerSecond)) e->body->SetAngularVelocity(degreesPerSecond * kDeg);
}
void PhysicsWorld2D::AddForce(Body2DHandle h, Vector2 force, bool impulse) {
    auto* e = m_impl->bodies.Get(h);
    if (!e || !Finite(force)) return;
    // An impulse changes velocity at once, while a force acts over the next step. On a dynamic
    // body of mass 2, an impulse of 10 adds 5 to the speed; a force of 10 over a step of 0.02 adds
    // 0.1. Both wake the body.
    if (impulse)
        e->body->ApplyLinearImpulseToCenter(B(force), true);
    else
        e->body->ApplyForceToCenter(B(force), true);
}
void PhysicsWorld2D::SetBodyType(Body2DHandle h, BodyType2D type) {
    auto* e = m_impl->bodies.Get(h);
    if (!e || m_impl->Locked("SetBodyType")) return;
    e->desc.type = type;
    e->body->SetType(ToB2(type));
    // SetType resets the mass from density, so the requested mass is applied again;
    // SetFixedRotation needs the same.
    m_impl->ApplyMass(*e);
}
void PhysicsWorld2D::SetBullet(Body2DHandle h, bool bullet) {
    if (auto* e = m_impl->bodies.Get(h)) {
        e->desc.bullet = bullet;
        e->body->SetBullet(bullet);
    }
}
void PhysicsWorld2D::SetGravityScale(Body2DHandle h, float scale) {
    if (auto* e = m_impl->bodies.Get(h); e && std::isfinite(scale)) {
        e->desc.gravityScale = scale;
        e->body->SetGravityScale(scale);
    }
}
void PhysicsWorld2D::SetDamping(Body2DHandle h, float linear, float angular) {
    if (auto* e = m_impl->bodies.Get(h)) {
        e->desc.linearDamping = std::max(Fin(linear, 0), 0.f);
        e->desc.angularDamping = std::max(Fin(angular, 0), 0.f);
        e->body->SetLinearDamping(e->desc.linearDamping);
        e->body->SetAngularDamping(e->desc.angularDamping);
    }
}
void PhysicsWorld2D::SetFixedRotation(Body2DHandle h, bool fixed) {
    if (auto* e = m_impl->bodies.Get(h); e && !m_impl->Locked("SetFixedRotation")) {
        e->desc.fixedRotation = fixed;
        e->body->SetFixedRotation(fixed);
        m_impl->ApplyMass(*e);
    }
}
void PhysicsWorld2D::SetMass(Body2DHandle h, float mass) {
    if (auto* e = m_impl->bodies.Get(h); e && !m_impl->Locked("SetMass")) {
        // NaN and infinity become 1. Zero or a negative value is stored as given and makes
        // ApplyMass fall back to the density-based mass.
        e->desc.mass = Fin(mass, 1);
        m_impl->ApplyMass(*e);
    }
}
void PhysicsWorld2D::SetBodyEnabled(Body2DHandle h, bool enabled) {
    auto* e = m_impl->bodies.Get(h);
    if (!e || m_impl->Locked("SetBodyEnabled")) return;
    e->desc.enabled = enabled;
    e->body->SetEnabled(enabled);  // disabling ends its contacts (recorded)
}
float PhysicsWorld2D::GetMass(Body2DHandle h) const {
    auto* e = m_impl->bodies.Get(h);
    return e ? e->body->GetMass() : 0.f;
}

Collider2DHandle PhysicsWorld2D::CreateCollider(Body2DHandle body, const ColliderDesc2D& desc) {
    Impl& m = *m_impl;
    auto* be = m.bodies.Get(body);
    if (!be) {
        Debug::LogError("PhysicsWorld2D.CreateCollider: the body does not exist");
        return {};
    }
    if (m.Locked("CreateCollider")) return {};
    uint32_t i = m.colliders.Add();
    auto& c = *m.colliders.At(i);
    c.desc = desc;
    // Clamped because the layer indexes the ignore table and serves as a shift count: 40 becomes
    // 31 and -1 becomes 0.
    c.desc.layer = std::clamp(desc.layer, 0, LayerMask::kLayerCount - 1);
    c.body = body.index;
    c.serial = m.nextSerial++;
    be->colliders.push_back(i);
    m.BuildFixtures(i);
    ++m.colliderCount;
    return {i, m.colliders.Stamp(i)};
}

void PhysicsWorld2D::DestroyCollider(Collider2DHandle h) {
    Impl& m = *m_impl;
    auto* c = m.colliders.Get(h);
    if (!c || m.Locked("DestroyCollider")) return;
    // The order matters: fixtures are dropped while the entry exists, then the body forgets the
    // index, and the slot is released last.
    m.DropFixtures(h.index);
    auto& list = m.bodies.At(c->body)->colliders;
    list.erase(std::remove(list.begin(), list.end(), h.index), list.end());
    m.colliders.Remove(h.index);
    --m.colliderCount;
}

bool PhysicsWorld2D::IsValid(Collider2DHandle h) const {
    return m_impl->colliders.Get(h) != nullptr;
}

const ColliderDesc2D* PhysicsWorld2D::GetDesc(Collider2DHandle h) const {
    auto* c = m_impl->colliders.Get(h);
    // Points into the live entry, so do not hold it across changes to the colliders.
    return c ? &c->desc : nullptr;
}

Body2DHandle PhysicsWorld2D::GetBody(Collider2DHandle h) const {
    auto* c = m_impl->colliders.Get(h);
    return c ? Body2DHandle{c->body, m_impl->bodies.Stamp(c->body)} : Body2DHandle{};
}

void PhysicsWorld2D::SetDesc(Collider2DHandle h, const ColliderDesc2D& desc) {
    Impl& m = *m_impl;
    auto* c = m.colliders.Get(h);
    if (!c || m.Locked("SetDesc")) return;
    // Dropping fixtures ends touching contacts. A pair that still touches begins again in the next
    // step, so handlers see an exit followed by an enter.
    m.DropFixtures(h.index);
    // The owner set at creation is kept, whatever the new description says.
    uint64_t owner = c->desc.owner;
    c->desc = desc;
    c->desc.owner = owner;
    c->desc.layer = std::clamp(desc.layer, 0, LayerMask::kLayerCount - 1);
    m.BuildFixtures(h.index);
}

void PhysicsWorld2D::SetColliderEnabled(Collider2DHandle h, bool enabled) {
    auto* c = m_impl->colliders.Get(h);
    // Returning early when nothing changes spares touching pairs a needless exit and enter.
    if (!c || c->desc.enabled == enabled) return;
    ColliderDesc2D d = c->desc;
    d.enabled = enabled;
    SetDesc(h, d);
}

void PhysicsWorld2D::SetLayer(Collider2DHandle h, int layer) {
    auto* c = m_impl->colliders.Get(h);
    if (!c) return;
    // Refused here, whereas CreateCollider and SetDesc clamp an outside layer.
    if (layer < 0 || layer >= LayerMask::kLayerCount) {
        Debug::LogError("PhysicsWorld2D.SetLayer: layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    c->desc.layer = layer;
    for (b2Fixture* f : c->fixtures)
        f->Refilter();  // contacts now ignored end at the next step
}

void PhysicsWorld2D::SetTrigger(Collider2DHandle h, bool isTrigger) {
    auto* c = m_impl->colliders.Get(h);
    if (!c || c->desc.isTrigger == isTrigger) return;
    // Rebuilt rather than flipped in place, so a touching pair ends as one kind and begins as the other.
    ColliderDesc2D d = c->desc;
    d.isTrigger = isTrigger;
    SetDesc(h, d);
}

void PhysicsWorld2D::SetMaterial(Collider2DHandle h, float friction, float bounciness) {
    auto* c = m_impl->colliders.Get(h);
    if (!c) return;
    c->desc.friction = std::max(Fin(friction, 0), 0.f);
    c->desc.bounciness = std::max(Fin(bounciness, 0), 0.f);
    // Box2D mixes friction and restitution when a contact is created, so pairs already in contact
    // keep their old values until that contact is remade.
    for (b2Fixture* f : c->fixtures) {
        f->SetFriction(c->desc.friction);
        f->SetRestitution(c->desc.bounciness);
    }
}

void PhysicsWorld2D::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    Impl& m = *m_impl;
    if (layer1 < 0 || layer1 >= LayerMask::kLayerCount || layer2 < 0 || layer2 >= LayerMask::kLayerCount) {
        Debug::LogError("PhysicsWorld2D.IgnoreLayerCollision: layers must be within 0..31");
        return;
    }
    // Called for both directions to keep the table symmetric: ignoring layers 2 and 5 sets bit 5
    // in ignore[2] and bit 2 in ignore[5].
    auto set = [&](int a, int b) {
        if (ignore)
            m.ignore[a] |= 1u << b;
        else
            m.ignore[a] &= ~(1u << b);
    };
    set(layer1, layer2);
    set(layer2, layer1);
    // Re-test existing contacts of the affected layers at the next step.
    m.colliders.ForEach([&](Impl::ColliderEntry& c) {
        // Refiltering also makes Box2D look for new pairs, so overlapping colliders can start
        // touching once their layers stop ignoring each other.
        if (c.desc.layer == layer1 || c.desc.layer == layer2)
            for (b2Fixture* f : c.fixtures)
                f->Refilter();
    });
}

bool PhysicsWorld2D::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 >= LayerMask::kLayerCount || layer2 < 0 || layer2 >= LayerMask::kLayerCount)
        return false;
    return (m_impl->ignore[layer1] >> layer2) & 1u;
}

void PhysicsWorld2D::Step(float dt, int velocityIterations, int positionIterations) {
    Impl& m = *m_impl;
    if (m.world.IsLocked()) return;
    // A zero, negative or non-finite dt moves nothing, yet the swap below still publishes events
    // from edits made since the last call.
    if (std::isfinite(dt) && dt > 0)
        m.world.Step(dt, std::clamp(velocityIterations, 1, 100), std::clamp(positionIterations, 1, 100));
    // Swapping and then clearing reuses both buffers. The published batch is replaced here, so a
    // reference from Contacts() shows new contents after the next Step.
    m.ready.swap(m.collecting);
    m.collecting.clear();
}

const std::vector<Contact2D>& PhysicsWorld2D::Contacts() const {
    return m_impl->ready;
}
bool PhysicsWorld2D::IsLocked() const {
    return m_impl->world.IsLocked();
}

namespace {
// Gathers hits into rayFound, one per collider. Returning -1 makes Box2D skip the fixture;
// returning 1 lets the ray go on at full length, so farther colliders are found too.
struct RayCallback : b2RayCastCallback {
    const PhysicsWorld2D::Impl& m;
    int mask;
    bool triggers;
    float length;
    RayCallback(const PhysicsWorld2D::Impl& impl, int mask_, bool triggers_, float length_)
        : m(impl), mask(mask_), triggers(triggers_), length(length_) {}
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        uint32_t index = 0;
        auto* c = m.FromFixture(f, &index);
        if (!c || ((unsigned(mask) >> c->desc.layer) & 1u) == 0 || (c->desc.isTrigger && !triggers))
            return -1;
        if (!f->GetBody()->IsEnabled()) return -1;
        // Box2D reports a fraction of the ray: 0.25 on a ray of length 20 is a distance of 5.
        float d = fraction * length;
        // An edge polyline reports once per segment; keep the collider's nearest.
        for (auto& r : m.rayFound)
            if (r.serial == c->serial) {
                if (d < r.distance) {
                    r.distance = d;
                    r.hit.point = V(point);
                    r.hit.normal = V(normal);
                    r.hit.distance = d;
                    r.hit.fraction = fraction;
                }
                return 1;
            }
        RaycastHit2D h;
        h.point = V(point);
        h.normal = V(normal);
        h.distance = d;
        h.fraction = fraction;
        h.layer = c->desc.layer;
        h.colliderHandle = m.HandleOf(index);
        h.owner = c->desc.owner;
        m.rayFound.push_back({d, c->serial, h});
        return 1;
    }
};
}  // namespace

int PhysicsWorld2D::Raycast(Vector2 origin, Vector2 direction, std::span<RaycastHit2D> results,
                            float distance, int layerMask) const {
    const Impl& m = *m_impl;
    // Writing the test as !(distance >= 0) rejects NaN as well as negative distances.
    if (results.empty() || !Finite(origin) || !Finite(direction) || !(distance >= 0)) return 0;
    float len = direction.Magnitude();
    if (!(len > 1e-12f)) return 0;
    // With a unit direction, the fraction times reach is a distance in world units.
    Vector2 dir = direction / len;
    float reach = distance;
    if (!std::isfinite(reach)) {
        // Box2D needs an end point: go just past the farthest collider.
        reach = 1;
        // The farthest point of a box from the origin is one of its corners. A corner at (3, 4)
        // seen from (0, 0) gives 5 + 1 = 6, so the ray ends beyond it.
        m.colliders.ForEach([&](const Impl::ColliderEntry& c) {
            for (b2Fixture* f : c.fixtures)
                for (int k = 0; k < f->GetShape()->GetChildCount(); ++k) {
                    const b2AABB& box = f->GetAABB(k);
                    for (b2Vec2 corner :
                         {box.lowerBound, box.upperBound, b2Vec2(box.lowerBound.x, box.upperBound.y),
                          b2Vec2(box.upperBound.x, box.lowerBound.y)})
                        reach = std::max(reach, (V(corner) - origin).Magnitude() + 1);
                }
        });
    }
    // A distance of 0 would make a ray without length, so it reports no hits.
    if (reach <= 0) return 0;
    m.rayFound.clear();
    RayCallback cb(m, layerMask, queriesHitTriggers, reach);
    m.world.RayCast(&cb, B(origin), B(origin + dir * reach));
    // Box2D reports fixtures in no useful order, so hits are sorted by distance, and the older
    // collider wins a tie.
    std::sort(m.rayFound.begin(), m.rayFound.end(), [](const Impl::RayFound& a, const Impl::RayFound& b) {
        return a.distance != b.distance ? a.distance < b.distance : a.serial < b.serial;
    });
    // Hits that do not fit are dropped from the far end: five hits and three slots leave the
    // nearest three, and 3 is returned.
    int n = int(std::min(m.rayFound.size(), results.size()));
    for (int i = 0; i < n; ++i)
        results[i] = m.rayFound[i].hit;
    return n;
}

int PhysicsWorld2D::BodyCount() const {
    return m_impl->bodyCount;
}
int PhysicsWorld2D::ColliderCount() const {
    return m_impl->colliderCount;
}

}  // namespace engine
