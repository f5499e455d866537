/*
 * Renders a locale text onto a label of the same object. The setters, OnEnable and the locale
 * event all end in LocalizeIfReady, which picks the string from the dictionary, key and arguments
 * and passes it to SetText, which finds the label and remembers it. The subscription lasts from
 * OnEnable to OnDisable, so a disabled label misses locale changes and catches up when enabled.
 */
#include "framework/locale/LocalizedText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "framework/core/EngineExtension.h"
#include "framework/core/Format.h"
#include "framework/locale/Localization.h"
#include "framework/log/Log.h"

namespace Vorlin::Locale {

void LocalizedText::SetKey(std::string key) {
    if (key == key_) return;
    key_ = std::move(key);
    LocalizeIfReady();
}

void LocalizedText::SetArgs(std::optional<std::vector<std::string>> args) {
    args_ = std::move(args);
    LocalizeIfReady();
}

// Stores both before the single render. Calling SetKey and then SetArgs would first render the new
// key with the old arguments, which may not fit its text and would then log an error.
void LocalizedText::Format(std::string key, std::optional<std::vector<std::string>> args) {
    key_ = std::move(key);
    args_ = std::move(args);
    LocalizeIfReady();
}

void LocalizedText::OnEnable() {
    Subscribe();
    LocalizeIfReady();
}

void LocalizedText::OnDisable() {
    Unsubscribe();
}

void LocalizedText::Subscribe() {
    if (subscription_) return;
    // A handle, not `this`: a label destroyed at once from another label's
    // handler must not be called.
    subscription_ = Localization::OnLocalize().Add([self = engine::Ref<LocalizedText>(this)] {
        if (LocalizedText* t = self.Get()) t->LocalizeIfReady();
    });
}

void LocalizedText::Unsubscribe() {
    if (!subscription_) return;
    Localization::OnLocalize().Remove(subscription_);
    subscription_ = 0;
}

void LocalizedText::LocalizeIfReady() {
    if (!Localization::Ready()) {
        // SetText turns nullopt into an empty string on the label.
        SetText(std::nullopt);
        return;
    }
    if (key_.empty()) {
        SetText("[UNKNOWN]");
        return;
    }
    std::string text;
    if (!Localization::TryGet(key_, text)) {
        SetText("[" + key_ + "]");
        return;
    }
    // Without arguments the text skips formatting, so a "{0}" in it is shown literally and cannot
    // fail.
    if (args_ && !args_->empty()) {
        try {
            std::vector<FormatArg> list(args_->begin(), args_->end());
            // The namespace is spelled out because the member Format hides the free function here.
            SetText(Vorlin::Format(text, std::span<const FormatArg>(list)));
        } catch (const std::exception&) {
            std::string joined;
            for (size_t i = 0; i < args_->size(); ++i) {
                if (i) joined += ", ";
                joined += (*args_)[i];
            }
            Log::Error("Localize " + key_ + " with [" + joined + "] failed");
            SetText("<color=red>" + text + "</color>");
        }
        return;
    }
    SetText(text);
}

void LocalizedText::SetText(const std::optional<std::string>& value) {
    engine::Text* text = text_.Get();
    engine::RichText* rich = text ? nullptr : richText_.Get();
    if (!text && !rich) {
        // The search runs only when neither remembered label is alive. A plain label wins over a
        // rich one, but one added after a rich label was remembered goes unnoticed while that rich
        // label lives.
        text = GetComponent<engine::Text>();
        rich = text ? nullptr : GetComponent<engine::RichText>();
        text_ = text;
        richText_ = rich;
    }
    if (text) {
        text->SetText(value.value_or(std::string()));
    } else if (rich) {
        rich->SetText(value.value_or(std::string()));
    } else if (HasAwoken()) {
        // Before Awake the object may still be under construction (a template sets the key before it adds
        // the label); the render at OnEnable decides then.
        Log::Error("LocalizedText " + EngineExtension::GetFullPath(transform()) + " require Text/RichText");
    }
}

}  // namespace Vorlin::Locale
