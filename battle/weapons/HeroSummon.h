// What the hero summons share (hero 9's crystal and force field, hero 7's clones): a summoned object's
// numbers reset and its id taken from the hero, its birth clip, and its place on the hero's side.
#pragma once

namespace engine {
class ClipPlayer;
class GameObject;
}  // namespace engine

namespace Battle {

class Unit;
class Weapon;

namespace HeroSummon {

/// The summoned object's unit with its Attr and its weapons' WeaponAttr reset and its Attr.id the hero's
/// (and, with `commander`, its activeCommander too); null, the object back in the pool and a warning
/// written once by `w`, when the object has no Battle.Unit.
Unit* Prepare(Weapon& w, engine::GameObject& go, const Unit& hero, bool commander);

/// "birth" on the player when it has the clip, then "stand" when it ends.
void PlayBirth(engine::ClipPlayer* player);

/// Registered on the hero's side, its weapons aimed at the other side.
void Join(Unit& unit, const Unit& hero);

/// Current and maximum hit points.
void SetHitPoints(Unit& unit, double hp);

}  // namespace HeroSummon
}  // namespace Battle
