/*
 * Keeps the chosen ad facade in one static slot, so an SDK installed after the first Instance
 * counts only after a reset.
 */
#include "sdk/BaseAdCenter.h"

#include "sdk/AndroidAdCenter.h"
#include "sdk/ChannelSdk.h"
#include "sdk/EditorAdCenter.h"

namespace Sdk {

std::shared_ptr<BaseAdCenter> BaseAdCenter::_instance;

std::shared_ptr<BaseAdCenter> BaseAdCenter::Instance() {
    return ChooseFacade<AndroidAdCenter, EditorAdCenter>(_instance, "BaseAdCenter.Instance");
}

void BaseAdCenter::ResetForTests() {
    _instance.reset();
}

}  // namespace Sdk
