// vorlin-devserver: the services of the client's start-up on loopback, until SIGINT or SIGTERM.
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include "Cli.h"
#include "DevServer.h"

namespace {

constexpr const char* kUsage =
    "usage: vorlin-devserver --settings-out FILE [--data DIR | --settings FILE] [--content DIR]\n"
    "                        [--force-update URL] [--preview] [--collectors N] [--quiet]\n"
    "       vorlin-devserver --help | --version\n"
    "\n"
    "Serves on 127.0.0.1, on free ports: the version check (/check_version.php), the content\n"
    "folders (/content/<version>/<channel>/...), analytics collectors (/health-check), an\n"
    "object-storage endpoint (signed PUTs) and the game-server peer. Writes the client's\n"
    "settings file, pointing at those ports, to --settings-out, then runs until SIGINT or\n"
    "SIGTERM and prints what it served.\n"
    "  --settings-out FILE  where the client's settings are written (required)\n"
    "  --data DIR           the client's read-only data folder, whose BuildSettings.json is the base\n"
    "                       (default: ../vorlin/data beside the program)\n"
    "  --settings FILE      the base build-settings file instead\n"
    "  --content DIR        the update content, <version or Preview>/<channel>/ folders (default: the\n"
    "                       folder 'content' beside the program); it must exist\n"
    "  --force-update URL   the version check demands a store update at URL\n"
    "  --preview            the version check answers \"enablePreview\": true\n"
    "  --collectors N       analytics collectors to start, 1 to 16 (default: 2)\n"
    "  --quiet              no line per version check, upload and game session\n"
    "Exit status: 0 stopped by a signal, 1 could not start, 2 bad arguments.\n";

const vorlin::cli::Program kProgram("vorlin-devserver", kUsage);

// Kept as long long to match ParseInteger's result, so the range is checked before the value is
// narrowed to int.
constexpr long long kMaxCollectors = 16;

}  // namespace

// Works in a fixed order: arguments, folder checks, signal mask, server, settings file, and then
// the wait for a signal. Bad arguments end with status 2, a missing folder or a failed start with
// 1.
int main(int argc, char** argv) {
    if (kProgram.Answer(argc, argv)) return 0;
    // A relative argv[0] is resolved against the current directory. For
    // /opt/vorlin-devserver/vorlin-devserver the defaults become /opt/vorlin-devserver/content for
    // the content and /opt/vorlin/data for the data folder.
    const std::filesystem::path exeDir = std::filesystem::absolute(argv[0]).parent_path();
    devserver::DevServerOptions options;
    // The program logs unless told otherwise, while the options struct itself starts out quiet;
    // --quiet sets it back.
    options.verbose = true;
    std::filesystem::path settingsOut;
    std::filesystem::path data = exeDir.parent_path() / "vorlin" / "data";
    options.contentRoot = exeDir / "content";
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        // One check covers each option that takes a value, so the branches below can read
        // argv[++i] without testing the end again. A new option with a value must be added to this
        // list too.
        const bool takesValue = a == "--settings-out" || a == "--data" || a == "--settings" ||
                                a == "--content" || a == "--force-update" || a == "--collectors";
        if (takesValue && i + 1 >= argc) return kProgram.UsageError(std::string(a) + " needs a value");
        if (a == "--settings-out") {
            settingsOut = argv[++i];
        } else if (a == "--data") {
            data = argv[++i];
        } else if (a == "--settings") {
            options.baseSettings = argv[++i];
        } else if (a == "--content") {
            options.contentRoot = argv[++i];
        } else if (a == "--force-update") {
            options.forceUpdateUrl = argv[++i];
        } else if (a == "--collectors") {
            long long n = 0;
            // The index has already moved on when the message is built, so argv[i] there is the
            // rejected value: "--collectors 0" reports "0". The bounds are tested before the cast
            // to int below.
            if (!vorlin::cli::ParseInteger(argv[++i], n) || n < 1 || n > kMaxCollectors)
                return kProgram.UsageError("--collectors needs a whole number from 1 to " +
                                           std::to_string(kMaxCollectors) + ", not \"" + argv[i] + "\"");
            options.analyticsCollectors = static_cast<int>(n);
        } else if (a == "--preview") {
            options.enablePreview = true;
        } else if (a == "--quiet") {
            options.verbose = false;
        } else {
            return kProgram.UsageError("unknown option " + std::string(a));
        }
    }
    // Checked after the loop, since the options may come in any order.
    if (settingsOut.empty()) return kProgram.UsageError("--settings-out is required");
    std::error_code ec;
    // An error while looking counts as no folder. The library accepts an empty content path, but
    // here it fails this test, so the program does not start without content.
    if (!std::filesystem::is_directory(options.contentRoot, ec))
        return kProgram.Fail("no content folder " + options.contentRoot.string());
    // Filled in last, so --settings wins over --data wherever either stands on the line.
    if (options.baseSettings.empty()) options.baseSettings = data / "BuildSettings.json";

    // Every server thread inherits this mask, so the signals reach the sigwait below only.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Must come before the DevServer is constructed, because threads copy the mask of the thread
    // that creates them. A signal that arrives during start-up stays pending and is picked up by
    // sigwait, so the program still stops in the normal way.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        devserver::DevServer server(options);
        // The addresses exist only once the server runs. Writing the file at this point also means
        // that a script waiting for it to appear finds the services already listening.
        server.WriteClientSettings(settingsOut);
        std::fprintf(stderr,
                     "vorlin-devserver: api %s, content %s, storage %s, game server %s, %zu analytics "
                     "collector(s); client settings in %s\n",
                     server.ApiUrl().c_str(), server.ContentUrl().c_str(), server.StorageUrl().c_str(),
                     server.GameServerUrl().c_str(), server.AnalyticsUrls().size(), settingsOut.c_str());
        int signal = 0;
        // Takes one of the blocked signals as a return value and not through a handler, so the
        // code that follows is ordinary code, free to print and allocate.
        sigwait(&stopSignals, &signal);
        // The summary is taken while the server still exists; leaving the try block then destroys
        // it and stops the peers.
        std::fprintf(stderr, "vorlin-devserver: stopping (%s); served %s\n", strsignal(signal),
                     server.Summary().c_str());
    } catch (const std::exception& e) {
        return kProgram.Fail(e.what());
    }
    return 0;
}
