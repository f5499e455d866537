/*
 * Reads a flat JSON settings file into a map of texts and answers lookups from it. Load checks and
 * reads the file, then hands its text to Parse, which checks each member before storing it.
 * Loading is all or nothing: one bad member discards the members already stored, and the caller
 * gets empty settings with Loaded() false. The path override is shared by the whole process and
 * affects only what Path() returns, not settings already loaded.
 */
#include "framework/package/BuildSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/platform/Application.h"

namespace Vorlin::Package {

namespace {

// A settings file is a few hundred bytes; anything far larger is not one.
constexpr std::streamoff kMaxSettingsBytes = 1 << 20;

// A function-local static is built on first use, so SetPath works even during the start-up of
// other static objects.
std::string& OverridePath() {
    static std::string path;
    return path;
}

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// The keys the client reads, with the one type each may have: a value of another type would otherwise pass
// as its text ("yes" for a switch, 8080 for an address) and fail far from the file.
bool WantsBoolean(std::string_view key) {
    return key == BuildSettings::kEnablePackageMode;
}

bool WantsText(std::string_view key) {
    // A key in neither this list nor WantsBoolean may hold text, a boolean or a number.
    for (const char* k :
         {BuildSettings::kAppVersion, BuildSettings::kAppStore, BuildSettings::kApiUrl,
          BuildSettings::kContentUrl, BuildSettings::kHashSaltPrefix, BuildSettings::kAnalyticsServerList,
          BuildSettings::kStorageEndpoint, BuildSettings::kStorageBucket, BuildSettings::kStorageAccessKeyId,
          BuildSettings::kStorageAccessKeySecret})
        if (key == k) return true;
    return false;
}

}  // namespace

std::string BuildSettings::Path() {
    if (!OverridePath().empty()) return OverridePath();
    return engine::Application::ReadOnlyDataPath() + "/" + kFileName;
}

void BuildSettings::SetPath(std::string path) {
    OverridePath() = std::move(path);
}

BuildSettings BuildSettings::Load(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "build settings " + path + " not found");
        return {};
    }
    in.seekg(0, std::ios::end);
    const auto size = in.tellg();
    // tellg gives -1 on failure, which must be caught before the cast to size_t below. A file of
    // exactly 1048576 bytes still passes; an empty one passes too and is refused by Parse.
    if (size < 0 || size > kMaxSettingsBytes) {
        SetError(error, "build settings " + path + " is unreadable or too large");
        return {};
    }
    in.seekg(0);
    std::string text(static_cast<std::size_t>(size), '\0');
    if (!in.read(text.data(), size)) {
        SetError(error, "build settings " + path + " could not be read");
        return {};
    }
    return Parse(text, path, error);
}

BuildSettings BuildSettings::Parse(std::string_view json, const std::string& origin, std::string* error) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value.
    const auto doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        SetError(error, "build settings " + origin + " is not a JSON object");
        return {};
    }
    BuildSettings settings;
    for (const auto& [key, value] : doc.items()) {
        // Picks the expected type for the error text, or null when the type fits: a number under
        // kAppVersion gives "text", a string under kEnablePackageMode gives "a boolean".
        const char* wrongType = WantsBoolean(key) && !value.is_boolean() ? "a boolean"
                                : WantsText(key) && !value.is_string()   ? "text"
                                                                         : nullptr;
        if (wrongType) {
            SetError(error, "build settings " + origin + ": member \"" + key + "\" must be " + wrongType);
            return {};
        }
        Value v;
        if (value.is_string()) {
            v.text = value.get<std::string>();
        } else if (value.is_boolean()) {
            v.text = value.get<bool>() ? "true" : "false";
            // Keeps a real boolean apart from the text "true", for which GetBool returns none.
            v.isBool = true;
        } else if (value.is_number()) {
            // dump() writes the number back as JSON text, so 8080 becomes "8080".
            v.text = value.dump();
        } else {
            // Reached by null, arrays and nested objects, even under keys this class does not
            // know.
            SetError(error, "build settings " + origin + ": member \"" + key +
                                "\" is neither text, boolean nor number");
            return {};
        }
        settings.m_values.emplace(key, std::move(v));
    }
    // Set only after every member passed; an empty object {} also counts as loaded.
    settings.m_loaded = true;
    return settings;
}

std::optional<std::string> BuildSettings::Get(std::string_view key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    return it->second.text;
}

std::optional<bool> BuildSettings::GetBool(std::string_view key) const {
    const auto it = m_values.find(key);
    if (it == m_values.end() || !it->second.isBool) return std::nullopt;
    return it->second.text == "true";
}

std::string BuildSettings::GetOr(std::string_view key, std::string_view fallback) const {
    auto v = Get(key);
    // The fallback covers only an absent key: a member holding empty text is returned as empty.
    return v ? *v : std::string(fallback);
}

}  // namespace Vorlin::Package
