// A text label that shows a locale text and follows locale changes while
// enabled.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
class RichText;
}  // namespace engine

namespace Vorlin::Locale {

/// Shows the text of `Key` (formatted with `Args` when there are any) on the
/// object's plain text label, or failing that its rich-text label. It renders
/// when a key or arguments are set and, while enabled, on every
/// `Localization::OnLocalize`:
/// - no dictionary loaded: the label is cleared;
/// - empty key: "[UNKNOWN]"; a key the locale lacks: "[" + key + "]";
/// - a text the arguments cannot fill: the unformatted text in red markup, and
/// an Error line
///   "Localize <key> with [<args joined by ", ">] failed".
class LocalizedText : public engine::Behaviour {
public:
    const std::string& Key() const { return key_; }
    /// A key equal to the current one does nothing; otherwise stores it and
    /// renders.
    void SetKey(std::string key);
    /// None when never set.
    const std::optional<std::vector<std::string>>& Args() const { return args_; }
    /// Stores the arguments and renders, even when they are unchanged (callers
    /// use it to refresh).
    void SetArgs(std::optional<std::vector<std::string>> args);
    /// Stores both and renders, without comparing.
    void Format(std::string key, std::optional<std::vector<std::string>> args);

    /// Renders now (see the class comment).
    void LocalizeIfReady();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetText(const std::optional<std::string>& value);
    void Subscribe();
    void Unsubscribe();

    std::string key_;
    std::optional<std::vector<std::string>> args_;
    // The label found on first use; searched again while none is found or once it
    // is gone.
    engine::Ref<engine::Text> text_;
    engine::Ref<engine::RichText> richText_;
    engine::EventToken subscription_ = 0;
};

}  // namespace Vorlin::Locale
