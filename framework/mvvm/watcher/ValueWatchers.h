// Model to view: the watchers that turn one pushed value into one immediate change of a widget's colour,
// fill, size, position, text or option list.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "framework/mvvm/ComponentWatcher.h"
#include "framework/mvvm/watcher/WatcherSupport.h"

namespace Vorlin::MVVM::Watcher {

/// Writes each pushed value of kind V through one setter of the Target (`kSet`, a member function of W or
/// of a base of W). Carries no marker: each kind adds INotifyModelChanged itself, since one kind serves
/// the binder without it.
template <class Derived, class W, class V, auto kSet>
class SetterWatcher : public ComponentWatcher<W> {
public:
    void OnValueChanged(V value) {
        (this->RequireTarget(ShortKind(Derived::kTypeName)).*kSet)(std::move(value));
    }
};

/// Image colour = c. A text push does nothing (kept so a binder may bind a colour name to it).
class ImageColorWatcher
    : public SetterWatcher<ImageColorWatcher, engine::Image, engine::Color, &engine::Graphic::SetColor>,
      public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.ImageColorWatcher";
    using SetterWatcher::OnValueChanged;
    void OnValueChanged(const std::string&) {}
};

/// Rich label colour = c, or from the bytes of a 32-bit colour (each divided by 255).
class RichTextColorWatcher
    : public SetterWatcher<RichTextColorWatcher, engine::RichText, engine::Color, &engine::Graphic::SetColor>,
      public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.RichTextColorWatcher";
    using SetterWatcher::OnValueChanged;
    void OnValueChanged(engine::Color32 c) { OnValueChanged(c.ToColor()); }
};

/// Image fill amount = f (the image keeps it in [0, 1]).
class ImageFillWatcher
    : public SetterWatcher<ImageFillWatcher, engine::Image, float, &engine::Image::SetFillAmount>,
      public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.ImageFillWatcher";
};

/// Layout element preferred width = w.
class LayoutElementPreferredWidthWatcher
    : public SetterWatcher<LayoutElementPreferredWidthWatcher, engine::LayoutElement, float,
                           &engine::LayoutElement::SetPreferredWidth>,
      public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.LayoutElementPreferredWidthWatcher";
};

/// Slider maximum = m (the slider moves its value into the new range, and reports that move). The only
/// model watcher without the model marker, as the binder has always seen it.
class SliderMaxValueWatcher
    : public SetterWatcher<SliderMaxValueWatcher, engine::Slider, float, &engine::Slider::SetMaxValue> {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.SliderMaxValueWatcher";
};

/// `Target` enabled = v; any behaviour.
class BehaviourEnableWatcher
    : public SetterWatcher<BehaviourEnableWatcher, engine::Behaviour, bool, &engine::Behaviour::SetEnabled>,
      public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.BehaviourEnableWatcher";
};

/// Label text = s, or the grouped number text of n.
class TextValueWatcher
    : public SetterWatcher<TextValueWatcher, engine::Text, std::string, &engine::Text::SetText>,
      public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.TextValueWatcher";
    using SetterWatcher::OnValueChanged;
    void OnValueChanged(int n) { OnValueChanged(GroupedNumberText(n)); }
};

/// Rich label text = s, or the grouped number text of a 64-bit n.
class RichTextValueWatcher
    : public SetterWatcher<RichTextValueWatcher, engine::RichText, std::string, &engine::RichText::SetText>,
      public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.RichTextValueWatcher";
    using SetterWatcher::OnValueChanged;
    void OnValueChanged(int64_t n) { OnValueChanged(GroupedNumberText(n)); }
};

/// Removes every option, then adds one per text, in order (an absent table is no texts). The dropdown's
/// own rules keep its index inside the new list; the watcher sets neither index nor caption.
template <class Derived, class W>
class OptionsWatcher : public ComponentWatcher<W>, public INotifyModelChanged {
public:
    void OnValueChanged(const std::vector<std::string>& texts) {
        W& dropdown = this->RequireTarget(ShortKind(Derived::kTypeName));
        dropdown.ClearOptions();
        if (!texts.empty()) dropdown.AddOptions(texts);
    }
};

class DropdownOptionsWatcher : public OptionsWatcher<DropdownOptionsWatcher, engine::Dropdown> {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.DropdownOptionsWatcher";
};

class RichDropdownOptionsWatcher : public OptionsWatcher<RichDropdownOptionsWatcher, engine::RichDropdown> {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.RichDropdownOptionsWatcher";
};

}  // namespace Vorlin::MVVM::Watcher

namespace Vorlin {

/// Anchored position = (current anchored x, y).
class AnchoredPositionYWatcher : public MVVM::Watcher::ComponentWatcher<engine::RectTransform>,
                                 public MVVM::INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.AnchoredPositionYWatcher";
    void OnValueChanged(float y);
};

/// Puts its own object where the descendant of `root` at a "A/B/C" child path is (world position); a path
/// that names nothing leaves it where it is. The Target is kept for the template and not read.
class SyncPositionWatcher : public MVVM::Watcher::ComponentWatcher<engine::RectTransform>,
                            public MVVM::INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.SyncPositionWatcher";

    /// Where paths are resolved; set on the template.
    engine::Ref<engine::Transform> root;

    void OnValueChanged(const std::string& path);
};

}  // namespace Vorlin
