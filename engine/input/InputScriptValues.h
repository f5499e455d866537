// Input records that scripts and templates receive as values. Included by the *_bind.cpp files that bind
// them, so every binding agrees on their kind.
#pragma once

#include "engine/input/FingerFilter.h"
#include "engine/input/Fingers.h"
#include "engine/input/ScreenDepth.h"
#include "engine/render/Camera.h"
#include "engine/script/Bind.h"

template <>
struct engine::script::IsScriptValue<engine::Finger> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::FingerFilter> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::ScreenDepth> : std::true_type {};
