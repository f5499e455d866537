// Fixture of the locale suites: installed packages with locale files, a fresh dictionary, a player.
#pragma once

#include <map>
#include <string>

#include "engine/core/Player.h"
#include "framework/locale/Localization.h"
#include "framework/package/PackageTestKit.h"

namespace vtest {

class LocaleTest : public PackageTest {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        Vorlin::Locale::Localization::ResetForTests();
    }
    void TearDown() override {
        Vorlin::Locale::Localization::ResetForTests();
        PackageTest::TearDown();
    }

    /// Installs one package set holding `files` (logical path -> content) and forgets packages opened before.
    void InstallLocales(const std::map<std::string, std::string>& files) {
        Vorlin::Package::PackageLoader::Reset();
        Install(files);
    }

    engine::Player player;
};

}  // namespace vtest
