// The explicit list of the engine's script-visible types. Each module declares its types in its *_bind.cpp;
// start-up (and each test) calls the registration functions it needs, bases before derived types.
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace engine {

void RegisterCoreTypes(script::TypeRegistry& reg);       ///< engine/core/core_bind.cpp
void RegisterMathTypes(script::TypeRegistry& reg);       ///< engine/math/math_bind.cpp
void RegisterPlatformTypes(script::TypeRegistry& reg);   ///< engine/platform/platform_bind.cpp
void RegisterAssetTypes(script::TypeRegistry& reg);      ///< engine/assets/assets_bind.cpp (needs core)
void RegisterRenderTypes(script::TypeRegistry& reg);     ///< engine/render/render_bind.cpp (needs core)
void RegisterAnimTypes(script::TypeRegistry& reg);       ///< engine/anim/anim_bind.cpp (needs core, render)
void RegisterPhysicsTypes(script::TypeRegistry& reg);    ///< engine/physics/physics_bind.cpp (needs core)
void RegisterPhysics2DTypes(script::TypeRegistry& reg);  ///< engine/physics2d/physics2d_bind.cpp (needs core)
void RegisterNavTypes(script::TypeRegistry& reg);        ///< engine/nav/nav_bind.cpp (needs core)
/// engine/input/input_bind.cpp: Input, Touch, TouchPhase, KeyCode, Gestures and the notices FingerTap,
/// FingerDrag and FingerPinch, and the UIHitTest statics. Needs the core and maths types.
void RegisterInputTypes(script::TypeRegistry& reg);
void RegisterFingerTypes(
    script::TypeRegistry& reg);  ///< engine/input/fingers_bind.cpp, from RegisterInputTypes
/// engine/ui/ui_bind.cpp: RectTransform, Canvas, CanvasGroup, the widgets (Graphic, Image, Text, RichText,
/// Selectable, Button, Slider, Toggle, the dropdowns, the input fields, ScrollRect, LayoutElement), the
/// pointer event system and the layout helpers under their bare names. Needs the engine's types before it
/// (Sprite, Camera, TextAnchor, Bounds).
void RegisterUiTypes(script::TypeRegistry& reg);
/// engine/ui/imgui_bind.cpp: GUIStyle (a value: name, fontSize) and the immediate-mode GUI functions
/// (GUI.Label, GUI.Button, ...). Needs the maths types.
void RegisterImGuiTypes(script::TypeRegistry& reg);
/// engine/audio/audio_bind.cpp: AudioSource (clip, volume, loop, playOnAwake, isPlaying, time, Play, Stop,
/// PlayOneShot) and AudioListener (statics volume and pause). Needs the core and asset types (AudioClipInfo).
void RegisterAudioTypes(script::TypeRegistry& reg);

/// Every engine type, in dependency order.
void RegisterEngineTypes(script::TypeRegistry& reg);

}  // namespace engine
