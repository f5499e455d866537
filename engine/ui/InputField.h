// Text entry fields.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class RichText;
class Text;

/// What the two input fields share. `onValueChanged` is raised with the new text on every change of it
/// (each typed or deleted character, and SetText), except through SetTextWithoutNotify; `onEndEdit` once
/// when editing ends (EndEdit, a typed line break, losing the selection) while the field had the focus.
/// The headless engine has no keyboard: the on-screen keyboard's input is injected with TypeText and
/// DeleteBackward (a runner, a tool or a test), which focus the field first; a listener that throws then is
/// logged and the following keys still arrive. A click focuses the field too.
class InputFieldBase : public Selectable, public IPointerClickHandler {
public:
    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;

    const std::string& text() const { return m_text; }
    void SetText(std::string value) { Set(std::move(value), true); }
    void SetTextWithoutNotify(std::string value) { Set(std::move(value), false); }
    /// The most characters the text may hold; 0 for no limit (the default). Longer texts are cut.
    int characterLimit() const { return m_characterLimit; }
    void SetCharacterLimit(int limit);
    /// A read-only field takes no typing. Default false.
    bool readOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }

    bool isFocused() const { return m_focused; }
    /// Takes the focus (and the selection) while interactable.
    void ActivateInputField();
    /// Ends editing: `onEndEdit` when the field had the focus.
    void DeactivateInputField();

    /// Types the characters one at a time, as the keyboard delivers them; a line break ends editing.
    /// Refused (false) while not interactable or read-only. Characters past the limit are dropped.
    bool TypeText(std::string_view typed);
    /// Removes up to `count` characters from the end, one change each; false when refused.
    bool DeleteBackward(int count = 1);
    /// What the keyboard's done key does.
    void EndEdit() { DeactivateInputField(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnDeselect(BaseEventData& e) override;

protected:
    void Start() override { Show(); }
    void OnDisable() override;
    /// Puts the text on the label and shows the placeholder while it is empty.
    virtual void Show() = 0;

private:
    void Set(std::string value, bool notify);
    bool CanEdit();
    template <class F>
    void Notified(F&& change);

    std::string m_text;
    int m_characterLimit = 0;
    bool m_readOnly = false;
    bool m_focused = false;
};

/// An input field that shows its text in a label of type L (Text or RichText).
template <class L>
class LabelledInputField : public InputFieldBase {
public:
    L* textComponent() const;
    void SetTextComponent(L* label);
    /// Shown while the text is empty.
    Graphic* placeholder() const;
    void SetPlaceholder(Graphic* g);

protected:
    void Show() override;

private:
    Ref<L> m_label;
    Ref<Graphic> m_placeholder;
};
extern template class LabelledInputField<Text>;
extern template class LabelledInputField<RichText>;

/// An input field that shows its text in a plain label.
class InputField final : public LabelledInputField<Text> {};
/// An input field that shows its text in a rich-text label.
class RichInputField final : public LabelledInputField<RichText> {};

}  // namespace engine
