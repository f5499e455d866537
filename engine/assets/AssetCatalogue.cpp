/*
 * Turns content keys into shared assets and loaded scenes by way of operations that finish after a
 * set number of frames. Each public load method fills an operation with Start and either completes
 * it at once or queues it in m_pending, which OnFrameBegin counts down. Complete does the work for
 * the operation's kind, and Finish sets the status and raises Completed. Assets are cached in
 * m_entries with a count per key: Acquire raises it and notes the key in the operation, so that
 * Release can give back exactly what was taken.
 */
#include "engine/assets/AssetCatalogue.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"
#include "engine/assets/ContentSource.h"
#include "engine/assets/ObjectTemplate.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Player.h"
#include "engine/script/TypeRegistry.h"

namespace engine {

using Json = nlohmann::ordered_json;

namespace {

// `n` numbers that fit a float, from a JSON array of exactly that many.
bool ReadFloats(const Json& j, float* out, std::size_t n) {
    // The exact size matters because callers pass a fixed array. On failure `out` may already be
    // partly written.
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        const double d = j[i].get<double>();
        // Written as a negated comparison so that NaN fails as well. A value such as 1e39 is a
        // valid double but lies beyond the float range, where the cast below would be undefined.
        if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}
// Not owning. The catalogue built last takes the place, and a destructor clears it only if it
// still points to that object.
AssetCatalogue* g_current = nullptr;

std::string Extension(const std::string& key) {
    size_t slash = key.rfind('/');
    size_t dot = key.rfind('.');
    // A dot inside a folder name does not count: "a.b/c" has no extension, while "UI/Icon.PNG"
    // gives ".png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string e = key.substr(dot);
    // The unsigned char parameter is needed, since tolower is undefined for negative values other
    // than EOF.
    std::transform(e.begin(), e.end(), e.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return e;
}

// Cuts the folder first, then from the last dot on: "UI/icon.large.png" becomes "icon.large".
std::string Stem(const std::string& key) {
    size_t slash = key.rfind('/');
    std::string n = slash == std::string::npos ? key : key.substr(slash + 1);
    size_t dot = n.rfind('.');
    return dot == std::string::npos ? n : n.substr(0, dot);
}

// Callers must have checked that four bytes exist at `at`. Going through uint8_t stops a signed
// char from spreading its sign into the higher bytes.
uint32_t Be32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint32_t(uint8_t(b[at + 3]));
}
// Lowest byte first, as RIFF stores numbers: 44 AC 00 00 in hex reads as 44100. The same range
// precondition applies.
uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
           uint32_t(uint8_t(b[at + 3])) << 24;
}
uint16_t Le16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}

// Width and height of a PNG from its header; 0 x 0 for other formats.
void ImageSize(const std::string& bytes, int& w, int& h) {
    w = h = 0;
    static const char kSig[] = "\x89PNG\r\n\x1a\n";
    // 24 bytes reach to the end of the height: 8 of signature, 4 of chunk length, 4 of "IHDR",
    // then width at 16 and height at 20.
    if (bytes.size() >= 24 && std::memcmp(bytes.data(), kSig, 8) == 0 && bytes.compare(12, 4, "IHDR") == 0) {
        uint32_t bw = Be32(bytes, 16), bh = Be32(bytes, 20);
        // If either side exceeds 65536 both stay 0, which also keeps the conversion to int in
        // range.
        if (bw <= 1u << 16 && bh <= 1u << 16) w = int(bw), h = int(bh);
    }
}

// Format and length of a RIFF WAVE file; zeros when it is not one.
void WaveInfo(const std::string& b, int& freq, int& channels, int64_t& samples) {
    freq = channels = 0;
    samples = 0;
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return;
    size_t at = 12;
    int blockAlign = 0;
    // Walks the chunks, each with a 4-byte id and a 4-byte size before its body. The format chunk
    // has to come before the data chunk, since the sample count needs its block size.
    while (at + 8 <= b.size()) {
        uint32_t size = Le32(b, at + 4);
        std::string id = b.substr(at, 4);
        size_t body = at + 8;
        if (id == "fmt " && body + 16 <= b.size()) {
            channels = Le16(b, body + 2);
            freq = int(Le32(b, body + 4));
            blockAlign = Le16(b, body + 12);
        } else if (id == "data" && blockAlign > 0) {
            // A cut-off file may declare more data than it has, so only the bytes present count. A
            // block holds one sample of every channel, so the result is per channel: 176400 bytes
            // in blocks of 4 are 44100 samples.
            uint64_t avail = std::min<uint64_t>(size, b.size() - body);
            samples = int64_t(avail / uint64_t(blockAlign));
            return;
        }
        // A size larger than the whole file cannot lead to another chunk.
        if (size > b.size()) return;
        // Chunk bodies are padded to an even length: a body of 5 bytes moves on by 8 + 5 + 1 = 14.
        at = body + size + (size & 1);
    }
}
}  // namespace

