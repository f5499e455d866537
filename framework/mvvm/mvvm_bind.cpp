// Script view of the watcher contract and the watchers.
#include <string>
#include <vector>

#include "engine/script/Bind.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/locale/LocalizedText.h"
#include "framework/mvvm/MvvmTypes.h"
#include "framework/mvvm/ViewWatcher.h"
#include "framework/mvvm/ViewWatcherCollector.h"
#include "framework/mvvm/watcher/ImageSpriteWatcher.h"
#include "framework/mvvm/watcher/LocalizedTextWatcher.h"
#include "framework/mvvm/watcher/WatcherSupport.h"

// This specialisation has to stand before the first use of the trait for this record, so keep it
// above the registration code that binds WatcherBindList.
template <>
struct engine::script::IsScriptValue<Vorlin::MVVM::ViewWatcherCollector::WatcherBindField> : std::true_type {
};

namespace Vorlin::MVVM {

void RegisterMvvmTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using Watcher::ImageSpriteWatcher;
    using Watcher::LocalizedTextWatcher;

    // NotifyType is computed from the class, so it is bound for scripts and debugging and not as a
    // template field. The two constants let a script test its bits by name: a value of 3 contains
    // both, a value of 2 only kNotifyWidgetAction.
    Class<ViewWatcher, engine::Behaviour>(reg, ViewWatcher::kTypeName)
        .Field<&ViewWatcher::Path>()
        .Field<&ViewWatcher::Static>()
        .Property<&ViewWatcher::NotifyType>(kScript | kDebug)
        .StaticProperty<[] { return ViewWatcher::kNotifyViewChanged; }>("kNotifyViewChanged")
        .StaticProperty<[] { return ViewWatcher::kNotifyWidgetAction; }>("kNotifyWidgetAction");

    using BindField = ViewWatcherCollector::WatcherBindField;
    Class<BindField>(reg, "Vorlin.MVVM.WatcherBindField")
        .Constructor<[] { return BindField{}; }>()
        .Field<&BindField::watcher>()
        .Field<&BindField::type>()
        .Field<&BindField::path>();

    // Count is read as a property, while Get is a call that starts at 0, unlike a Lua array. With
    // three watchers the valid indexes are 0 to 2, and Get(3) gives null.
    Class<ViewWatcherList>(reg, "Vorlin.MVVM.ViewWatcherList")
        .Property<&ViewWatcherList::Count>(kScript | kDebug)
        .Method<&ViewWatcherList::Get>();

    Class<ViewWatcherCollector, engine::Behaviour>(reg, ViewWatcherCollector::kTypeName)
        .Field<&ViewWatcherCollector::WatcherBindList>()
        .Method<&ViewWatcherCollector::Collect>();

    // Both lambdas share one script name and differ by argument type: a string is passed on as a
    // key, a table as a list of texts.
    Class<LocalizedTextWatcher, ViewWatcher>(reg, LocalizedTextWatcher::kTypeName)
        .Field<&LocalizedTextWatcher::Target>()
        .Method<[](LocalizedTextWatcher& w, const std::string& key) { w.OnValueChanged(key); }>(
            "OnValueChanged")
        .Method<[](LocalizedTextWatcher& w, LuaTable table) {
            if (!table.IsTable()) {
                w.OnValueChanged(std::vector<std::string>{});  // an absent table: only the Target check
                return;
            }
            w.OnValueChanged(Watcher::ArrayTexts(table));
        }>("OnValueChanged");

    // The lambda pair exposes only the asset key of the sprite reference, and writing it changes
    // that key and pushes nothing to the image. SpriteKey is assigned through SetSpriteKey, so the
    // setter's code runs on each write.
    Class<ImageSpriteWatcher, ViewWatcher>(reg, ImageSpriteWatcher::kTypeName)
        .Field<&ImageSpriteWatcher::Target>()
        // The sheet named sprites come from; templates write its key.
        .Property<[](const ImageSpriteWatcher& w) { return w.SpriteReference.assetKey; },
                  [](ImageSpriteWatcher& w, const std::string& key) { w.SpriteReference.assetKey = key; }>(
            "SpriteReference")
        .Property<&ImageSpriteWatcher::SpriteKey, &ImageSpriteWatcher::SetSpriteKey>()
        .Method<&ImageSpriteWatcher::OnValueChanged>();

    // The remaining kinds go into the same registry. Those that name ViewWatcher as their base
    // find it already declared above, so keep these calls after it.
    Watcher::RegisterWatcherKinds(reg);
    RegisterScriptAndImageWatcherTypes(reg);
}

}  // namespace Vorlin::MVVM
