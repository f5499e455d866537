// Script registration of the locale codes, the locale dictionary and the localised components.
#pragma once

namespace engine::script {
class TypeRegistry;
}

namespace Vorlin::Locale {

/// Declares Vorlin.Locale.LocaleCode, Vorlin.Locale.Localization, Vorlin.Locale.LocalizedText (Key, Args,
/// Format) and Vorlin.Locale.LocalizedImage (Key). Needs the asset loader's types (ImageSpriteLoader).
void RegisterLocaleTypes(engine::script::TypeRegistry& reg);

}  // namespace Vorlin::Locale
