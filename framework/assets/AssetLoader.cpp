/*
 * Runs catalogue operations as coroutines that look at their operation once a frame and then pass
 * the result to a callback. A tracked operation is filed by Track under a 16-bit id and taken out
 * again by HandOver just before its callback. Reset empties the same table, so a routine that
 * resumes afterwards finds its operation not done or its entry gone, and ends without calling
 * back. Untracked loads and downloads stay out of the table and have to release their own failed
 * or finished handles.
 */
#include "framework/assets/AssetLoader.h"

#include <algorithm>
#include <map>
#include <unordered_set>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetOperation.h"
#include "engine/assets/ObjectTemplate.h"
#include "framework/core/RoutineRunner.h"
#include "framework/log/Log.h"

namespace Vorlin {

namespace {

struct Entry {
    AssetLoader::Handle handle;
    uint64_t order = 0;  // insertion order, which Reset releases in
};

struct State {
    // Sorted by id, which is not the order of insertion once the counter has wrapped: -32768 is
    // added after 32767 but comes before it here. That is why each entry carries `order`.
    std::map<int16_t, Entry> pendingHandles;
    int16_t incrementID = 0;
    uint64_t nextOrder = 0;
};

State& S() {
    static State s;
    return s;
}

// Logs a missing catalogue under the key, so callers only have to stop on null.
engine::AssetCatalogue* Catalogue(std::string_view key) {
    engine::AssetCatalogue* c = engine::AssetCatalogue::Current();
    if (!c) Log::Errorf("Load {0} failed: {1}", key, "no asset catalogue");
    return c;
}

// Takes the routine over: without a runner it is destroyed on return, and the log line is the only
// trace.
void StartOnRunner(engine::Routine routine) {
    RoutineRunner* runner = RoutineRunner::Instance();
    if (!runner) {
        Log::Error("AssetLoader: no routine runner to load on");
        return;
    }
    runner->StartRoutine(std::move(routine));
}

// The validity test lets a routine stop polling once Reset has released its operation. The loop
// can therefore end without a result, so callers must check IsDone or HandOver after it.
bool Waiting(const AssetLoader::Handle& op) {
    return op->IsValid() && !op->IsDone();
}

// The template of a successful load, or null with `error` set (a key of another kind of asset).
AssetLoader::Template AsTemplate(const AssetLoader::Handle& op, std::string& error) {
    if (op->Status() != engine::AsyncOperationStatus::Succeeded) {
        error = op->Error();
        return nullptr;
    }
    // The cast gives null for another kind of asset, so a load that succeeded can still count as
    // failed here.
    auto t = std::dynamic_pointer_cast<engine::ObjectTemplate>(op->Result());
    if (!t) error = "'" + op->key() + "' is not an object template";
    return t;
}

// Accepts a null handle, a missing catalogue and a handle that is no longer valid, so an operation
// released earlier is not released twice.
void Release(const AssetLoader::Handle& op) {
    if (engine::AssetCatalogue* c = engine::AssetCatalogue::Current(); c && op && op->IsValid())
        c->Release(op);
}

}  // namespace

bool AssetLoader::IncrementID(int16_t& id) {
    State& s = S();
    // A failed load stays pending until the next reset, so after a wrap its id may still be taken: skip it
    // rather than overwrite (and leak) the older entry.
    for (int tries = 0; tries < 65536; ++tries) {
        // Counts in unsigned arithmetic to avoid signed overflow: 32767 becomes 32768, stored as
        // -32768, and -1 becomes 65536, stored as 0. So 0 can be a real id after a wrap.
        s.incrementID = static_cast<int16_t>(static_cast<uint16_t>(s.incrementID) + 1u);
        if (!s.pendingHandles.contains(s.incrementID)) {
            id = s.incrementID;
            return true;
        }
    }
    // The 65,536 steps visit each 16-bit value once, so getting here means that all of them are
    // pending.
    return false;
}

bool AssetLoader::Track(const Handle& handle, int16_t& id) {
    if (!IncrementID(id)) {
        Log::Errorf("Load {0} failed: {1}", handle->key(), "every pending id is taken");
        Release(handle);
        return false;
    }
    S().pendingHandles.emplace(id, Entry{handle, S().nextOrder++});
    return true;
}

bool AssetLoader::HandOver(int16_t id, const Handle& handle) {
    auto& table = S().pendingHandles;
    auto it = table.find(id);
    // The id alone is not enough: after a Reset and a wrap of the counter, the same id may belong
    // to a newer operation, whose entry must stay.
    if (it == table.end() || it->second.handle != handle) return false;
    // Erasing does not release anything in the catalogue; from here the caller answers for the
    // load.
    table.erase(it);
    return true;
}

// --- templates -------------------------------------------------------------------------------------------

void AssetLoader::LoadTemplateAsync(std::string key, TemplateCallback callback) {
    StartOnRunner(LoadTemplate(std::move(key), std::move(callback)));
}

engine::Routine AssetLoader::LoadTemplate(std::string key, TemplateCallback callback) {
    return LoadOneTemplate(std::move(key), std::move(callback), true);
}

void AssetLoader::LoadTemplateAsyncHW(std::string key, TemplateCallback callback) {
    StartOnRunner(LoadTemplateHW(std::move(key), std::move(callback)));
}

engine::Routine AssetLoader::LoadTemplateHW(std::string key, TemplateCallback callback) {
    return LoadOneTemplate(std::move(key), std::move(callback), false);
}

// Key and callback are taken by value because they must live in the coroutine's frame; a reference
// could dangle after the first co_await.
engine::Routine AssetLoader::LoadOneTemplate(std::string key, TemplateCallback callback, bool tracked) {
    engine::AssetCatalogue* catalogue = Catalogue(key);
    if (!catalogue) co_return;
    Handle op = catalogue->LoadAssetAsync(key);
    int16_t id = 0;
    // Filed before the first wait, so that a Reset during the load finds the handle. When Track
    // fails it has already logged and released, so there is nothing left to do.
    if (tracked && !Track(op, id)) co_return;
    while (Waiting(op))
        co_await engine::NextFrame{};
    if (!op->IsDone()) co_return;  // released by Reset
    std::string error;
    Template t = AsTemplate(op, error);
    if (!t) {
        Log::Errorf("Load {0} failed: {1}", key, error);
        // A tracked load stays pending until the next Reset. Nobody else holds an untracked handle: keeping
        // it would pin whatever the failed load took for the process.
        if (!tracked) Release(op);
        co_return;
    }
    // The entry goes before the callback runs, so a Reset called from inside the callback cannot
    // release the template just handed over.
    if (tracked && !HandOver(id, op)) co_return;
    if (callback) callback(t);
}

void AssetLoader::LoadTemplatesAsync(std::string key, TemplatesCallback callback) {
    StartOnRunner(LoadTemplates(std::move(key), std::move(callback)));
}

engine::Routine AssetLoader::LoadTemplates(std::string key, TemplatesCallback callback) {
    engine::AssetCatalogue* catalogue = Catalogue(key);
    if (!catalogue) co_return;
    Handle op = catalogue->LoadAssetsAsync(key);
    int16_t id = 0;
    if (!Track(op, id)) co_return;
    while (Waiting(op))
        co_await engine::NextFrame{};
    if (!op->IsDone()) co_return;
    if (op->Status() != engine::AsyncOperationStatus::Succeeded) {
        Log::Errorf("Load {0} failed: {1}", key, op->Error());
        co_return;
    }
    std::vector<Template> list;
    // Assets of other kinds under the key are passed over without a log line, so the callback can
    // receive an empty list.
    for (const auto& asset : op->Results())
        if (auto t = std::dynamic_pointer_cast<engine::ObjectTemplate>(asset)) list.push_back(std::move(t));
    if (!HandOver(id, op)) co_return;
    if (callback) callback(list);
}

AssetLoader::Template AssetLoader::LoadTemplateSync(const std::string& key) {
    engine::AssetCatalogue* catalogue = engine::AssetCatalogue::Current();
    if (!catalogue) return nullptr;
    Handle op = catalogue->LoadAssetAsync(key);
    op->WaitForCompletion();
    std::string error;
    Template t = AsTemplate(op, error);
    // No table entry exists for this load, so a failed handle must be released here. After a
    // success the load stays held until the caller uses ReleaseTemplate.
    if (!t) Release(op);
    return t;
}

void AssetLoader::ReleaseTemplate(const Template& objectTemplate) {
    if (!objectTemplate) return;
    // Released by the object's address, since the caller holds the template and not the
    // operation's handle.
    if (engine::AssetCatalogue* c = engine::AssetCatalogue::Current()) c->ReleaseAsset(objectTemplate.get());
}

// --- scenes ----------------------------------------------------------------------------------------------

void AssetLoader::LoadSceneAsync(std::string key, engine::LoadSceneMode mode, SceneCallback callback) {
    StartOnRunner(LoadScene(std::move(key), mode, std::move(callback)));
}

engine::Routine AssetLoader::LoadScene(std::string key, engine::LoadSceneMode mode, SceneCallback callback) {
    engine::AssetCatalogue* catalogue = Catalogue(key);
    if (!catalogue) {
        if (callback) callback(nullptr);
        co_return;
    }
    Handle op = catalogue->LoadSceneAsync(key, mode, 100);
    int16_t id = 0;
    if (!Track(op, id)) co_return;
    while (Waiting(op))
        co_await engine::NextFrame{};
    // Comes before the status check, unlike in the template loads: a failed scene load also leaves
    // the table and is released below. It also covers a Reset during the wait, because the entry
    // is then gone.
    if (!HandOver(id, op)) co_return;
    engine::Scene* scene = nullptr;
    if (op->Status() == engine::AsyncOperationStatus::Succeeded)
        scene = op->SceneResult();
    else
        Release(op);  // the caller gets no scene to unload, so nobody else could give this handle back
    if (callback) callback(scene);
}

void AssetLoader::UnloadSceneAsync(engine::Scene* sceneInstance, SceneCallback callback) {
    engine::AssetCatalogue* catalogue = engine::AssetCatalogue::Current();
    if (!catalogue) {
        Log::Errorf("UnloadScene  failed: {0}", "no asset catalogue");
        return;
    }
    // The catalogue starts the unload in this call; the routine only follows it to its end.
    StartOnRunner(UnloadScene(catalogue->UnloadSceneAsync(sceneInstance), std::move(callback)));
}

engine::Routine AssetLoader::UnloadScene(Handle handle, SceneCallback callback) {
    if (!handle) co_return;
    int16_t id = 0;
    if (!Track(handle, id)) co_return;
    while (Waiting(handle))
        co_await engine::NextFrame{};
    if (!handle->IsDone()) co_return;
    if (handle->Status() != engine::AsyncOperationStatus::Succeeded) {
        Log::Errorf("UnloadScene  failed: {0}", handle->Error());
        co_return;
    }
    if (!HandOver(id, handle)) co_return;
    // The scene is read from the handle, so the release has to come after the callback.
    if (callback) callback(handle->SceneResult());
    Release(handle);
}

// --- downloads -------------------------------------------------------------------------------------------

void AssetLoader::DownloadDependenciesAsync(const std::string& key) {
    DownloadDependenciesAsync(std::vector<std::string>{key});
}

void AssetLoader::DownloadDependenciesAsync(const std::vector<std::string>& keys) {
    std::string joined;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i) joined += ", ";
        joined += keys[i];
    }
    // Built now and captured by value, because the handler may run long after `keys` is gone.
    const std::string line = "DownloadDependenciesAsync for " + joined + " finish";
    engine::AssetCatalogue* catalogue = engine::AssetCatalogue::Current();
    if (!catalogue) {
        Log::Warn(line);
        return;
    }
    std::vector<std::string> merged;
    std::unordered_set<std::string> seen;
    // Drops duplicates but keeps the order of first appearance. For keys a, b, a the catalogue is
    // asked for a, b, while the log line still reads "a, b, a".
    for (const auto& k : keys)
        if (seen.insert(k).second) merged.push_back(k);
    Handle op = catalogue->DownloadDependenciesAsync(merged);
    auto finish = [line](const Handle& done) {
        Log::Warn(line);
        Release(done);
    };
    // Finishes a download that is already complete without relying on the event being raised for a
    // late listener.
    if (op->IsDone()) {
        finish(op);
        return;
    }
    // The handler gets the handle as its argument, so the operation does not own a reference to itself.
    op->Completed.Add(std::move(finish));
}

