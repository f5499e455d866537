// vorlin-config build SRC OUT_FILE   JSON table sources (a folder of <Table>.json, or one dump) -> file
// vorlin-config dump FILE            file -> one JSON document on stdout
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "Cli.h"
#include "config/format/Config.h"
#include "config/format/ConfigError.h"
#include "config/format/FileHeader.h"
#include "config/format/FileWriter.h"
#include "config/format/TableJson.h"
#include "framework/package/ZipArchive.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: vorlin-config build SRC OUT_FILE\n"
    "       vorlin-config dump FILE\n"
    "       vorlin-config --help | --version\n"
    "\n"
    "  build  writes the configuration file OUT_FILE from the JSON table sources SRC: a folder of\n"
    "         <Table>.json files, or one document shaped like a dump; the file is read back as the\n"
    "         client reads it before it replaces OUT_FILE\n"
    "  dump   prints the configuration file FILE as one JSON document (which build reads back into\n"
    "         the same file)\n"
    "Exit status: 0 done, 1 failed (sources or file malformed, unreadable, unwritable), 2 bad arguments.\n";

const vorlin::cli::Program kProgram("vorlin-config", kUsage);

// The client reads the file through one package entry; nothing larger ever reaches it.
static_assert(table::kMaxFileBytes == Vorlin::Package::ZipArchive::kMaxEntrySize);

// Replaces the content of `out`. Reaching the end of the file is normal, so only bad(), a real
// read error, counts as failure; an empty file succeeds with no bytes.
bool ReadFile(const fs::path& path, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The file appears whole or not at all: a half-written file would fail every client's header check.
bool WriteFileAtomically(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    // An error here is not examined: if the folder is still missing, opening the temporary file
    // below fails and reports it.
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    // The temporary file sits beside its target, "x.bin.tmp" for "x.bin", so the rename stays
    // within one folder and does not have to cross file systems.
    const fs::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Buffered bytes may fail only when they reach the disk, for example when it is full.
        // Flushing before the test brings that error out while the old target is still untouched.
        out.flush();
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            return false;
        }
    }
    // The stream has been closed by the end of its block, so the complete file is what gets
    // renamed. An existing target is replaced in this one step, and a failed rename removes the
    // temporary file.
    fs::rename(tmp, path, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

// Converts in memory first and touches the disk last: sources to tables, tables to bytes, bytes
// through the loader, and then the write. A failure in an earlier step leaves an existing output
// file as it was.
int Build(const fs::path& source, const fs::path& outFile) {
    std::error_code ec;
    // A folder goes straight to ReadTableSources. Anything else must first pass the readable-file
    // check, where an empty string means no objection.
    if (!fs::is_directory(source, ec)) {
        if (std::string why = table::CheckReadableFile(source); !why.empty())
            return kProgram.Fail(source.string() + ": " + why);
    }
    std::vector<std::uint8_t> bytes;
    std::size_t rows = 0;
    try {
        const auto config = table::ReadTableSources(source);
        for (const auto& t : table::Tables())
            rows += config->RowCount(t.id);
        bytes = table::WriteTables(*config);
        // Read it back as the client will, so a file the client refuses is never written.
        table::HeaderResult header;
        // Load reports problems in two ways: a refused header gives a null result with the reason
        // in `header`, while damage found elsewhere throws ConfigError, caught below.
        if (!table::Config::Load(bytes, &header))
            return kProgram.Fail(outFile.string() + ": written file fails its own header check: " +
                                 table::HeaderResultName(header));
    } catch (const table::TableSourceError& e) {
        return kProgram.Fail(e.what());
    } catch (const table::ConfigError& e) {
        return kProgram.Fail(outFile.string() + ": written file does not load: " + e.what());
    }
    if (!WriteFileAtomically(outFile, bytes)) return kProgram.Fail(outFile.string() + ": cannot be written");
    std::cout << kProgram.Name() << ": " << outFile.string() << ": " << rows << " rows, " << bytes.size()
              << " bytes\n";
    return 0;
}

// Standard output receives the JSON document and nothing else, so it can be redirected to a file
// and given back to build. Problems go to standard error through Fail.
int Dump(const fs::path& file) {
    if (std::string why = table::CheckReadableFile(file); !why.empty())
        return kProgram.Fail(file.string() + ": " + why);
    std::vector<std::uint8_t> bytes;
    // The check above gives a precise reason where it can; this covers a file that still fails to
    // open or breaks off during reading.
    if (!ReadFile(file, bytes)) return kProgram.Fail(file.string() + ": cannot be read");
    try {
        table::HeaderResult header = table::HeaderResult::OK;
        const auto config = table::Config::Load(bytes, &header);
        if (!config)
            return kProgram.Fail(file.string() + ": not a configuration file: the header check failed (" +
                                 table::HeaderResultName(header) + ")");
        std::cout << table::DumpJson(*config);
    } catch (const table::ConfigError& e) {
        // The offset tells where in the file the loader gave up, which helps to find the damage.
        return kProgram.Fail(file.string() + ": not a configuration file, or a damaged one: " + e.what() +
                             " (at byte " + std::to_string(e.Offset()) + ")");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (kProgram.Answer(argc, argv)) return 0;
    // Program name dropped, so args[0] is the command. The counts tested below include it: "build
    // SRC OUT_FILE" makes 3 and "dump FILE" makes 2.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return kProgram.UsageError("no command given");
    if (args[0] == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (args[0] == "build") {
        if (args.size() != 3) return kProgram.UsageError("build takes SRC and OUT_FILE");
        return Build(args[1], args[2]);
    }
    if (args[0] == "dump") {
        if (args.size() != 2) return kProgram.UsageError("dump takes FILE");
        return Dump(args[1]);
    }
    return kProgram.UsageError("unknown command " + args[0]);
}
