/*
 * Reads one locale's JSON file into a dictionary of key to text and answers lookups from it.
 * SetLocaleCode and Reload both end in LoadLocaleFile, which streams the file through
 * DictionaryReader into a fresh dictionary. Only after the whole parse succeeds does it put
 * dictionary and code into the single State and raise the event. Lookups go through TryGet, which
 * reads that State without a lock, so calls must stay on one thread.
 */
#include "framework/locale/Localization.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "framework/core/Format.h"
#include "framework/locale/LocaleCode.h"
#include "framework/log/Log.h"
#include "framework/package/PackageLoader.h"

namespace Vorlin::Locale {

namespace {

// The is_transparent tag, together with std::equal_to<>, lets find take a string_view directly, so
// a lookup builds no temporary std::string.
struct KeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Dictionary = std::unordered_map<std::string, std::string, KeyHash, std::equal_to<>>;

struct State {
    std::optional<std::string> localeCode;   // the code whose file is loaded
    std::shared_ptr<const Dictionary> dict;  // none until the first successful load
    engine::Event<> onLocalize;
};

// Built on the first call, so code that runs during static initialisation can already subscribe or
// look up.
State& S() {
    static State s;
    return s;
}

// Reads the flat object of texts straight into the dictionary, refusing anything else at the first token
// that does not fit (a nested value, a number, null, a second top-level value), so a bad file costs no more
// than the part read before the fault.
class DictionaryReader final : public nlohmann::json::json_sax_t {
public:
    explicit DictionaryReader(Dictionary& out) : m_out(out) {}

    std::string fault;

    bool null() override { return Refuse("null"); }
    bool boolean(bool) override { return Refuse("a boolean"); }
    bool number_integer(number_integer_t) override { return Refuse("a number"); }
    bool number_unsigned(number_unsigned_t) override { return Refuse("a number"); }
    bool number_float(number_float_t, const string_t&) override { return Refuse("a number"); }
    bool binary(binary_t&) override { return Refuse("binary data"); }
    // Only a value that follows a key inside the object is stored; a bare top-level "abc" arrives
    // at depth 0 and is refused. A repeated key keeps its last text: {"a":"1","a":"2"} leaves "2".
    bool string(string_t& val) override {
        if (m_depth != 1 || !m_haveKey) return Refuse("a text outside the object");
        m_out.insert_or_assign(std::move(m_key), std::move(val));
        m_haveKey = false;
        return true;
    }
    // The first brace arrives at depth 0 and opens the dictionary. In {"a":{}} the second one
    // arrives at depth 1 and is refused, so depth never passes 1.
    bool start_object(std::size_t) override {
        if (m_depth != 0) return Refuse("a nested object");
        m_depth = 1;
        return true;
    }
    bool key(string_t& val) override {
        m_key = std::move(val);
        m_haveKey = true;
        return true;
    }
    bool end_object() override {
        m_depth = 0;
        return true;
    }
    bool start_array(std::size_t) override { return Refuse("an array"); }
    // Cannot be reached, because start_array already stops the parse, but the SAX interface
    // requires an override.
    bool end_array() override { return false; }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::json::exception& ex) override {
        fault = "not JSON at byte " + std::to_string(position) + " (" + ex.what() + ")";
        return false;
    }

private:
    // Returning false from a callback makes the parser stop at once. The pending key decides the
    // wording: {"a":5} gives 'the value of "a" is a number', while a file holding just 5 gives "it
    // holds a number".
    bool Refuse(const char* what) {
        fault = m_haveKey ? "the value of \"" + m_key + "\" is " + what : std::string("it holds ") + what;
        return false;
    }

    Dictionary& m_out;
    std::string m_key;
    int m_depth = 0;
    bool m_haveKey = false;
};

}  // namespace

engine::Event<>& Localization::OnLocalize() {
    return S().onLocalize;
}

bool Localization::Ready() {
    return S().dict != nullptr;
}

std::string Localization::LocaleFile(std::string_view localeCode) {
    std::string path = "Locales/";
    path += localeCode;
    path += ".json";
    return path;
}

std::string Localization::GetLocaleCode() {
    return LocaleCode::GetCode(LocaleCode::kChineseSimplified);
}

void Localization::SetLocaleCode(std::string_view localeCode) {
    // The stored code is that of the last successful load, so a code whose file failed is tried
    // again on the next call. Before the first load nothing is stored and even an empty code goes
    // on to the file.
    if (S().localeCode && *S().localeCode == localeCode) return;
    LoadLocaleFile(std::string(localeCode));
}

void Localization::Reload() {
    // The result is dropped: a caller learns of a failed reload only from the log, or from
    // OnLocalize not being raised.
    LoadLocaleFile(S().localeCode.value_or(std::string()));
}

bool Localization::LoadLocaleFile(const std::string& localeCode) {
    const std::string path = LocaleFile(localeCode);
    const std::optional<std::string> text = Package::PackageLoader::ReadAllText(path);
    if (!text) {
        Log::Error("Load locale file " + path + " failed");
        return false;
    }
    // Parsing fills a separate dictionary, so entries read before a fault never mix with the texts
    // in use.
    auto dict = std::make_shared<Dictionary>();
    DictionaryReader reader(*dict);
    // The last argument asks for strict parsing: anything but white space after the closing brace
    // is reported through parse_error and fails the load.
    const bool parsed = nlohmann::json::sax_parse(*text, &reader, nlohmann::json::input_format_t::json, true);
    if (!parsed) {
        // A damaged file must not cost the player the texts already shown: keep the old dictionary.
        Log::Warn("Locale file " + path + " is not one JSON object of texts: " +
                  (reader.fault.empty() ? std::string("empty") : reader.fault));
        Log::Error("Load locale file " + path + " failed");
        return false;
    }
    // Dictionary and code are both replaced before the event goes out, so a handler that calls Get
    // or LoadedCode already sees the new locale.
    S().dict = std::move(dict);
    S().localeCode = localeCode;
    S().onLocalize.Raise();
    return true;
}

bool Localization::TryGet(std::string_view key, std::string& value) {
    const Dictionary* d = S().dict.get();
    if (!d) return false;
    auto it = d->find(key);
    if (it == d->end()) return false;
    // The output is written only on a hit; on a miss the caller's string keeps what it held.
    value = it->second;
    return true;
}

std::optional<std::string> Localization::Get(std::string_view key) {
    std::string value;
    if (!TryGet(key, value)) return std::nullopt;
    return value;
}

std::string Localization::Get(std::string_view key, std::span<const std::string> args) {
    std::string text;
    if (!TryGet(key, text)) throw std::out_of_range("Localization key '" + std::string(key) + "' not found");
    std::vector<FormatArg> list(args.begin(), args.end());
    return Format(text, std::span<const FormatArg>(list));
}

// The reference is to the live state, so its value changes with the next successful load; copy it
// to compare before and after.
const std::optional<std::string>& Localization::LoadedCode() {
    return S().localeCode;
}

void Localization::ResetForTests() {
    S().localeCode.reset();
    S().dict.reset();
    S().onLocalize.Clear();
}

}  // namespace Vorlin::Locale
