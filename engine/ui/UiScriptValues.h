// UI records that scripts and templates receive as values (copied, not shared). Included by the *_bind.cpp
// files that bind them, so every binding agrees on their kind.
#pragma once

#include "engine/script/Bind.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RichText.h"
#include "engine/ui/VertexHelper.h"

template <>
struct engine::script::IsScriptValue<engine::UIVertex> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::RaycastResult> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::DropdownOption> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::RichLinkInfo> : std::true_type {};
