// Dropdowns: a list of options with one selected, its text shown in a caption label.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RichText;
class Sprite;
class Text;

/// One entry of a dropdown.
struct DropdownOption {
    std::string text;
    std::shared_ptr<Sprite> image;
};

/// What the two dropdowns share. The selected index `value` is kept inside the options (0 with none);
/// `onValueChanged` is raised with the new index whenever SetValue changes it. Changing the options moves
/// the index into the new list silently (clearing them makes it 0). The caption shows the selected option's
/// text (empty with no options) after every change of the value or the options.
class DropdownBase : public Selectable {
public:
    Event<int> onValueChanged;

    const std::vector<DropdownOption>& options() const { return m_options; }
    void SetOptions(std::vector<DropdownOption> options);
    void AddOptions(const std::vector<std::string>& texts);
    void AddOptions(const std::vector<DropdownOption>& options);
    void ClearOptions();

    /// Default 0.
    int value() const { return m_value; }
    void SetValue(int index) { Set(index, true); }
    void SetValueWithoutNotify(int index) { Set(index, false); }
    /// Writes the selected option's text into the caption.
    void RefreshShownValue();

protected:
    void Start() override { RefreshShownValue(); }
    virtual void ShowCaption(const std::string& text) = 0;

private:
    void Set(int index, bool notify);
    int Clamp(int index) const;
    void OptionsChanged();

    std::vector<DropdownOption> m_options;
    int m_value = 0;
};

/// A dropdown whose caption is a label of type L (Text or RichText).
template <class L>
class CaptionedDropdown : public DropdownBase {
public:
    L* captionText() const;
    void SetCaptionText(L* label);

protected:
    void ShowCaption(const std::string& text) override;

private:
    Ref<L> m_caption;
};
extern template class CaptionedDropdown<Text>;
extern template class CaptionedDropdown<RichText>;

/// A dropdown with a plain caption label.
class Dropdown final : public CaptionedDropdown<Text> {};
/// A dropdown with a rich-text caption label.
class RichDropdown final : public CaptionedDropdown<RichText> {};

}  // namespace engine
