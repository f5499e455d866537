#pragma once

#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

/// Position, rotation and scale of a game object, and its place in the hierarchy. Every game object has
/// exactly one, created with it. World values are derived from the parent chain: they are worked out on the
/// first read after a change anywhere up the chain and kept until the next one.
class Transform final : public Component {
public:
    Vector3 localPosition() const { return m_localPosition; }
    void SetLocalPosition(Vector3 p) {
        m_localPosition = p;
        PoseChanged();
    }
    Quaternion localRotation() const { return m_localRotation; }
    void SetLocalRotation(const Quaternion& q) {
        m_localRotation = q.Normalized();
        PoseChanged();
    }
    Vector3 localScale() const { return m_localScale; }
    void SetLocalScale(Vector3 s) {
        m_localScale = s;
        PoseChanged();
    }
    Vector3 localEulerAngles() const { return m_localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) {
        m_localRotation = Quaternion::Euler(e);
        PoseChanged();
    }

    Vector3 position() const {
        if (m_worldStale) RefreshWorld();
        return m_worldPosition;
    }
    void SetPosition(Vector3 p);
    Quaternion rotation() const {
        if (m_worldStale) RefreshWorld();
        return m_worldRotation;
    }
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    /// World scale, ignoring skew from rotated non-uniform parents.
    Vector3 lossyScale() const {
        if (m_worldStale) RefreshWorld();
        return m_worldScale;
    }
    void SetPositionAndRotation(Vector3 p, const Quaternion& q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    /// Turns +z along the direction; a zero direction leaves the rotation unchanged.
    void SetForward(Vector3 dir);

    void Translate(Vector3 delta, bool worldSpace = false);
    void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
    void RotateAround(Vector3 point, Vector3 axis, float degrees);
    /// Points +z at the target; a target at the object's own position changes nothing.
    void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) {
        LookAt(target.position(), worldUp);
    }

    // Points and vectors go through each level of the chain in turn (the world pose is not composed into one
    // matrix for them), so they give the same floats as the pose reads above.
    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const;
    Vector3 InverseTransformDirection(Vector3 d) const;
    Vector3 TransformVector(Vector3 v) const;
    Vector3 InverseTransformVector(Vector3 v) const;
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().Inverse(); }

    // Hierarchy.
    Transform* parent() const { return m_parent; }
    /// Re-parents; with worldPositionStays the world pose is kept, otherwise the local one. A parent
    /// inside this object's own subtree is refused (logged).
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(m_children.size()); }
    /// The child at index, or null when out of range.
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return m_children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform* other) const;
    /// Descendant by a "A/B/C" path of child names, inactive ones included; null when absent.
    Transform* Find(std::string_view path) const;
    void DetachChildren();

private:
    friend class GameObject;
    Transform() = default;
    /// Tells the live behaviours of `parent`'s object that its list of children changed.
    static void ChildrenChanged(Transform* parent);
    void DestroyNow() override {}  // a transform goes with its game object

    /// Every write of the local pose or the parent ends here: the cached world pose of this transform and
    /// its subtree is dropped.
    void PoseChanged() {
        if (!m_worldStale) MarkSubtreeStale();
    }
    void MarkSubtreeStale();
    void RefreshWorld() const;

    Vector3 m_localPosition;
    Quaternion m_localRotation;
    Vector3 m_localScale{1, 1, 1};
    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;

    // The world pose as of the last read. A stale transform has a stale subtree (which is what lets the
    // marking stop at a stale child), and a fresh one has fresh parents. The matrix is only worked out when
    // asked for; it counts only while the pose is fresh.
    mutable Vector3 m_worldPosition;
    mutable Quaternion m_worldRotation;
    mutable Vector3 m_worldScale{1, 1, 1};
    mutable Matrix4x4 m_localToWorld;
    mutable bool m_worldStale = true;
    mutable bool m_matrixFresh = false;
};

}  // namespace engine
