// Script registration of the input facade and the gesture notices.
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace engine {

/// Declares Input, Touch, TouchPhase, KeyCode, Gestures and the notices FingerTap, FingerDrag and
/// FingerPinch, and the UIHitTest statics, under their bare names. Needs the core and maths types.
void RegisterInputTypes(script::TypeRegistry& reg);
/// Part of RegisterInputTypes: Finger, Fingers, FingerSelectable, FingerFilter and ScreenDepth
/// (engine/input/fingers_bind.cpp). Needs the render types (Camera).
void RegisterFingerTypes(script::TypeRegistry& reg);

}  // namespace engine
