/*
 * Serves file contents out of one root folder: a caller's name is first turned into a path through
 * addresses.json, then checked, then read whole as bytes. Both JSON indexes are loaded on first
 * use and kept in mutable members, so const calls fill them and later edits on disk go unnoticed
 * by the same object. The path check runs at lookup too, so a name without an address gets the
 * same test as one from the index.
 */
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/ContentSource.h"
#include "engine/core/Debug.h"

namespace engine {

namespace {
// Content files are small (templates, scenes, pictures of a mobile game); refuse anything huge.
constexpr std::uintmax_t kMaxFileBytes = 256u * 1024u * 1024u;
}  // namespace

FolderContentSource::FolderContentSource(std::filesystem::path root) : m_root(std::move(root)) {}

bool FolderContentSource::IsSafeKey(const std::string& key) {
    if (key.empty() || key.front() == '/' || key.find('\\') != std::string::npos ||
        key.find('\0') != std::string::npos || key.find(':') != std::string::npos)
        return false;
    size_t start = 0;
    // The <= lets an empty last part be seen: "a/" gives "a", then start equals key.size() and the
    // part is "", which is refused, as is the middle of "a//b".
    while (start <= key.size()) {
        size_t slash = key.find('/', start);
        std::string part = key.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return true;
}

const std::string& FolderContentSource::Resolve(const std::string& key) const {
    if (!m_addressesRead) {
        // Set before reading, so a missing or broken file is not tried again; without addresses
        // each key stands for itself.
        m_addressesRead = true;
        std::string text, err;
        std::error_code ec;
        if (std::filesystem::is_regular_file(m_root / "addresses.json", ec) &&
            Read("addresses.json", text, err)) {
            auto j = nlohmann::json::parse(text, nullptr, false);
            if (!j.is_object()) {
                Debug::LogWarning("addresses.json of " + m_root.string() +
                                  " is not a JSON object; no addresses");
            } else {
                for (auto& [address, path] : j.items()) {
                    if (path.is_string() && IsSafeKey(path.get<std::string>()))
                        m_addresses.emplace(address, path.get<std::string>());
                    else
                        Debug::LogWarning("addresses.json of " + m_root.string() + ": address '" + address +
                                          "' names no usable path; left out");
                }
            }
        }
    }
    auto it = m_addresses.find(key);
    // The result refers either to the caller's own string or to the stored path, so it must not
    // outlive the argument.
    return it == m_addresses.end() ? key : it->second;
}

bool FolderContentSource::Exists(const std::string& address) const {
    const std::string& key = Resolve(address);
    std::error_code ec;
    return IsSafeKey(key) && std::filesystem::is_regular_file(m_root / key, ec);
}

bool FolderContentSource::Read(const std::string& address, std::string& bytes, std::string& error) const {
    // The index is read under its own name, without Resolve, because Resolve itself calls Read to
    // load it.
    const std::string& key = address == "addresses.json" ? address : Resolve(address);
    if (!IsSafeKey(key)) {
        error = "invalid key '" + key + "'";
        return false;
    }
    std::filesystem::path p = m_root / key;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) {
        error = "no asset for key '" + key + "'";
        return false;
    }
    auto size = std::filesystem::file_size(p, ec);
    if (ec || size > kMaxFileBytes) {
        error = "cannot read '" + key + "'" + (ec ? "" : " (too large)");
        return false;
    }
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    // A file that could not be opened leaves the stream failed without end-of-file and is reported
    // here; an empty file passes and gives empty bytes.
    if (!in && !in.eof()) {
        error = "cannot read '" + key + "'";
        return false;
    }
    bytes = s.str();
    return true;
}

std::vector<std::string> FolderContentSource::Labelled(const std::string& label) const {
    if (!m_labelsRead) {
        m_labelsRead = true;
        std::string text, err;
        if (Read("labels.json", text, err)) {
            auto j = nlohmann::ordered_json::parse(text, nullptr, false);
            if (!j.is_object()) {
                Debug::LogWarning("labels.json of " + m_root.string() + " is not a JSON object; no labels");
            } else {
                for (auto& [name, keys] : j.items()) {
                    std::vector<std::string> list;
                    // A label whose value is not a list is kept with no keys, and entries that are
                    // not strings are dropped.
                    if (keys.is_array())
                        for (auto& k : keys)
                            if (k.is_string()) list.push_back(k.get<std::string>());
                    m_labels.emplace_back(name, std::move(list));
                }
            }
        }
    }
    for (auto& [name, keys] : m_labels)
        if (name == label) return keys;
    return {};
}

}  // namespace engine
