// Script view of the watchers that feed a script instance, the localised components and loading images.
#include <string>
#include <vector>

#include "engine/script/Bind.h"
#include "framework/mvvm/MvvmTypes.h"
#include "framework/mvvm/watcher/ImageDTFillWatcher.h"
#include "framework/mvvm/watcher/ImageDownLoadWatcher.h"
#include "framework/mvvm/watcher/LocalizedImageWatcher.h"
#include "framework/mvvm/watcher/LocalizedTextArgsWatcher.h"
#include "framework/mvvm/watcher/LuaBehaviourWatcher.h"
#include "framework/mvvm/watcher/WatcherSupport.h"

namespace Vorlin::MVVM {

// Called from RegisterMvvmTypes after ViewWatcher, the base named by the classes here, has been
// declared. Where OnValueChanged has several overloads, a lambda fixes the argument type of each,
// because a bare member pointer would be ambiguous. Kinds with a single overload bind the member
// directly.
void RegisterScriptAndImageWatcherTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using namespace Watcher;

    // Booleans, integers, strings and tables each get their own entry. The cast in the last one
    // selects the overload taking a LuaRef, so the table is handed on as a reference and is not
    // converted to texts.
    Class<LuaBehaviourWatcher, ViewWatcher>(reg, LuaBehaviourWatcher::kTypeName)
        .Method<[](LuaBehaviourWatcher& w, bool v) { w.OnValueChanged(v); }>("OnValueChanged")
        .Method<[](LuaBehaviourWatcher& w, int64_t v) { w.OnValueChanged(v); }>("OnValueChanged")
        .Method<[](LuaBehaviourWatcher& w, const std::string& v) { w.OnValueChanged(v); }>("OnValueChanged")
        .Method<[](LuaBehaviourWatcher& w, LuaTable t) { w.OnValueChanged(static_cast<const LuaRef&>(t)); }>(
            "OnValueChanged");

    Class<LocalizedTextArgsWatcher, ViewWatcher>(reg, LocalizedTextArgsWatcher::kTypeName)
        .Field<&LocalizedTextArgsWatcher::Target>()
        .Method<[](LocalizedTextArgsWatcher& w, int64_t n) { w.OnValueChanged(n); }>("OnValueChanged")
        .Method<[](LocalizedTextArgsWatcher& w, const std::string& s) { w.OnValueChanged(s); }>(
            "OnValueChanged")
        .Method<[](LocalizedTextArgsWatcher& w, LuaTable table) {
            // Returning here also skips the watcher's own code, whereas LocalizedTextWatcher turns
            // an absent table into an empty list and still pushes it. An empty table is a table,
            // so it passes this test and is pushed.
            if (!table.IsTable()) return;  // an absent table leaves the arguments alone
            w.OnValueChanged(Watcher::ArrayTexts(table));
        }>("OnValueChanged");

    Class<LocalizedImageWatcher, ViewWatcher>(reg, LocalizedImageWatcher::kTypeName)
        .Field<&LocalizedImageWatcher::Target>()
        .Method<&LocalizedImageWatcher::OnValueChanged>();

    Class<ImageDownLoadWatcher, ViewWatcher>(reg, ImageDownLoadWatcher::kTypeName)
        .Field<&ImageDownLoadWatcher::Target>()
        .Method<&ImageDownLoadWatcher::OnValueChanged>();

    // The duration is a plain field, so a template can set it for each watcher, and it is not an
    // argument of the push.
    Class<ImageDTFillWatcher, ViewWatcher>(reg, ImageDTFillWatcher::kTypeName)
        .Field<&ImageDTFillWatcher::Target>()
        .Field<&ImageDTFillWatcher::duration>()
        .Method<&ImageDTFillWatcher::OnValueChanged>();
}

}  // namespace Vorlin::MVVM
