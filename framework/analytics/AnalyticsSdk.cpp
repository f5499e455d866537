/*
 * Keeps the process-wide analytics instance in one shared slot, filled on first use.
 */
#include "framework/analytics/AnalyticsSdk.h"

#include "framework/analytics/HttpAnalyticsSdk.h"

namespace analytics {

namespace {
std::shared_ptr<IAnalyticsSdk>& Slot() {
    static std::shared_ptr<IAnalyticsSdk> sdk;
    return sdk;
}
}  // namespace

IAnalyticsSdk& AnalyticsSdk::Default() {
    auto& sdk = Slot();
    if (!sdk) sdk = std::make_shared<HttpAnalyticsSdk>();
    return *sdk;
}

// A reference from an earlier Default() stays valid only while something else still owns the old
// instance.
void AnalyticsSdk::SetDefault(std::shared_ptr<IAnalyticsSdk> sdk) {
    Slot() = std::move(sdk);
}

}  // namespace analytics
