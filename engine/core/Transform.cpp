/*
 * Holds the object hierarchy and turns local poses into world ones. The local position, rotation
 * and scale are what is stored; world values are a cache, marked stale down the subtree on a
 * change and worked out again on the next read. World-space setters convert through the parent
 * into local values, so they depend on the parent's pose at the time of the call. Reparenting also
 * keeps the scene's root list, the active state and the children-changed hooks in step.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerImpl.h"
#include "engine/core/Scene.h"

namespace engine {

namespace {
// A zero scale has no inverse, so that axis reads as 0 instead of infinity or NaN. A point taken
// through such a scale and back loses that coordinate.
float SafeDiv(float a, float b) {
    return b != 0.f ? a / b : 0.f;
}
Vector3 SafeDiv(Vector3 a, Vector3 b) {
    return {SafeDiv(a.x, b.x), SafeDiv(a.y, b.y), SafeDiv(a.z, b.z)};
}
}  // namespace

// Stops at children already stale, which is sound because everything below a stale transform is
// stale too. RefreshWorld keeps that true by refreshing the parent before it clears its own flag.
void Transform::MarkSubtreeStale() {
    m_worldStale = true;
    for (Transform* c : m_children)
        if (!c->m_worldStale) c->MarkSubtreeStale();
}

void Transform::RefreshWorld() const {
    // The formulas the reads used when nothing was kept, one level at a time, so a cached value is bit for
    // bit what walking the chain gives. The position cannot be built from the parent's cached pose that way
    // (a point goes through each level's scale and rotation in turn), so it still walks, once per change.
    if (m_parent) {
        // Must come before the parent's cached rotation and scale are read below. It recurses up
        // to the first fresh ancestor.
        if (m_parent->m_worldStale) m_parent->RefreshWorld();
        m_worldPosition = m_parent->TransformPoint(m_localPosition);
        m_worldRotation = m_parent->m_worldRotation * m_localRotation;
        m_worldScale = Vector3::Scale(m_parent->m_worldScale, m_localScale);
    } else {
        m_worldPosition = m_localPosition;
        m_worldRotation = m_localRotation;
        m_worldScale = m_localScale;
    }
    m_worldStale = false;
    // The matrix is built only on demand, so a refresh just marks the kept one as outdated.
    m_matrixFresh = false;
}

void Transform::SetPosition(Vector3 p) {
    // Not cached as given: the next read works the world position out of the local one, which may round
    // differently from `p`, exactly as it did before anything was cached.
    m_localPosition = m_parent ? m_parent->InverseTransformPoint(p) : p;
    PoseChanged();
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent times local, so the parent's inverse goes on the left. Normalizing
    // keeps rounding from building up over repeated turns.
    m_localRotation = (m_parent ? m_parent->rotation().Inverse() * q : q).Normalized();
    PoseChanged();
}

void Transform::SetPositionAndRotation(Vector3 p, const Quaternion& q) {
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetForward(Vector3 dir) {
    // A direction shorter than about 1e-6 has no usable heading, so the rotation is left as it is.
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, Vector3::up()));
}

void Transform::Translate(Vector3 d, bool worldSpace) {
    // A local move is turned by the rotation but not scaled, so its length is in world units
    // whatever the scale.
    SetPosition(position() + (worldSpace ? d : TransformDirection(d)));
}

void Transform::Rotate(Vector3 e, bool worldSpace) {
    Quaternion q = Quaternion::Euler(e);
    // The side of the product picks the axes: on the left the turn is about the world axes, on the
    // right about the object's own.
    if (worldSpace)
        SetRotation(q * rotation());
    else
        SetLocalRotation(m_localRotation * q);
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // Swings the offset from the pivot, then turns the object by the same amount. At (3,0,0), 180
    // degrees about the up axis through (1,0,0) turns the offset (2,0,0) into (-2,0,0) and lands
    // on (-1,0,0).
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 dir = target - position();
    if (dir.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 local = m_localPosition + m_localRotation * Vector3::Scale(m_localScale, p);
    return m_parent ? m_parent->TransformPoint(local) : local;
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    // Undoes the levels from the root down, the reverse of TransformPoint. With an unrotated root
    // parent at (10,0,0) and scale 2, the world point (14,0,0) becomes (2,0,0) in the parent's
    // space.
    Vector3 inParent = m_parent ? m_parent->InverseTransformPoint(p) : p;
    return SafeDiv(m_localRotation.Inverse() * (inParent - m_localPosition), m_localScale);
}

Vector3 Transform::TransformDirection(Vector3 d) const {
    return rotation() * d;
}
Vector3 Transform::InverseTransformDirection(Vector3 d) const {
    return rotation().Inverse() * d;
}

Vector3 Transform::TransformVector(Vector3 v) const {
    // Like TransformPoint without the positions: scale and rotation apply at each level, so the
    // length can change.
    Vector3 local = m_localRotation * Vector3::Scale(m_localScale, v);
    return m_parent ? m_parent->TransformVector(local) : local;
}

Vector3 Transform::InverseTransformVector(Vector3 v) const {
    Vector3 inParent = m_parent ? m_parent->InverseTransformVector(v) : v;
    return SafeDiv(m_localRotation.Inverse() * inParent, m_localScale);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    // Needed before the flag is tested, since a pose change reaches m_matrixFresh only through
    // RefreshWorld.
    if (m_worldStale) RefreshWorld();
    if (!m_matrixFresh) {
        Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
        m_localToWorld = m_parent ? m_parent->localToWorldMatrix() * local : local;
        m_matrixFresh = true;
    }
    return m_localToWorld;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->m_parent)
        if (t == other) return true;
    return false;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    GameObject* go = gameObject();
    // IsChildOf counts the transform itself, so this refuses self-parenting as well as a cycle,
    // either of which would make the walks up the chain endless.
    if (parent && parent->IsChildOf(this)) {
        Debug::LogError("SetParent: '" + go->GetName() + "' cannot become a child of its own descendant");
        return;
    }
    // World pose and scene are read before any link changes, as afterwards they would be worked
    // out from the new parent.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Scene* scene = go->scene();
    Transform* oldParent = m_parent;

    if (m_parent) {
        auto& sib = m_parent->m_children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    } else if (go->m_scene) {
        go->m_scene->RemoveRoot(go);
        // A child holds no scene pointer; the pointer belongs to roots and is set again on
        // detaching.
        go->m_scene = nullptr;
    }
    m_parent = parent;
    if (parent) {
        parent->m_children.push_back(this);
    } else {
        // Back to the root of the scene it was in.
        go->m_scene = scene;
        if (scene) scene->AddRoot(go);
    }
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        // Divided axis by axis: a world scale of 6 under a parent scale of 2 becomes a local 3.
        m_localScale = parent ? SafeDiv(worldScale, parent->lossyScale()) : worldScale;
    }
    // Needed even after the setters above: the scale was written directly, and without
    // worldPositionStays nothing has yet marked the world pose as changed.
    PoseChanged();
    go->UpdateActiveInHierarchy(parent ? parent->gameObject()->activeInHierarchy() : true);
    // The hooks run last, once links, pose and active state agree, because they may run game code
    // that reads them.
    ChildrenChanged(oldParent);
    ChildrenChanged(parent);
}

void Transform::ChildrenChanged(Transform* parent) {
    GameObject* go = parent ? parent->gameObject() : nullptr;
    if (!go || go->IsDestroying()) return;
    // By handle: a behaviour may add or destroy components of its object from the hook.
    std::vector<ObjectId> ids;
    for (const auto& c : go->components())
        if (dynamic_cast<Behaviour*>(c.get())) ids.push_back(c->Id());
    // A component destroyed by an earlier hook no longer resolves and is skipped; one added
    // meanwhile is not called this time.
    for (ObjectId id : ids)
        if (auto* b = dynamic_cast<Behaviour*>(Object::Resolve(id)); b && b->isActiveAndEnabled())
            b->OnTransformChildrenChanged();
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->m_parent)
        t = t->m_parent;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (m_parent) {
        auto& s = m_parent->m_children;
        return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
    }
    if (Scene* sc = gameObject()->scene()) {
        auto& r = sc->GetRootGameObjects();
        return static_cast<int>(std::find(r.begin(), r.end(), gameObject()) - r.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    auto move = [index](auto& list, auto* item) {
        auto it = std::find(list.begin(), list.end(), item);
        if (it == list.end()) return;
        // The item is taken out first, so the index counts places among the others. In [A, B, C],
        // moving A to 1 gives [B, A, C]; -5 is clamped to 0 and 99 to the end.
        list.erase(it);
        int i = std::clamp(index, 0, static_cast<int>(list.size()));
        list.insert(list.begin() + i, item);
    };
    if (m_parent) {
        move(m_parent->m_children, this);
    } else if (Scene* sc = gameObject()->scene()) {
        move(sc->m_roots, gameObject());
    }
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(1 << 30);
}

Transform* Transform::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "a//b" and "a/b/" both find what "a/b" does, and "/" gives
        // this transform.
        if (name.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : cur->m_children) {
            if (c->gameObject()->GetName() == name) {
                // The first child of that name is taken with no going back: if only a second "Arm"
                // holds "Hand", "Arm/Hand" finds nothing.
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(cur);
}

void Transform::DetachChildren() {
    // Copied because each SetParent removes the child from m_children.
    std::vector<Transform*> kids = m_children;
    for (Transform* c : kids)
        c->SetParent(nullptr, true);
}

}  // namespace engine
