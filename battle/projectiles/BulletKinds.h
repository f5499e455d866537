// The bullet-type registry of the ranged weapons: a kind name ("Line", "Homing", ...) names the projectile
// component a weapon puts on every bullet object it fires. The table is open: each projectile kind adds
// itself in BulletKinds.cpp (one line, in the list there), and tests may add kinds of their own.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/GameObject.h"

namespace Battle {

class Projectile;

/// One projectile kind: its script name and how it is put on a bullet object.
struct BulletKind {
    /// The kind's script name ("Battle.LineProjectile").
    const char* typeName = nullptr;
    /// The object's component of this kind, added when it has none.
    Projectile* (*attach)(engine::GameObject& bullet) = nullptr;

    /// The one description of the kind P (a stable address, so kinds compare by pointer).
    template <class P>
    static const BulletKind& Of();
};

class BulletKinds {
public:
    /// The kind registered under `name`, or null.
    static const BulletKind* Find(std::string_view name);
    /// Registers (or replaces) a kind under `name`.
    static void Add(std::string name, const BulletKind& kind);
    /// Registers P under its kBulletTypeName.
    template <class P>
    static void Add() {
        Add(P::kBulletTypeName, BulletKind::Of<P>());
    }
    /// Takes a kind out again (tests that registered one of their own).
    static void Remove(std::string_view name);
};

template <class P>
const BulletKind& BulletKind::Of() {
    static const BulletKind kind{P::kTypeName, [](engine::GameObject& bullet) -> Projectile* {
                                     if (P* p = bullet.GetComponent<P>()) return p;
                                     return bullet.AddComponent<P>();
                                 }};
    return kind;
}

}  // namespace Battle