// --- the table -------------------------------------------------------------------------------------------

void AssetLoader::Reset() {
    std::vector<Entry> entries;
    for (auto& [id, e] : S().pendingHandles)
        entries.push_back(std::move(e));
    // Emptied before the first release, so that code run by a release which calls back into the
    // loader meets a consistent table, and a load it starts is not swept up in this reset.
    S().pendingHandles.clear();
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (const Entry& e : entries)
        Release(e.handle);
}

std::vector<std::pair<int16_t, AssetLoader::Handle>> AssetLoader::PendingHandles() {
    std::vector<std::pair<int16_t, uint64_t>> order;
    for (const auto& [id, e] : S().pendingHandles)
        order.emplace_back(id, e.order);
    // The map iterates by id, so the insertion order has to be restored before the handles are
    // looked up.
    std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.second < b.second; });
    std::vector<std::pair<int16_t, Handle>> out;
    for (auto& [id, o] : order)
        out.emplace_back(id, S().pendingHandles.at(id).handle);
    return out;
}

size_t AssetLoader::PendingCount() {
    return S().pendingHandles.size();
}

int16_t AssetLoader::LastId() {
    return S().incrementID;
}

void AssetLoader::ResetForTests() {
    S().pendingHandles.clear();
    S().incrementID = 0;
}

void AssetLoader::SetLastIdForTests(int16_t lastId) {
    // With 32767 set here, the next id tried is -32768.
    S().incrementID = lastId;
}

}  // namespace Vorlin
