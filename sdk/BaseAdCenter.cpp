#include "sdk/BaseAdCenter.h"

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"
#include "sdk/AndroidAdCenter.h"
#include "sdk/ChannelSdk.h"
#include "sdk/EditorAdCenter.h"

namespace Sdk {

std::shared_ptr<BaseAdCenter> BaseAdCenter::_instance;

std::shared_ptr<BaseAdCenter> BaseAdCenter::Instance() {
    if (!engine::Application::IsMainThread()) {
        engine::Debug::LogError("BaseAdCenter.Instance: main thread only");
        return nullptr;
    }
    if (!_instance) {
        if (auto sdk = ChannelSdk::Installed())
            _instance = std::make_shared<AndroidAdCenter>(std::move(sdk));
        else
            _instance = std::make_shared<EditorAdCenter>();
    }
    return _instance;
}

void BaseAdCenter::ResetForTests() {
    _instance.reset();
}

}  // namespace Sdk
