// Script registration of the client's own widgets and text effects (namespace widgets, bare script names).
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace widgets {

/// Every type of the ui layer. Needs the framework's types (Vorlin::RegisterFrameworkTypes: the engine's, the
/// UI types and the watchers).
void RegisterWidgetTypes(engine::script::TypeRegistry& reg);

/// Gradient, VerticalGradient, Font_Manager, TextGradient, GradientColorData, RainbowText, TextLinkHandler
/// (ui/effects/effects_bind.cpp).
void RegisterTextEffectTypes(engine::script::TypeRegistry& reg);

/// SuperTextValueWatcher, RainbowTextWacher (ui/watchers/watchers_bind.cpp). Needs the framework's watcher
/// types.
void RegisterUiWatcherTypes(engine::script::TypeRegistry& reg);

/// Vorlin.PanelAnimator and Vorlin.MVVM.Watcher.PanelStateWatcher with its PanelState
/// (ui/panels/panels_bind.cpp). Needs the animation, UI and watcher types.
void RegisterPanelTypes(engine::script::TypeRegistry& reg);

/// Pelk.UICollectRes (ui/widgets/collect_bind.cpp).
void RegisterCollectResTypes(engine::script::TypeRegistry& reg);

/// Vorlin.OptimizedScrollView, Vorlin.GridScrollView, Pelk.CenterScrollView with its parameters and watchers,
/// Vorlin.ScrollToChild (ui/lists/lists_bind.cpp). Needs the watcher types (Vorlin::MVVM::RegisterMvvmTypes).
void RegisterListTypes(engine::script::TypeRegistry& reg);

/// Pelk.UIFollowTarget, Pelk.UIFollowVector, Pelk.TransformFollower, Pelk.LookForward and their watchers
/// (ui/widgets/follow_bind.cpp).
void RegisterFollowTypes(engine::script::TypeRegistry& reg);

/// The small widgets (ui/widgets/small_bind.cpp): Vorlin.ChildFinder, DestroySelf, HideSelf, CascadeActive,
/// BattleShipCellSlider, InvertedToggleEvent, NoDrawGraphic, OpenUrl, Pelk.ChannelActive, TextureViewRaycast,
/// ButtonTargetGraphChange, CheckOperationEffective, EdgeAdjust, LimitRect, UIShowNoClick, SuperTextHolder,
/// and Vorlin.TutorialFinger.
void RegisterSmallWidgetTypes(engine::script::TypeRegistry& reg);

/// Pelk.TouchDrag, MetaballRenderer and Bubble, UIEditArrow, Vorlin.CampChatSizeFilter
/// (ui/widgets/scene_bind.cpp). Needs the input types (FingerFilter, ScreenDepth).
void RegisterSceneWidgetTypes(engine::script::TypeRegistry& reg);

}  // namespace widgets
