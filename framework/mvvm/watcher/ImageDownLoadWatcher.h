// Model to view: downloads the picture at the pushed web address and shows it on an image.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "framework/mvvm/ComponentWatcher.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

namespace Vorlin::MVVM::Watcher {

/// Each push of a non-empty address starts a download routine on the watcher (so it ends when the object is
/// deactivated). The newest push wins: it stops the download still running for an earlier push, and a reply
/// for an address that is no longer the newest is dropped. A reply that is a connection or protocol error,
/// or a body that does not decode into a picture, writes "Error: <reason>" to the console at Error level
/// and leaves the image as it is; otherwise the image shows a sprite over the whole texture (pivot (0, 0),
/// the default pixels per unit). Nothing is cached: the same address pushed again downloads again. The
/// texture and sprite a download made are freed when a later download replaces them and when the watcher
/// goes (an image still showing that sprite then shows none).
class ImageDownLoadWatcher : public ComponentWatcher<engine::Image>, public INotifyModelChanged {
public:
    static constexpr const char* kTypeName = "Vorlin.MVVM.Watcher.ImageDownLoadWatcher";
    static constexpr double kTimeoutSeconds = 30;
    static constexpr std::size_t kMaxBodyBytes = 8u << 20;

    /// Bound on one whole download, seconds.
    double timeoutSeconds = kTimeoutSeconds;

    void OnValueChanged(const std::string& address);

    /// The texture of the picture this watcher shows, or null.
    engine::Texture2D* ShownTexture() const;

protected:
    void OnDestroy() override;

private:
    engine::Routine Download(std::string address, uint64_t serial);
    void Show(engine::Texture2D* texture);
    void FreeShown();

    uint64_t serial_ = 0;  // of the newest push: an older download finds another number and drops its reply
    engine::RoutineHandle routine_;
    engine::Ref<engine::Texture2D> texture_;
    std::shared_ptr<engine::Sprite> sprite_;
};

}  // namespace Vorlin::MVVM::Watcher
