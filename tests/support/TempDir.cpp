/*
 * Gives a test its own scratch folder and finds the repository and build folders through
 * environment variables. Writes go below the scratch folder, which the destructor removes.
 */
#include "support/TempDir.h"

#include "support/Bytes.h"

#include <cstdlib>
#include <random>
#include <system_error>

namespace vtest {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        auto p = base / ("vorlin-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::error_code ec;
        // False when the name is already taken, which leads to another draw; m_path is set only
        // for a folder created here.
        if (std::filesystem::create_directory(p, ec)) {
            m_path = p;
            return;
        }
    }
}

std::filesystem::path TempDir::Write(const std::filesystem::path& relative, std::string_view bytes) const {
    return WriteFile(m_path / relative, bytes);
}

TempDir::~TempDir() {
    std::error_code ec;
    // A failed removal is reported in ec instead of being thrown out of the destructor.
    std::filesystem::remove_all(m_path, ec);
}

std::filesystem::path SourceDir() {
    const char* s = std::getenv("VORLIN_SOURCE_DIR");
    return s ? std::filesystem::path(s) : std::filesystem::current_path();
}

std::filesystem::path BinaryDir() {
    const char* s = std::getenv("VORLIN_BINARY_DIR");
    return s ? std::filesystem::path(s) : std::filesystem::current_path();
}

}  // namespace vtest
