/*
 * A pushed address becomes a routine that waits for the web request, decodes the body into a
 * texture and hands it to Show. Show wraps the texture in a sprite for the image, and is the one
 * place where a new picture replaces the old. The watcher keeps hold of both texture and sprite,
 * so replacement and destruction alike go through FreeShown.
 */
#include "framework/mvvm/watcher/ImageDownLoadWatcher.h"

#include "engine/assets/Asset.h"
#include "engine/core/Debug.h"
#include "engine/net/HttpRequest.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Texture.h"
#include "framework/package/WebRequestWait.h"

namespace Vorlin::MVVM::Watcher {

void ImageDownLoadWatcher::OnValueChanged(const std::string& address) {
    if (address.empty()) return;
    RequireTarget("ImageDownLoadWatcher");
    StopRoutine(routine_);  // its wait goes with it, which cancels the request
    // The number is raised before the routine takes its copy, so the two match until the next
    // push: a routine holding 2 finds 3 after a third push and ends.
    routine_ = StartRoutine(Download(address, ++serial_));
}

engine::Routine ImageDownLoadWatcher::Download(std::string address, uint64_t serial) {
    engine::HttpRequest get = engine::HttpRequest::Get(std::move(address), timeoutSeconds);
    get.maxBodyBytes = kMaxBodyBytes;
    // Read before the request is moved into the wait; the texture gets it as its name.
    const std::string name = get.url;
    WebRequestWait request(std::move(get));
    co_await request;
    if (serial != serial_) co_return;
    engine::HttpResponse response = request.TakeResponse();
    if (!response.Ok()) {
        engine::Debug::LogError("Error: " + response.Error());
        co_return;
    }
    std::string error;
    engine::Texture2D* texture =
        engine::LoadTextureFromImage(response.body.data(), response.body.size(), error, name);
    if (!texture) {
        engine::Debug::LogError("Error: " + error);
        co_return;
    }
    Show(texture);
}

void ImageDownLoadWatcher::Show(engine::Texture2D* texture) {
    engine::Image* image = Target.Get();
    if (!image) {  // the image went while the picture was on its way
        engine::Object::Destroy(texture);
        return;
    }
    // Must come before the assignments: FreeShown destroys whatever texture_ refers to, which
    // after them would be the new texture.
    FreeShown();
    texture_ = texture;
    sprite_ =
        engine::Sprite::Create(texture, engine::Rect(0, 0, float(texture->width()), float(texture->height())),
                               engine::Vector2(0, 0));
    image->SetSprite(sprite_);
}

void ImageDownLoadWatcher::FreeShown() {
    if (engine::Texture2D* texture = texture_.Get()) engine::Object::Destroy(texture);
    texture_.Reset();
    sprite_.reset();
}

engine::Texture2D* ImageDownLoadWatcher::ShownTexture() const {
    return texture_.Get();
}

void ImageDownLoadWatcher::OnDestroy() {
    // A sprite that other code has put on the image since is left there.
    if (engine::Image* image = Target.Get(); image && sprite_ && image->sprite() == sprite_)
        image->SetSprite(nullptr);
    FreeShown();
}

}  // namespace Vorlin::MVVM::Watcher
