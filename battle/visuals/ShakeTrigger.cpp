/*
 * Passes the template's shake settings and the caller's position straight on.
 */
#include "battle/visuals/ShakeTrigger.h"

namespace Battle {

void ShakeTrigger::Stomp(engine::Vector3 sourcePosition) {
    engine::CameraShaker::Shake(shakeParams, sourcePosition);
}

}  // namespace Battle
