// What the bind files of the watcher kinds share: the usual shapes of a kind's declaration. Include only
// from *_bind.cpp files (it pulls in the binder's templates).
#pragma once

#include <string>
#include <utility>

#include "engine/script/Bind.h"
#include "framework/mvvm/ViewWatcher.h"
#include "framework/mvvm/watcher/WatcherSupport.h"

namespace Vorlin::MVVM::WatcherBind {

using engine::script::Class;
using engine::script::Defaults;
using engine::script::LuaTable;
using engine::script::TypeRegistry;

/// Delegates are script only: templates never hold functions.
constexpr uint32_t kDelegate = engine::script::kScript | engine::script::kDebug;

template <class W>
Class<W, ViewWatcher> Kind(TypeRegistry& reg) {
    return Class<W, ViewWatcher>(reg, W::kTypeName);
}
template <class W>
Class<W, ViewWatcher> Targeted(TypeRegistry& reg) {
    return Kind<W>(reg).template Field<&W::Target>();
}
template <class W>
Class<W, ViewWatcher> WithCallback(Class<W, ViewWatcher> c) {
    return c.template Field<&W::Callback>(kDelegate);
}

/// A model watcher with the one overload its C++ side declares.
template <class W>
void ModelKind(TypeRegistry& reg) {
    Targeted<W>(reg).template Method<&W::OnValueChanged>();
}

template <class W>
Class<W, ViewWatcher> TwoWayKind(TypeRegistry& reg) {
    return Targeted<W>(reg)
        .template Field<&W::OnViewChanged>(kDelegate)
        .template Method<&W::OnValueChanged>();
}

/// One overload of several, by the kind of value it takes.
template <class W, class V>
void Push(W& w, V value) {
    w.OnValueChanged(std::move(value));
}
template <class W>
void PushTexts(W& w, LuaTable table) {
    w.OnValueChanged(Watcher::ArrayTexts(table));
}
/// The text overload; an absent text (nil) is an empty one.
template <class W>
Class<W, ViewWatcher> TextKind(Class<W, ViewWatcher> c) {
    return c.template Method<&Push<W, std::string>>("OnValueChanged", Defaults(std::string()));
}
template <class W>
void NumberOrTextKind(TypeRegistry& reg) {
    TextKind(Targeted<W>(reg)).template Method<&Push<W, int>>("OnValueChanged");
}

}  // namespace Vorlin::MVVM::WatcherBind
