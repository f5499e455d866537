// Script view of the watcher contract and the watchers.
#include <string>
#include <vector>

#include "engine/script/Bind.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/locale/LocalizedText.h"
#include "framework/mvvm/MvvmTypes.h"
#include "framework/mvvm/ViewWatcher.h"
#include "framework/mvvm/ViewWatcherCollector.h"
#include "framework/mvvm/watcher/ImageSpriteWatcher.h"
#include "framework/mvvm/watcher/LocalizedTextWatcher.h"
#include "framework/mvvm/watcher/SliderValueWatcher.h"
#include "framework/mvvm/watcher/TextColorWatcher.h"

template <>
struct engine::script::IsScriptValue<Vorlin::MVVM::ViewWatcherCollector::WatcherBindField> : std::true_type {
};

namespace Vorlin::MVVM {

namespace {
/// The array part of a script table up to its first gap, each element as text.
std::vector<std::string> ArrayTexts(const engine::script::LuaTable& table) {
    std::vector<std::string> out;
    if (!table.IsTable()) return out;
    for (int64_t i = 1;; ++i) {
        engine::script::LuaRef e = table.Get(i);
        if (e.IsNil()) break;
        out.push_back(e.ToString());
    }
    return out;
}
}  // namespace

void RegisterMvvmTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;
    using Watcher::ImageSpriteWatcher;
    using Watcher::LocalizedTextWatcher;
    using Watcher::SliderValueWatcher;
    using Watcher::TextColorWatcher;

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

    Class<ViewWatcherList>(reg, "Vorlin.MVVM.ViewWatcherList")
        .Property<&ViewWatcherList::Count>(kScript | kDebug)
        .Method<&ViewWatcherList::Get>();

    Class<ViewWatcherCollector, engine::Behaviour>(reg, ViewWatcherCollector::kTypeName)
        .Field<&ViewWatcherCollector::WatcherBindList>()
        .Method<&ViewWatcherCollector::Collect>();

    Class<TextColorWatcher, ViewWatcher>(reg, TextColorWatcher::kTypeName)
        .Field<&TextColorWatcher::Target>()
        .Method<&TextColorWatcher::OnValueChanged>();

    Class<SliderValueWatcher, ViewWatcher>(reg, SliderValueWatcher::kTypeName)
        .Field<&SliderValueWatcher::Target>()
        .Field<&SliderValueWatcher::OnViewChanged>(kScript | kDebug)
        .Method<&SliderValueWatcher::OnValueChanged>();

    Class<LocalizedTextWatcher, ViewWatcher>(reg, LocalizedTextWatcher::kTypeName)
        .Field<&LocalizedTextWatcher::Target>()
        .Method<[](LocalizedTextWatcher& w, const std::string& key) { w.OnValueChanged(key); }>(
            "OnValueChanged")
        .Method<[](LocalizedTextWatcher& w, LuaTable table) {
            if (!table.IsTable()) {
                w.OnValueChanged(std::vector<std::string>{});  // an absent table: only the Target check
                return;
            }
            w.OnValueChanged(ArrayTexts(table));
        }>("OnValueChanged");

    Class<ImageSpriteWatcher, ViewWatcher>(reg, ImageSpriteWatcher::kTypeName)
        .Field<&ImageSpriteWatcher::Target>()
        // The sheet named sprites come from; templates write its key.
        .Property<[](const ImageSpriteWatcher& w) { return w.SpriteReference.assetKey; },
                  [](ImageSpriteWatcher& w, const std::string& key) { w.SpriteReference.assetKey = key; }>(
            "SpriteReference")
        .Property<&ImageSpriteWatcher::SpriteKey, &ImageSpriteWatcher::SetSpriteKey>()
        .Method<&ImageSpriteWatcher::OnValueChanged>();
}

}  // namespace Vorlin::MVVM
