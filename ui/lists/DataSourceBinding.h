// The bind and unbind steps every script-fed list shares: a view goes to its data source 1-based, and only a
// view that was set up since it last left an item is removed.
#pragma once

#include <exception>
#include <string>
#include <unordered_set>

#include "engine/ui/RectTransform.h"
#include "engine/ui/RecyclingList.h"
#include "framework/core/EngineExtension.h"
#include "framework/log/Log.h"
#include "ui/lists/ScrollDataSource.h"

namespace Vorlin::lists {

/// `who` names the list kind in error lines. A data source that throws (a script error) is logged; the view
/// then counts as set up, since the script may have filled part of it.
template <class Holder>
void BindToDataSource(ScrollDataSource* source, std::unordered_set<Holder*>& bound, Holder& holder,
                      engine::RecyclingList& list, const char* who) {
    if (!source) {
        Log::Error(std::string(who) + " on " + EngineExtension::GetFullPath(&list) + ": item " +
                   std::to_string(holder.itemIndex) +
                   " bound before DataSource is set; the view stays empty");
        return;
    }
    try {
        if (source->SetupNode(holder.root(), holder.itemIndex + 1)) list.RemeasureAfterLayout();
    } catch (const std::exception& e) {
        Log::Error(std::string(who) + " on " + EngineExtension::GetFullPath(&list) + ": SetupNode of item " +
                   std::to_string(holder.itemIndex + 1) + " failed: " + e.what());
    }
    bound.insert(&holder);
}

template <class Holder>
void UnbindFromDataSource(ScrollDataSource* source, std::unordered_set<Holder*>& bound, Holder& holder,
                          engine::RecyclingList& list, const char* who) {
    if (bound.erase(&holder) == 0) return;
    engine::RectTransform* root = holder.root();
    if (!source || !root) return;  // a view destroyed by a script is only forgotten
    try {
        source->RemoveNode(root);
    } catch (const std::exception& e) {
        Log::Error(std::string(who) + " on " + EngineExtension::GetFullPath(&list) +
                   ": RemoveNode failed: " + e.what());
    }
}

inline void InitializedToDataSource(ScrollDataSource* source, engine::RecyclingList& list, const char* who) {
    if (!source) return;
    try {
        source->OnInitialized();
    } catch (const std::exception& e) {
        Log::Error(std::string(who) + " on " + EngineExtension::GetFullPath(&list) +
                   ": OnInitialized failed: " + e.what());
    }
}

}  // namespace Vorlin::lists
