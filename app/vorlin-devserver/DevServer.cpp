#include "DevServer.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "peers/AnalyticsCollector.h"
#include "peers/ContentServer.h"
#include "peers/GameServerPeer.h"
#include "peers/ObjectStoragePeer.h"

namespace devserver {

namespace {

using Json = nlohmann::ordered_json;

// The first collector answers its health check this much later than the others.
constexpr double kSlowCollectorSeconds = 0.15;

// Parsing runs with exceptions off, so malformed JSON comes back as a discarded value and gets the
// same message, naming the file, as valid JSON that is not an object. The ordered JSON type keeps
// the keys in file order for ClientSettingsJson.
Json ReadSettings(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the build settings " + file.string());
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw std::runtime_error("the build settings " + file.string() + " are not one JSON object");
    return j;
}

// A missing key and a value that is not a string both give an empty string, so the caller needs no
// separate check.
std::string Text(const Json& settings, const char* key) {
    auto it = settings.find(key);
    return it != settings.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

// Members are destroyed in reverse order, so the options and settings outlast the peers declared
// after them. Keep them first: the version-check handler reads the options on each request.
struct DevServer::Impl {
    DevServerOptions options;
    Json settings;
    vtest::ContentServer api;
    std::vector<std::unique_ptr<vtest::AnalyticsCollector>> collectors;
    std::unique_ptr<vtest::ObjectStoragePeer> storage;
    vtest::GameServerPeer game;
};

DevServer::DevServer(DevServerOptions options) : m_impl(std::make_unique<Impl>()) {
    Impl& s = *m_impl;
    s.options = std::move(options);
    s.settings = ReadSettings(s.options.baseSettings);

    // If this or a later step throws, ~DevServer does not run, because construction never
    // finished; m_impl still destroys the peers created so far.
    if (!s.game.Start()) throw std::runtime_error("cannot listen for the game server on 127.0.0.1");
    // A dev server runs for hours: keep no copy of every byte the clients sent, which nothing here reads.
    s.game.With([](vtest::GameServer& g) { g.KeepHistory(false); });
    // Zero or a negative count still starts one collector. The delay applies only when there is a
    // choice to make: three collectors get 0.15, 0 and 0 seconds, a single one gets 0.
    const int collectors = std::max(1, s.options.analyticsCollectors);
    for (int i = 0; i < collectors; ++i)
        s.collectors.push_back(std::make_unique<vtest::AnalyticsCollector>(
            i == 0 && collectors > 1 ? kSlowCollectorSeconds : 0.0));
    // The peer refuses every upload when the build has no usable key pair, as a real service would.
    s.storage = std::make_unique<vtest::ObjectStoragePeer>(Text(s.settings, "StorageAccessKeyId"),
                                                           Text(s.settings, "StorageAccessKeySecret"));

    if (!s.options.contentRoot.empty()) s.api.Mount("/content", s.options.contentRoot);
    // Taken once the game peer has started, and copied into the handler, so each version check
    // gives the same address.
    const std::string gameUrl = GameServerUrl();
    // The handler keeps `this`, so the object must stay where it is; the deleted copy operations
    // also rule out moving it.
    s.api.Route("POST", "/check_version.php", [this, gameUrl](const vtest::PeerRequest& req) {
        Json reply = Json::object();
        // The key is left out altogether when no update is forced, rather than sent as an empty
        // string.
        if (!m_impl->options.forceUpdateUrl.empty()) reply["updateUrl"] = m_impl->options.forceUpdateUrl;
        reply["enablePreview"] = m_impl->options.enablePreview;
        reply["gameServer"] = gameUrl;
        if (m_impl->options.verbose) {
            // Parameters the client did not send are logged as "(none)", which sets them apart
            // from ones sent empty.
            auto field = [&req](const char* name) {
                auto it = req.params.find(name);
                return it != req.params.end() ? it->second : std::string("(none)");
            };
            std::fprintf(stderr, "vorlin-devserver: version check appVersion=%s appStore=%s\n",
                         field("appVersion").c_str(), field("appStore").c_str());
        }
        vtest::PeerResponse r;
        r.body = reply.dump();
        r.contentType = "application/json";
        return r;
    });
}

DevServer::~DevServer() {
    // Peers stop in their own destructors; the game server first, so no session outlives the rest.
    m_impl->game.Stop();
}

std::string DevServer::ApiUrl() const {
    return m_impl->api.BaseUrl();
}

std::string DevServer::ContentUrl() const {
    return m_impl->api.BaseUrl("/content/");
}

std::vector<std::string> DevServer::AnalyticsUrls() const {
    std::vector<std::string> urls;
    for (const auto& c : m_impl->collectors)
        urls.push_back(c->BaseUrl());
    return urls;
}

std::string DevServer::StorageUrl() const {
    return m_impl->storage->BaseUrl();
}

std::string DevServer::GameServerUrl() const {
    return m_impl->game.Url("/");
}

std::string DevServer::ClientSettingsJson() const {
    // Works on a copy, so the base settings stay as read. Assigning to an existing key keeps its
    // position; a key the base file lacks is added at the end.
    Json j = m_impl->settings;
    j["ApiUrl"] = ApiUrl();
    j["ContentUrl"] = ContentUrl();
    std::string list;
    // The addresses are joined into one string with single spaces: two collectors A and B give "A
    // B", with no space at either end.
    for (const std::string& url : AnalyticsUrls())
        list += (list.empty() ? "" : " ") + url;
    j["AnalyticsServerList"] = list;
    j["StorageEndpoint"] = StorageUrl();
    return j.dump(2) + "\n";
}

// A client that reads the settings while they are being written sees the old file or the new one,
// not part of one. Both a failed write and a failed rename throw.
void DevServer::WriteClientSettings(const std::filesystem::path& file) const {
    const std::filesystem::path temp = file.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << ClientSettingsJson();
        // Flushing inside the condition makes a write error show before the rename; the block then
        // closes the file.
        if (!out.flush()) throw std::runtime_error("cannot write " + temp.string());
    }
    std::filesystem::rename(temp, file);
}

int DevServer::VersionChecks() const {
    return m_impl->api.RequestCount("/check_version.php");
}

// Counts posts, not the records inside them: one post with five records adds 1 here and up to five
// names to AnalyticsEvents.
int DevServer::AnalyticsPosts() const {
    int n = 0;
    for (const auto& c : m_impl->collectors)
        n += static_cast<int>(c->Received().size());
    return n;
}

// Goes through the collectors one after another, and within each through its posts in the order
// Received gives them. A body that is not JSON or has no "records" array is passed over, as is a
// record that is not an object.
std::vector<std::string> DevServer::AnalyticsEvents() const {
    std::vector<std::string> events;
    for (const auto& c : m_impl->collectors)
        for (const vtest::PeerRequest& post : c->Received()) {
            const Json body = Json::parse(post.body, nullptr, false);
            if (!body.is_object() || !body.contains("records") || !body["records"].is_array()) continue;
            for (const Json& record : body["records"]) {
                if (!record.is_object()) continue;
                // "event" is preferred, then "type", then "?". A string "launch_step" in the
                // properties replaces whichever was found:
                // {"event":"start","properties":{"launch_step":"login"}} is listed as
                // "launch:login".
                std::string name = record.value("event", record.value("type", std::string("?")));
                const auto props = record.find("properties");
                if (props != record.end() && props->is_object() && props->contains("launch_step") &&
                    (*props)["launch_step"].is_string())
                    name = "launch:" + (*props)["launch_step"].get<std::string>();
                events.push_back(std::move(name));
            }
        }
    return events;
}

int DevServer::ContentRequests() const {
    // Whatever reached the API server and was not a version check counts as content: 10 requests
    // with 3 checks give 7.
    return m_impl->api.TotalRequests() - VersionChecks();
}

int DevServer::StoredObjects() const {
    return static_cast<int>(m_impl->storage->Objects().size());
}

int DevServer::RefusedUploads() const {
    return static_cast<int>(m_impl->storage->Refusals().size());
}

int DevServer::GameSessions() const {
    return static_cast<int>(m_impl->game.With([](vtest::GameServer& g) { return g.SessionIds().size(); }));
}

// Each figure is a separate query, so while clients are active the numbers may belong to slightly
// different moments.
std::string DevServer::Summary() const {
    std::ostringstream out;
    out << "version checks " << VersionChecks() << ", content requests " << ContentRequests()
        << ", analytics posts " << AnalyticsPosts() << ", uploads stored " << StoredObjects() << " (refused "
        << RefusedUploads() << "), game sessions " << GameSessions();
    const std::vector<std::string> events = AnalyticsEvents();
    if (!events.empty()) {
        out << "\nanalytics events:";
        for (const std::string& e : events)
            out << " " << e;
    }
    return out.str();
}

}  // namespace devserver
