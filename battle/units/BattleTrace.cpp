/*
 * Three of the journal's events live here as function-local statics, each built on first request
 * and shared by later callers.
 */
#include "battle/units/BattleTrace.h"

namespace Battle {

engine::Event<const BuffRecord&>& BattleTrace::Buff() {
    static engine::Event<const BuffRecord&> e;
    return e;
}
engine::Event<const SpawnRecord&>& BattleTrace::Spawn() {
    static engine::Event<const SpawnRecord&> e;
    return e;
}
engine::Event<const SoundRecord&>& BattleTrace::Sound() {
    static engine::Event<const SoundRecord&> e;
    return e;
}

}  // namespace Battle
