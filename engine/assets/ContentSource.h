// Where the catalogue reads content from: a folder now, the package store later.
#pragma once

#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class ContentSource {
public:
    virtual ~ContentSource() = default;
    virtual bool Exists(const std::string& key) const = 0;
    /// The bytes of a key; false with `error` filled when absent or unreadable.
    virtual bool Read(const std::string& key, std::string& bytes, std::string& error) const = 0;
    /// The keys a label names, in their listed order; empty when the label is unknown.
    virtual std::vector<std::string> Labelled(const std::string& label) const = 0;
};

/// Keys are paths relative to a folder ("Assets/Prefabs/Battle/Enemy1.prefab"), or addresses the folder's
/// "addresses.json" gives a path: {"Enemy1.prefab": "Assets/Prefabs/Battle/Enemy1.prefab", ...} (the battle
/// pools load templates by their short names). Labels come from the folder's "labels.json": {"Enemies":
/// ["Assets/...", ...], ...}. Keys and paths that would leave the folder (absolute, "..", backslashes) are
/// refused.
class FolderContentSource final : public ContentSource {
public:
    explicit FolderContentSource(std::filesystem::path root);
    bool Exists(const std::string& key) const override;
    bool Read(const std::string& key, std::string& bytes, std::string& error) const override;
    std::vector<std::string> Labelled(const std::string& label) const override;
    const std::filesystem::path& root() const { return m_root; }

    /// True for a key that stays inside its folder.
    static bool IsSafeKey(const std::string& key);

private:
    /// The path an address names, or the key itself.
    const std::string& Resolve(const std::string& key) const;

    std::filesystem::path m_root;
    mutable bool m_addressesRead = false;
    mutable std::unordered_map<std::string, std::string> m_addresses;
    mutable bool m_labelsRead = false;
    mutable std::vector<std::pair<std::string, std::vector<std::string>>> m_labels;
};

}  // namespace engine