// Completes the operation inside this call instead of waiting for its frames. Does nothing once it
// is released, done or cut off from its catalogue.
void AssetOperation::WaitForCompletion() {
    if (m_released || IsDone() || !m_catalogue) return;
    AssetCatalogue* c = m_catalogue;
    // Keeps the operation alive if the queue held its last reference, and serves as the value to
    // search for.
    auto self = shared_from_this();
    auto& p = c->m_pending;
    // Leaves the queue before completing, so callbacks run when it is no longer pending.
    p.erase(std::remove(p.begin(), p.end(), self), p.end());
    c->Complete(*this);
}

AssetCatalogue::AssetCatalogue(std::shared_ptr<ContentSource> source) : m_source(std::move(source)) {
    m_player = Player::Current();
    if (m_player) m_player->AddSystem(this);
    g_current = this;
}

AssetCatalogue::~AssetCatalogue() {
    // Handles can outlive the catalogue; with the pointer cleared, WaitForCompletion on them
    // returns at once.
    for (auto& op : m_pending)
        op->m_catalogue = nullptr;
    // The stored player is touched only while it is still the current one.
    if (m_player && Player::Current() == m_player) m_player->RemoveSystem(this);
    if (g_current == this) g_current = nullptr;
}

AssetCatalogue* AssetCatalogue::Current() {
    return g_current;
}

// Cached entries stay as they are. The new source is used for keys that are not in m_entries.
void AssetCatalogue::SetSource(std::shared_ptr<ContentSource> source) {
    m_source = std::move(source);
}

void AssetCatalogue::SetCompletionFrames(int frames) {
    // 0 makes operations complete inside the call that starts them. Operations already queued keep
    // the count they began with.
    m_frames = std::max(0, frames);
}

std::shared_ptr<AssetOperation> AssetCatalogue::Start(AssetOperationKind kind, const std::string& key,
                                                      int priority) {
    auto op = std::make_shared<AssetOperation>();
    op->m_catalogue = this;
    op->m_kind = kind;
    op->m_key = key;
    op->m_priority = priority;
    op->m_framesLeft = m_frames;
    // Breaks ties between equal priorities in OnFrameBegin, in order of starting.
    op->m_sequence = ++m_sequence;
    return op;
}

namespace {
std::shared_ptr<AssetOperation> Run(AssetCatalogue&, std::shared_ptr<AssetOperation> op, int frames,
                                    std::vector<std::shared_ptr<AssetOperation>>& pending) {
    if (frames > 0) pending.push_back(op);
    return op;
}
}  // namespace

std::shared_ptr<AssetOperation> AssetCatalogue::LoadAssetAsync(const std::string& key, int priority) {
    auto op = Start(AssetOperationKind::Asset, key, priority);
    // In this case Completed is raised before the caller has the handle.
    if (m_frames == 0) Complete(*op);
    return Run(*this, op, m_frames, m_pending);
}

std::shared_ptr<AssetOperation> AssetCatalogue::LoadAssetsAsync(const std::string& keyOrLabel, int priority) {
    auto op = Start(AssetOperationKind::Assets, keyOrLabel, priority);
    if (m_frames == 0) Complete(*op);
    return Run(*this, op, m_frames, m_pending);
}

std::shared_ptr<AssetOperation> AssetCatalogue::LoadSceneAsync(const std::string& key, LoadSceneMode mode,
                                                               int priority) {
    auto op = Start(AssetOperationKind::Scene, key, priority);
    op->m_sceneMode = int(mode);
    if (m_frames == 0) Complete(*op);
    return Run(*this, op, m_frames, m_pending);
}

