// UI records that scripts and templates receive as values (copied, not shared). Included by the *_bind.cpp
// files that bind them, so every binding agrees on their kind.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/script/Bind.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingGrid.h"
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
template <>
struct engine::script::IsScriptValue<engine::ListParams> : std::true_type {};
template <>
struct engine::script::IsScriptValue<engine::GridParams> : std::true_type {};

namespace engine {

/// The fields of a list's parameter set, for every record that extends it (ListParams, GridParams and the
/// game's own sets).
template <class P>
void ListParamFields(script::Class<P>& c) {
    c.template Field<&P::content>()
        .template Field<&P::viewport>()
        .template Field<&P::itemPrefab>()
        .template Field<&P::horizontal>()
        .template Field<&P::spacing>()
        .template Field<&P::paddingStart>()
        .template Field<&P::paddingEnd>()
        .template Field<&P::defaultItemSize>();
}

}  // namespace engine
