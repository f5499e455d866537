// What the bind files of the watcher kinds share: delegate properties that read back the script's own
// function, and the usual shapes of a kind's declaration. Include only from *_bind.cpp files (it pulls in
// the binder's templates).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/script/Bind.h"
#include "framework/mvvm/ViewWatcher.h"
#include "framework/mvvm/watcher/WatcherSupport.h"

namespace Vorlin::MVVM::WatcherBind {

using engine::script::Class;
using engine::script::LuaFunction;
using engine::script::LuaTable;
using engine::script::TypeRegistry;

// A delegate set from a script keeps the script's function, so the script reads back what it set.
template <class... A>
struct ScriptDelegate {
    LuaFunction fn;
    void operator()(A... args) const { engine::script::Call<void>(fn, args...); }
};

template <auto kMember>
struct DelegateAccess;
template <class C, class... A, std::function<void(A...)> C::*kMember>
struct DelegateAccess<kMember> {
    static LuaFunction Get(const C& w) {
        const auto* d = (w.*kMember).template target<ScriptDelegate<A...>>();
        return d ? d->fn : LuaFunction();
    }
    static void Set(C& w, LuaFunction fn) {
        if (fn.IsNil())
            w.*kMember = nullptr;
        else
            w.*kMember = ScriptDelegate<A...>{fn};
    }
};

template <class W>
Class<W, ViewWatcher> Kind(TypeRegistry& reg) {
    return Class<W, ViewWatcher>(reg, W::kTypeName);
}
template <class W>
Class<W, ViewWatcher> Targeted(TypeRegistry& reg) {
    return Kind<W>(reg).template Field<&W::Target>("Target");
}

// The delegate properties (script only: templates never hold functions).
template <class W>
Class<W, ViewWatcher> WithCallback(Class<W, ViewWatcher> c) {
    return c.template Property<&DelegateAccess<&W::Callback>::Get, &DelegateAccess<&W::Callback>::Set>(
        "Callback", engine::script::kScript | engine::script::kDebug);
}

// A model watcher with the one overload its C++ side declares.
template <class W>
void ModelKind(TypeRegistry& reg) {
    Targeted<W>(reg).template Method<&W::OnValueChanged>("OnValueChanged");
}

template <class W>
Class<W, ViewWatcher> TwoWayKind(TypeRegistry& reg) {
    return Targeted<W>(reg)
        .template Property<&DelegateAccess<&W::OnViewChanged>::Get, &DelegateAccess<&W::OnViewChanged>::Set>(
            "OnViewChanged", engine::script::kScript | engine::script::kDebug)
        .template Method<&W::OnValueChanged>("OnValueChanged");
}

template <class W>
void FieldKind(TypeRegistry& reg) {
    TwoWayKind<W>(reg)
        .template Method<&W::OnPointerClick>("OnPointerClick")
        .template Method<&W::OnPointerExit>("OnPointerExit");
}

// Texts may be absent (nil): the watchers read that as an empty text.
template <class W>
void PushText(W& w, std::optional<std::string> text) {
    w.OnValueChanged(text ? *text : std::string());
}
// One overload of several, by the kind of value it takes.
template <class W, class V>
void Push(W& w, V value) {
    w.OnValueChanged(std::move(value));
}
template <class W>
void PushTexts(W& w, LuaTable table) {
    w.OnValueChanged(Watcher::ArrayTexts(table));
}
template <class W>
Class<W, ViewWatcher> TextKind(Class<W, ViewWatcher> c) {
    return c.template Method<&PushText<W>>("OnValueChanged");
}
template <class W>
void NumberOrTextKind(TypeRegistry& reg) {
    TextKind(Targeted<W>(reg)).template Method<&Push<W, int>>("OnValueChanged");
}

}  // namespace Vorlin::MVVM::WatcherBind
