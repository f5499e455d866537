// Single-purpose components of panels and object templates: timed hiding and destruction, activity
// cascades, a cell-row indicator, an inverted toggle event, an invisible touch catcher, link and channel
// switches, position and collider limits, and two holders without behaviour.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/ui/Graphic.h"

namespace engine {
class Component;
class GameObject;
class Toggle;
}  // namespace engine

namespace Vorlin {

/// Finds a listed component by its object's name.
class ChildFinder : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Vorlin.ChildFinder";
    /// Set on the template; not consulted.
    std::string type;
    std::vector<engine::Ref<engine::Component>> Children;

    /// The first listed component whose object is named exactly `name`, else null.
    engine::Component* Find(std::string_view name) const;
};

/// Destroys its object `ttl` seconds (scaled) after its creation.
class DestroySelf : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Vorlin.DestroySelf";
    float ttl = 0;
    void Release();

protected:
    void Awake() override;
    bool CallByName(std::string_view method) override;
};

/// Deactivates its object `ttl` seconds (scaled) after each time it is enabled.
class HideSelf : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Vorlin.HideSelf";
    float ttl = 2;
    void Hide();

protected:
    void OnEnable() override;
    bool CallByName(std::string_view method) override;
};

/// Its objects are active while it is enabled and inactive while it is not.
class CascadeActive : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Vorlin.CascadeActive";
    std::vector<engine::Ref<engine::GameObject>> Objects;
    void Active(bool active);

protected:
    void OnEnable() override { Active(true); }
    void OnDisable() override { Active(false); }
};

/// A row of cells: child i shows its indicator (its own first child) exactly when i < the value.
class BattleShipCellSlider : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Vorlin.BattleShipCellSlider";
    void SetValue(int n);
};

/// Raises `onValueChanged` with the negation of every change of its object's toggle.
class InvertedToggleEvent : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Vorlin.InvertedToggleEvent";
    engine::Event<bool> onValueChanged;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::Toggle> toggle_;
    engine::EventToken listener_ = 0;
};

/// A touch target that draws nothing: its mesh is always empty and dirty marks are ignored.
class NoDrawGraphic : public engine::Graphic {
public:
    static constexpr const char* kTypeName = "Vorlin.NoDrawGraphic";
    void SetAllDirty() override {}
    void SetVerticesDirty() override {}
    void SetMaterialDirty() override {}
    void SetLayoutDirty() override {}

protected:
    void OnPopulateMesh(engine::VertexHelper& vh) override;
};

/// A press of its object's button opens `url` with the platform's URL opener (nothing while it is empty).
class OpenUrl : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Vorlin.OpenUrl";
    std::string url;

protected:
    void Awake() override;
};

}  // namespace Vorlin

namespace Pelk {

/// Its object is active exactly when `channels` names the build's app-store channel.
class ChannelActive : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Pelk.ChannelActive";
    std::vector<std::string> channels;

protected:
    void Awake() override;
};

}  // namespace Pelk

namespace widgets {

/// Sets the points of its object's 2-D edge collider to the outline of its rectangle, a closed loop of 5
/// points from the lower left, at creation and on `Adjust`.
class EdgeAdjust : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "EdgeAdjust";
    void Adjust();

protected:
    void Awake() override { Adjust(); }
};

/// Keeps its local x within `x` and its local z within `z` (min, max) every frame.
class LimitRect : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "LimitRect";
    engine::Vector2 x;
    engine::Vector2 z;

protected:
    void Update() override;
};

/// Fields only, for the scripts.
class UIShowNoClick : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "UIShowNoClick";
    float m_noClickTime = 3;
    std::vector<engine::Ref<engine::GameObject>> m_array;
    bool m_iswait = false;
    float m_beginTime = 0;
};

/// A text for the scripts.
class SuperTextHolder : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "SuperTextHolder";
    std::string text;
};

}  // namespace widgets
