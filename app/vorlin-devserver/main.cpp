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

#include "DevServer.h"

namespace {

void Usage(std::FILE* to) {
    std::fprintf(
        to,
        "usage: vorlin-devserver --settings-out FILE [--data DIR | --settings FILE] [--content DIR]\n"
        "                        [--force-update URL] [--preview] [--collectors N] [--quiet]\n"
        "\n"
        "Serves on 127.0.0.1, on free ports: the version check (/check_version.php), the content\n"
        "folders (/content/<version>/<channel>/...), analytics collectors (/health-check), an\n"
        "object-storage endpoint (signed PUTs) and the game-server peer. Writes the client's\n"
        "settings file, pointing at those ports, to --settings-out, then runs until SIGINT or\n"
        "SIGTERM and prints what it served.\n"
        "  --data DIR      the client's read-only data folder (its BuildSettings.json is the base)\n"
        "  --settings FILE the base build-settings file instead\n"
        "  --content DIR   the update content (default: the folder 'content' beside the program)\n");
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path exeDir = std::filesystem::absolute(argv[0]).parent_path();
    devserver::DevServerOptions options;
    options.verbose = true;
    std::filesystem::path settingsOut;
    std::filesystem::path data = exeDir.parent_path() / "vorlin" / "data";
    options.contentRoot = exeDir / "content";
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--settings-out" && hasValue) {
            settingsOut = argv[++i];
        } else if (a == "--data" && hasValue) {
            data = argv[++i];
        } else if (a == "--settings" && hasValue) {
            options.baseSettings = argv[++i];
        } else if (a == "--content" && hasValue) {
            options.contentRoot = argv[++i];
        } else if (a == "--force-update" && hasValue) {
            options.forceUpdateUrl = argv[++i];
        } else if (a == "--collectors" && hasValue) {
            options.analyticsCollectors = std::atoi(argv[++i]);
        } else if (a == "--preview") {
            options.enablePreview = true;
        } else if (a == "--quiet") {
            options.verbose = false;
        } else if (a == "--help" || a == "-h") {
            Usage(stdout);
            return 0;
        } else {
            Usage(stderr);
            return 2;
        }
    }
    if (settingsOut.empty()) {
        Usage(stderr);
        return 2;
    }
    if (options.baseSettings.empty()) options.baseSettings = data / "BuildSettings.json";

    // Every server thread inherits this mask, so the signals reach the sigwait below only.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    try {
        devserver::DevServer server(options);
        server.WriteClientSettings(settingsOut);
        std::fprintf(stderr,
                     "vorlin-devserver: api %s, content %s, storage %s, game server %s, %zu analytics "
                     "collector(s); client settings in %s\n",
                     server.ApiUrl().c_str(), server.ContentUrl().c_str(), server.StorageUrl().c_str(),
                     server.GameServerUrl().c_str(), server.AnalyticsUrls().size(), settingsOut.c_str());
        int signal = 0;
        sigwait(&stopSignals, &signal);
        std::fprintf(stderr, "vorlin-devserver: stopping (%s); served %s\n", strsignal(signal),
                     server.Summary().c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vorlin-devserver: %s\n", e.what());
        return 1;
    }
    return 0;
}
