// Animation records that scripts and templates receive as values (copied, not shared). Included by the
// *_bind.cpp files that bind them, so every binding agrees on their kind.
#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Animator.h"
#include "engine/anim/CameraShake.h"
#include "engine/anim/ColorGradient.h"
#include "engine/script/Bind.h"

template <>
struct engine::script::IsScriptValue<engine::ClipEvent> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::AnimationClip> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::BounceShakeParams> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::Keyframe> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::AnimationCurve> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::GradientColorKey> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::GradientAlphaKey> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::ColorGradient> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::AnimatorState> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::AnimatorLayer> : std::true_type {};
