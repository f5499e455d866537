// vorlin-config build SRC OUT_FILE   JSON table sources (a folder of <Table>.json, or one dump) -> file
// vorlin-config dump FILE            file -> one JSON document on stdout
//
// Exit status: 0 done; 1 to 4 the header result of a file that fails its check (InvalidTag, InvalidVersion,
// InvalidType, InvalidData); 65 malformed sources or body; 64 usage; 66 input unreadable; 73 output
// unwritable.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "config/format/Config.h"
#include "config/format/ConfigError.h"
#include "config/format/FileHeader.h"
#include "config/format/FileWriter.h"
#include "config/format/TableJson.h"

namespace {

constexpr int kUsage = 64;
constexpr int kDataError = 65;
constexpr int kNoInput = 66;
constexpr int kCannotCreate = 73;

int Usage() {
    std::cerr << "usage: vorlin-config build SRC_DIR OUT_FILE\n"
                 "       vorlin-config dump FILE\n";
    return kUsage;
}

bool ReadFile(const std::filesystem::path& path, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The file appears whole or not at all: a half-written file would fail every client's header check.
bool WriteFileAtomically(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    const std::filesystem::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

int Build(const std::filesystem::path& source, const std::filesystem::path& outFile) {
    std::vector<std::uint8_t> bytes;
    std::size_t rows = 0;
    try {
        const auto config = table::ReadTableSources(source);
        for (const auto& t : table::Tables())
            rows += config->RowCount(t.id);
        bytes = table::WriteTables(*config);
        // Read it back as the client will, so a file the client refuses is never written.
        table::HeaderResult header;
        if (!table::Config::Load(bytes, &header)) {
            std::cerr << outFile.string()
                      << ": written file fails its own header check: " << table::HeaderResultName(header)
                      << "\n";
            return kDataError;
        }
    } catch (const table::TableSourceError& e) {
        std::cerr << e.what() << "\n";
        return kDataError;
    } catch (const table::ConfigError& e) {
        std::cerr << outFile.string() << ": written file does not load: " << e.what() << "\n";
        return kDataError;
    }
    if (!WriteFileAtomically(outFile, bytes)) {
        std::cerr << outFile.string() << ": cannot be written\n";
        return kCannotCreate;
    }
    std::cout << outFile.string() << ": " << rows << " rows, " << bytes.size() << " bytes\n";
    return 0;
}

int Dump(const std::filesystem::path& file) {
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(file, bytes)) {
        std::cerr << file.string() << ": cannot be read\n";
        return kNoInput;
    }
    try {
        table::HeaderResult header = table::HeaderResult::OK;
        const auto config = table::Config::Load(bytes, &header);
        if (!config) {
            std::cerr << file.string() << ": header check failed: " << table::HeaderResultName(header) << " ("
                      << static_cast<int>(header) << ")\n";
            return static_cast<int>(header);
        }
        std::cout << table::DumpJson(*config);
    } catch (const table::ConfigError& e) {
        std::cerr << file.string() << ": " << e.what() << " (at byte " << e.Offset() << ")\n";
        return kDataError;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2]);
    if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
    return Usage();
}
