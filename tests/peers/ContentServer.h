// The loopback content server: folders served under base paths, with faults injected per request path.
#pragma once

#include <filesystem>
#include <string>

#include "peers/HttpPeer.h"

namespace vtest {

/// What goes wrong for one request path. Faults combine: a stall before a truncated body, for example.
struct ContentFault {
    bool notFound = false;  ///< always 404
    int failTimes = 0;      ///< the first failTimes requests answer failStatus, later ones are served
    int failStatus = 500;
    double stallSeconds = 0;  ///< waits this long before answering (past the client's time-out)
    long truncateAfter = -1;  ///< sends only this many bytes of the file, then drops the connection
    bool alter = false;       ///< flips every bit of the middle byte (same length, different hash)

    static ContentFault NotFound() { return {.notFound = true}; }
    static ContentFault Fail(int times, int status = 500) {
        return {.failTimes = times, .failStatus = status};
    }
    static ContentFault Stall(double seconds) { return {.stallSeconds = seconds}; }
    static ContentFault Truncate(long keepBytes) { return {.truncateAfter = keepBytes}; }
    static ContentFault Alter() { return {.alter = true}; }
};

/// GET and HEAD of "<base>/<relative path>" answer the file at "<folder>/<relative path>" of the folder
/// mounted at that base ("/1.0.1/TapTap" -> a folder), 404 for anything else. Paths that climb out of the
/// folder are refused. Started by the constructor on 127.0.0.1 at an ephemeral port.
class ContentServer : public HttpPeer {
public:
    ContentServer();
    ~ContentServer() override;

    /// `base` starts with "/" (or is "" for the root); a later mount of the same base replaces it.
    void Mount(const std::string& base, const std::filesystem::path& folder);

    /// Faults are keyed by the full request path, e.g. "/1.0.1/TapTap/Packages.manifest".
    void SetFault(const std::string& path, const ContentFault& fault);
    void ClearFaults();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace vtest
