// The process's analytics SDK instance.
#pragma once

#include <memory>

#include "framework/analytics/IAnalyticsSdk.h"

namespace analytics {

/// Static. The default instance is an HttpAnalyticsSdk until replaced (tests install a
/// RecordingAnalyticsSdk). Main thread only.
class AnalyticsSdk {
public:
    static IAnalyticsSdk& Default();
    /// Replaces the default instance; null puts a fresh HttpAnalyticsSdk back.
    static void SetDefault(std::shared_ptr<IAnalyticsSdk> sdk);
};

}  // namespace analytics