std::shared_ptr<AssetOperation> AssetCatalogue::UnloadSceneAsync(Scene* scene) {
    auto op = Start(AssetOperationKind::UnloadScene, scene ? scene->path() : std::string(), 0);
    // A null scene is accepted here and ends as a failed operation in Complete.
    op->m_scene = scene;
    if (m_frames == 0) Complete(*op);
    return Run(*this, op, m_frames, m_pending);
}

std::shared_ptr<AssetOperation> AssetCatalogue::DownloadDependenciesAsync(
    const std::vector<std::string>& keys) {
    std::string joined;
    for (auto& k : keys)
        joined += (joined.empty() ? "" : ", ") + k;
    auto op = Start(AssetOperationKind::Download, joined, 0);
    // The joined string serves as the operation's key in messages; the check in Complete goes
    // through this list one key at a time.
    op->m_keys = keys;
    if (m_frames == 0) Complete(*op);
    return Run(*this, op, m_frames, m_pending);
}

void AssetCatalogue::Release(const std::shared_ptr<AssetOperation>& op) {
    if (!op) return;
    // A second release changes no counts, so it cannot take a reference that belongs to another
    // operation.
    if (op->m_released) {
        Debug::LogWarning("AssetCatalogue: the handle of '" + op->m_key + "' was released twice");
        return;
    }
    op->m_released = true;
    if (!op->IsDone()) {
        // An unfinished operation holds no references yet. Taking it off the queue cancels it, and
        // Completed is not raised.
        m_pending.erase(std::remove(m_pending.begin(), m_pending.end(), op), m_pending.end());
        return;
    }
    for (auto& k : op->m_acquired)
        GiveBack(k);
    op->m_acquired.clear();
}

bool AssetCatalogue::ReleaseAsset(const Asset* asset) {
    if (!asset) return false;
    for (auto& [key, e] : m_entries)
        if (e.asset.get() == asset) {
            // The key is copied because GiveBack may erase the entry that owns it. Returning right
            // away also avoids stepping on from an erased entry.
            GiveBack(std::string(key));
            return true;
        }
    return false;
}

void AssetCatalogue::GiveBack(const std::string& key) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) return;
    // Erasing drops only the catalogue's own pointer; anyone still holding the asset keeps it
    // alive.
    if (--it->second.refs <= 0) m_entries.erase(it);
}

int AssetCatalogue::RefCount(const std::string& key) const {
    auto it = m_entries.find(key);
    return it == m_entries.end() ? 0 : it->second.refs;
}

std::vector<std::string> AssetCatalogue::Expand(const std::string& keyOrLabel) const {
    if (!m_source) return {};
    // A label wins over a key of the same name. An empty result means that neither exists.
    std::vector<std::string> keys = m_source->Labelled(keyOrLabel);
    if (keys.empty() && m_source->Exists(keyOrLabel)) keys.push_back(keyOrLabel);
    return keys;
}

