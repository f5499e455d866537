// Animation records that scripts and templates receive as values (copied, not shared). Included by the
// *_bind.cpp files that bind them, so every binding agrees on their kind.
#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/anim/CameraShake.h"
#include "engine/script/Bind.h"

template <>
struct engine::script::IsScriptValue<engine::ClipEvent> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::AnimationClip> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::BounceShakeParams> : std::true_type {};
