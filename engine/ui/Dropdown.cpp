/*
 * Keeps the selected index inside the option list and the caption in step with it. Value changes
 * and list changes both end in Set, which clamps, stores and notifies, then refreshes the caption.
 * The base class finds the text to show; CaptionedDropdown writes it to its own label type.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

namespace engine {

int DropdownBase::Clamp(int index) const {
    // With three options, 5 becomes 2 and -1 becomes 0. With none the upper bound would be -1,
    // below the lower one, which std::clamp does not allow; the inner max lifts it to 0.
    return std::clamp(index, 0, std::max(0, static_cast<int>(m_options.size()) - 1));
}

void DropdownBase::Set(int index, bool notify) {
    index = Clamp(index);
    if (index != m_value) {
        m_value = index;
        Notify(UIProperty::Value);
        RefreshShownValue();
        // Raised last, so listeners already find the new value and caption in place.
        if (notify) onValueChanged.Raise(m_value);
        return;
    }
    // The index may be unchanged while the text behind it is new, as after SetOptions.
    RefreshShownValue();
}

void DropdownBase::OptionsChanged() {
    Notify(UIProperty::Options);
    // Changing the list is not a choice of the player's: the index follows silently.
    Set(m_value, false);
}

void DropdownBase::SetOptions(std::vector<DropdownOption> options) {
    m_options = std::move(options);
    OptionsChanged();
}

void DropdownBase::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts)
        m_options.push_back({t, nullptr});
    OptionsChanged();
}

void DropdownBase::AddOptions(const std::vector<DropdownOption>& options) {
    m_options.insert(m_options.end(), options.begin(), options.end());
    OptionsChanged();
}

void DropdownBase::ClearOptions() {
    m_options.clear();
    OptionsChanged();
}

void DropdownBase::RefreshShownValue() {
    // With an empty list the index is 0 but names no option, so the caption is cleared.
    const bool valid = m_value >= 0 && m_value < static_cast<int>(m_options.size());
    ShowCaption(valid ? m_options[size_t(m_value)].text : std::string());
}

template <class L>
L* CaptionedDropdown<L>::captionText() const {
    return m_caption.Get();
}

template <class L>
void CaptionedDropdown<L>::SetCaptionText(L* label) {
    m_caption = label;
    RefreshShownValue();
}

template <class L>
void CaptionedDropdown<L>::ShowCaption(const std::string& text) {
    if (L* t = m_caption.Get()) t->SetText(text);
}

// The template members are defined in this source file, so these instantiations supply the code
// that the header's extern template declarations refer to.
template class CaptionedDropdown<Text>;
template class CaptionedDropdown<RichText>;

}  // namespace engine