// Picks the asset class from the form of the key and then from its extension, without touching the
// cache. Returns null with `error` set on failure.
std::shared_ptr<Asset> AssetCatalogue::Read(const std::string& key, std::string& error) {
    if (!m_source) {
        error = "no content source";
        return nullptr;
    }
    // "sheet.png[name]": a named region of a sprite sheet.
    if (!key.empty() && key.back() == ']') {
        size_t open = key.rfind('[');
        if (open == std::string::npos || open == 0) {
            error = "invalid sprite key '" + key + "'";
            return nullptr;
        }
        // For "UI/Icons.png[coin]" the bracket is at 12 and the length is 18, so the name is the
        // 18 - 12 - 2 = 4 characters from 13 on.
        std::string sheet = key.substr(0, open), name = key.substr(open + 1, key.size() - open - 2);
        std::string image, desc;
        if (!m_source->Read(sheet, image, error)) return nullptr;
        if (!m_source->Read(sheet + ".sprites.json", desc, error)) {
            error = "sprite sheet '" + sheet + "' has no sprite list";
            return nullptr;
        }
        int w, h;
        ImageSize(image, w, h);
        // Parsing without exceptions: bad JSON yields a value that is not an object and ends in
        // the "no sprite" error below.
        Json j = Json::parse(desc, nullptr, false);
        if (j.is_object() && j.contains("sprites") && j["sprites"].is_array()) {
            const Json& sprites = j["sprites"];
            for (std::size_t i = 0; i < sprites.size(); ++i) {
                const Json& s = sprites[i];
                if (!s.is_object() || !s.contains("name") || s["name"] != name) continue;
                // Defaults for an entry without "rect" or "pivot": the whole image and its centre.
                // Present but malformed values fail the load instead.
                Rect r(0, 0, float(w), float(h));
                Vector2 pivot(0.5f, 0.5f);
                float v[4];
                const std::string where = key + ": sprites[" + std::to_string(i) + "]: ";
                if (s.contains("rect")) {
                    if (!ReadFloats(s["rect"], v, 4)) {
                        error = where + "'rect' must be 4 numbers";
                        return nullptr;
                    }
                    r = Rect(v[0], v[1], v[2], v[3]);
                }
                if (s.contains("pivot")) {
                    if (!ReadFloats(s["pivot"], v, 2)) {
                        error = where + "'pivot' must be 2 numbers";
                        return nullptr;
                    }
                    pivot = Vector2(v[0], v[1]);
                }
                return std::make_shared<Sprite>(key, name, sheet, w, h, r, pivot);
            }
        }
        error = "no sprite '" + name + "' in sheet '" + sheet + "'";
        return nullptr;
    }
    std::string bytes;
    if (!m_source->Read(key, bytes, error)) return nullptr;
    std::string ext = Extension(key);
    if (ext == ".prefab") {
        const script::TypeRegistry* reg = script::TypeRegistry::Current();
        if (!reg) {
            error = "no script type registry for templates";
            return nullptr;
        }
        return ObjectTemplate::Parse(key, bytes, *reg, error);
    }
    if (ext == ".png" || ext == ".jpg" || ext == ".jpeg") {
        int w, h;
        // Only PNG headers are read, so a JPEG gets a size and rect of 0 by 0.
        ImageSize(bytes, w, h);
        return std::make_shared<Sprite>(key, Stem(key), key, w, h, Rect(0, 0, float(w), float(h)),
                                        Vector2(0.5f, 0.5f));
    }
    if (ext == ".wav" || ext == ".ogg" || ext == ".mp3") {
        int freq, ch;
        int64_t samples;
        // Other formats than WAVE leave zeros, which AudioClipInfo reports as unknown length.
        WaveInfo(bytes, freq, ch, samples);
        return std::make_shared<AudioClipInfo>(key, Stem(key), freq, ch, samples);
    }
    return std::make_shared<TextAsset>(key, Stem(key), std::move(bytes));
}

// Uses the cached asset if there is one, but neither caches a fresh read nor counts a reference.
std::shared_ptr<Asset> AssetCatalogue::LoadNow(const std::string& key, std::string& error) {
    auto it = m_entries.find(key);
    if (it != m_entries.end()) return it->second.asset;
    return Read(key, error);
}

script::Value AssetCatalogue::ToValue(const std::shared_ptr<Asset>& asset) const {
    const script::TypeRegistry* reg = script::TypeRegistry::Current();
    if (!asset || !reg) return {};
    // Every asset class derives from Asset alone, so its most derived address is the derived pointer.
    return script::Value(
        script::SharedValue{asset, dynamic_cast<void*>(asset.get()), reg->ByCpp(typeid(*asset))});
}

bool AssetCatalogue::Acquire(AssetOperation& op, const std::string& key, std::shared_ptr<Asset>& out,
                             std::string& error) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        std::shared_ptr<Asset> a = Read(key, error);
        if (!a) return false;
        // A new entry starts at 0 and is raised to 1 just below, so first and later loads share
        // the same step. A failed read leaves no entry behind.
        it = m_entries.emplace(key, Entry{std::move(a), 0}).first;
    }
    ++it->second.refs;
    op.m_acquired.push_back(key);
    out = it->second.asset;
    return true;
}

