/*
 * Holds the edited text and funnels each change through Set, which cuts it to the limit, stores
 * it, refreshes the label and placeholder through Show, then tells listeners. Injected keys pass
 * CanEdit, which takes the focus first, and then become one Set call per character, wrapped in
 * Notified. Focus is a single flag: activation sets it and selects the object, while deactivation
 * clears it and raises onEndEdit.
 */
#include "engine/ui/InputField.h"

#include <exception>

#include "engine/core/Debug.h"
#include "engine/ui/EventData.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace engine {

namespace {

// Byte length of the first `count` characters of UTF-8 text.
size_t PrefixBytes(const std::string& s, size_t count) {
    // Continuation bytes (10xxxxxx) go with their lead byte, so a cut never splits a character:
    // two characters of "héllo" are 3 bytes. The result never exceeds the size of the text.
    size_t i = 0;
    while (i < s.size() && count > 0) {
        ++i;
        while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80)
            ++i;
        --count;
    }
    return i;
}

// Steps back over continuation bytes to the lead byte; 0 for an empty text.
size_t LastCharacterStart(const std::string& s) {
    size_t i = s.size();
    while (i > 0) {
        --i;
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) break;
    }
    return i;
}

// The range picks one to four bytes: 0xE9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

}  // namespace

template <class F>
void InputFieldBase::Notified(F&& change) {
    // The keyboard is the platform calling in: a listener's error (a script delegate) is logged, and the
    // keys typed after it still arrive.
    try {
        change();
    } catch (const std::exception& e) {
        Debug::LogException("Exception in a listener of the input field " + GetName() + ": " + e.what());
    }
}

void InputFieldBase::Set(std::string value, bool notify) {
    if (m_characterLimit > 0) value.resize(PrefixBytes(value, size_t(m_characterLimit)));
    // Compared after the cut, so a key past the limit raises nothing: with limit 3, "abc" plus "d"
    // is cut back to "abc".
    if (value == m_text) return;
    m_text = std::move(value);
    Show();
    Notify(UIProperty::Text);
    if (notify) onValueChanged.Raise(m_text);
}

void InputFieldBase::SetCharacterLimit(int limit) {
    m_characterLimit = limit < 0 ? 0 : limit;
    // Passes a copy of the current text through the new limit; listeners hear of it only if it got
    // shorter.
    Set(m_text, true);
}

void InputFieldBase::ActivateInputField() {
    if (!IsInteractable() || m_focused) return;
    // Set before selecting, so a nested call returns at once.
    m_focused = true;
    if (EventSystem* es = EventSystem::Find(); es && es->currentSelectedGameObject() != gameObject())
        es->SetSelectedGameObject(gameObject());
}

void InputFieldBase::DeactivateInputField() {
    if (!m_focused) return;
    // Cleared before the event, so a listener that ends editing again does not raise it twice.
    m_focused = false;
    onEndEdit.Raise(m_text);
}

bool InputFieldBase::CanEdit() {
    if (m_readOnly || !IsInteractable()) return false;
    ActivateInputField();
    // Read back, since handlers run by the selection may have ended the editing.
    return m_focused;
}

bool InputFieldBase::TypeText(std::string_view typed) {
    if (!CanEdit()) return false;
    Ref<InputFieldBase> self(this);  // a listener may destroy the field
    for (uint32_t cp : DecodeUtf8(typed)) {
        if (cp == '\n' || cp == '\r') {
            Notified([&] { DeactivateInputField(); });
            // Characters after the line break are dropped.
            return true;
        }
        std::string next = m_text;
        AppendUtf8(next, cp);
        Notified([&] { Set(std::move(next), true); });
        // The null test comes first: a destroyed field's members must not be read. Losing the
        // focus also stops the typing.
        if (self.IsNull() || !m_focused) break;
    }
    return true;
}

bool InputFieldBase::DeleteBackward(int count) {
    if (!CanEdit()) return false;
    Ref<InputFieldBase> self(this);
    // The text is tested anew each round because a listener may have changed it; a count of 0 or
    // less removes nothing.
    for (int i = 0; i < count && !m_text.empty(); ++i) {
        Notified([&] { Set(m_text.substr(0, LastCharacterStart(m_text)), true); });
        if (self.IsNull()) break;
    }
    return true;
}

void InputFieldBase::OnPointerClick(PointerEventData& e) {
    if (e.button == PointerButton::Left) ActivateInputField();
}

void InputFieldBase::OnDeselect(BaseEventData& e) {
    Selectable::OnDeselect(e);
    DeactivateInputField();
}

void InputFieldBase::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

template <class L>
L* LabelledInputField<L>::textComponent() const {
    return m_label.Get();
}

template <class L>
void LabelledInputField<L>::SetTextComponent(L* label) {
    m_label = label;
    Show();
}

template <class L>
Graphic* LabelledInputField<L>::placeholder() const {
    return m_placeholder.Get();
}

template <class L>
void LabelledInputField<L>::SetPlaceholder(Graphic* g) {
    m_placeholder = g;
    Show();
}

template <class L>
void LabelledInputField<L>::Show() {
    if (L* label = m_label.Get()) label->SetText(text());
    if (Graphic* p = m_placeholder.Get()) p->SetEnabled(text().empty());
}

template class LabelledInputField<Text>;
template class LabelledInputField<RichText>;

}  // namespace engine
