// The local dev server: every service the client talks to at start-up, on loopback ports of its own.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace devserver {

struct DevServerOptions {
    /// The build-settings file the client was built with (app version, channel, hash salt, storage key
    /// pair). Its key pair is the one the storage endpoint checks.
    std::filesystem::path baseSettings;
    /// Served under "/content": "<version or Preview>/<channel>/" folders holding "Packages.manifest.hash",
    /// "Packages.manifest" and "Packages/". May be empty (every content request answers 404).
    std::filesystem::path contentRoot;
    /// Collectors started (each answers "/health-check"); the first answers a little later than the
    /// others, so the client's choice of the fastest is visible. At least 1.
    int analyticsCollectors = 2;
    /// When not empty, the version check demands a store update at this address.
    std::string forceUpdateUrl;
    /// The version check's "enablePreview".
    bool enablePreview = false;
    /// Print one line per version check, upload and game session to standard error.
    bool verbose = false;
};

/// Starts on construction: a content and API server (POST "/check_version.php", GET "/content/..."),
/// analytics collectors, an object-storage endpoint that checks request signatures and the game-server
/// peer (echo). Stops on destruction. Throws std::runtime_error when a port cannot be bound or the base
/// settings cannot be read.
///
/// The version check answers {"enablePreview": <bool>, "gameServer": "ws://127.0.0.1:<port>/"} and, when
/// asked to, "updateUrl".
class DevServer {
public:
    explicit DevServer(DevServerOptions options);
    ~DevServer();
    DevServer(const DevServer&) = delete;
    DevServer& operator=(const DevServer&) = delete;

    /// The base settings with every address pointed at this server: "ApiUrl", "ContentUrl",
    /// "AnalyticsServerList" and "StorageEndpoint" (one JSON object, keys in the base file's order).
    std::string ClientSettingsJson() const;
    /// Writes ClientSettingsJson() to `file` (through a temporary file and a rename).
    void WriteClientSettings(const std::filesystem::path& file) const;

    std::string ApiUrl() const;
    std::string ContentUrl() const;  ///< ends with "/"
    std::vector<std::string> AnalyticsUrls() const;
    std::string StorageUrl() const;
    std::string GameServerUrl() const;

    int VersionChecks() const;
    /// Events the collectors received (health checks not counted).
    int AnalyticsPosts() const;
    /// The names of the events the collectors received, oldest first; a launch step as "launch:<step>".
    std::vector<std::string> AnalyticsEvents() const;
    int ContentRequests() const;
    /// Objects stored by the storage endpoint / requests it refused.
    int StoredObjects() const;
    int RefusedUploads() const;
    /// Game sessions opened (handshakes accepted).
    int GameSessions() const;
    /// What was served: counts, then the events the collectors received.
    std::string Summary() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace devserver
