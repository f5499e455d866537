// An asynchronous load, scene load, unload or download of the asset catalogue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace engine {

class Asset;
class AssetCatalogue;
class Scene;

enum class AsyncOperationStatus { None = 0, Succeeded = 1, Failed = 2 };
enum class AssetOperationKind { Asset, Assets, Scene, UnloadScene, Download };

/// The handle of one operation. It completes from the frame loop a set number of frames after it started
/// (see AssetCatalogue::SetCompletionFrames), or at once in WaitForCompletion. Release it through the
/// catalogue when done with the result; a released handle is invalid and never completes.
class AssetOperation : public std::enable_shared_from_this<AssetOperation> {
public:
    AssetOperationKind kind() const { return m_kind; }
    const std::string& key() const { return m_key; }
    bool IsDone() const { return m_status != AsyncOperationStatus::None; }
    AsyncOperationStatus Status() const { return m_status; }
    /// Empty unless Failed.
    const std::string& Error() const { return m_error; }
    float PercentComplete() const { return IsDone() ? 1.f : 0.f; }
    /// Higher completes first among operations due in the same frame.
    int Priority() const { return m_priority; }
    /// False once released.
    bool IsValid() const { return !m_released; }

    /// The loaded asset (single loads), else null.
    const std::shared_ptr<Asset>& Result() const { return m_result; }
    /// Every asset of a key or label (list loads).
    const std::vector<std::shared_ptr<Asset>>& Results() const { return m_results; }
    /// The loaded (or unloaded) scene for scene operations.
    Scene* SceneResult() const { return m_scene; }

    /// Completes the operation now (a blocking load) unless it has been released.
    void WaitForCompletion();

    /// Raised once, when the operation completes.
    Event<std::shared_ptr<AssetOperation>> Completed;

private:
    friend class AssetCatalogue;
    AssetCatalogue* m_catalogue = nullptr;
    AssetOperationKind m_kind = AssetOperationKind::Asset;
    std::string m_key;
    std::vector<std::string> m_keys;      // what a download or label load covers
    std::vector<std::string> m_acquired;  // keys whose reference count this operation holds
    AsyncOperationStatus m_status = AsyncOperationStatus::None;
    std::string m_error;
    int m_priority = 0;
    int m_framesLeft = 0;
    uint64_t m_sequence = 0;
    int m_sceneMode = 0;
    bool m_released = false;
    std::shared_ptr<Asset> m_result;
    std::vector<std::shared_ptr<Asset>> m_results;
    Scene* m_scene = nullptr;
};

/// co_await WaitForOperation{op} in a routine resumes once the operation is done (or released).
struct WaitForOperation : CustomWait {
    std::shared_ptr<AssetOperation> op;
    explicit WaitForOperation(std::shared_ptr<AssetOperation> o) : op(std::move(o)) {}
    bool KeepWaiting() override { return op && op->IsValid() && !op->IsDone(); }
};

}  // namespace engine