bool AssetCatalogue::LoadScene(AssetOperation& op, std::string& error) {
    const script::TypeRegistry* reg = script::TypeRegistry::Current();
    std::string bytes;
    if (!m_source || !m_source->Read(op.m_key, bytes, error)) {
        if (!m_source) error = "no content source";
        return false;
    }
    if (!reg) {
        error = "no script type registry for scenes";
        return false;
    }
    Json j = Json::parse(bytes, nullptr, false);
    // "objects" may be missing, which gives an empty scene, but must be a list when present.
    if (!j.is_object() || (j.contains("objects") && !j["objects"].is_array())) {
        error = op.m_key + ": a scene is a JSON object with a list of \"objects\"";
        return false;
    }
    std::string name =
        j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : Stem(op.m_key);
    // Check every object before anything changes, so a bad scene leaves the loaded ones alone.
    std::vector<TemplateNode> roots;
    if (j.contains("objects"))
        for (auto& o : j["objects"]) {
            TemplateNode n;
            if (!ObjectTemplate::ParseNode(op.m_key, &o, *reg, n, error)) return false;
            roots.push_back(std::move(n));
        }
    auto mode = LoadSceneMode(op.m_sceneMode);
    Scene* scene = SceneManager::CreateScene(name, op.m_key, mode);
    if (!scene) {
        error = "no player to load scenes into";
        return false;
    }
    for (const TemplateNode& n : roots)
        BuildFromNode(n, scene, op.m_key);
    // Set before the event, which is raised once all objects are built, so that handlers find the
    // scene complete. The operation itself is finished only afterwards.
    op.m_scene = scene;
    SceneManager::sceneLoaded().Raise(scene, mode);
    return true;
}

void AssetCatalogue::Complete(AssetOperation& op) {
    std::string error;
    bool ok = false;
    switch (op.m_kind) {
        case AssetOperationKind::Asset:
            ok = Acquire(op, op.m_key, op.m_result, error);
            break;
        case AssetOperationKind::Assets: {
            std::vector<std::string> keys = Expand(op.m_key);
            if (keys.empty()) {
                error = "no asset or label '" + op.m_key + "'";
                break;
            }
            ok = true;
            for (auto& k : keys) {
                std::shared_ptr<Asset> a;
                if (!Acquire(op, k, a, error)) {
                    ok = false;
                    break;
                }
                op.m_results.push_back(std::move(a));
            }
            if (!ok) {
                // All or nothing: if the third key of a label fails, the first two are given back
                // and no partial result is left.
                for (auto& k : op.m_acquired)
                    GiveBack(k);
                op.m_acquired.clear();
                op.m_results.clear();
            } else if (!op.m_results.empty()) {
                op.m_result = op.m_results.front();
            }
            break;
        }
        case AssetOperationKind::Scene:
            ok = LoadScene(op, error);
            break;
        case AssetOperationKind::UnloadScene:
            ok = op.m_scene && SceneManager::UnloadScene(op.m_scene);
            if (!ok) error = "the scene is not loaded";
            break;
        case AssetOperationKind::Download:
            ok = true;
            for (auto& k : op.m_keys)
                if (Expand(k).empty()) {
                    ok = false;
                    error = "no asset or label '" + k + "'";
                    break;
                }
            break;
    }
    // Finish reads an empty string as success, so a failure without a message is given one.
    Finish(op, ok ? std::string() : (error.empty() ? "failed" : error));
}

void AssetCatalogue::Finish(AssetOperation& op, std::string error) {
    op.m_status = error.empty() ? AsyncOperationStatus::Succeeded : AsyncOperationStatus::Failed;
    op.m_error = std::move(error);
    // Passed to the handlers, and keeps the operation alive if one of them drops the last handle.
    auto self = op.shared_from_this();
    // An exception derived from std::exception is logged here, so it does not stop the other
    // operations due in the same frame.
    try {
        op.Completed.Raise(self);
    } catch (const std::exception& e) {
        Debug::LogException(std::string("AssetCatalogue: a completion callback of '") + op.m_key +
                            "' failed: " + e.what());
    }
}

void AssetCatalogue::OnFrameBegin() {
    std::vector<std::shared_ptr<AssetOperation>> due;
    // With a count of 2 an operation completes at the second frame begin after it started.
    for (auto& op : m_pending)
        if (--op->m_framesLeft <= 0) due.push_back(op);
    if (due.empty()) return;
    // Due operations leave the queue before any completes, because their callbacks may start or
    // release others and so change m_pending.
    m_pending.erase(
        std::remove_if(m_pending.begin(), m_pending.end(), [](auto& op) { return op->m_framesLeft <= 0; }),
        m_pending.end());
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) {
        // Higher priority first, then the one started earlier.
        return a->m_priority != b->m_priority ? a->m_priority > b->m_priority : a->m_sequence < b->m_sequence;
    });
    // A callback earlier in this loop may have released or finished this operation already.
    for (auto& op : due)
        if (!op->m_released && !op->IsDone()) Complete(*op);
}

}  // namespace engine
