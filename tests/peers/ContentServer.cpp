/*
 * Serves files from mounted folders and applies the fault set for the exact request path. One
 * fallback handler does the work: under the mutex it copies the fault, uses up one scheduled
 * failure and picks the file, then it reads and answers without the lock. Mount, SetFault and
 * ClearFaults change the same maps under that mutex, so they may be called while requests are
 * running.
 */
#include "peers/ContentServer.h"

#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>

namespace vtest {

struct ContentServer::State {
    std::mutex mutex;
    std::map<std::string, std::filesystem::path> mounts;
    std::map<std::string, ContentFault> faults;
    std::map<std::string, int> failuresLeft;
};

namespace {

// A directory or missing path gives false, which becomes a 404; an empty file is a success.
bool ReadFile(const std::filesystem::path& p, std::string& out) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) return false;
    std::ifstream in(p, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return static_cast<bool>(in) || in.eof();
}

bool IsSafeRelative(const std::string& rel) {
    // A leading slash is refused because joining a folder with an absolute path discards the
    // folder.
    if (rel.empty() || rel.front() == '/') return false;
    // The test is per path component, so "a..b" passes while "a/../b" does not.
    for (const auto& part : std::filesystem::path(rel)) {
        if (part == ".." || part == ".") return false;
    }
    return true;
}

PeerResponse NotFound() {
    PeerResponse r;
    r.status = 404;
    r.body = "not found";
    r.contentType = "text/plain";
    return r;
}

}  // namespace

ContentServer::ContentServer() : m_state(std::make_unique<State>()) {
    Fallback([this](const PeerRequest& req) -> PeerResponse {
        if (req.method != "GET" && req.method != "HEAD") return NotFound();
        ContentFault fault;
        bool failNow = false;
        std::filesystem::path file;
        {
            std::lock_guard lock(m_state->mutex);
            if (auto it = m_state->faults.find(req.path); it != m_state->faults.end()) {
                fault = it->second;
                int& left = m_state->failuresLeft[req.path];
                if (left > 0) {
                    --left;
                    failNow = true;
                }
            }
            // The longest mounted base that prefixes the path wins.
            size_t best = 0;
            bool found = false;
            // With "/a" and "/a/b" mounted, "/a/b/c.txt" matches both and the second wins with 4
            // characters against 2. The slash test keeps "/a" from matching "/ab/c".
            for (const auto& [base, folder] : m_state->mounts) {
                if (req.path.size() > base.size() + 1 && req.path.compare(0, base.size(), base) == 0 &&
                    req.path[base.size()] == '/' && (!found || base.size() >= best)) {
                    const std::string rel = req.path.substr(base.size() + 1);
                    if (!IsSafeRelative(rel)) continue;
                    best = base.size();
                    found = true;
                    file = folder / rel;
                }
            }
        }
        PeerResponse r;
        if (fault.notFound) {
            r = NotFound();
        } else if (failNow) {
            r.status = fault.failStatus;
            r.body = "injected failure";
            r.contentType = "text/plain";
        } else if (file.empty() || !ReadFile(file, r.body)) {
            r = NotFound();
        } else {
            // A 5-byte file has byte 2 inverted; an empty one has nothing to alter.
            if (fault.alter && !r.body.empty())
                r.body[r.body.size() / 2] = static_cast<char>(~r.body[r.body.size() / 2]);
            r.truncateAfter = fault.truncateAfter;
        }
        // Set after the branches, so a stall also delays a 404 or an injected failure.
        r.delaySeconds = fault.stallSeconds;
        return r;
    });
    if (!Start()) throw std::runtime_error("ContentServer: cannot listen on 127.0.0.1");
}

ContentServer::~ContentServer() {
    Stop();
}

void ContentServer::Mount(const std::string& base, const std::filesystem::path& folder) {
    std::lock_guard lock(m_state->mutex);
    std::string b = base;
    // The lookup expects the slash after the base, so "/" is stored as "" and then matches every
    // path that begins with a slash.
    while (!b.empty() && b.back() == '/')
        b.pop_back();
    m_state->mounts[b] = folder;
}

void ContentServer::SetFault(const std::string& path, const ContentFault& fault) {
    std::lock_guard lock(m_state->mutex);
    m_state->faults[path] = fault;
    m_state->failuresLeft[path] = fault.failTimes;
}

void ContentServer::ClearFaults() {
    std::lock_guard lock(m_state->mutex);
    m_state->faults.clear();
    m_state->failuresLeft.clear();
}

}  // namespace vtest
