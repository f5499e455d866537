// Script registration of the watcher contract and the watchers.
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace Vorlin::MVVM {

/// Declares Vorlin.MVVM.ViewWatcher, Vorlin.MVVM.ViewWatcherList, Vorlin.MVVM.ViewWatcherCollector (with its
/// WatcherBindField records) and the watchers of Vorlin.MVVM.Watcher. Needs the engine's UI types and the
/// locale types (LocalizedText).
void RegisterMvvmTypes(engine::script::TypeRegistry& reg);

namespace Watcher {
/// The value, two-way, widget event, counting and press gesture watchers (watchers_bind.cpp); called by
/// RegisterMvvmTypes.
void RegisterWatcherKinds(engine::script::TypeRegistry& reg);
}  // namespace Watcher
/// LuaBehaviourWatcher, LocalizedTextArgsWatcher, LocalizedImageWatcher, ImageDownLoadWatcher and
/// ImageDTFillWatcher (framework/mvvm/script_image_bind.cpp); called by RegisterMvvmTypes.
void RegisterScriptAndImageWatcherTypes(engine::script::TypeRegistry& reg);

}  // namespace Vorlin::MVVM
