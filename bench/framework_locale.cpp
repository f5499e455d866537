// Loading a 2 MB locale file from the packages into the dictionary, against a bare nlohmann-json parse of
// the same text in the same run; and re-rendering 1,000 enabled labels on OnLocalize, against the bare
// lookups and string copies that the labels' work comes down to.
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/platform/Application.h"
#include "engine/ui/Text.h"
#include "framework/locale/Localization.h"
#include "framework/locale/LocalizedText.h"
#include "framework/package/BuildSettings.h"
#include "framework/package/PackageConfigBuilder.h"
#include "framework/package/PackageLoader.h"
#include "framework/package/PackageWriter.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using namespace Vorlin;
using Vorlin::Locale::Localization;
using Vorlin::Locale::LocalizedText;

namespace {

constexpr std::size_t kLocaleBytes = 2u << 20;
constexpr int kLabels = 1000;

std::string Key(int i) {
    return "ui_text_" + std::to_string(i);
}

// A locale as designers write them: short keys, texts of a few words, some with placeholders and markup.
std::string MakeLocale(const char* flavour) {
    std::string json = "{\n";
    for (int i = 0; json.size() < kLocaleBytes; ++i) {
        if (i) json += ",\n";
        json += "  \"" + Key(i) + "\": \"" + flavour + " text number " + std::to_string(i);
        json += i % 3 == 0 ? " for {0} with <color=#ffcc00>{1}</color> gold\"" : " shown on a panel\"";
    }
    json += "\n}\n";
    return json;
}

struct Fixture {
    vtest::TempDir tmp;
    fs::path root = tmp.Path();
    std::string text;

    Fixture() {
        std::ofstream(root / Package::BuildSettings::kFileName)
            << R"({"AppVersion": "1.0.0", "HashSaltPrefix": "benchsalt"})";
        Package::BuildSettings::SetPath((root / Package::BuildSettings::kFileName).string());
        engine::Application::SetPersistentDataPath(root);
        Package::PackageConfigBuilder::RefreshHashSalt();

        text = MakeLocale("A");
        const std::string other = MakeLocale("B");
        Package::PackageWriter writer;
        writer.AddFile("Locales/a.json", std::vector<std::uint8_t>(text.begin(), text.end()));
        writer.AddFile("Locales/b.json", std::vector<std::uint8_t>(other.begin(), other.end()));
        const auto manifest = writer.Write(root.string(), "1.0.0", "1.0.0.1");
        Package::PackageLoader::PackageManifest = std::make_shared<Package::PackageManifest>(manifest);
    }
};

Fixture& F() {
    static Fixture f;
    return f;
}

// The whole load as the client does it: the text out of the (already open) package, then the dictionary.
void BM_Localization_Load2MB(benchmark::State& state) {
    F();
    bool flip = false;
    for (auto _ : state) {
        Localization::SetLocaleCode((flip = !flip) ? "a" : "b");
        benchmark::DoNotOptimize(Localization::Ready());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(F().text.size()));
}
BENCHMARK(BM_Localization_Load2MB)->Unit(benchmark::kMillisecond);

// The text alone out of the package, to split the load above into reading and parsing.
void BM_PackageLoader_ReadAllText2MB(benchmark::State& state) {
    F();
    for (auto _ : state)
        benchmark::DoNotOptimize(Package::PackageLoader::ReadAllText("Locales/a.json"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(F().text.size()));
}
BENCHMARK(BM_PackageLoader_ReadAllText2MB)->Unit(benchmark::kMillisecond);

// The reference: nlohmann-json's own parse of the same text, already in memory, into its DOM.
void BM_NlohmannParse2MB(benchmark::State& state) {
    const std::string& text = F().text;
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_NlohmannParse2MB)->Unit(benchmark::kMillisecond);

// 1,000 enabled labels, a third of them with two arguments, re-rendered by one OnLocalize.
void BM_OnLocalize_1000Labels(benchmark::State& state) {
    F();
    engine::Player player;
    Localization::SetLocaleCode("a");
    for (int i = 0; i < kLabels; ++i) {
        engine::GameObject* go = engine::GameObject::Create("Label" + std::to_string(i));
        go->AddComponent<engine::Text>();
        auto* label = go->AddComponent<LocalizedText>();
        if (i % 3 == 0)
            label->Format(Key(i), std::vector<std::string>{"Ann", "120"});
        else
            label->SetKey(Key(i));
    }
    for (auto _ : state)
        Localization::OnLocalize().Raise();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLabels);
}
BENCHMARK(BM_OnLocalize_1000Labels)->Unit(benchmark::kMicrosecond);

// The reference for the labels: the same 1,000 hash lookups and copies into strings, nothing else.
void BM_BareLookups_1000(benchmark::State& state) {
    std::unordered_map<std::string, std::string> dict;
    const nlohmann::json parsed = nlohmann::json::parse(F().text);
    for (auto& [k, v] : parsed.items())
        dict.emplace(k, v.get<std::string>());
    std::vector<std::string> keys, shown(kLabels);
    for (int i = 0; i < kLabels; ++i)
        keys.push_back(Key(i));
    for (auto _ : state) {
        for (int i = 0; i < kLabels; ++i)
            shown[static_cast<size_t>(i)] = dict.find(keys[static_cast<size_t>(i)])->second;
        benchmark::DoNotOptimize(shown.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kLabels);
}
BENCHMARK(BM_BareLookups_1000)->Unit(benchmark::kMicrosecond);

}  // namespace
