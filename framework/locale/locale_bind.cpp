// Script view of the locale.
#include <optional>
#include <string>
#include <vector>

#include "engine/script/Bind.h"
#include "framework/assets/ImageSpriteLoader.h"
#include "framework/locale/LocaleCode.h"
#include "framework/locale/LocaleTypes.h"
#include "framework/locale/Localization.h"
#include "framework/locale/LocalizedImage.h"
#include "framework/locale/LocalizedText.h"

namespace Vorlin::Locale {

// Small lambdas fix the signatures the binder sees: std::string where Localization takes a
// string_view, and one definite overload where Get has two.
void RegisterLocaleTypes(engine::script::TypeRegistry& reg) {
    using namespace engine::script;

    Static(reg, "Vorlin.Locale.LocaleCode")
        .StaticMethod<[](int language) { return LocaleCode::GetCode(language); }>("GetCode");

    // The LocaleCode property is not symmetric. Writing it loads that locale's file at once, while
    // reading it gives the fixed answer of GetLocaleCode, so a script that sets another code still
    // reads "zh-hans".
    Static(reg, "Vorlin.Locale.Localization")
        .StaticProperty<&Localization::Ready>()
        .StaticEvent<&Localization::OnLocalize>()
        .StaticProperty<[] { return Localization::GetLocaleCode(); },
                        [](const std::string& code) { Localization::SetLocaleCode(code); }>("LocaleCode")
        .StaticMethod<[](const std::string& code) { return Localization::LocaleFile(code); }>("LocaleFile")
        .StaticMethod<[] { Localization::Reload(); }>("Reload")
        .StaticMethod<[](const std::string& key, Out<std::string>& value) {
            // On a miss the call returns false and leaves value.value as it was.
            return Localization::TryGet(key, value.value);
        }>("TryGet")
        .StaticMethod<[](const std::string& key) { return Localization::Get(key); }>("Get")
        .StaticMethod<[](const std::string& key, const std::vector<std::string>& args) {
            // Both script methods are named Get but treat a missing key differently: the one
            // without a list gives none, this one throws.
            return Localization::Get(key, args);
        }>("Get");

    // The setters go through SetKey and SetArgs, so a script's assignment renders immediately.
    // Assigning both properties can render twice; the Format method renders once.
    Class<LocalizedText, engine::Behaviour>(reg, "Vorlin.Locale.LocalizedText")
        .Property<&LocalizedText::Key, [](LocalizedText& t, const std::string& key) { t.SetKey(key); }>()
        .Property<&LocalizedText::Args, [](LocalizedText& t, std::optional<std::vector<std::string>>
                                                                 args) { t.SetArgs(std::move(args)); }>()
        .Method<[](LocalizedText& t, const std::string& key, std::optional<std::vector<std::string>> args) {
            t.Format(key, std::move(args));
        }>("Format");

    // There is no Args here: the looked-up text is used as the sprite key without formatting.
    Class<LocalizedImage, ImageSpriteLoader>(reg, "Vorlin.Locale.LocalizedImage")
        .Property<&LocalizedImage::Key, [](LocalizedImage& i, const std::string& key) { i.SetKey(key); }>();
}

}  // namespace Vorlin::Locale
