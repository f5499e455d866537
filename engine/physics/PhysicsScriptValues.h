// Physics records that scripts receive as values (copied, not shared). Included by the *_bind.cpp files
// that bind them, so every binding agrees on their kind.
#pragma once

#include "engine/physics/Bounds.h"
#include "engine/physics/CollisionWorld.h"
#include "engine/script/Bind.h"

template <>
struct engine::script::IsScriptValue<engine::Bounds> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::RaycastHit> : std::true_type {};
